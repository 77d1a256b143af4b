// The engine's one object for pointer devices and per-pointer state: the
// device survey (DPI, physical size, which pens, touch screens and mice
// cover the window), the sample history behind speed and direction, and per
// pointer id its device record, bound consumer, curve fitter and pen haptics.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "input/PointerEventConsumer.h"
#include "input/PointerEventCurveFitter.h"
#include "input/StylusHapticsGopher.h"
#include "platform/input/PenHaptics.h"
#include "platform/input/PlatformPointer.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

struct DeviceWindowBounds {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

class PointerDeviceManager {
  public:
    // devices may be empty (no device is then surveyed); haptics empty means
    // the system's service.
    explicit PointerDeviceManager(std::shared_ptr<const platform::PlatformPointerDeviceSource> devices = {},
                                  std::shared_ptr<platform::PenHapticsService> haptics = {});

    void RefreshDeviceMetrics(const DeviceWindowBounds& windowBounds, const DoublePoint& screenPixelSize,
                              DoublePoint& dpi, DoublePoint& physicalSizeMm);
    bool UpdateSampleFromPointerPoint(const platform::PlatformPointerPoint& point, PointerSampleData& data,
                                      PointerEventKind eventKind);
    void EnsurePointerState(const platform::PlatformPointerPoint& point, PointerEventKind eventKind);
    void ReleasePointer(const platform::PlatformPointerPoint& point, PointerEventKind eventKind);

    PointerEventConsumerRef GetConsumerForPointer(std::uint32_t pointerId);
    void SetConsumerForPointer(std::uint32_t pointerId, PointerEventConsumerRef consumer);
    std::shared_ptr<PointerEventCurveFitter> GetCurveFitter(std::uint32_t pointerId);
    void EnsureCurveFitter(std::uint32_t pointerId);
    void DropCurveFitter(std::uint32_t pointerId);
    void ForgetPointer(std::uint32_t pointerId);

    std::shared_ptr<TamborelleHaptics::StylusHapticsGopher> GetHapticsForPointer(std::uint32_t pointerId);
    void PlayHaptics(std::uint32_t pointerId, std::uint16_t feedbackKind, float strength);

    void TickConsumers();
    // The start of a frame, to every bound consumer (a stroke draws what it held back).
    void NotifyConsumersFrameStarted();
    // Whether any pointer has a bound consumer.
    bool AnyConsumerBound();
    void NotifyConsumersViewChanged(int viewId);
    bool GetConsumerFocusPoint(DoublePoint& point);
    bool IsPenPresent();
    bool GetLastPenPosition(DoublePoint& point);
    bool GetPressedMousePosition(DoublePoint& point);
    bool IsMouseInUse();

    // Survey results.
    DoublePoint Dpi() const { return dpi_; }
    bool HasIntegratedPen() const { return hasIntegratedPen_; }
    bool HasExternalPen() const { return hasExternalPen_; }
    bool HasTouchScreen() const { return hasTouchScreen_; }
    std::uint32_t TouchScreenMaxContacts() const { return touchScreenMaxContacts_; }
    bool HasIntegratedMouse() const { return hasIntegratedMouse_; }
    bool HasExternalMouse() const { return hasExternalMouse_; }
    bool HasKeyboard() const { return hasKeyboard_; }
    bool MouseMode() const { return mouseMode_; }
    bool PenHapticsSupported() const { return penHapticsSupported_; }

    struct PenUsages {
        bool pressure = false, tilt = false, twist = false, barrelPressure = false;
    };
    PenUsages IntegratedPenUsages() const { return integratedPen_; }
    PenUsages ExternalPenUsages() const { return externalPen_; }

    // The history kept for a pointer, oldest first (for inspection).
    std::vector<PointerSampleData> HistoryOf(std::uint32_t pointerId);
    bool Knows(std::uint32_t pointerId);
    bool HasCurveFitter(std::uint32_t pointerId);

  private:
    // The bound consumers at this moment, so that a notice may rebind or
    // unbind pointers while the walk goes on.
    std::vector<PointerEventConsumerRef> ConsumersSnapshot();

    std::shared_ptr<const platform::PlatformPointerDeviceSource> devices_;
    std::shared_ptr<platform::PenHapticsService> hapticsService_;

    DoublePoint dpi_{96.0, 96.0};
    bool hasIntegratedPen_ = false;
    PenUsages integratedPen_;
    bool hasExternalPen_ = false;
    PenUsages externalPen_;
    bool hasTouchScreen_ = false;
    std::uint32_t touchScreenMaxContacts_ = 0;
    bool hasIntegratedMouse_ = false;
    bool hasExternalMouse_ = false;
    bool hasKeyboard_ = false;
    bool mouseMode_ = false;
    bool penHapticsSupported_ = false;

    std::map<std::uint32_t, std::vector<PointerSampleData>> history_;
    std::map<std::uint32_t, PointerDeviceRecord> records_;
    std::map<std::uint32_t, PointerEventConsumerRef> consumers_;
    std::map<std::uint32_t, std::shared_ptr<PointerEventCurveFitter>> curveFitters_;
    std::map<std::uint32_t, std::shared_ptr<TamborelleHaptics::StylusHapticsGopher>> haptics_;
    platform::LeveledRecursiveMutex<platform::LockLevel::PointerDevices> lock_;
};

}  // namespace tamborelle
