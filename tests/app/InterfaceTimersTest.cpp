// The main page's three interface timers on a clock the test advances: their
// working intervals from the start, the start members that keep a running
// countdown, the tool tip's one shot restarted by each hover, the window's
// hide and show, and a cold share launch that makes none; and the power
// supply's way to the main page's speech hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/InterfaceTimers.h"
#include "app/MainPage.h"
#include "core/system/AppLaunchState.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Countdowns that run out when the test advances the clock past their deadline.
class ManualClock final : public InterfaceTimerClock {
  public:
    class Countdown final : public TimerCountdown {
      public:
        Countdown(ManualClock& clock, std::function<void()> ranOut)
            : clock_(clock), ranOut_(std::move(ranOut)) {}
        ~Countdown() override { std::erase(clock_.countdowns_, this); }
        void Start(milliseconds after) override { deadline_ = clock_.now_ + after; }
        void Stop() override { deadline_.reset(); }

      private:
        friend class ManualClock;
        ManualClock& clock_;
        std::function<void()> ranOut_;
        std::optional<milliseconds> deadline_;
    };

    std::unique_ptr<TimerCountdown> MakeCountdown(std::function<void()> ranOut) override {
        auto countdown = std::make_unique<Countdown>(*this, std::move(ranOut));
        countdowns_.push_back(countdown.get());
        return countdown;
    }

    // Runs every countdown that runs out until then, earliest first.
    void Advance(milliseconds by) {
        const milliseconds until = now_ + by;
        for (;;) {
            Countdown* next = nullptr;
            for (Countdown* c : countdowns_) {
                if (c->deadline_ && *c->deadline_ <= until &&
                    (next == nullptr || *c->deadline_ < *next->deadline_)) {
                    next = c;
                }
            }
            if (next == nullptr) {
                break;
            }
            now_ = *next->deadline_;
            next->deadline_.reset();
            next->ranOut_();
        }
        now_ = until;
    }
    milliseconds Now() const { return now_; }

  private:
    milliseconds now_{0};
    std::vector<Countdown*> countdowns_;
};

