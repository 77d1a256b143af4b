// The main page's periodic work on the interface thread: the tool-tip timer
// (one shot, 0.9 s after the last hover that found a text), the autosave timer
// (every 15 s: the renderer's autosave maintenance) and the housekeeping timer
// (every 1 s: the renderer's maintenance, which also drains the engine's dialog
// requests). They start with the main page's timers and run at their working
// intervals from the first tick on; the window hidden stops them, shown again
// starts them; the save-all stops them first. In a cold share launch none
// exists and every member returns at once.
//
// The timers count on an InterfaceTimerClock: Qt's timers in the program, a
// clock the test advances by hand in the tests.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tamborelle {

// One countdown of a clock: Start arms it (again: from now), Stop disarms it;
// when it runs out its handler runs once, on the interface thread.
class TimerCountdown {
  public:
    virtual ~TimerCountdown() = default;
    virtual void Start(std::chrono::milliseconds after) = 0;
    virtual void Stop() = 0;
};

class InterfaceTimerClock {
  public:
    virtual ~InterfaceTimerClock() = default;
    virtual std::unique_ptr<TimerCountdown> MakeCountdown(std::function<void()> ranOut) = 0;
};

// The program's clock: a single-shot QTimer per countdown (precise timers: the
// tool tip's delay is a user-visible pause).
class QtInterfaceTimerClock final : public InterfaceTimerClock {
  public:
    std::unique_ptr<TimerCountdown> MakeCountdown(std::function<void()> ranOut) override;
};

// A periodic timer: ticks every interval while enabled.
class InterfaceTimer {
  public:
    InterfaceTimer(InterfaceTimerClock& clock, std::chrono::milliseconds interval,
                   std::function<void()> tick);

    std::chrono::milliseconds Interval() const { return interval_; }
    // Counts from the next Start (a running timer keeps its countdown).
    void SetInterval(std::chrono::milliseconds interval) { interval_ = interval; }
    // Enabled from now: the next tick one interval away, also when it was running.
    void Start();
    void Stop();
    bool IsEnabled() const { return enabled_; }

  private:
    void RanOut();

    std::chrono::milliseconds interval_;
    std::function<void()> tick_;
    std::unique_ptr<TimerCountdown> countdown_;
    bool enabled_ = false;
};

// What the main page's timers do when they tick.
struct InterfaceTimerTicks {
    // The tool tip of the hovering pointer is shown if that pointer is still there.
    std::function<void()> toolTip;
    // TamborelleRenderer::RunAutosaveMaintenance.
    std::function<void()> autosave;
    // TamborelleRenderer::RunMaintenance (and the dialog requests' drain).
    std::function<void()> housekeeping;
};

class MainPageTimers {
  public:
    static constexpr std::chrono::milliseconds kToolTipInterval{900};
    static constexpr std::chrono::milliseconds kAutosaveInterval{15'000};
    static constexpr std::chrono::milliseconds kHousekeepingInterval{1'000};

    explicit MainPageTimers(std::shared_ptr<InterfaceTimerClock> clock);

    // Makes the three timers and starts the autosave and housekeeping timers at
    // their working intervals; nothing in a cold share launch or when made already.
    void StartInterfaceTimers(InterfaceTimerTicks ticks);

    // From now, 0.9 s to the tick (a running countdown starts again).
    void StartToolTipTimer();
    void StopToolTipTimer();
    // Each starts its timer only when it is not running (a running one keeps its countdown).
    void StartAutosaveTimer();
    void StopAutosaveTimer();
    void StartHousekeepingTimer();
    void StopHousekeepingTimer();
    // The window shown: autosave, housekeeping, then the tool tip; hidden, or
    // before the save-all: all three stop.
    void StartAll();
    void StopAll();

    // Null before StartInterfaceTimers and in a cold share launch.
    const InterfaceTimer* ToolTipTimer() const { return toolTip_.get(); }
    const InterfaceTimer* AutosaveTimer() const { return autosave_.get(); }
    const InterfaceTimer* HousekeepingTimer() const { return housekeeping_.get(); }

  private:
    void OnToolTipTimerTick();

    std::shared_ptr<InterfaceTimerClock> clock_;
    InterfaceTimerTicks ticks_;
    std::unique_ptr<InterfaceTimer> toolTip_;
    std::unique_ptr<InterfaceTimer> autosave_;
    std::unique_ptr<InterfaceTimer> housekeeping_;
};

}  // namespace tamborelle
