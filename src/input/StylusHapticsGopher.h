// The haptic actuator of one pen: finds the pen's controller, maps the
// program's fifteen feedback kinds to the waveforms the controller supports,
// and plays a kind at a strength without restarting an unchanged request.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/input/PenHaptics.h"

namespace tamborelle::TamborelleHaptics {

class StylusHapticsGopher : public std::enable_shared_from_this<StylusHapticsGopher> {
  public:
    static constexpr std::uint16_t kKindCount = 15;
    static constexpr std::uint16_t kNoKind = 15;

    explicit StylusHapticsGopher(std::shared_ptr<platform::PenHapticsService> service);
    ~StylusHapticsGopher();
    StylusHapticsGopher(const StylusHapticsGopher&) = delete;
    StylusHapticsGopher& operator=(const StylusHapticsGopher&) = delete;

    static std::shared_ptr<StylusHapticsGopher> Create(std::uint32_t pointerId,
                                                       std::shared_ptr<platform::PenHapticsService> service);

    void Init(std::uint32_t pointerId);
    void Play(std::uint16_t kind, float strength);
    void Stop();

    bool IsPlaying() const { return playing_; }

    // The waveform of each feedback kind: kinds 0 to 9 from the inking set,
    // 10 to 14 from the basic set, at their fixed positions.
    static std::array<std::uint16_t, kKindCount> WaveformIds();

  private:
    const platform::HapticFeedback* SelectFeedback(std::uint16_t kind);

    std::shared_ptr<platform::PenHapticsService> service_;
    std::array<std::uint16_t, kKindCount> waveformIds_{};
    std::vector<std::optional<platform::HapticFeedback>> table_;
    float lastIntensity_ = -1.0f;
    std::uint32_t pointerId_ = 0;
    std::uint16_t lastKind_ = kNoKind;
    bool playing_ = false;
    bool tableBuilt_ = false;
    std::shared_ptr<platform::HapticsController> controller_;
    // The controller the table was built from; a different one rebuilds it.
    std::weak_ptr<platform::HapticsController> tableController_;
};

}  // namespace tamborelle::TamborelleHaptics
