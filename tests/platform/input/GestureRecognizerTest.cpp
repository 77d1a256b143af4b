// The gesture recognizer driven by scripted point streams on a hand-stepped
// clock: what each script yields (events in order, the manipulation's totals at
// its completion), and that every manipulation's steps add up to its totals.
#include "platform/input/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tamborelle::platform {
namespace {

namespace GS = GestureSettings;

// What the canvas asks for: tap, translation, scale and rotation with their
// inertia, right tap.
constexpr std::uint32_t kCanvas = GS::Tap | GS::ManipulationTranslateX | GS::ManipulationTranslateY |
                                  GS::ManipulationScale | GS::ManipulationRotate |
                                  GS::ManipulationTranslateInertia | GS::ManipulationScaleInertia |
                                  GS::ManipulationRotateInertia | GS::RightTap;
// Pins the numeric value of the combined flags, so renumbering one of them stops the build.
static_assert(kCanvas == 0x7CD1);
constexpr std::uint32_t kPanOnly = GS::ManipulationTranslateX | GS::ManipulationTranslateY;

// Wheel is a turn with Control held, WheelShift one with Shift held. Tick moves the clock and
// calls ProcessInertia without any pointer input.
enum class Op { Down, Move, Up, Wheel, WheelShift, Tick, Complete };

struct Step {
    Op op;
    // Absolute time on the script's clock, not a delay since the step before. Run() takes the
    // steps as they come, so a script has to list them in time order or go through Join().
    double ms;  // clock time of the step
    std::uint32_t id = 1;
    double x = 0.0;
    double y = 0.0;
    int wheel = 0;  // wheel units; 120 a notch
};

Step Down(double ms, std::uint32_t id, double x, double y) {
    return {Op::Down, ms, id, x, y};
}
Step Move(double ms, std::uint32_t id, double x, double y) {
    return {Op::Move, ms, id, x, y};
}
Step Up(double ms, std::uint32_t id, double x, double y) {
    return {Op::Up, ms, id, x, y};
}
Step Tick(double ms) {
    return {Op::Tick, ms};
}
Step Wheel(double ms, double x, double y, int delta) {
    return {Op::Wheel, ms, 0, x, y, delta};
}

// A finger moving in equal steps of `every` ms from (x0, y0) by (dx, dy) each.
std::vector<Step> Drag(double startMs, double every, int steps, std::uint32_t id, double x0, double y0,
                       double dx, double dy) {
    std::vector<Step> out;
    // Counting from 1 leaves the starting point to the Down step. Drag(0, 20, 3, 1, 100, 100, 20,
    // 10) gives (120, 110) at 20 ms, (140, 120) at 40 ms and (160, 130) at 60 ms.
    for (int i = 1; i <= steps; ++i) {
        out.push_back(Move(startMs + every * i, id, x0 + dx * i, y0 + dy * i));
    }
    return out;
}

// The parts merged in time order (parts in the given order where times tie).
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    std::stable_sort(out.begin(), out.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });
    return out;
}

// The defaults are the transform that changes nothing: scale is a factor and starts at 1, the
// others are sums and start at 0.
struct Totals {
    double tx = 0.0, ty = 0.0, scale = 1.0, rotation = 0.0;
};

// One row of the table. Rows are filled by position, so a row that sets one of the late flags has
// to spell out the fields before it, as the two-finger tap does with {}, false, true.
struct Case {
    const char* name;
    std::uint32_t settings;
    PointerDeviceType device;
    std::vector<Step> script;
    // S started, U updates (a run counts once), I inertia starting, C completed,
    // T<count>x<contacts> tapped, H+ / H. / H- holding started, completed, cancelled,
    // R right tapped.
    std::string events;
    // Compared only when events holds a C. Totals count from the press point: three steps of (20,
    // 10) give (60, 30), with nothing lost to the distance that starts the manipulation. Wheel
    // rows expect a factor of 1.1 for 120 units, so 240 units give 1.21, while 240 units with
    // Shift scroll 2 x 48 = 96.
    Totals completed = {};  // the cumulative values the completion reports
    // True for the row that stops ticking 20 ms into a 40 ms glide, before a completion has been
    // reported.
    bool inertialAtEnd = false;
    bool tapContacts1to3 = false;
    // When false, the fling completes at release with the 100 DIP dragged and reports no inertia.
    bool autoInertia = true;
};

