// Pen haptics as the platform offers them: a per-pen controller that plays
// one of its supported waveforms at an intensity. Linux has no pen actuator
// interface, so the system service reports "not supported" and hands out no
// controller; tests supply their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tamborelle::platform {

// Waveform identifiers: the usage ids of the HID haptics page.
enum class HapticWaveform : std::uint16_t {
    Click = 0x1003,
    BuzzContinuous = 0x1004,
    RumbleContinuous = 0x1005,
    Press = 0x1006,
    Release = 0x1007,
    Hover = 0x1008,
    Success = 0x1009,
    Error = 0x100A,
    InkContinuous = 0x100B,
    PencilContinuous = 0x100C,
    MarkerContinuous = 0x100D,
    ChiselMarkerContinuous = 0x100E,
    BrushContinuous = 0x100F,
    EraserContinuous = 0x1010,
    SparkleContinuous = 0x1011,
};

// The two published waveform sets, in their fixed order: the basic set and
// the inking set.
inline constexpr std::array<HapticWaveform, 5> kBasicHapticWaveforms{
    HapticWaveform::Click, HapticWaveform::Press, HapticWaveform::Release, HapticWaveform::BuzzContinuous,
    HapticWaveform::RumbleContinuous};
inline constexpr std::array<HapticWaveform, 10> kInkingHapticWaveforms{
    HapticWaveform::InkContinuous,     HapticWaveform::PencilContinuous,
    HapticWaveform::MarkerContinuous,  HapticWaveform::ChiselMarkerContinuous,
    HapticWaveform::BrushContinuous,   HapticWaveform::EraserContinuous,
    HapticWaveform::SparkleContinuous, HapticWaveform::Hover,
    HapticWaveform::Success,           HapticWaveform::Error};

struct HapticFeedback {
    std::uint16_t waveform = 0;
};

class HapticsController {
  public:
    virtual ~HapticsController() = default;
    virtual std::vector<HapticFeedback> SupportedFeedback() const = 0;
    virtual void SendHapticFeedback(const HapticFeedback& feedback, double intensity) = 0;
};

class PenHapticsService {
  public:
    virtual ~PenHapticsService() = default;
    virtual bool IsSupported() const = 0;
    // The controller of the pen with this pointer id; empty when the id is no
    // pen or the pen has no actuator.
    virtual std::shared_ptr<HapticsController> ControllerForPointer(std::uint32_t pointerId) = 0;
};

// The system's service: on Linux always "not supported".
std::shared_ptr<PenHapticsService> SystemPenHaptics();

}  // namespace tamborelle::platform
