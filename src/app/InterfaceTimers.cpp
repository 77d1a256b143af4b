// The main page's three interface timers over a clock.
#include "app/InterfaceTimers.h"

#include <QTimer>
#include <utility>

#include "core/system/AppLaunchState.h"

namespace tamborelle {
namespace {

bool ColdShare() {
    return AppLaunchState::Instance().ColdShareLaunch.load() != 0;
}

class QtCountdown final : public TimerCountdown {
  public:
    explicit QtCountdown(std::function<void()> ranOut) {
        // Single shot, because InterfaceTimer arms the next period itself in RanOut.
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection ends with timer_, so the handler cannot be called once the countdown is
        // destroyed.
        QObject::connect(&timer_, &QTimer::timeout, std::move(ranOut));
    }
    void Start(std::chrono::milliseconds after) override { timer_.start(after); }
    void Stop() override { timer_.stop(); }

  private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<TimerCountdown> QtInterfaceTimerClock::MakeCountdown(std::function<void()> ranOut) {
    return std::make_unique<QtCountdown>(std::move(ranOut));
}

// The countdown's handler keeps this pointer, so the timer must stay at one address;
// MainPageTimers holds its timers by unique_ptr.
InterfaceTimer::InterfaceTimer(InterfaceTimerClock& clock, std::chrono::milliseconds interval,
                               std::function<void()> tick)
    : interval_(interval), tick_(std::move(tick)), countdown_(clock.MakeCountdown([this] { RanOut(); })) {}

void InterfaceTimer::Start() {
    enabled_ = true;
    countdown_->Start(interval_);
}

void InterfaceTimer::Stop() {
    enabled_ = false;
    countdown_->Stop();
}

void InterfaceTimer::RanOut() {
    // Drops a countdown that still runs out after Stop, and does not arm another.
    if (!enabled_) {
        return;
    }
    // The next period is counted before the tick runs: a tick that stops the
    // timer (the tool tip's) stops it for good.
    countdown_->Start(interval_);
    if (tick_) {
        tick_();
    }
}

MainPageTimers::MainPageTimers(std::shared_ptr<InterfaceTimerClock> clock) : clock_(std::move(clock)) {}

void MainPageTimers::StartInterfaceTimers(InterfaceTimerTicks ticks) {
    // toolTip_ also marks that the timers exist: a second call returns here and keeps the first
    // ticks.
    if (ColdShare() || toolTip_) {
        return;
    }
    // Stored before the timers are made, because their handlers look the ticks up here when they
    // run.
    ticks_ = std::move(ticks);
    toolTip_ = std::make_unique<InterfaceTimer>(*clock_, kToolTipInterval, [this] { OnToolTipTimerTick(); });
    autosave_ = std::make_unique<InterfaceTimer>(*clock_, kAutosaveInterval, [this] {
        if (ticks_.autosave) {
            ticks_.autosave();
        }
    });
    housekeeping_ = std::make_unique<InterfaceTimer>(*clock_, kHousekeepingInterval, [this] {
        if (ticks_.housekeeping) {
            ticks_.housekeeping();
        }
    });
    // At their working intervals from the start: the periodic save every 15 s,
    // not every half second until the window was first hidden and shown.
    autosave_->Start();
    housekeeping_->Start();
}

void MainPageTimers::StartToolTipTimer() {
    if (ColdShare() || !toolTip_) {
        return;
    }
    toolTip_->SetInterval(kToolTipInterval);
    // Started without asking IsEnabled, unlike the other two, so each hover begins the delay
    // again: hovers at 0 and 500 ms give one tick at 1400 ms.
    toolTip_->Start();
}

void MainPageTimers::StopToolTipTimer() {
    if (toolTip_) {
        toolTip_->Stop();
    }
}

void MainPageTimers::StartAutosaveTimer() {
    // A running timer is left alone. If each call began the count again, calls less than 15 s
    // apart would put the autosave off for as long as they went on.
    if (ColdShare() || !autosave_ || autosave_->IsEnabled()) {
        return;
    }
    autosave_->SetInterval(kAutosaveInterval);
    autosave_->Start();
}

void MainPageTimers::StopAutosaveTimer() {
    // The time already counted is lost: stopped after 14 s, the timer needs a full 15 s once
    // started again.
    if (!ColdShare() && autosave_ && autosave_->IsEnabled()) {
        autosave_->Stop();
    }
}

void MainPageTimers::StartHousekeepingTimer() {
    if (ColdShare() || !housekeeping_ || housekeeping_->IsEnabled()) {
        return;
    }
    housekeeping_->SetInterval(kHousekeepingInterval);
    housekeeping_->Start();
}

void MainPageTimers::StopHousekeepingTimer() {
    if (!ColdShare() && housekeeping_ && housekeeping_->IsEnabled()) {
        housekeeping_->Stop();
    }
}

void MainPageTimers::StartAll() {
    StartAutosaveTimer();
    StartHousekeepingTimer();
    StartToolTipTimer();
}

void MainPageTimers::StopAll() {
    StopToolTipTimer();
    StopAutosaveTimer();
    StopHousekeepingTimer();
}

void MainPageTimers::OnToolTipTimerTick() {
    if (ColdShare()) {
        return;
    }
    // RanOut has already armed another 900 ms by now, so the stop below is what keeps the tip from
    // repeating. It also happens when no tick was given.
    if (ticks_.toolTip) {
        ticks_.toolTip();
    }
    // One shot: the next hover starts it again.
    StopToolTipTimer();
}

}  // namespace tamborelle