// Wires a recognizer to handlers that write each event into log, and feeds it steps on a clock
// that moves only when told to. The clock and the handlers capture this, so a Script must stay
// where it was built: a copied or moved one would leave them pointing at the old object.
class Script {
  public:
    explicit Script(const Case& c) : recognizer_([this] { return now_; }) {
        recognizer_.SetSettings(c.settings);
        recognizer_.SetAutoProcessInertia(c.autoInertia);
        // The canvas's decelerations.
        recognizer_.SetInertiaTranslationDeceleration(0.025);
        // A quarter of the recognizer's default. The pinch fling row is worked out with the
        // result, 0.0005 DIP/ms², so another default would shift its expected scale of 1.4.
        recognizer_.SetInertiaExpansionDeceleration(recognizer_.InertiaExpansionDeceleration() * 0.25);
        if (c.tapContacts1to3) {
            recognizer_.SetTapContactCounts(1, 3);
        }
        device_->type = c.device;
        GestureHandlers h;
        h.tapped = [this](const TappedEvent& e) {
            Add("T" + std::to_string(e.tapCount) + "x" + std::to_string(e.contactCount));
        };
        h.rightTapped = [this](const RightTappedEvent&) { Add("R"); };
        h.holding = [this](const HoldingEvent& e) {
            Add(e.state == HoldingState::Started ? "H+" : e.state == HoldingState::Completed ? "H." : "H-");
        };
        h.manipulationStarted = [this](const ManipulationStartedEvent& e) {
            Add("S");
            startedDevice = e.deviceType;
            sum = {};
        };
        h.manipulationUpdated = [this](const ManipulationUpdate& u) {
            // A run of updates is logged once, which keeps the expected strings independent of how
            // many moves a script has: ten drag moves still give one U. An update after another
            // event, such as I, opens a new run.
            if (log.empty() || log.back() != 'U') {
                Add("U");
            }
            sum.tx += u.delta.translationX;
            sum.ty += u.delta.translationY;
            // Scale steps multiply where the others add: wheel steps of 1.1, 1.1 and 1 / 1.1 leave
            // 1.1.
            sum.scale *= u.delta.scale;
            sum.rotation += u.delta.rotation;
            last = u;
            // Calls back into the recognizer while it is still delivering the update. The sums are
            // brought up to date first, because the completion handler copies them and may run
            // inside this call.
            if (completeOnUpdate) {
                recognizer_.CompleteGesture();
            }
        };
        h.manipulationInertiaStarting = [this](ManipulationInertiaStartingEvent&) {
            Add("I");
            wasInertial = wasInertial || recognizer_.IsInertial();
        };
        h.manipulationCompleted = [this](const ManipulationCompletedEvent& e) {
            Add("C");
            completion = e;
            // Kept apart from sum, which the next start clears.
            completedSum = sum;
        };
        recognizer_.SetHandlers(std::move(h));
    }

