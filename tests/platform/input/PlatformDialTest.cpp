// The dial's sources: the controller's stepping, the wheel turned with Alt,
// and an evdev rotary device's reports, read from a descriptor.
#include "platform/input/PlatformDial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/input/EvdevDialDevice.h"

namespace tamborelle::platform {
namespace {

using T = PlatformDialEventType;

struct DialLog final : PlatformDialSink {
    void OnDialEvent(const PlatformDialEvent& event) override { events.push_back(event); }
    std::vector<PlatformDialEvent> events;
};

struct WheelLog final : PlatformPointerSink {
    void OnPointerEvent(const PlatformPointerEvent&) override { ++pointerEvents; }
    void OnWheelEvent(const PlatformWheelEvent& wheel) override { wheels.push_back(wheel); }
    int pointerEvents = 0;
    std::vector<PlatformWheelEvent> wheels;
};

// Members are destroyed in reverse order, so the log outlives the controller that was given a
// pointer to it. That pointer is also why a Dial must not be copied.
struct Dial {
    DialLog log;
    PlatformDialController controller;
    Dial() { controller.SetSink(&log); }
};

TEST(PlatformDial, TurnsAreReportedInWholeStepsOfTheResolution) {
    Dial dial;
    dial.controller.SetRotationResolution(5.0);
    DialTestInjector injector(dial.controller);
    injector.Rotate(3.0);  // below one step: kept
    EXPECT_TRUE(dial.log.events.empty());
    // 3 kept + 3 = 6: one step of 5 goes out and 1 stays behind. The button state and contact
    // reported are those of the turn that completed the step.
    injector.Rotate(3.0, true, PlatformDialContact{10, 20, {0, 10, 40, 40}});
    ASSERT_EQ(dial.log.events.size(), 1u);
    EXPECT_DOUBLE_EQ(dial.log.events[0].rotationDegrees, 5.0);
    EXPECT_TRUE(dial.log.events[0].buttonPressed);
    ASSERT_TRUE(dial.log.events[0].contact.has_value());
    EXPECT_EQ(dial.log.events[0].contact->y, 20.0);
    injector.Rotate(-12.0);  // 1 kept, -12: -11 → two steps back, -1 kept
    ASSERT_EQ(dial.log.events.size(), 2u);
    // The step count is cut towards zero: -11 / 5 gives -2, not -3, so the part kept has the sign
    // of the turn.
    EXPECT_DOUBLE_EQ(dial.log.events[1].rotationDegrees, -10.0);
    injector.Send(T::ButtonClicked);
    ASSERT_EQ(dial.log.events.size(), 3u);
    EXPECT_EQ(dial.log.events[2].type, T::ButtonClicked);
}

TEST(PlatformDial, TheWheelWithAltTurnsTheDialAndNothingElseDoes) {
    struct WheelCase {
        const char* name;
        int delta;
        bool horizontal, alt, shift, control;
        double degrees;  // 0: passed on to the pointer handlers
        bool buttonPressed;
    };
    // 120 units are one notch, so -240 is two notches back. With Alt held the horizontal flag
    // makes no difference and Shift stands for the pressed button; without Alt, the Shift and
    // Control wheels are passed on.
    const WheelCase cases[] = {
        {"plain wheel", 120, false, false, false, false, 0.0, false},
        {"control wheel (zoom)", 120, false, false, false, true, 0.0, false},
        {"shift wheel (scroll)", -120, false, false, true, false, 0.0, false},
        {"alt wheel away", 120, false, true, false, false, WheelDialFilter::kDegreesPerNotch, false},
        {"alt wheel towards", -240, false, true, false, false, -2 * WheelDialFilter::kDegreesPerNotch, false},
        {"alt wheel told as horizontal", 120, true, true, false, false, WheelDialFilter::kDegreesPerNotch,
         false},
        {"alt shift wheel: turned pressed", 120, false, true, true, false, WheelDialFilter::kDegreesPerNotch,
         true},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dial dial;
        WheelLog next;
        WheelDialFilter filter(next, dial.controller);
        PlatformWheelEvent wheel;
        wheel.delta = c.delta;
        wheel.horizontal = c.horizontal;
        wheel.alt = c.alt;
        wheel.shift = c.shift;
        wheel.control = c.control;
        filter.OnWheelEvent(wheel);
        // An empty pointer event goes through in each row too, to check that the filter still
        // passes pointer input on whatever the wheel did.
        filter.OnPointerEvent({});
        EXPECT_EQ(next.pointerEvents, 1);
        if (c.degrees == 0.0) {
            // A wheel event must reach exactly one side: here the next sink and not the dial, in
            // the other branch the dial and not the next sink.
            EXPECT_TRUE(dial.log.events.empty());
            ASSERT_EQ(next.wheels.size(), 1u);
            EXPECT_EQ(next.wheels[0].delta, c.delta);
        } else {
            EXPECT_TRUE(next.wheels.empty());
            ASSERT_EQ(dial.log.events.size(), 1u);
            EXPECT_EQ(dial.log.events[0].type, T::RotationChanged);
            EXPECT_DOUBLE_EQ(dial.log.events[0].rotationDegrees, c.degrees);
            EXPECT_EQ(dial.log.events[0].buttonPressed, c.buttonPressed);
        }
    }
}

input_event Ev(std::uint16_t type, std::uint16_t code, std::int32_t value, double seconds) {
    input_event e{};
    // The time is split into whole seconds and microseconds, and the fraction is cut, not rounded:
    // 2.2 becomes 2 s and 200000 µs. decltype is used because the types behind these field names
    // differ between platforms.
    e.input_event_sec = static_cast<decltype(e.input_event_sec)>(seconds);
    e.input_event_usec =
        static_cast<decltype(e.input_event_usec)>((seconds - static_cast<long>(seconds)) * 1e6);
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

// Ends a report; the cases rely on turns being held back until it comes.
input_event Syn(double seconds) {
    return Ev(EV_SYN, SYN_REPORT, 0, seconds);
}

// The kernel reports as they would come from a dial, through a pipe the device reads.
TEST(EvdevDialDevice, ReportsBecomeTurnsClicksAndHolds) {
    // The turns of one report are added up, 2 + 1 = 3, and sent at its end. A script is written
    // and read in one go, so the difference between a 200 ms click and a 600 ms hold can only come
    // from the time stamps in the events.
    struct ReportCase {
        const char* name;
        std::vector<input_event> events;
        std::string expected;  // R<degrees>[p] turn (p: button held), C click, H hold
    };
    const ReportCase cases[] = {
        {"two turns in one report, one in the next",
         {Ev(EV_REL, REL_DIAL, 2, 1.0), Ev(EV_REL, REL_DIAL, 1, 1.0), Syn(1.0), Ev(EV_REL, REL_DIAL, -4, 1.1),
          Syn(1.1)},
         "R3 R-4 "},
        {"a short press is a click",
         {Ev(EV_KEY, BTN_0, 1, 2.0), Syn(2.0), Ev(EV_KEY, BTN_0, 0, 2.2), Syn(2.2)},
         "C "},
        {"a long press is a hold, and its release the click the menus swallow",
         {Ev(EV_KEY, BTN_0, 1, 2.0), Syn(2.0), Ev(EV_KEY, BTN_0, 0, 2.6), Syn(2.6)},
         "H C "},
        {"a turn while pressed is no hold; its release is the click the menus swallow",
         {Ev(EV_KEY, BTN_0, 1, 3.0), Syn(3.0), Ev(EV_REL, REL_DIAL, 1, 3.1), Syn(3.1),
          Ev(EV_KEY, BTN_0, 0, 3.2), Syn(3.2)},
         "R1p C "},
        {"a mouse's axes in the stream are ignored",
         {Ev(EV_REL, REL_X, 5, 4.0), Ev(EV_REL, REL_WHEEL, 1, 4.0), Syn(4.0)},
         ""},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        // Non-blocking, so that ReadAvailable() can empty the pipe and return while the write end
        // is still open.
        ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        Dial dial;
        {
            // The device is handed the read end; the test itself closes only the write end. The
            // inner block ends the device before the controller it refers to.
            EvdevDialDevice device(fds[0], dial.controller);
            ASSERT_EQ(::write(fds[1], c.events.data(), c.events.size() * sizeof(input_event)),
                      static_cast<ssize_t>(c.events.size() * sizeof(input_event)));
            // True although everything has been read: an empty pipe whose writer is still there is
            // not a lost device.
            EXPECT_TRUE(device.ReadAvailable());
            std::string got;
            for (const PlatformDialEvent& e : dial.log.events) {
                if (e.type == T::RotationChanged) {
                    // One REL_DIAL unit comes out as one degree at the controller's starting
                    // resolution, which this test leaves alone, so the cast to int loses nothing.
                    got += "R" + std::to_string(static_cast<int>(e.rotationDegrees)) +
                           (e.buttonPressed ? "p" : "");
                } else {
                    got += e.type == T::ButtonClicked ? "C" : e.type == T::ButtonHolding ? "H" : "?";
                }
                got += " ";
            }
            EXPECT_EQ(got, c.expected);
            ::close(fds[1]);
            EXPECT_FALSE(device.ReadAvailable());  // the writer went: the device is gone
        }
    }
}

TEST(EvdevDialDevice, APipeIsNoDialAndAMissingFolderOpensNone) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(EvdevDialDevice::IsDial(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
    PlatformDialController controller;
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(EvdevDialDevice::OpenAll(controller, "/nonexistent-input-folder").empty());
}

TEST(EvdevDialDevice, ADeviceGoneMidTurnStillReportsTheTurnItSent) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    Dial dial;
    EvdevDialDevice device(fds[0], dial.controller);
    EXPECT_EQ(device.Name(), "the rotary dial") << "a pipe has no kernel name";
    const input_event turn = Ev(EV_REL, REL_DIAL, 7, 1.0);  // its report never ends
    ASSERT_EQ(::write(fds[1], &turn, sizeof(turn)), static_cast<ssize_t>(sizeof(turn)));
    EXPECT_TRUE(device.ReadAvailable());
    EXPECT_TRUE(dial.log.events.empty()) << "the report has not ended";
    ::close(fds[1]);
    // Finding the writer gone ends the open report, so the 7 units read earlier go out although no
    // SYN_REPORT came. The result is false all the same.
    EXPECT_FALSE(device.ReadAvailable());
    ASSERT_EQ(dial.log.events.size(), 1u);
    EXPECT_DOUBLE_EQ(dial.log.events[0].rotationDegrees, 7.0);
}

TEST(PlatformDialMenu, ItemsAreHeldOnceAndEverySelectionIsEchoedBeforeTheNextEvent) {
    Dial dial;
    PlatformDialMenu& menu = dial.controller.Menu();
    int changes = 0;
    menu.SetChangedCallback([&] { ++changes; });
    const auto a = std::make_shared<PlatformDialMenuItem>("A", "", 1);
    const auto b = std::make_shared<PlatformDialMenuItem>("B", "", 2);
    std::string invoked;
    a->AddInvoked([&](const PlatformDialMenuItem& item) { invoked += item.Text(); });
    const std::int64_t token =
        b->AddInvoked([&](const PlatformDialMenuItem& item) { invoked += item.Text(); });
    menu.Append(a);
    menu.Append(b);
    EXPECT_EQ(menu.IndexOf(b), 1u);
    // Items are matched by identity: equal text and id in another object do not count as held.
    EXPECT_FALSE(menu.IndexOf(std::make_shared<PlatformDialMenuItem>("B", "", 2)).has_value());
    // Selecting from the program moves the selection at once but only notes the handler call,
    // which runs when the next dial event comes through.
    menu.SelectMenuItem(b);
    menu.SelectMenuItem(std::make_shared<PlatformDialMenuItem>("C", "", 3));  // not held: nothing
    EXPECT_EQ(menu.SelectedIndex(), 1u);
    EXPECT_EQ(menu.PendingEchoes(), 1);
    EXPECT_EQ(invoked, "") << "the echo waits for the dial's next event";
    // The pending echo runs on the way, and the click itself still reaches the sink.
    DialTestInjector(dial.controller).Send(T::ButtonClicked);
    EXPECT_EQ(invoked, "B");
    ASSERT_EQ(dial.log.events.size(), 1u);
    // The user's pick: selected and invoked; a removed handler is not run.
    menu.InvokeAt(0);
    EXPECT_EQ(invoked, "BA");
    EXPECT_EQ(menu.SelectedIndex(), 0u);
    // Only b's handler goes: InvokeAt(1) still selects b, which is why marking a afterwards counts
    // as a change.
    b->RemoveInvoked(token);
    menu.InvokeAt(1);
    EXPECT_EQ(invoked, "BA");
    // A mark of the dial menu's own selection: shown, told, never echoed.
    menu.MarkSelected(a);
    menu.MarkSelected(a);  // already marked: no change told
    EXPECT_EQ(menu.SelectedIndex(), 0u);
    EXPECT_EQ(menu.PendingEchoes(), 0);
    EXPECT_EQ(invoked, "BA");
    // Puts the selection on b, so that the removal at index 1 takes the selected entry. Index 5 is
    // past the end and is ignored.
    menu.MarkSelected(b);
    menu.RemoveAt(5);
    EXPECT_EQ(menu.Size(), 2u);
    menu.RemoveAt(1);
    EXPECT_FALSE(menu.SelectedIndex().has_value()) << "the selected entry went";
    menu.Clear();
    EXPECT_EQ(menu.Size(), 0u);
    // Two appends, the selection of b, two InvokeAt calls, two marks that moved the selection, one
    // removal and the clear make 9. The item not held, the repeated mark and the removal past the
    // end tell nothing.
    EXPECT_EQ(changes, 9);
}

TEST(PlatformDial, FocusIsTheDialsControlAndAltWithTheMiddleButtonItsButton) {
    Dial dial;
    dial.controller.SetWindowFocused(true);
    // Focus given twice is one acquisition, so only two events follow from the three calls.
    dial.controller.SetWindowFocused(true);
    dial.controller.SetWindowFocused(false);
    ASSERT_EQ(dial.log.events.size(), 2u);
    EXPECT_EQ(dial.log.events[0].type, T::ControlAcquired);
    EXPECT_EQ(dial.log.events[1].type, T::ControlLost);

    struct PressCase {
        const char* name;
        bool alt;
        std::uint64_t heldMicroseconds;
        std::string dial;  // C click, H hold
        // Either all three of press, move and release or none: the handlers must not see a release
        // whose press was kept back.
        int passedOn;      // pointer events the handlers get
    };
    const PressCase cases[] = {
        {"alt and a short press: a click", true, 200'000, "C ", 0},
        {"alt and a long press: a hold, then the click the menus swallow", true, 600'000, "H C ", 0},
        {"the middle button alone is the canvas's", false, 200'000, "", 3},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dial d;
        WheelLog next;
        WheelDialFilter filter(next, d.controller);
        // One event object is reused for all three calls, so Alt stays as set until the release.
        PlatformPointerEvent event;
        event.point.pointerId = 1;
        event.point.alt = c.alt;
        event.point.isMiddleButtonPressed = true;
        event.point.timestamp = 1'000'000;
        event.type = PlatformPointerEventType::Pressed;
        filter.OnPointerEvent(event);
        event.type = PlatformPointerEventType::Moved;
        filter.OnPointerEvent(event);
        event.type = PlatformPointerEventType::Released;
        // The release carries the state after it, with the middle button already up, so this flag
        // cannot tell the filter that the release belongs to a press it took.
        event.point.isMiddleButtonPressed = false;
        // Only the stamp moves, in microseconds; the test does not wait. 200'000 is the 0.2 s
        // click and 600'000 the 0.6 s hold.
        event.point.timestamp += c.heldMicroseconds;
        filter.OnPointerEvent(event);
        std::string got;
        for (const PlatformDialEvent& e : d.log.events) {
            got += e.type == T::ButtonClicked ? "C " : e.type == T::ButtonHolding ? "H " : "? ";
        }
        EXPECT_EQ(got, c.dial);
        EXPECT_EQ(next.pointerEvents, c.passedOn);
    }
}

}  // namespace
}  // namespace tamborelle::platform
