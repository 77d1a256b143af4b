// Canvas input: scripted touch, pen, mouse and wheel streams through the view's
// press routing and gesture router, checked by the view transform's numbers
// and by what reached the viewer and the tools.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/ContactScript.h"
#include "view/CanvasInputFixture.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

constexpr double kNear = 1e-3;

class CanvasInputTest : public test::CanvasInputGLTest {
  protected:
    using Step = test::ContactStep;

    // The view routes each press, as the viewer's routing hands it on.
    void Run(const std::vector<Step>& script, PointerDeviceKind kind = PointerDeviceKind::TouchScreen) {
        contacts_.Play(script, kind, now_);
    }

    test::ContactScriptPlayer contacts_{[this](const PointerSample& s, PointerEventConsumerRef& binding) {
        view_->HandlePointerPressed(s, binding);
        return true;
    }};
};

// Two fingers: pan, pinch and twist, each about the fingers' centre, and the
// page point that was under the centre ends under the centre.
TEST_F(CanvasInputTest, TwoFingerNavigationKeepsThePagePointUnderTheFingers) {
    // Two fingers 80 apart about (160, 120) turned clockwise through the angles.
    auto Twist = [](const std::vector<double>& degrees) {
        auto at = [](double d, std::uint32_t finger) {
            const double a = d * std::numbers::pi / 180.0 + (finger == 1 ? std::numbers::pi : 0.0);
            return DoublePoint{160 + 40 * std::cos(a), 120 + 40 * std::sin(a)};
        };
        std::vector<Step> script{{'d', 1, 120, 120}, {'d', 2, 200, 120}};
        for (double d : degrees) {
            for (std::uint32_t finger : {1u, 2u}) {
                script.push_back({'m', finger, at(d, finger).x, at(d, finger).y});
            }
        }
        for (std::uint32_t finger : {1u, 2u}) {
            script.push_back({'u', finger, at(degrees.back(), finger).x, at(degrees.back(), finger).y});
        }
        return script;
    };
    struct Case {
        const char* name;
        std::vector<Step> script;
        DoublePoint startCentre, endCentre;
        float zoomFactor, rotation;
        bool rotationLocked;
    };
    const std::vector<Case> cases = {
        {"pan",
         {{'d', 1, 120, 100},
          {'d', 2, 160, 100},
          {'m', 1, 130, 105},
          {'m', 2, 170, 105},
          {'m', 1, 150, 120},
          {'m', 2, 190, 120},
          {'u', 1, 150, 120},
          {'u', 2, 190, 120}},
         {140, 100},
         {170, 120},
         1.0f,
         0.0f,
         false},
        {"pinch 1.5x",
         {{'d', 1, 120, 120},
          {'d', 2, 200, 120},
          {'m', 1, 110, 120},
          {'m', 2, 210, 120},
          {'m', 1, 100, 120},
          {'m', 2, 220, 120},
          {'u', 1, 100, 120},
          {'u', 2, 220, 120}},
         {160, 120},
         {160, 120},
         1.5f,
         0.0f,
         false},
        {"twist 30 degrees clockwise", Twist({15.0, 30.0}), {160, 120}, {160, 120}, 1.0f, 30.0f, false},
        {"twist with the rotation locked only zooms and pans",
         Twist({30.0}),
         {160, 120},
         {160, 120},
         1.0f,
         0.0f,
         true},
    };
    // The weakest wells, and a start off every zoom level and right angle:
    // nothing here comes close enough to a snap value to be held.
    input_->scaleStrength = input_->rotationStrength = 0.0f;
    constexpr float kStartZoom = 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->ZoomToAroundPoint(kStartZoom, {160.0, 120.0});
        view_->RotateToAroundPoint(0.0f, {160.0, 120.0});
        input_->rotationLocked = c.rotationLocked;
        const DoublePoint held = PageAt(c.startCentre);
        Run(c.script);
        EXPECT_NEAR(view_->Transform().Zoom(), kStartZoom * c.zoomFactor, kNear);
        EXPECT_NEAR(view_->Transform().Rotation(), c.rotation, 0.01);
        const DoublePoint shown = ViewOf(held);
        EXPECT_NEAR(shown.x, c.endCentre.x, 0.05);
        EXPECT_NEAR(shown.y, c.endCentre.y, 0.05);
        EXPECT_EQ(input_->strokeConsumersMade, 0);
        // The fling after the release takes one step at the next frame and ends.
        now_ += 16'000;
        view_->TickGestures();
        EXPECT_FALSE(view_->GestureRouter().IsActive());
        EXPECT_FALSE(view_->TouchGestureActive());
        now_ += 1'000'000;
    }
}