    // May be called several times on one Script: the clock, the fingers down and log carry on from
    // the call before, so later steps must not go back in time.
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            // Scripts count milliseconds, the clock microseconds: 850 ms becomes 850000. It is set
            // before the step is delivered because the recognizer reads it through the function
            // given at construction; the points get no timestamp here.
            now_ = static_cast<std::uint64_t>(std::llround(s.ms * 1000.0));
            PlatformPointerPoint p;
            p.pointerId = s.id;
            p.x = s.x;
            p.y = s.y;
            p.isInContact = s.op != Op::Up;
            p.isLeftButtonPressed = rightButton ? false : p.isInContact;
            p.isRightButtonPressed = rightButton && p.isInContact;
            p.device = device_;
            switch (s.op) {
                case Op::Down:
                    recognizer_.ProcessDownEvent(p);
                    break;
                case Op::Move:
                    // One point a call, so two fingers never move in the same batch. Between the
                    // two moves of a pair, spread and angle are half way through the change.
                    recognizer_.ProcessMoveEvents({p});
                    break;
                case Op::Up:
                    recognizer_.ProcessUpEvent(p);
                    break;
                case Op::Wheel:
                case Op::WheelShift: {
                    PlatformWheelEvent w;
                    w.x = s.x;
                    w.y = s.y;
                    w.delta = s.wheel;
                    recognizer_.ProcessMouseWheelEvent(w, s.op == Op::WheelShift, s.op == Op::Wheel);
                    break;
                }
                case Op::Tick:
                    // Ticks serve more than glides. The hold rows use one at 850 ms to let the
                    // press grow old enough, and the wheel row one at 450 ms, 350 ms after its
                    // last turn, to let the zoom end.
                    recognizer_.ProcessInertia();
                    break;
                case Op::Complete:
                    recognizer_.CompleteGesture();
                    break;
            }
        }
    }

    GestureRecognizer& Recognizer() { return recognizer_; }
    void SetNow(double ms) { now_ = static_cast<std::uint64_t>(ms * 1000.0); }

    std::string log;
    Totals sum;
    Totals completedSum;
    ManipulationUpdate last;
    ManipulationCompletedEvent completion;
    PointerDeviceType startedDevice = PointerDeviceType::Touch;
    bool wasInertial = false;
    bool completeOnUpdate = false;
    bool rightButton = false;

  private:
    void Add(const std::string& e) { log += e; }

    std::uint64_t now_ = 0;
    std::shared_ptr<PlatformPointerDevice> device_ = std::make_shared<PlatformPointerDevice>();
    // Declared last so that the clock and the device exist before it and are destroyed after it.
    GestureRecognizer recognizer_;
};

// A fling: 10 DIP every 10 ms for 100 ms leaves at 1 DIP/ms; at 0.025 DIP/ms² it
// glides 1 / (2 x 0.025) = 20 DIP further in 40 ms.
std::vector<Step> Fling() {
    // The last move and the release both fall at 100 ms. Join() keeps the move first because its
    // sort is stable; the other way round it would arrive after the finger had lifted.
    return Join({{Down(0, 1, 100, 100)}, Drag(0, 10, 10, 1, 100, 100, 10, 0), {Up(100, 1, 200, 100)}});
}

// Two fingers 100 apart about (150, 100) turned clockwise by 90 degrees in 15-degree steps.
std::vector<Step> Turn() {
    std::vector<Step> out{Down(0, 1, 100, 100), Down(5, 2, 200, 100)};
    for (int i = 1; i <= 6; ++i) {
        // Finger 1 starts at 180 degrees, (100, 100), and finger 2 mirrors it through the centre.
        // With y growing downwards a rising angle runs clockwise: at i = 6 it is 270 degrees,
        // which puts finger 1 at (150, 50) and finger 2 at (150, 150), where they lift.
        const double a = (180.0 + 15.0 * i) * M_PI / 180.0;
        out.push_back(Move(20.0 * i, 1, 150 + 50 * std::cos(a), 100 + 50 * std::sin(a)));
        out.push_back(Move(20.0 * i + 1, 2, 150 - 50 * std::cos(a), 100 - 50 * std::sin(a)));
    }
    out.push_back(Tick(500));  // at rest before lifting: no fling
    out.push_back(Up(500, 1, 150, 50));
    out.push_back(Up(501, 2, 150, 150));
    return out;
}

