// An overlay's gesture router and the consumers overlays bind, on a hand-stepped
// clock: what reaches a recording overlay for scripted contacts and wheel steps.
#include "overlays/OverlayGestureRouter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "overlays/OverlayPointerConsumers.h"
#include "support/ContactScript.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

namespace GS = platform::GestureSettings;
using Events = std::vector<std::string>;

// Drives an overlay gesture router and three pointer consumers with scripted input, then compares
// what a recording overlay wrote down with expected lists of strings. Contacts and wheel steps go
// from the fixture's helpers into the router or a consumer, and come back as calls on the overlay.
// Time is the fixture's own counter, which the router reads through a callback, so a test moves it
// on and then ticks the router or sends more input. The overlay outlives a reconfiguration, so
// tests that loop over cases clear its record first. Every configured router carries this tag,
// which ends up in the strings.
constexpr int kTag = 7;

// Writes down every gesture and reposition call it gets, "~" marking the twins.
class RecordingOverlay final : public ViewOverlay {
  public:
    // The base class gets a null pointer, as these tests need no more of it than the virtual calls
    // overridden here.
    RecordingOverlay() : ViewOverlay(nullptr) {}

    // The strings stand in the order of the calls, so comparing the whole list checks order, count
    // and arguments at once, and an unexpected extra call fails the test too.
    Events events;
    bool holds = false;
    bool throwOnTap = false;
    bool wantsPoints = false;
    std::vector<DoublePoint> moves;

    // The tag is compared as well, so a router that asked with any tag but 7 would hear that
    // nothing is held, and the release test would miss its event.
    bool HoldsGesture(int routerTag) const override { return holds && routerTag == kTag; }
    void OnPointerReleasedByGesture(const DoublePoint& p, int tag, std::uint32_t id) override {
        Add("released by gesture " + Place(p) + Ids(tag, id));
    }
    void OnPointerReleasedByGestureWhileCompleting(const DoublePoint& p, int tag, std::uint32_t id) override {
        Add("~released by gesture " + Place(p) + Ids(tag, id));
    }
    // Started and updated calls carry no pointer id, so their strings end with the tag. Completed
    // calls do carry one, and their strings end with it.
    void OnManipulationStarted(platform::GestureRecognizer&, const platform::ManipulationStartedEvent&,
                               bool wheel, bool touch5, int tag) override {
        Add("started" + Flags(wheel, touch5, tag));
    }
    void OnManipulationStartedWhileCompleting(platform::GestureRecognizer&,
                                              const platform::ManipulationStartedEvent&, bool wheel,
                                              bool touch5, int tag) override {
        Add("~started" + Flags(wheel, touch5, tag));
    }
    void OnManipulationUpdated(platform::GestureRecognizer&, const platform::ManipulationUpdate&, bool wheel,
                               bool touch5, int tag) override {
        Add("updated" + Flags(wheel, touch5, tag));
    }
    void OnManipulationUpdatedWhileCompleting(platform::GestureRecognizer&,
                                              const platform::ManipulationUpdate&, bool wheel, bool touch5,
                                              int tag) override {
        Add("~updated" + Flags(wheel, touch5, tag));
    }
    void OnManipulationCompleted(platform::GestureRecognizer&, const platform::ManipulationCompletedEvent&,
                                 bool wheel, bool touch5, int tag, std::uint32_t id) override {
        Add("completed" + Flags(wheel, touch5, tag) + " id " + std::to_string(id));
    }
    void OnManipulationCompletedWhileCompleting(platform::GestureRecognizer&,
                                                const platform::ManipulationCompletedEvent&, bool wheel,
                                                bool touch5, int tag, std::uint32_t id) override {
        Add("~completed" + Flags(wheel, touch5, tag) + " id " + std::to_string(id));
    }
    void OnTapped(platform::GestureRecognizer&, const platform::TappedEvent& e, int tag,
                  std::uint32_t id) override {
        // The tap is recorded before the throw, so a test can still count taps whose handler
        // failed.
        Add("tapped " + std::to_string(e.tapCount) + Ids(tag, id));
        if (throwOnTap) {
            throw std::runtime_error("tap handler failed");
        }
    }
    void OnHolding(platform::GestureRecognizer&, const platform::HoldingEvent& e, int tag,
                   std::uint32_t id) override {
        // The array is indexed with the enum's numeric value, so its order must follow the enum: 0
        // started, 1 completed, 2 canceled.
        static const char* const kStates[] = {"started", "completed", "canceled"};
        Add(std::string("holding ") + kStates[static_cast<int>(e.state)] + Ids(tag, id));
    }
    void OnRightTapped(platform::GestureRecognizer&, const platform::RightTappedEvent&, int tag,
                       std::uint32_t id) override {
        Add("right tapped" + Ids(tag, id));
    }

