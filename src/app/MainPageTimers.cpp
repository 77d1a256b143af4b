// The main page's interface timers and its power-supply state.
#include <utility>

#include "app/MainPage.h"
#include "platform/threading/Dispatcher.h"

namespace tamborelle {

// Only the first call has an effect. A later one returns with its clock and ticks unused, so
// timers already running keep the ones they began with. Until that first call timers_ is null, and
// the start and stop methods below do nothing.
void MainPage::StartInterfaceTimers(std::shared_ptr<InterfaceTimerClock> clock, InterfaceTimerTicks ticks) {
    if (timers_) {
        return;
    }
    timers_ = std::make_unique<MainPageTimers>(std::move(clock));
    timers_->StartInterfaceTimers(std::move(ticks));
}

void MainPage::StartToolTipTimer() {
    if (timers_) {
        timers_->StartToolTipTimer();
    }
}
void MainPage::StopToolTipTimer() {
    if (timers_) {
        timers_->StopToolTipTimer();
    }
}

void MainPage::StartTimers() {
    if (timers_) {
        timers_->StartAll();
    }
}
void MainPage::StopTimers() {
    if (timers_) {
        timers_->StopAll();
    }
}

void MainPage::SetPowerSupplyHandler(std::function<void(bool onBattery)> handler) {
    powerHandler_ = std::move(handler);
}

void MainPage::OnPowerSupplyStatusChanged(bool onBattery) {
    // Stored before anything is posted, because the posted handler reads the state back through
    // OnBattery() and not from this argument.
    onBattery_.store(onBattery, std::memory_order_release);
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (dispatcher && !dispatcher->HasThreadAccess()) {
        // The handler runs on the interface thread, with the state as it is then.
        dispatcher->Post(platform::DispatchPriority::Normal, [] {
            // The page is looked up when the closure runs and not captured, since it may be gone
            // by then. Two quick changes, true then false, can therefore both report false.
            if (MainPage* page = MainPage::Current(); page != nullptr && page->powerHandler_) {
                page->powerHandler_(page->OnBattery());
            }
        });
        return;
    }
    if (powerHandler_) {
        powerHandler_(onBattery);
    }
}

}  // namespace tamborelle