// Built once, on the first call. Fling() drags 100 DIP and glides 20 more, so it completes at 120,
// at 115 when a second finger catches it after 20 ms, and at 100 without inertia. The catching
// finger then makes a tap of its own, the trailing T1x1. In the pinch fling the mean radius goes
// from 50 to 60 by dragging and to 70 by inertia: 70 / 50 = 1.4.
const std::vector<Case>& Cases() {
    // Press rows hinge on time and distance. A press of 90 ms that drifts about 2 DIP is a tap;
    // one of 600 ms, or one that moves 10 DIP, is not. The slow press row takes RightTap out of
    // the canvas settings to look at the tap alone, since a long press can give an R there. In the
    // double tap row the third tap counts from one again.
    static const std::vector<Case> cases = {
        {"one-finger pan, slow release",
         kPanOnly,
         PointerDeviceType::Touch,
         Join({{Down(0, 1, 100, 100)},
               Drag(0, 20, 3, 1, 100, 100, 20, 10),
               {Tick(400), Up(400, 1, 160, 130)}}),
         "SUC",
         {60, 30, 1, 0}},
        {"pen pan reports the pen",
         kCanvas,
         PointerDeviceType::Pen,
         Join({{Down(0, 1, 10, 10)}, Drag(0, 50, 2, 1, 10, 10, 0, 25), {Up(400, 1, 10, 60)}}),
         "SUC",
         {0, 50, 1, 0}},
        {"pan without TranslateY keeps only x",
         GS::ManipulationTranslateX,
         PointerDeviceType::Touch,
         Join({{Down(0, 1, 0, 0)}, Drag(0, 50, 2, 1, 0, 0, 10, 10), {Up(400, 1, 20, 20)}}),
         "SUC",
         {20, 0, 1, 0}},
        {"pinch doubles the spread",
         kCanvas,
         PointerDeviceType::Touch,
         Join({{Down(0, 1, 100, 100), Down(5, 2, 200, 100)},
               Drag(10, 20, 5, 1, 100, 100, -10, 0),
               Drag(11, 20, 5, 2, 200, 100, 10, 0),
               {Tick(500), Up(500, 1, 50, 100), Up(501, 2, 250, 100)}}),
         "SUC",
         {0, 0, 2, 0}},
        {"two fingers turn a quarter clockwise",
         kCanvas,
         PointerDeviceType::Touch,
         Turn(),
         "SUC",
         {0, 0, 1, 90}},
        {"a second finger joining mid-pan does not jump",
         kCanvas,
         PointerDeviceType::Touch,
         Join({{Down(0, 1, 100, 100)},
               Drag(0, 20, 3, 1, 100, 100, 10, 0),
               {Down(70, 2, 400, 300)},
               Drag(80, 20, 2, 1, 130, 100, 0, 10),
               Drag(81, 20, 2, 2, 400, 300, 0, 10),
               {Tick(600), Up(600, 2, 400, 320), Up(601, 1, 130, 120)}}),
         "SUC",
         {30, 20, 1, 0}},
        {"fling glides and stops",
         kCanvas,
         PointerDeviceType::Touch,
         Join({Fling(), {Tick(116), Tick(132), Tick(148)}}),
         "SUIUC",
         {120, 0, 1, 0}},
        {"fling caught half way",
         kCanvas,
         PointerDeviceType::Touch,
         Join({Fling(), {Tick(120), Down(125, 2, 0, 0), Up(130, 2, 0, 0)}}),
         // 20 ms of a 40 ms glide covers 1 x 20 - 0.025 x 20² / 2 = 15 DIP.
         "SUIUCT1x1",
         {115, 0, 1, 0}},
        {"fling still running",
         kCanvas,
         PointerDeviceType::Touch,
         Join({Fling(), {Tick(120)}}),
         "SUIU",
         {},
         true},
        {"fling without automatic inertia completes at release",
         kCanvas,
         PointerDeviceType::Touch,
         Fling(),
         "SUC",
         {100, 0, 1, 0},
         false,
         false,
         false},
        {"fling without translation inertia completes at release",
         kPanOnly | GS::ManipulationScaleInertia,
         PointerDeviceType::Touch,
         Fling(),
         "SUC",
         {100, 0, 1, 0}},
        {"pinch fling keeps spreading",
         kCanvas,
         PointerDeviceType::Touch,
         // Each finger moves out by 1 every 10 ms: the mean radius grows from 50 at
         // 0.1 DIP/ms to 60; at 0.0005 DIP/ms² it grows 0.01 / 0.001 = 10 more in 200 ms.
         Join({{Down(0, 1, 100, 100), Down(0, 2, 200, 100)},
               Drag(0, 10, 10, 1, 100, 100, -1, 0),
               Drag(0, 10, 10, 2, 200, 100, 1, 0),
               {Up(100, 1, 90, 100), Up(100, 2, 210, 100)},
               {Tick(200), Tick(320)}}),
         "SUIUC",
         {0, 0, 1.4, 0}},
        {"one-finger tap",
         kCanvas,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Up(90, 1, 52, 51)},
         "T1x1"},
        {"two-finger tap",
         kCanvas,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Down(20, 2, 120, 50), Up(100, 1, 50, 50), Up(110, 2, 120, 50)},
         "T1x2",
         {},
         false,
         true},
        {"three-finger tap",
         kCanvas,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Down(10, 2, 120, 50), Down(20, 3, 190, 50), Up(100, 1, 50, 50),
          Up(105, 2, 120, 50), Up(110, 3, 190, 50)},
         "T1x3",
         {},
         false,
         true},
        {"two fingers are no tap unless multi-contact taps are on",
         kCanvas,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Down(20, 2, 120, 50), Up(100, 1, 50, 50), Up(110, 2, 120, 50)},
         ""},
        {"double tap",
         GS::Tap | GS::DoubleTap,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Up(80, 1, 50, 50), Down(200, 1, 55, 52), Up(260, 1, 55, 52),
          Down(400, 1, 55, 52), Up(450, 1, 55, 52)},
         "T1x1T2x1T1x1"},
        {"a slow press is no tap",
         kCanvas & ~GS::RightTap,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Up(600, 1, 50, 50)},
         ""},
        {"a moving press is no tap",
         GS::Tap,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Move(20, 1, 60, 50), Up(40, 1, 60, 50)},
         ""},
        {"hold, then lift in place",
         GS::Hold | GS::RightTap,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Tick(500), Tick(850), Move(900, 1, 51, 50), Up(1200, 1, 51, 50)},
         "H+H.R"},
        {"hold that wanders off is cancelled",
         GS::Hold | GS::RightTap | kPanOnly,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Tick(850), Move(900, 1, 90, 50), Up(1200, 1, 90, 50)},
         "H+H-"},
        {"press and hold is a right tap on the canvas",
         kCanvas,
         PointerDeviceType::Touch,
         {Down(0, 1, 50, 50), Tick(850), Up(1000, 1, 50, 50)},
         "R"},
        {"mouse hold needs HoldWithMouse",
         GS::Hold,
         PointerDeviceType::Mouse,
         {Down(0, 1, 50, 50), Tick(850), Up(1000, 1, 50, 50)},
         ""},
        {"wheel with Control zooms about the pointer",
         kCanvas,
         PointerDeviceType::Mouse,
         {Wheel(0, 300, 200, 120), Wheel(50, 300, 200, 120), Wheel(100, 300, 200, -120), Tick(200),
          Tick(450)},
         "SUC",
         {0, 0, 1.1, 0}},
        {"wheel without Control scrolls",
         kCanvas,
         PointerDeviceType::Mouse,
         {{Op::WheelShift, 0, 0, 10, 10, 240}, {Op::Wheel, 20, 0, 10, 10, 120}, {Op::Complete, 30}},
         "SUC",
         {96, 0, 1.1, 0}},
        {"a press ends wheel zooming",
         kCanvas,
         PointerDeviceType::Mouse,
         {Wheel(0, 300, 200, 240), Down(50, 1, 10, 10), Up(90, 1, 10, 10)},
         "SUCT1x1",
         {0, 0, 1.21, 0}},
    };
    return cases;
}