    bool WantsIntermediatePoints() const override { return wantsPoints; }
    bool OnPointerPressed(const PointerSample&, PointerEventConsumerRef&) override { return Took("pressed"); }
    bool OnPointerMoved(const PointerSample&, PointerEventConsumerRef&) override { return Took("moved"); }
    bool OnPointerHoverMoved(const PointerSample&, PointerEventConsumerRef& c) override {
        // The reference belongs to the caller. Emptying it here shows up in the test's own
        // variable once the consumer returns, which proves that the consumer hands the caller's
        // reference through and not a copy.
        c.reset();  // an overlay may unbind the pointer itself
        return Took("hover");
    }
    bool OnPointerReleased(const PointerSample&, PointerEventConsumerRef&) override {
        return Took("released");
    }
    bool OnPointerMovedWithIntermediatePoints(const PointerSamples& s, PointerEventConsumerRef&) override {
        return Took("batch " + std::to_string(s.size()));
    }
    bool OnPointerCanceled(const PointerSample&, PointerEventConsumerRef&) override {
        return Took("canceled");
    }
    bool OnPointerCaptureLost(const PointerSample&, PointerEventConsumerRef&) override {
        return Took("lost");
    }
    bool OnPointerExited(const PointerSample&, PointerEventConsumerRef&) override { return Took("exited"); }

    void OnRepositionStarted(std::uint32_t id, PointerEventConsumer&) override {
        Add("reposition started " + std::to_string(id));
    }
    // Deltas are kept as numbers, apart from the event strings, so that a test can check their
    // values exactly and the start and end of a drag separately.
    void OnRepositionMoved(const DoublePoint& delta) override { moves.push_back(delta); }
    void OnRepositionEnded(std::uint32_t id) override { Add("reposition ended " + std::to_string(id)); }

    // Pointer operations answer in turn true, false, true, ...
    bool answer = false;

  private:
    void Add(std::string event) { events.push_back(std::move(event)); }
    // The answer is flipped before it is returned, so the first call gives true and the second
    // false. The state runs on across all pointer operations of one overlay, so a wrong, fixed or
    // swapped return value in a consumer breaks the pattern.
    bool Took(std::string event) {
        Add(std::move(event));
        answer = !answer;
        return answer;
    }
    // Coordinates are cut to whole numbers, so 52.9 would print as 52. The scripted positions are
    // whole, and nothing is lost in them.
    static std::string Place(const DoublePoint& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    static std::string Ids(int tag, std::uint32_t id) {
        return " tag " + std::to_string(tag) + " id " + std::to_string(id);
    }
    // A flag that is off leaves no trace, so "started tag 7" states that neither wheel nor touch5
    // was set. With both on, the text would be "started wheel touch5 tag 7".
    static std::string Flags(bool wheel, bool touch5, int tag) {
        return std::string(wheel ? " wheel" : "") + (touch5 ? " touch5" : "") + " tag " + std::to_string(tag);
    }
};

// An empty brace gives a finger with id 3. Tests fill the fields by position, as in {2, Mouse,
// true}, so their order must stay as it is.
struct Contact {
    std::uint32_t id = 3;
    PointerDeviceKind kind = PointerDeviceKind::TouchScreen;
    bool rightButton = false;
};

// Owns the clock, the overlay and the router under test, and turns short calls into the samples
// the router takes. A test configures a router, plays contacts, and reads the overlay's record.
// Members are destroyed in reverse order, so the router goes before the overlay and the clock it
// refers to.
class OverlayGestureRouterTest : public ::testing::Test {
  protected:
    // Each call builds a new router, so no contact, tap count or running gesture crosses over from
    // an earlier case. The router gets a bare pointer to the overlay, which the fixture keeps
    // alive.
    void Configure(const GestureRouterOptions& options) {
        router = MakeOverlayGestureRouter([this] { return nowUs; });
        router->Configure(overlay.get(), options, kTag);
    }
    // The sample is stamped with the current test time, so two samples made without After between
    // them have the same timestamp.
    PointerSample At(const Contact& c, double x, double y, bool down, PointerEventKind kind) const {
        PointerSample s = test::ContactSample(c.id, c.kind, {x, y}, down, kind, nowUs);
        // Here the right button replaces the left one. It follows the down state, so the release
        // sample of a right click shows both buttons up.
        if (c.rightButton) {
            s.Data.IsLeftButtonPressed = false;
            s.Data.IsRightButtonPressed = down;
        }
        return s;
    }
    void Down(const Contact& c, double x, double y) {
        router->ProcessDown(At(c, x, y, true, PointerEventKind::Pressed));
    }
    // A move is sent as a contact move with the pointer down. It does not advance the clock: Down
    // at (10, 10) and Move to (40, 10) happen at the same instant unless After stands between
    // them.
    void Move(const Contact& c, double x, double y) {
        router->ProcessMove(At(c, x, y, true, PointerEventKind::ContactMove));
    }
    void Up(const Contact& c, double x, double y) {
        router->ProcessUp(At(c, x, y, false, PointerEventKind::Released));
    }
    // Just the place and the step are filled in, and both flags of the call are off. A positive
    // and a negative delta stand for opposite directions.
    void Wheel(double x, double y, int delta) {
        platform::PlatformWheelEvent wheel;
        wheel.x = x;
        wheel.y = y;
        wheel.delta = delta;
        router->ProcessMouseWheel(wheel, false, false);
    }
    // Milliseconds become microseconds, so After(60) adds 60000. Nothing but the counter changes:
    // the router learns of the new time when it is next called, through Tick or a new sample.
    void After(double ms) { nowUs += static_cast<std::uint64_t>(ms * 1000.0); }

