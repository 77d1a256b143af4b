// The pan, zoom and rotate tools driven by scripted single-pointer drags over a
// canvas view, checked by the view transform's numbers.
#include "tools/NavigationTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "view/CanvasInputFixture.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

class NavigationToolsTest : public test::CanvasInputGLTest {
  protected:
    PointerSample Sample(double x, double y, bool contact, bool alt = false) {
        PointerSample s;
        s.Data.PointerId = 3;
        s.Data.DeviceKind = PointerDeviceKind::Pen;
        s.Data.Position = {x, y};
        s.Data.IsInContact = contact;
        s.Data.IsLeftButtonPressed = contact;
        s.Data.Timestamp = now_;
        s.Alt = alt;
        return s;
    }

    // Presses at the first point, moves through the others (8 ms apart) and
    // releases at the last; the binding is left to the test.
    bool Drag(NavigationTool& tool, const std::vector<DoublePoint>& points, bool alt = false) {
        ToolContact contact;
        contact.canvas = view_;
        contact.sample = Sample(points.front().x, points.front().y, true, alt);
        binding_.reset();
        if (!tool.CreatePointerEventConsumer(contact, binding_)) {
            return false;
        }
        EXPECT_TRUE(tool.IsInteracting());
        for (std::size_t i = 1; i < points.size(); ++i) {
            now_ += 8'000;
            PointerEventConsumerRef next = binding_;
            binding_->OnMoved(Sample(points[i].x, points[i].y, true), next);
        }
        now_ += 8'000;
        PointerEventConsumerRef next = binding_;
        binding_->OnReleased(Sample(points.back().x, points.back().y, false), next);
        binding_ = next;
        return true;
    }

    PointerEventConsumerRef binding_;
};

TEST_F(NavigationToolsTest, PanDragsThePageWithThePointer) {
    auto pan = std::make_shared<PanTool>(nullptr, nullptr);
    const DoublePoint held = PageAt({100, 100});
    ASSERT_TRUE(Drag(*pan, {{100, 100}, {110, 96}, {125, 92}, {140, 95}}));
    EXPECT_NEAR(ViewOf(held).x, 140.0, 1e-3);
    EXPECT_NEAR(ViewOf(held).y, 95.0, 1e-3);
    EXPECT_FLOAT_EQ(view_->Transform().Zoom(), 1.0f);
    EXPECT_FALSE(pan->IsInteracting());
    EXPECT_FALSE(binding_);
    EXPECT_EQ(input_->temporaryToolEnds, 1);
    EXPECT_EQ(input_->hovers, 1);
}

// Sideways drags zoom by 1.5 per 100 DIPs about the press point; a press that
// never travels 10 DIPs sideways is a click: x2, or x0.5 with Alt.
TEST_F(NavigationToolsTest, ZoomDragsAndClicks) {
    struct Case {
        const char* name;
        double dx, dy;
        bool alt;
        float zoom;
    };
    const std::vector<Case> cases = {
        {"100 right", 100, 0, false, 1.5f},
        {"200 right", 200, 0, false, 2.25f},
        {"100 left", -100, 0, false, 1.0f / 1.5f},
        {"click", 0, 0, false, 2.0f},
        {"alt click", 0, 0, true, 0.5f},
        {"9 right is still a click", 9, 0, false, 2.0f},
        {"vertical drag is a click", 0, 60, false, 2.0f},
    };
    auto zoom = std::make_shared<ZoomTool>(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->ZoomToAroundPoint(1.0f, {160.0, 120.0});
        const DoublePoint press{110, 110};
        const DoublePoint held = PageAt(press);
        std::vector<DoublePoint> points{press};
        for (int i = 1; i <= 8; ++i) {
            points.push_back({press.x + c.dx * i / 8.0, press.y + c.dy * i / 8.0});
        }
        ASSERT_TRUE(Drag(*zoom, points, c.alt));
        EXPECT_NEAR(view_->Transform().Zoom(), c.zoom, 1e-3);
        EXPECT_NEAR(ViewOf(held).x, press.x, 0.01);
        EXPECT_NEAR(ViewOf(held).y, press.y, 0.01);
        EXPECT_FALSE(zoom->IsInteracting());
        now_ += 2'000'000;
    }
}