TEST(GestureRecognizerTest, ScriptedStreams) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Script script(c);
        script.Run(c.script);
        EXPECT_EQ(script.log, c.events);
        EXPECT_EQ(script.Recognizer().IsInertial(), c.inertialAtEnd);
        // Without a completion the recorded one is still its default and says nothing about the
        // script.
        if (c.events.find('C') != std::string::npos) {
            const ManipulationTransform& t = script.completion.cumulative;
            EXPECT_NEAR(t.translationX, c.completed.tx, 1e-9);
            EXPECT_NEAR(t.translationY, c.completed.ty, 1e-9);
            EXPECT_NEAR(t.scale, c.completed.scale, 1e-9);
            EXPECT_NEAR(t.rotation, c.completed.rotation, 1e-9);
            // The steps add up to the totals.
            EXPECT_NEAR(script.completedSum.tx, t.translationX, 1e-9);
            EXPECT_NEAR(script.completedSum.ty, t.translationY, 1e-9);
            EXPECT_NEAR(script.completedSum.scale, t.scale, 1e-9);
            EXPECT_NEAR(script.completedSum.rotation, t.rotation, 1e-9);
            EXPECT_EQ(script.completion.deviceType, c.device);
            EXPECT_FALSE(script.Recognizer().IsActive());
        }
        if (c.events.find('S') != std::string::npos) {
            EXPECT_EQ(script.startedDevice, c.device);
        }
    }
}

