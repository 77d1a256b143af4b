// The main page's interface timers and its power-supply state.
#include <utility>

#include "app/MainPage.h"
#include "platform/threading/Dispatcher.h"

namespace tamborelle {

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
void MainPage::StartAutosaveTimer() {
    if (timers_) {
        timers_->StartAutosaveTimer();
    }
}
void MainPage::StopAutosaveTimer() {
    if (timers_) {
        timers_->StopAutosaveTimer();
    }
}
void MainPage::StartHousekeepingTimer() {
    if (timers_) {
        timers_->StartHousekeepingTimer();
    }
}
void MainPage::StopHousekeepingTimer() {
    if (timers_) {
        timers_->StopHousekeepingTimer();
    }
}

void MainPage::SetPowerSupplyHandler(std::function<void(bool onBattery)> handler) {
    powerHandler_ = std::move(handler);
}

void MainPage::OnPowerSupplyStatusChanged(bool onBattery) {
    onBattery_.store(onBattery, std::memory_order_release);
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (dispatcher && !dispatcher->HasThreadAccess()) {
        // The handler runs on the interface thread, with the state as it is then.
        dispatcher->Post(platform::DispatchPriority::Normal, [] {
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