// The page turns by the change of angle about the pivot between samples, so
// going once round the pivot turns it once.
TEST_F(NavigationToolsTest, RotateTurnsByTheAngleAboutThePivot) {
    auto rotate = std::make_shared<CanvasRotateTool>(nullptr, nullptr);
    const DoublePoint pivot = view_->RotationPivot();
    auto around = [&](double degrees) {
        // 0 degrees straight above the pivot, growing clockwise.
        const double a = (degrees - 90.0) * std::numbers::pi / 180.0;
        return DoublePoint{pivot.x + 80 * std::cos(a), pivot.y + 80 * std::sin(a)};
    };
    struct Case {
        double to;
        float rotation;
    };
    for (const Case& c : std::vector<Case>{{60.0, 60.0f}, {-45.0, 315.0f}, {360.0, 0.0f}}) {
        SCOPED_TRACE(c.to);
        view_->RotateToAroundPoint(0.0f, pivot);
        const DoublePoint heldPivot = PageAt(pivot);
        std::vector<DoublePoint> points;
        for (int i = 0; i <= 24; ++i) {
            points.push_back(around(c.to * i / 24.0));
        }
        ASSERT_TRUE(Drag(*rotate, points));
        EXPECT_NEAR(
            std::fmod(static_cast<double>(view_->Transform().Rotation() - c.rotation) + 540.0, 360.0) - 180.0,
            0.0, 0.01);
        EXPECT_NEAR(ViewOf(heldPivot).x, pivot.x, 0.01);
        EXPECT_NEAR(ViewOf(heldPivot).y, pivot.y, 0.01);
        now_ += 2'000'000;
    }
}

// Holding the rotate tool still close to a right angle for more than half a
// second captures the right angle (the tick feeds the well) with one haptic tick.
TEST_F(NavigationToolsTest, HoldingNearARightAngleCapturesIt) {
    auto rotate = std::make_shared<CanvasRotateTool>(nullptr, nullptr);
    const DoublePoint pivot = view_->RotationPivot();
    ToolContact contact;
    contact.canvas = view_;
    contact.sample = Sample(pivot.x, pivot.y - 80, true);
    ASSERT_TRUE(rotate->CreatePointerEventConsumer(contact, binding_));
    for (int i = 1; i <= 29; ++i) {  // to 87 degrees
        const double a = (3.0 * i - 90.0) * std::numbers::pi / 180.0;
        now_ += 8'000;
        PointerEventConsumerRef next = binding_;
        binding_->OnMoved(Sample(pivot.x + 80 * std::cos(a), pivot.y + 80 * std::sin(a), true), next);
    }
    EXPECT_NEAR(view_->Transform().Rotation(), 87.0f, 0.01);
    now_ += 300'000;
    binding_->OnTick();
    EXPECT_NEAR(view_->Transform().Rotation(), 87.0f, 0.01);  // not yet half a second still
    now_ += 400'000;
    binding_->OnTick();
    EXPECT_NEAR(view_->Transform().Rotation(), 90.0f, 1e-3);
    EXPECT_EQ(input_->canvasHaptics, 1);
}

// A press while a tool is busy or without contact is declined; a cancelled
// drag keeps its view change and, once its consumer goes, leaves the tool idle.
TEST_F(NavigationToolsTest, DeclinedPressesAndCancelledDrags) {
    auto pan = std::make_shared<PanTool>(nullptr, nullptr);
    ToolContact contact;
    contact.canvas = view_;
    contact.sample = Sample(100, 100, false);
    EXPECT_FALSE(pan->CreatePointerEventConsumer(contact, binding_));
    contact.sample = Sample(100, 100, true);
    input_->toolBusy = true;
    EXPECT_FALSE(pan->CreatePointerEventConsumer(contact, binding_));
    EXPECT_FALSE(pan->IsInteracting());
    EXPECT_FALSE(binding_);

    input_->toolBusy = false;
    const DoublePoint held = PageAt({100, 100});
    ASSERT_TRUE(pan->CreatePointerEventConsumer(contact, binding_));
    PointerEventConsumerRef next = binding_;
    binding_->OnMoved(Sample(120, 100, true), next);
    next = binding_;
    EXPECT_FALSE(binding_->OnCanceled(Sample(120, 100, false), next));
    EXPECT_FALSE(next);
    EXPECT_TRUE(pan->IsInteracting());
    binding_.reset();
    EXPECT_FALSE(pan->IsInteracting());
    EXPECT_EQ(input_->restores, 1);
    EXPECT_NEAR(ViewOf(held).x, 120.0, 1e-3);
}

}  // namespace
}  // namespace tamborelle