TEST(GestureRecognizerTest, InertiaReportsItselfAndSlowsDown) {
    Case c{"fling", kCanvas, PointerDeviceType::Touch, Fling(), ""};
    Script script(c);
    script.Run(c.script);
    EXPECT_TRUE(script.wasInertial);
    EXPECT_TRUE(script.Recognizer().IsActive());
    // Equal ticks cover less and less ground.
    std::vector<double> steps;
    // The glide lasts 1 / 0.025 = 40 ms from the release at 100 ms, so the tick at 140 lands on
    // its very end and must also complete the manipulation.
    for (double t = 110; t <= 140; t += 10) {
        script.Run({Tick(t)});
        steps.push_back(script.last.delta.translationX);
    }
    // 10 ms each of a speed falling from 1 by 0.025 per ms: 8.75, 6.25, 3.75, 1.25.
    ASSERT_EQ(steps.size(), 4u);
    // The mean speed over the first 10 ms is (1 + 0.75) / 2 = 0.875, hence 8.75. The four steps
    // add up to the full glide of 20.
    EXPECT_NEAR(steps[0], 8.75, 1e-9);
    EXPECT_NEAR(steps[1], 6.25, 1e-9);
    EXPECT_NEAR(steps[2], 3.75, 1e-9);
    EXPECT_NEAR(steps[3], 1.25, 1e-9);
    EXPECT_FALSE(script.Recognizer().IsInertial());
    EXPECT_EQ(script.log, "SUIUC");
}

TEST(GestureRecognizerTest, CompletingFromAHandlerStopsTheStep) {
    // The canvas stops a fling after its first inertial step from inside the update.
    Case c{"fling", kCanvas, PointerDeviceType::Touch, Fling(), ""};
    Script script(c);
    script.Run(c.script);
    // Set after the drag has run; otherwise the first drag update would end the manipulation
    // before there was a fling.
    script.completeOnUpdate = true;
    script.Run({Tick(110), Tick(120)});
    EXPECT_EQ(script.log, "SUIUC");
    // 100 DIP dragged plus 8.75 from the tick at 110. The tick at 120 adds nothing, neither to the
    // total nor to log.
    EXPECT_NEAR(script.completion.cumulative.translationX, 108.75, 1e-9);
    EXPECT_FALSE(script.Recognizer().IsActive());

    // Fingers still down after CompleteGesture are let go of: their moves and
    // release neither restart nor end anything.
    Script held(c);
    held.Run(
        {Down(0, 1, 0, 0), Move(10, 1, 20, 0), {Op::Complete, 20}, Move(30, 1, 60, 0), Up(40, 1, 60, 0)});
    EXPECT_EQ(held.log, "SUC");
    // Only the 20 DIP before CompleteGesture count; the later move to 60 is left out.
    EXPECT_NEAR(held.completion.cumulative.translationX, 20.0, 1e-9);
    EXPECT_FALSE(held.Recognizer().IsActive());
}

TEST(GestureRecognizerTest, MouseRightButtonClickIsARightTap) {
    Case c{"right click", kCanvas, PointerDeviceType::Mouse, {}, ""};
    Script script(c);
    script.rightButton = true;
    // The 40 DIP drag starts no manipulation either, though the settings allow translation: a
    // right-button press does not pan.
    script.Run({Down(0, 1, 40, 40), Move(30, 1, 80, 40), Up(60, 1, 80, 40)});
    EXPECT_EQ(script.log, "");  // dragged away: nothing
    // A drift of 1 DIP still counts as a tap. The log carries over between the two runs, so the
    // plain R below also shows that the drag left nothing behind.
    script.Run({Down(100, 1, 40, 40), Up(160, 1, 41, 40)});
    EXPECT_EQ(script.log, "R");
}

}  // namespace
}  // namespace tamborelle::platform