// Turning the page close to a right angle and holding it there for more than
// the wells' half-second window pins it to the right angle.
TEST_F(CanvasInputTest, RotationNearARightAngleSnapsAfterHalfASecond) {
    auto at = [](double degrees, int finger) {
        const double a = degrees * std::numbers::pi / 180.0 + (finger == 1 ? std::numbers::pi : 0.0);
        return DoublePoint{160 + 60 * std::cos(a), 120 + 60 * std::sin(a)};
    };
    std::vector<Step> script = {{'d', 1, at(0, 1).x, at(0, 1).y}, {'d', 2, at(0, 2).x, at(0, 2).y}};
    for (double d = 10; d <= 86; d += 10 - (d >= 80 ? 4 : 0)) {
        script.push_back({'m', 1, at(d, 1).x, at(d, 1).y});
        script.push_back({'m', 2, at(d, 2).x, at(d, 2).y});
    }
    Run(script);
    const float free = view_->Transform().Rotation();
    EXPECT_GT(free, 80.0f);
    EXPECT_LT(free, 89.0f);
    // Small wobbles about 87 degrees for 0.7 s.
    std::vector<Step> dwell;
    for (int i = 0; i < 14; ++i) {
        const double d = 87.0 + ((i % 2) ? 0.3 : -0.3);
        dwell.push_back({'m', 1, at(d, 1).x, at(d, 1).y, 25});
        dwell.push_back({'m', 2, at(d, 2).x, at(d, 2).y, 25});
    }
    Run(dwell);
    EXPECT_NEAR(view_->Transform().Rotation(), 90.0f, 1e-3);
}

// One finger on a device where no pen was seen paints: its samples are held
// back from the press and replayed into the stroke consumer once it moves.
// A second finger before any movement makes it a navigation instead.
TEST_F(CanvasInputTest, OneFingerPaintsAndASecondFingerTurnsItIntoNavigation) {
    Run({{'d', 1, 100, 100}, {'m', 1, 104, 100}, {'m', 1, 112, 100}, {'m', 1, 120, 100}, {'u', 1, 120, 100}});
    ASSERT_TRUE(input_->stroke);
    std::vector<char> kinds;
    for (const auto& e : input_->stroke->events) {
        kinds.push_back(e.kind);
    }
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), 'p');
    EXPECT_EQ(input_->stroke->events.front().at.x, 100.0);
    EXPECT_EQ(kinds.back(), 'r');
    EXPECT_EQ(input_->stroke->events.back().at.x, 120.0);
    EXPECT_NEAR(view_->Transform().Zoom(), 1.0f, kNear);

    // The next touch is a gesture of its own and paints again.
    Run({{'d', 3, 50, 60}, {'m', 3, 70, 60}, {'u', 3, 70, 60}});
    EXPECT_EQ(input_->strokeConsumersMade, 2);
    EXPECT_EQ(input_->stroke->events.front().at.x, 50.0);

    // Two fingers before moving: no stroke, and the view pans.
    const DoublePoint held = PageAt({120, 100});
    Run({{'d', 4, 100, 100},
         {'d', 5, 140, 100},
         {'m', 4, 110, 100},
         {'m', 5, 150, 100},
         {'u', 4, 110, 100},
         {'u', 5, 150, 100}});
    EXPECT_EQ(input_->strokeConsumersMade, 2);
    EXPECT_NEAR(ViewOf(held).x, 130.0, 0.05);
}

