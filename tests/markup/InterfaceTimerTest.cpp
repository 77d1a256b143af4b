// The interface timer's enabled rule.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "markup/InterfaceTimer.h"
#include "markup/MarkupTestApp.h"

namespace tamborelle::markup {
namespace {

using namespace std::chrono_literals;

// Runs an InterfaceTimer on the Qt event loop and counts its ticks through start, an interval
// change and stop. The application object must exist first, and ticks arrive only while events are
// processed.
TEST(InterfaceTimerTest, TicksWhileEnabledAndNeverAfterStop) {
    test::App();
    int ticks = 0;
    InterfaceTimer timer(5ms, [&] { ++ticks; });
    EXPECT_FALSE(timer.IsEnabled());
    timer.Start();
    EXPECT_TRUE(timer.IsEnabled());
    QElapsedTimer clock;
    clock.start();
    // The five-second limit ends the wait if the timer never fires.
    while (ticks < 2 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_GE(ticks, 2);
    timer.SetInterval(7ms);
    EXPECT_TRUE(timer.IsEnabled());
    EXPECT_EQ(timer.Interval(), 7ms);
    timer.Stop();
    const int stopped = ticks;
    clock.restart();
    // 40 ms spans several 7 ms intervals, enough for a stray tick to show.
    while (clock.elapsed() < 40) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(ticks, stopped);
    EXPECT_FALSE(timer.IsEnabled());
}

}  // namespace
}  // namespace tamborelle::markup
