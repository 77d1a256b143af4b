// The evdev dials watched from the event loop: one that goes away mid-turn is
// dropped and named, its turn kept, and the other dials go on.
#include "platform/input/qt/QtDialSources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "QtTestApplication.h"

namespace tamborelle::platform {
namespace {

// The controller is given a plain pointer to this sink, so the test declares it before the
// controller and it is destroyed after it.
struct Turns final : PlatformDialSink {
    void OnDialEvent(const PlatformDialEvent& event) override { degrees.push_back(event.rotationDegrees); }
    std::vector<double> degrees;
};

input_event Turn(std::int32_t units) {
    input_event e{};
    e.type = EV_REL;
    e.code = REL_DIAL;
    e.value = units;
    return e;
}

// Runs the event loop in slices of up to 20 ms until the condition holds or 5 seconds have gone.
// The condition is asked once more at the end, so one met in the last slice still counts.
template <typename Done>
bool SpinUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(QtDialSources, ADialGoneMidTurnIsNamedItsTurnKeptAndTheOthersGoOn) {
    test::App();
    Turns turns;
    PlatformDialController controller;
    controller.SetSink(&turns);
    int first[2];
    int second[2];
    // Nonblocking ends let a read of an empty pipe return at once instead of stalling the event
    // loop.
    ASSERT_EQ(::pipe2(first, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(second, O_NONBLOCK | O_CLOEXEC), 0);
    std::vector<std::unique_ptr<EvdevDialDevice>> devices;
    devices.push_back(std::make_unique<EvdevDialDevice>(first[0], controller));
    devices.push_back(std::make_unique<EvdevDialDevice>(second[0], controller));
    QtDialSources sources(std::move(devices));
    std::vector<std::string> gone;
    sources.SetGoneHandler([&](const std::string& name) { gone.push_back(name); });
    ASSERT_EQ(sources.DeviceCount(), 2u);

    // Half a report, then the device is unplugged.
    const input_event half = Turn(6);
    // No SYN_REPORT follows, so the turn of 6 is still pending when closing the only write end
    // gives the reader end of file.
    ASSERT_EQ(::write(first[1], &half, sizeof(half)), static_cast<ssize_t>(sizeof(half)));
    ::close(first[1]);
    EXPECT_TRUE(SpinUntil([&] { return !gone.empty(); }));
    // A pipe answers no evdev name query, so this is the name expected for a device without one.
    EXPECT_EQ(gone, std::vector<std::string>{"the rotary dial"});
    EXPECT_EQ(sources.DeviceCount(), 1u);
    EXPECT_EQ(turns.degrees, std::vector<double>{6.0}) << "the turn before the end still counts";

    // The other dial turns on.
    input_event report[2] = {Turn(-3), {}};
    // The SYN_REPORT ends the report, so the turn of -3 comes through while this pipe stays open.
    report[1].type = EV_SYN;
    report[1].code = SYN_REPORT;
    ASSERT_EQ(::write(second[1], report, sizeof(report)), static_cast<ssize_t>(sizeof(report)));
    EXPECT_TRUE(SpinUntil([&] { return turns.degrees.size() == 2; }));
    EXPECT_EQ(turns.degrees.back(), -3.0);
    EXPECT_EQ(gone.size(), 1u);
    ::close(second[1]);
}

}  // namespace
}  // namespace tamborelle::platform