// What a touch contact does under the device and preference settings.
TEST_F(CanvasInputTest, TouchRoutingFollowsPalmRejectionAndThePenSettings) {
    struct Case {
        const char* name;
        bool penAndTouch, palmRejection, touchCanPaint, penDigitizer, penPresent;
        int fingers;
        bool paints, moves;
    };
    const std::vector<Case> cases = {
        {"one finger, no pen seen: paints", false, false, true, false, false, 1, true, false},
        {"palm rejection on a pen-and-touch device: nothing", true, true, true, true, true, 1, false, false},
        {"palm rejection, two fingers: nothing", true, true, true, true, true, 2, false, false},
        {"pen device, touch may not paint, one finger: nothing", false, false, false, true, true, 1, false,
         false},
        {"pen device, touch may not paint, two fingers: navigates", false, false, false, true, true, 2, false,
         true},
        {"pen seen without digitizer, one finger: navigates", false, false, true, false, true, 1, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->ZoomToAroundPoint(1.0f, {160.0, 120.0});
        input_->penAndTouch = c.penAndTouch;
        input_->palmRejection = c.palmRejection;
        input_->touchCanPaint = c.touchCanPaint;
        input_->penDigitizer = c.penDigitizer;
        input_->penPresent = c.penPresent;
        input_->strokeConsumersMade = 0;
        const DoublePoint held = PageAt({100, 100});
        std::vector<Step> script = {{'d', 1, 100, 100}};
        if (c.fingers == 2) {
            script.push_back({'d', 2, 140, 100});
        }
        for (int i = 1; i <= 3; ++i) {
            script.push_back({'m', 1, 100.0 + 10 * i, 100});
            if (c.fingers == 2) {
                script.push_back({'m', 2, 140.0 + 10 * i, 100});
            }
        }
        script.push_back({'u', 1, 130, 100});
        if (c.fingers == 2) {
            script.push_back({'u', 2, 170, 100});
        }
        Run(script);
        EXPECT_EQ(input_->strokeConsumersMade, c.paints ? 1 : 0);
        EXPECT_NEAR(ViewOf(held).x, c.moves ? 130.0 : 100.0, 0.05);
    }
}

// Three fingers swiping sideways step undo (left) and redo (right) once per
// 47.244 DIPs; the first step needs a whole step's travel on either side.
TEST_F(CanvasInputTest, ThreeFingerSwipeStepsUndoAndRedoByWholeSteps) {
    struct Case {
        std::vector<double> xs;  // the fingers' offsets, in order
        int undos, redos;
    };
    const std::vector<Case> cases = {
        {{-10.0}, 0, 0},       {{-47.0}, 0, 0}, {{-48.0}, 1, 0}, {{-100.0}, 2, 0},
        {{-100.0, 0.0}, 2, 2}, {{30.0}, 0, 0},  {{48.0}, 0, 1},  {{48.0, -48.0}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first offset " << c.xs.front());
        input_->undos = input_->redos = 0;
        std::vector<Step> script = {{'d', 1, 120, 100}, {'d', 2, 160, 100}, {'d', 3, 200, 100}};
        // A start beyond the recognizer's threshold, then the offsets.
        for (double x : c.xs) {
            for (int steps = 1; steps <= 4; ++steps) {
                const double dx = x * steps / 4.0;
                for (std::uint32_t id = 1; id <= 3; ++id) {
                    script.push_back({'m', id, 80.0 + 40.0 * id + dx, 100});
                }
            }
        }
        for (std::uint32_t id = 1; id <= 3; ++id) {
            script.push_back({'u', id, 80.0 + 40.0 * id + c.xs.back(), 100});
        }
        Run(script);
        EXPECT_EQ(input_->undos, c.undos);
        EXPECT_EQ(input_->redos, c.redos);
        EXPECT_NEAR(view_->Transform().Zoom(), 1.0f, kNear);
    }
}

// Taps of one, two and three fingers: a click of the tool, undo, redo, each
// as the preferences allow.
TEST_F(CanvasInputTest, TapsClickUndoAndRedo) {
    struct Case {
        int fingers;
        bool twoFingerUndo, threeFingerRedo;
        int undos, redos;
        bool click;
    };
    const std::vector<Case> cases = {
        {1, true, true, 0, 0, true},   {2, true, true, 1, 0, false},  {3, true, true, 0, 1, false},
        {2, false, true, 0, 0, false}, {3, true, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fingers << " fingers");
        input_->undos = input_->redos = 0;
        input_->tap.reset();
        input_->twoFingerUndo = c.twoFingerUndo;
        input_->threeFingerRedo = c.threeFingerRedo;
        std::vector<Step> script;
        for (int f = 1; f <= c.fingers; ++f) {
            script.push_back({'d', static_cast<std::uint32_t>(f), 100.0 + 20 * f, 100, 2});
        }
        for (int f = 1; f <= c.fingers; ++f) {
            script.push_back({'u', static_cast<std::uint32_t>(f), 100.0 + 20 * f, 100, 20});
        }
        Run(script);
        EXPECT_EQ(input_->undos, c.undos);
        EXPECT_EQ(input_->redos, c.redos);
        ASSERT_EQ(static_cast<bool>(input_->tap), c.click);
        if (c.click) {
            ASSERT_EQ(input_->tap->events.size(), 1u);
            EXPECT_EQ(input_->tap->events[0].kind, 'r');
            EXPECT_EQ(input_->tap->events[0].at.x, 120.0);
        }
        EXPECT_FALSE(view_->TouchGestureActive());
        now_ += 1'000'000;
    }
}

// The wheel zooms about the pointer, one notch by 1.1, whatever the modifiers;
// outside the view it is not taken.
TEST_F(CanvasInputTest, WheelZoomsAboutThePointer) {
    const DoublePoint pointer{100, 80};
    const DoublePoint held = PageAt(pointer);
    platform::PlatformWheelEvent wheel;
    wheel.x = pointer.x;
    wheel.y = pointer.y;
    wheel.delta = 120;
    EXPECT_TRUE(view_->HandleMouseWheel(wheel));
    now_ += 10'000;
    EXPECT_TRUE(view_->HandleMouseWheel(wheel));
    EXPECT_NEAR(view_->Transform().Zoom(), 1.21f, kNear);
    EXPECT_NEAR(ViewOf(held).x, pointer.x, 0.05);
    EXPECT_NEAR(ViewOf(held).y, pointer.y, 0.05);
    // The wheel zoom ends after a pause; the next one starts afresh.
    now_ += 400'000;
    view_->TickGestures();
    EXPECT_FALSE(view_->GestureRouter().IsActive());
    wheel.delta = -120;
    EXPECT_TRUE(view_->HandleMouseWheel(wheel));
    EXPECT_NEAR(view_->Transform().Zoom(), 1.1f, kNear);

    wheel.x = 400;
    EXPECT_FALSE(view_->HandleMouseWheel(wheel));
    viewer_->journalsNotReady = true;
    EXPECT_TRUE(view_->HandleMouseWheel(wheel));
}

// Presses that are not touch contacts go to the tools: the eraser end to the
// eraser, a pen or mouse press while a tool is busy to the tool that can keep
// it (else into a black hole, as a touch then is), the rest to the current tool.
TEST_F(CanvasInputTest, PressesGoToTheEraserTheToolOrABlackHole) {
    struct Case {
        const char* name;
        PointerDeviceKind kind;
        bool busy, hasTool, eraserTakes, busyKeeps;
        bool bound;
        int eraserPresses, toolPresses, busyPresses;
        bool blackHole;
    };
    const std::vector<Case> cases = {
        {"pen", PointerDeviceKind::Pen, false, true, true, true, true, 0, 1, 0, false},
        {"mouse", PointerDeviceKind::Mouse, false, true, true, true, true, 0, 1, 0, false},
        {"eraser end", PointerDeviceKind::PenEraser, false, true, true, true, true, 1, 0, 0, false},
        {"eraser end refused", PointerDeviceKind::PenEraser, false, true, false, true, true, 1, 1, 0, false},
        {"eraser end while busy", PointerDeviceKind::PenEraser, true, true, true, true, true, 0, 0, 1, false},
        {"pen while busy", PointerDeviceKind::Pen, true, true, true, true, true, 0, 0, 1, false},
        {"mouse while busy", PointerDeviceKind::Mouse, true, true, true, true, true, 0, 0, 1, false},
        {"pen while busy, not kept", PointerDeviceKind::Pen, true, true, true, false, true, 0, 0, 1, true},
        {"touch while busy", PointerDeviceKind::TouchScreen, true, true, true, true, true, 0, 0, 0, true},
        {"pen without a tool", PointerDeviceKind::Pen, false, false, true, true, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input_->toolBusy = c.busy;
        input_->hasTool = c.hasTool;
        input_->eraserTakes = c.eraserTakes;
        input_->busyToolKeeps = c.busyKeeps;
        input_->eraserPresses = input_->toolPresses = input_->busyPresses = 0;
        PointerEventConsumerRef binding;
        const bool bound = view_->HandlePointerPressed(
            test::ContactSample(7, c.kind, {50, 50}, true, PointerEventKind::Pressed), binding);
        EXPECT_EQ(bound, c.bound);
        EXPECT_EQ(input_->eraserPresses, c.eraserPresses);
        EXPECT_EQ(input_->toolPresses, c.toolPresses);
        EXPECT_EQ(input_->busyPresses, c.busyPresses);
        EXPECT_EQ(binding != nullptr, c.bound);
        EXPECT_EQ(std::dynamic_pointer_cast<BlackHoleEventConsumer>(binding) != nullptr, c.blackHole);
        EXPECT_FALSE(view_->TouchGestureActive());
    }
}

// A pen hovering across the user grid ticks once per minor cell entered, and
// nothing off the page or without a grid.
TEST_F(CanvasInputTest, GridHapticsTickOncePerMinorCell) {
    UserGridParams grid;
    grid.unit = UserGridParams::kPixels;
    grid.spacingX = grid.spacingY = 50.0;
    grid.subdivisionsX = grid.subdivisionsY = 2.0;  // 25-pixel cells
    auto hover = [&](double pageX, double pageY) {
        const DoublePoint at = ViewOf({pageX, pageY});
        view_->PlayGridHaptics(
            test::ContactSample(9, PointerDeviceKind::Pen, at, false, PointerEventKind::HoverMove), true);
    };
    // A hidden grid is felt no more than it is seen.
    grid.visible = 0;
    ASSERT_TRUE(journal_->SetPageUserGridParams(page_, grid));
    for (double x = 1.0; x < 100.0; x += 4.0) {
        hover(x, 110.0);
    }
    EXPECT_EQ(input_->hoverHaptics, 0);
    grid.visible = 1;
    ASSERT_TRUE(journal_->SetPageUserGridParams(page_, grid));
    hover(1.0, 10.0);  // back in cell (0, 0)
    EXPECT_EQ(input_->hoverHaptics, 0);
    for (double x = 1.0; x < 100.0; x += 4.0) {  // cells 0..3 along x
        hover(x, 10.0);
    }
    EXPECT_EQ(input_->hoverHaptics, 3);  // (0,0) is the starting cell
    hover(-20.0, 10.0);                  // off the page
    hover(300.0, 10.0);
    EXPECT_EQ(input_->hoverHaptics, 3);
    // A touch contact never ticks.
    const DoublePoint at = ViewOf({10.0, 60.0});
    view_->PlayGridHaptics(
        test::ContactSample(9, PointerDeviceKind::TouchScreen, at, true, PointerEventKind::ContactMove),
        false);
    EXPECT_EQ(input_->canvasHaptics, 0);

    // A grid of zero spacing is no grid: no ticks and no division by zero.
    grid.spacingX = grid.spacingY = 0.0;
    ASSERT_TRUE(journal_->SetPageUserGridParams(page_, grid));
    for (double x = 1.0; x < 100.0; x += 4.0) {
        hover(x, 80.0);
    }
    EXPECT_EQ(input_->hoverHaptics, 3);
}

// The page ends just before its right and bottom edges: a hover at the last
// pixel column or row of the page enters its cell and ticks; one exactly on
// the edge is off the page, though it lies in the cell beyond.
TEST_F(CanvasInputTest, GridHapticsStopAtThePagesRightAndBottomEdges) {
    UserGridParams grid;
    grid.unit = UserGridParams::kPixels;
    grid.spacingX = grid.spacingY = 50.0;
    grid.subdivisionsX = grid.subdivisionsY = 2.0;  // 25-pixel cells: the page ends inside cells 10 and 7
    grid.visible = 1;
    ASSERT_TRUE(journal_->SetPageUserGridParams(page_, grid));
    struct Case {
        const char* name;
        DoublePoint before;  // a cell away from the edge
        DoublePoint edge;    // exactly on it
        DoublePoint inside;  // the last pixel before it
    };
    const std::vector<Case> cases = {
        {"right", {240.0, 10.0}, {256.0, 10.0}, {255.5, 10.0}},
        {"bottom", {10.0, 170.0}, {10.0, 192.0}, {10.0, 191.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hover = [&](const DoublePoint& page) {
            const DoublePoint at = ViewOf(page);
            ASSERT_EQ(PageAt(at), page);  // the view at zoom 1 maps these points exactly
            view_->PlayGridHaptics(
                test::ContactSample(9, PointerDeviceKind::Pen, at, false, PointerEventKind::HoverMove), true);
        };
        hover(c.before);
        const int ticks = input_->hoverHaptics;
        hover(c.edge);
        EXPECT_EQ(input_->hoverHaptics, ticks);
        hover(c.inside);
        EXPECT_EQ(input_->hoverHaptics, ticks + 1);
    }
}

// The view takes the wheel up to its last pixel column and row, and not on its
// right or bottom edge.
TEST_F(CanvasInputTest, TheWheelIsTakenUpToTheViewsRightAndBottomEdges) {
    const DoubleRect rect = view_->ViewRect();
    const double midX = (rect.left + rect.right) / 2.0;
    const double midY = (rect.top + rect.bottom) / 2.0;
    struct Case {
        const char* name;
        DoublePoint at;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"last column", {rect.right - 0.5, midY}, true}, {"right edge", {rect.right, midY}, false},
        {"last row", {midX, rect.bottom - 0.5}, true},   {"bottom edge", {midX, rect.bottom}, false},
        {"left edge", {rect.left, midY}, true},          {"top edge", {midX, rect.top}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PlatformWheelEvent wheel;
        wheel.x = c.at.x;
        wheel.y = c.at.y;
        wheel.delta = 120;
        EXPECT_EQ(view_->HandleMouseWheel(wheel), c.taken);
        now_ += 10'000;
    }
}

}  // namespace
}  // namespace tamborelle