    // Microseconds, starting at one second. The router's clock callback reads this member through
    // the fixture, so a change is seen at once by a router that already exists.
    std::uint64_t nowUs = 1'000'000;
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    std::shared_ptr<OverlayGestureRouter> router;
};

// One argument sets both translate and scale, so a test with pan always has zoom too. Options not
// named here, such as multiContactTaps, keep their defaults.
GestureRouterOptions Gestures(bool tap, bool doubleTap, bool translate, bool inertia, bool rightTap,
                              bool hold) {
    GestureRouterOptions o;
    o.tap = tap;
    o.doubleTap = doubleTap;
    o.translate = translate;
    o.scale = translate;
    o.inertia = inertia;
    o.rightTap = rightTap;
    o.hold = hold;
    return o;
}

TEST_F(OverlayGestureRouterTest, ConfigureAsksTheRecognizerForTheGesturesGiven) {
    struct Case {
        const char* name;
        GestureRouterOptions options;
        std::uint32_t settings;
        bool inertia;
    };
    GestureRouterOptions multi = Gestures(true, false, false, false, false, false);
    multi.multiContactTaps = true;
    // One option may ask for several recognizer flags: translate covers both axes, and hold covers
    // the mouse as well. The last field is the inertia that takes effect, not the option: inertia
    // without pan or zoom is expected to leave it off and the settings empty.
    const Case cases[] = {
        {"nothing", {}, GS::None, false},
        {"tap and double tap", Gestures(true, true, false, false, false, false), GS::Tap | GS::DoubleTap,
         false},
        {"pan and zoom without inertia", Gestures(false, false, true, false, false, false),
         GS::ManipulationTranslateX | GS::ManipulationTranslateY | GS::ManipulationScale, false},
        {"pan and zoom with inertia", Gestures(false, false, true, true, false, false),
         GS::ManipulationTranslateX | GS::ManipulationTranslateY | GS::ManipulationScale |
             GS::ManipulationTranslateInertia | GS::ManipulationScaleInertia,
         true},
        {"inertia alone asks for nothing", Gestures(false, false, false, true, false, false), GS::None,
         false},
        {"hold and right tap", Gestures(false, false, false, false, true, true),
         GS::RightTap | GS::Hold | GS::HoldWithMouse, false},
        {"the viewer's flag is not used", multi, GS::Tap, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.options);
        platform::GestureRecognizer& r = *router->Recognizer();
        EXPECT_EQ(r.Settings(), c.settings);
        EXPECT_EQ(r.AutoProcessInertia(), c.inertia);
        EXPECT_FALSE(r.ShowGestureFeedback());
        // One contact is the limit in every case, also in the last one, where multiContactTaps is
        // set.
        EXPECT_EQ(r.TapMaxContactCount(), 1);
        const double expansion = platform::GestureRecognizer::kDefaultExpansionDeceleration;
        // Inertia is expected to cut the expansion deceleration to a quarter of the default, so a
        // zoom glides on longer. Without inertia in effect the default must stand, as it does for
        // the case that asks for inertia alone.
        EXPECT_DOUBLE_EQ(r.InertiaExpansionDeceleration(), c.inertia ? expansion * 0.25 : expansion);
    }
}

TEST_F(OverlayGestureRouterTest, TapsReachTheOverlayOnceEachWithTheRoutersTagAndPointer) {
    struct Case {
        const char* name;
        bool tap, doubleTap;
        Events events;
    };
    // Both taps are played in each case, 100 ms apart and 2 by 1 units away from each other. With
    // double tap alone the first tap is silent and a single event comes, with a count of 2.
    const Case cases[] = {
        {"tap", true, false, {"tapped 1 tag 7 id 3", "tapped 1 tag 7 id 3"}},
        // One subscription for both: the second tap comes once, as the double tap.
        {"tap and double tap", true, true, {"tapped 1 tag 7 id 3", "tapped 2 tag 7 id 3"}},
        {"double tap only", false, true, {"tapped 2 tag 7 id 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay->events.clear();
        // The clock does not move between cases, so the new router is what keeps the last tap of
        // one case from pairing with the first tap of the next.
        Configure(Gestures(c.tap, c.doubleTap, false, false, false, false));
        const Contact finger;
        Down(finger, 50, 50);
        After(60);
        Up(finger, 50, 50);
        After(100);
        Down(finger, 52, 51);
        After(60);
        Up(finger, 52, 51);
        EXPECT_EQ(overlay->events, c.events);
    }
}

TEST_F(OverlayGestureRouterTest, AWheelManipulationSaysSoUntilItCompletesOrTheNextPress) {
    Configure(Gestures(false, false, true, false, false, false));
    // The first step yields two events, started and updated. The second, 50 ms later, adds just an
    // update, which makes three before the pause.
    Wheel(40, 40, 120);
    After(50);
    Wheel(40, 40, 120);  // the same gesture: nothing is completed before it
    EXPECT_TRUE(router->Wheel());
    // Time alone ends nothing here: the tick after 400 idle milliseconds lets the router notice
    // the pause. The completed event still says wheel and carries id 0, since no pointer took
    // part.
    After(400);
    router->Tick();  // idle long enough: the wheel manipulation ends
    EXPECT_FALSE(router->Wheel());
    EXPECT_EQ(overlay->events, (Events{"started wheel tag 7", "updated wheel tag 7", "updated wheel tag 7",
                                       "completed wheel tag 7 id 0"}));

    overlay->events.clear();
    Wheel(40, 40, -120);
    const Contact finger;
    Down(finger, 40, 40);  // a press ends the wheel's manipulation and is no wheel gesture
    Move(finger, 70, 40);
    // The first two events come from the wheel step. Its manipulation is then completed by the
    // press, and that event already carries the finger's id 3 and no wheel mark: the router takes
    // over the new contact before the old manipulation ends. The move brings the last two events.
    EXPECT_EQ(overlay->events, (Events{"started wheel tag 7", "updated wheel tag 7", "completed tag 7 id 3",
                                       "started tag 7", "updated tag 7"}));
}

TEST_F(OverlayGestureRouterTest, ATouchWithoutContactGeometryIsReportedWithItsManipulation) {
    Configure(Gestures(false, false, true, false, false, false));
    // The 5 is the contact's id and shows up as "id 5". The "touch5" in the strings is the
    // overlay's flag for this device kind, and it must be set on all three calls.
    const Contact finger{5, PointerDeviceKind::OtherTouch};
    Down(finger, 10, 10);
    Move(finger, 40, 10);
    Up(finger, 40, 10);
    EXPECT_EQ(overlay->events,
              (Events{"started touch5 tag 7", "updated touch5 tag 7", "completed touch5 tag 7 id 5"}));
}

TEST_F(OverlayGestureRouterTest, ARightTapFollowsAPressHeldInPlaceOnlyWhenNoHoldIsReported) {
    struct Case {
        const char* name;
        bool rightTap, hold;
        Contact contact;
        double heldMs;
        Events events;
    };
    // A right button click needs no hold time: 60 ms are enough for a right tap, even with hold
    // switched on. The finger cases last 900 ms.
    const Contact mouseRight{2, PointerDeviceKind::Mouse, true};
    const Case cases[] = {
        {"held, with hold and right tap",
         true,
         true,
         {},
         900,
         {"holding started tag 7 id 3", "holding completed tag 7 id 3"}},
        {"held, right tap alone", true, false, {}, 900, {"right tapped tag 7 id 3"}},
        {"held, hold alone",
         false,
         true,
         {},
         900,
         {"holding started tag 7 id 3", "holding completed tag 7 id 3"}},
        {"right button, with hold and right tap", true, true, mouseRight, 60, {"right tapped tag 7 id 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay->events.clear();
        Configure(Gestures(false, false, false, false, c.rightTap, c.hold));
        Down(c.contact, 30, 30);
        After(c.heldMs);
        // The tick comes before the release so that a hold can be reported while the contact is
        // still down. The start is then recorded at the tick and the completion at the lift.
        router->Tick();
        Up(c.contact, 30, 30);
        EXPECT_EQ(overlay->events, c.events);
    }

    // A hold's end keeps no right tap away from the next release.
    overlay->events.clear();
    // The router of the last case is used again, with hold and right tap both on. A second right
    // click on it must give a right tap just as the first did.
    Down(mouseRight, 30, 30);
    After(60);
    Up(mouseRight, 30, 30);
    EXPECT_EQ(overlay->events, (Events{"right tapped tag 7 id 2"}));
}

TEST_F(OverlayGestureRouterTest, CompletingGesturesSendsTheFinalEventsToTheTwinsAndLeavesTheRouterUsable) {
    Configure(Gestures(true, false, true, false, false, false));
    const Contact finger;
    Down(finger, 10, 10);
    Move(finger, 40, 10);
    // The manipulation is still running here, so its end goes to the overlay's "WhileCompleting"
    // method, seen by the "~", and not to the ordinary one as well.
    router->CompleteGestures();
    EXPECT_FALSE(router->IsActive());
    EXPECT_EQ(overlay->events, (Events{"started tag 7", "updated tag 7", "~completed tag 7 id 3"}));

    overlay->events.clear();
    router->CompleteGestures();  // nothing runs: nothing is sent
    Up(finger, 40, 10);          // the cancelled contact lifts
    const Contact second{4};
    // The second finger's events bear no "~", which shows that the completing state lasted just
    // for the call. Moving 30 units makes this a pan, so no tap is reported although taps are on.
    Down(second, 60, 60);
    Move(second, 90, 60);
    Up(second, 90, 60);
    EXPECT_EQ(overlay->events, (Events{"started tag 7", "updated tag 7", "completed tag 7 id 4"}));
}

TEST_F(OverlayGestureRouterTest, AReleaseEndsAGestureTheOverlayHoldsOnceTheRecognizerIsIdle) {
    Configure(Gestures(false, false, true, false, false, false));
    overlay->holds = true;
    const Contact first{3}, second{4};
    Down(first, 10, 10);
    Down(second, 50, 10);
    // The overlay holds the gesture, but the second finger keeps the recognizer busy, so this
    // release must stay silent. The next one leaves no contact, and its own place and id are
    // reported: 52,11 and 4.
    Up(first, 10, 10);  // a contact is still down
    EXPECT_EQ(overlay->events, Events{});
    Up(second, 52, 11);
    EXPECT_EQ(overlay->events, (Events{"released by gesture 52,11 tag 7 id 4"}));

    overlay->events.clear();
    // The same press and release with nothing held gives no event, so it is the overlay's answer
    // that decides and not the idle recognizer alone.
    overlay->holds = false;
    Down(first, 10, 10);
    Up(first, 10, 10);
    EXPECT_EQ(overlay->events, Events{});
}

TEST_F(OverlayGestureRouterTest, AnOverlaysErrorStaysInTheRouter) {
    Configure(Gestures(true, false, false, false, false, false));
    overlay->throwOnTap = true;
    const Contact finger;
    for (int i = 0; i < 2; ++i) {
        Down(finger, 10, 10);
        After(50);
        // The tap is delivered from within the release, so an exception let through would surface
        // here. The second round shows that the router goes on delivering taps after the first
        // failure.
        EXPECT_NO_THROW(Up(finger, 10, 10));
        After(1000);
    }
    EXPECT_EQ(overlay->events, (Events{"tapped 1 tag 7 id 3", "tapped 1 tag 7 id 3"}));
}

TEST_F(OverlayGestureRouterTest, AnUnconfiguredRouterIgnoresEverything) {
    router = MakeOverlayGestureRouter([this] { return nowUs; });
    const Contact finger;
    // No overlay was ever given to this router, so the calls must simply return and leave it
    // inactive.
    Down(finger, 10, 10);
    Up(finger, 10, 10);
    Wheel(10, 10, 120);
    router->CompleteGestures();
    EXPECT_FALSE(router->IsActive());
    EXPECT_EQ(overlay->events, Events{});
}

// The gesture consumer: the contact's life goes into the router.
TEST_F(OverlayGestureRouterTest, TheGestureConsumerFeedsTheRouterAndUnbindsWhenTheContactEnds) {
    struct Case {
        const char* name;
        // The endings share one signature, so a pointer to member lets each case run the same
        // script and differ in its last call alone.
        bool (PointerEventConsumer::*end)(const PointerSample&, PointerEventConsumerRef&);
        Events events;
    };
    const Case cases[] = {
        {"released",
         &PointerEventConsumer::OnReleased,
         {"started tag 7", "updated tag 7", "completed tag 7 id 3"}},
        // A contact taken away completes the gesture: the final events are the ordinary ones.
        {"cancelled",
         &PointerEventConsumer::OnCanceled,
         {"started tag 7", "updated tag 7", "completed tag 7 id 3"}},
        {"capture lost",
         &PointerEventConsumer::OnCaptureLost,
         {"started tag 7", "updated tag 7", "completed tag 7 id 3"}},
        {"exited",
         &PointerEventConsumer::OnExited,
         {"started tag 7", "updated tag 7", "completed tag 7 id 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay->events.clear();
        Configure(Gestures(false, false, true, false, false, false));
        const Contact finger;
        PointerEventConsumerRef bound =
            MakeOverlayGesturePointerEventConsumer(router, finger.id, finger.kind);
        EXPECT_TRUE(bound->IsStrokeConsumer());
        EXPECT_FALSE(bound->WantsIntermediatePoints());
        // A second reference plays the part of the binding that a consumer may clear. The first
        // one keeps the consumer alive, so it can still be compared after the binding is gone.
        PointerEventConsumerRef next = bound;
        EXPECT_TRUE(bound->OnPressed(At(finger, 10, 10, true, PointerEventKind::Pressed), next));
        EXPECT_TRUE(bound->OnMoved(At(finger, 40, 10, true, PointerEventKind::ContactMove), next));
        EXPECT_EQ(next, bound);
        // The sample is the same release in each case, so it is the method called, and not the
        // sample's kind, that must end the contact. The consumer then clears the binding and the
        // router is idle.
        EXPECT_TRUE(((*bound).*c.end)(At(finger, 40, 10, false, PointerEventKind::Released), next));
        EXPECT_EQ(next, nullptr);
        EXPECT_FALSE(router->IsActive());
        EXPECT_EQ(overlay->events, c.events);
    }
}

TEST_F(OverlayGestureRouterTest, ThePointerConsumerPassesEveryEventToTheOverlay) {
    overlay->wantsPoints = true;
    const Contact pen{9, PointerDeviceKind::Pen};
    const std::shared_ptr<OverlayPointerEventConsumer> consumer =
        MakeOverlayPointerEventConsumer(overlay, pen.id, pen.kind);
    EXPECT_TRUE(consumer->WantsIntermediatePoints());
    EXPECT_TRUE(consumer->IsStrokeConsumer());
    const PointerSample s = At(pen, 1, 1, true, PointerEventKind::ContactMove);
    // The seven calls below stand in a braced list, which C++ evaluates from left to right, so the
    // recorded order is fixed.
    PointerEventConsumerRef next = consumer;
    // The overlay's answers come back as they are: true, false, true, ...
    const bool answers[] = {
        consumer->OnPressed(s, next),  consumer->OnMoved(s, next),    consumer->OnMovedBatch({s, s}, next),
        consumer->OnReleased(s, next), consumer->OnCanceled(s, next), consumer->OnCaptureLost(s, next),
        consumer->OnExited(s, next),
    };
    // Even after released, canceled and lost the binding stands: this consumer leaves unbinding to
    // the overlay, unlike the gesture consumer, which clears it itself.
    EXPECT_EQ(next, consumer);
    EXPECT_FALSE(consumer->OnHoverMoved(s, next));  // the eighth answer; the overlay unbound the pointer
    EXPECT_EQ(next, nullptr);
    // The overlay's first answer is true, so even positions must hold true and odd ones false. The
    // hover call came eighth, at what would be position 7, and so gave false.
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        EXPECT_EQ(answers[i], i % 2 == 0) << i;
    }
    EXPECT_EQ(overlay->events,
              (Events{"pressed", "moved", "batch 2", "released", "canceled", "lost", "exited", "hover"}));
}

TEST_F(OverlayGestureRouterTest, TheMoveConsumerReportsDeltasFromThePressOnAndEndsTheDragOnce) {
    struct Case {
        const char* name;
        bool (PointerEventConsumer::*end)(const PointerSample&, PointerEventConsumerRef&);
        bool answer;
    };
    // Each ending must unbind the pointer and end the drag, but a release alone is answered with
    // true.
    const Case cases[] = {
        {"released", &PointerEventConsumer::OnReleased, true},
        {"pen lifted out of contact", &PointerEventConsumer::OnHoverMoved, false},
        {"cancelled", &PointerEventConsumer::OnCanceled, false},
        {"capture lost", &PointerEventConsumer::OnCaptureLost, false},
        {"exited", &PointerEventConsumer::OnExited, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay->events.clear();
        overlay->moves.clear();
        const Contact pen{6, PointerDeviceKind::Pen};
        PointerEventConsumerRef consumer = MakeOverlayPointerMoveEventConsumer(overlay, pen.id, pen.kind);
        EXPECT_FALSE(consumer->IsStrokeConsumer());
        PointerEventConsumerRef next = consumer;
        EXPECT_TRUE(consumer->OnPressed(At(pen, 100, 200, true, PointerEventKind::Pressed), next));
        EXPECT_TRUE(consumer->OnMoved(At(pen, 103, 196, true, PointerEventKind::ContactMove), next));
        EXPECT_TRUE(consumer->OnMoved(At(pen, 113, 196, true, PointerEventKind::ContactMove), next));
        EXPECT_EQ(next, consumer);
        // The ending happens where the last move left the pen, and no third delta is expected from
        // it. The binding must be empty afterwards.
        EXPECT_EQ(((*consumer).*c.end)(At(pen, 113, 196, false, PointerEventKind::HoverMove), next),
                  c.answer);
        EXPECT_EQ(next, nullptr);
        // The size is asserted first, because the test would otherwise index past the end of a
        // shorter list.
        ASSERT_EQ(overlay->moves.size(), 2u);
        // A delta runs from the previous point, not from the press: (103, 196) less (100, 200) is
        // (3, -4), then (113, 196) less (103, 196) is (10, 0). Counted from the press, the second
        // would be (13, -4).
        EXPECT_EQ(overlay->moves[0], (DoublePoint{3, -4}));
        EXPECT_EQ(overlay->moves[1], (DoublePoint{10, 0}));
        EXPECT_EQ(overlay->events, (Events{"reposition started 6", "reposition ended 6"}));
    }
}

TEST_F(OverlayGestureRouterTest, ABatchOfPointsEndsADragTheOverlayWouldOtherwiseThinkRunning) {
    const Contact pen{6, PointerDeviceKind::Pen};
    PointerEventConsumerRef consumer = MakeOverlayPointerMoveEventConsumer(overlay, pen.id, pen.kind);
    PointerEventConsumerRef next = consumer;
    const PointerSample s = At(pen, 1, 1, true, PointerEventKind::ContactMove);
    consumer->OnPressed(s, next);
    // The batch is refused with false, yet it must also send the end of the drag and clear the
    // binding. Otherwise the overlay would have a start without an end.
    EXPECT_FALSE(consumer->OnMovedBatch({s, s}, next));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(overlay->events, (Events{"reposition started 6", "reposition ended 6"}));
}

}  // namespace
}  // namespace tamborelle