class InterfaceTimersTest : public ::testing::Test {
  protected:
    InterfaceTimersTest() {
        AppLaunchState::Instance().ColdShareLaunch.store(0);
        ticks.toolTip = [this] { toolTipAt.push_back(clock->Now()); };
        ticks.autosave = [this] { autosaveAt.push_back(clock->Now()); };
        ticks.housekeeping = [this] { housekeepingAt.push_back(clock->Now()); };
    }
    ~InterfaceTimersTest() override { AppLaunchState::Instance().ColdShareLaunch.store(0); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    MainPageTimers timers{clock};
    InterfaceTimerTicks ticks;
    std::vector<milliseconds> toolTipAt, autosaveAt, housekeepingAt;
};

TEST_F(InterfaceTimersTest, AutosaveAndHousekeepingTickAtTheirWorkingIntervalsFromTheStart) {
    timers.StartInterfaceTimers(ticks);
    ASSERT_NE(timers.AutosaveTimer(), nullptr);
    EXPECT_EQ(timers.AutosaveTimer()->Interval(), 15'000ms);
    EXPECT_EQ(timers.HousekeepingTimer()->Interval(), 1'000ms);
    // Made, not running: its first tick would find no text.
    EXPECT_FALSE(timers.ToolTipTimer()->IsEnabled());
    clock->Advance(31'000ms);
    EXPECT_EQ(autosaveAt, (std::vector<milliseconds>{15'000ms, 30'000ms}));
    EXPECT_EQ(housekeepingAt.size(), 31u);
    EXPECT_EQ(housekeepingAt.front(), 1'000ms);
    EXPECT_EQ(housekeepingAt.back(), 31'000ms);
    EXPECT_TRUE(toolTipAt.empty());
    // A second call makes nothing new.
    const InterfaceTimer* autosave = timers.AutosaveTimer();
    timers.StartInterfaceTimers(ticks);
    EXPECT_EQ(timers.AutosaveTimer(), autosave);
}

TEST_F(InterfaceTimersTest, StartingARunningTimerKeepsItsCountdownAndHidingStopsThemAll) {
    timers.StartInterfaceTimers(ticks);
    clock->Advance(10'000ms);
    // The window shown again while they run changes nothing.
    timers.StartAll();
    clock->Advance(5'000ms);
    EXPECT_EQ(autosaveAt, (std::vector<milliseconds>{15'000ms}));
    // Hidden at 15.5 s: nothing ticks, however long.
    clock->Advance(500ms);
    timers.StopAll();
    const std::size_t housekeeping = housekeepingAt.size();
    clock->Advance(60'000ms);
    EXPECT_EQ(autosaveAt.size(), 1u);
    EXPECT_EQ(housekeepingAt.size(), housekeeping);
    EXPECT_FALSE(timers.AutosaveTimer()->IsEnabled());
    // Shown at 75.5 s: each counts its whole interval from then.
    timers.StartAll();
    clock->Advance(15'000ms);
    EXPECT_EQ(autosaveAt.back(), 90'500ms);
    EXPECT_EQ(housekeepingAt[housekeeping], 76'500ms);
    // Each show also starts the tool tip's one shot (its tick finds whether a text waits).
    EXPECT_EQ(toolTipAt, (std::vector<milliseconds>{10'900ms, 76'400ms}));
}

TEST_F(InterfaceTimersTest, EachHoverPostponesTheToolTipsOneShotTo900Milliseconds) {
    timers.StartInterfaceTimers(ticks);
    timers.StartToolTipTimer();
    clock->Advance(600ms);
    timers.StartToolTipTimer();
    clock->Advance(600ms);
    EXPECT_TRUE(toolTipAt.empty()) << "the tick came 0.9 s after the first start, not the last";
    clock->Advance(300ms);
    EXPECT_EQ(toolTipAt, (std::vector<milliseconds>{1'500ms}));
    // One shot: it stopped after its tick.
    EXPECT_FALSE(timers.ToolTipTimer()->IsEnabled());
    clock->Advance(10'000ms);
    EXPECT_EQ(toolTipAt.size(), 1u);
    // Stopped before it runs out (the tip was hidden): no tick.
    timers.StartToolTipTimer();
    clock->Advance(500ms);
    timers.StopToolTipTimer();
    clock->Advance(10'000ms);
    EXPECT_EQ(toolTipAt.size(), 1u);
}

TEST_F(InterfaceTimersTest, MembersBeforeTheTimersExistAndInAColdShareLaunchDoNothing) {
    // Before StartInterfaceTimers: skipped, no crash.
    timers.StartToolTipTimer();
    timers.StartAll();
    timers.StopAll();
    EXPECT_EQ(timers.ToolTipTimer(), nullptr);

    AppLaunchState::Instance().ColdShareLaunch.store(1);
    timers.StartInterfaceTimers(ticks);
    timers.StartAll();
    clock->Advance(60'000ms);
    EXPECT_EQ(timers.AutosaveTimer(), nullptr);
    EXPECT_TRUE(autosaveAt.empty());
    EXPECT_TRUE(housekeepingAt.empty());

    // Made before, then a cold share flag: the start members touch nothing.
    AppLaunchState::Instance().ColdShareLaunch.store(0);
    MainPageTimers made(clock);
    made.StartInterfaceTimers(ticks);
    made.StopAll();
    AppLaunchState::Instance().ColdShareLaunch.store(1);
    made.StartAll();
    EXPECT_FALSE(made.AutosaveTimer()->IsEnabled());
    EXPECT_FALSE(made.HousekeepingTimer()->IsEnabled());
    EXPECT_FALSE(made.ToolTipTimer()->IsEnabled());
}

// The power supply reaches the speech hooks' handler on the interface thread:
// at once there, posted from another thread with the state as it is then.
TEST(MainPagePowerTest, TheHandlerHearsEachChangeOnTheInterfaceThread) {
    auto dispatcher = std::make_shared<platform::TestDispatcher>();
    const platform::ScopedInterfaceDispatcher installed(dispatcher);
    {
        MainPage page;
        std::vector<bool> heard;
        std::vector<std::thread::id> threads;
        page.SetPowerSupplyHandler([&](bool onBattery) {
            heard.push_back(onBattery);
            threads.push_back(std::this_thread::get_id());
        });
        EXPECT_FALSE(page.OnBattery());
        page.OnPowerSupplyStatusChanged(true);
        EXPECT_EQ(heard, (std::vector<bool>{true}));
        std::thread([&] { page.OnPowerSupplyStatusChanged(false); }).join();
        EXPECT_FALSE(page.OnBattery());
        EXPECT_EQ(heard.size(), 1u) << "the handler ran on the worker thread";
        dispatcher->RunPending();
        EXPECT_EQ(heard, (std::vector<bool>{true, false}));
        EXPECT_EQ(threads,
                  (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
    }
}

}  // namespace
}  // namespace tamborelle
