// The transform overlay over a view: presses on its handles and elsewhere
// become drags of the shared model, both views' overlays follow one model, a
// consumer that outlives the transform leaves it alone, and the frame is drawn
// on headless GL where its block says, uploaded only when it changes.
#include "overlays/transform/TransformCanvasOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gpu/TextureTestHub.h"
#include "overlays/transform/TransformTestViews.h"

namespace tamborelle {
namespace {
namespace transform_overlay {

PointerSample Contact(const DoublePoint& at, PointerDeviceKind device = PointerDeviceKind::Mouse,
                      bool shift = false) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 3;
    s.Data.DeviceKind = device;
    s.Data.IsInContact = true;
    s.Data.IsLeftButtonPressed = true;
    s.Shift = shift;
    return s;
}

// A 200 x 100 content centred at (120, 120) on a 400 x 240 page, seen at zoom 1.
struct Placed {
    std::vector<TransformParameters> sent;
    std::shared_ptr<TransformModel> model;
    std::shared_ptr<TransformCanvasOverlay> overlay;

    explicit Placed(std::shared_ptr<GPUResources> hub, const ViewTransform& view = DefaultView()) {
        model = std::make_shared<TransformModel>(
            TransformGeometryHead{DoubleRect{20, 70, 220, 170}, {120, 120, 1, 1, 0, 0, 0}},
            [this](const TransformParameters& p, bool) { sent.push_back(p); });
        overlay = TransformCanvasOverlay::Make(std::move(hub), model, 1);
        overlay->SetOverlayRect({0, 0, 400, 240});
        overlay->HandleCanvasMoved(view);
    }
    static ViewTransform DefaultView() { return test::TransformTestView(400, 240, 400, 240, 1, 1); }

    // Press, moves, release; the consumer is dropped at the end (the gesture commits).
    bool Drag(std::vector<DoublePoint> path, PointerDeviceKind device = PointerDeviceKind::Mouse,
              bool shift = false) {
        PointerEventConsumerRef consumer;
        const PointerSample press = Contact(path.front(), device, shift);
        if (!overlay->HitTestPress(press) || !overlay->OnPointerPressed(press, consumer) || !consumer) {
            return false;
        }
        PointerEventConsumerRef next = consumer;
        for (std::size_t i = 1; i < path.size(); ++i) {
            consumer->OnMoved(Contact(path[i], device, shift), next);
        }
        consumer->OnReleased(Contact(path.back(), device, shift), next);
        return true;
    }
};

class TransformOverlayTest : public ::testing::Test {
  protected:
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
};

TEST_F(TransformOverlayTest, HandlesScaleAndTurnAndAPressElsewhereMoves) {
    {
        Placed placed(hub);
        // Bottom-right corner (220, 170) dragged by (20, 10): scale 1.1, the top-left stays.
        ASSERT_TRUE(placed.Drag({{220, 170}, {230, 175}, {240, 180}}));
        const TransformParameters p = placed.model->Composed();
        EXPECT_NEAR(p.scaleX, 1.1, 1e-9);
        EXPECT_NEAR(p.scaleY, 1.1, 1e-9);
        EXPECT_NEAR(p.centreX - 100 * p.scaleX, 20, 1e-9);
        EXPECT_NEAR(p.centreY - 50 * p.scaleY, 70, 1e-9);
        EXPECT_FALSE(placed.model->Interacting());
    }
    {
        Placed placed(hub);
        // The right side handle (220, 120) out by 20: wider only.
        ASSERT_TRUE(placed.Drag({{220, 120}, {240, 130}}));
        EXPECT_NEAR(placed.model->Composed().scaleX, 1.1, 1e-9);
        EXPECT_NEAR(placed.model->Composed().scaleY, 1.0, 1e-9);
    }
    {
        Placed placed(hub);
        // The top-right rotation handle swept to straight right of the centre:
        // from its bearing (63.4 degrees) to 90, 26.6 degrees; with Shift 30.
        const TransformLayout& l = placed.overlay->FrameLayout();
        ASSERT_TRUE(placed.Drag({l.rotations[1], {300, 120}}));
        EXPECT_NEAR(placed.model->Composed().angle, 90 - 63.43494882, 1e-4);
        Placed snapped(hub);
        ASSERT_TRUE(snapped.Drag({snapped.overlay->FrameLayout().rotations[1], {300, 120}},
                                 PointerDeviceKind::Pen, true));
        EXPECT_NEAR(snapped.model->Composed().angle, 30, 1e-4);
    }
    {
        Placed placed(hub);
        // A mouse press inside the box moves it with the pointer.
        ASSERT_TRUE(placed.Drag({{100, 100}, {110, 95}, {130, 90}}));
        EXPECT_NEAR(placed.model->Composed().centreX, 150, 1e-9);
        EXPECT_NEAR(placed.model->Composed().centreY, 110, 1e-9);
        // Touch off the handles is left to the tool (it pans); on a handle it is taken.
        EXPECT_FALSE(placed.overlay->HitTestPress(Contact({300, 30}, PointerDeviceKind::TouchScreen)));
        EXPECT_TRUE(placed.overlay->HitTestPress(Contact({300, 30}, PointerDeviceKind::Pen)));
    }
}

TEST_F(TransformOverlayTest, AMoveWithShiftWaitsForItsAxisThenKeepsIt) {
    Placed placed(hub);
    // 8 DIPs: undecided, nothing moves; past 10 the x axis is kept for the rest
    // (from where the pointer was when it was decided: 6 + 18).
    ASSERT_TRUE(
        placed.Drag({{100, 100}, {106, 105}, {112, 104}, {130, 140}}, PointerDeviceKind::Mouse, true));
    EXPECT_NEAR(placed.model->Composed().centreX, 120 + 24, 1e-9);
    EXPECT_NEAR(placed.model->Composed().centreY, 120, 1e-9);
}

TEST_F(TransformOverlayTest, ZoomedAndTurnedViewsMoveTheContentInPagePixels) {
    // Zoom 2 and a quarter turn: a 10-DIP drag to the right moves the content 5 page pixels up.
    Placed placed(hub, test::TransformTestView(400, 240, 800, 480, 1, 2, 90));
    placed.overlay->SetOverlayRect({0, 0, 800, 480});
    const DoublePoint start = placed.overlay->FrameLayout().centre;
    ASSERT_TRUE(placed.Drag({start, start + DoublePoint{10, 0}}));
    EXPECT_NEAR(placed.model->Composed().centreX, 120, 1e-9);
    EXPECT_NEAR(placed.model->Composed().centreY, 115, 1e-9);
}

TEST_F(TransformOverlayTest, BothViewsDrawOneModelAndAClosedTransformIgnoresALateConsumer) {
    Placed placed(hub);
    const auto magnifier = TransformCanvasOverlay::Make(hub, placed.model, 2);
    magnifier->SetOverlayRect({0, 0, 400, 240});
    magnifier->HandleCanvasMoved(test::TransformTestView(400, 240, 400, 240, 1, 2));
    // A move in one view shows in the other's block: one model, no stale copy.
    ASSERT_TRUE(placed.Drag({{100, 100}, {110, 100}}));
    EXPECT_NEAR(magnifier->PublishedBlock().centre[0], 130 * 2, 1e-3);
    placed.model->ToggleFlipHorizontal();
    EXPECT_EQ(placed.sent.back().mirrorFirst, 1);
    EXPECT_NEAR(placed.sent.back().centreX, 130, 1e-9);

    // The transform ends mid-drag (a tool key): the consumer's moves and its
    // release change nothing and send nothing.
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(placed.overlay->OnPointerPressed(Contact({230, 170}), consumer));
    EXPECT_TRUE(placed.overlay->IsInteracting());
    const std::size_t before = placed.sent.size();
    placed.model->Close();
    EXPECT_FALSE(placed.overlay->IsTransforming());
    PointerEventConsumerRef next = consumer;
    consumer->OnMoved(Contact({260, 200}), next);
    consumer->OnReleased(Contact({260, 200}), next);
    consumer.reset();
    next.reset();
    EXPECT_EQ(placed.sent.size(), before);
    EXPECT_NEAR(placed.model->Composed().scaleX, 1, 1e-9);
    EXPECT_FALSE(placed.overlay->HitTestPress(Contact({100, 100})));
}

platform::ManipulationUpdate Pinch(double dx, double dy, double scale, double rotation) {
    platform::ManipulationUpdate update;
    update.cumulative = {dx, dy, scale, rotation};
    return update;
}

TEST_F(TransformOverlayTest, APinchMovesScalesAndTurnsTheContentAndATapNudgesIt) {
    {
        Placed placed(hub);
        ASSERT_TRUE(placed.overlay->WantsGestures());
        placed.overlay->OnCanvasManipulationStarted(Pinch(0, 0, 1, 0));
        EXPECT_TRUE(placed.overlay->OnCanvasManipulationUpdated(Pinch(10, 0, 2, 30)));
        EXPECT_NEAR(placed.model->Composed().scaleX, 2, 1e-9);
        placed.overlay->OnCanvasManipulationCompleted(Pinch(20, -4, 1.5, 45));
        const TransformParameters p = placed.model->Composed();
        EXPECT_NEAR(p.centreX, 140, 1e-9);
        EXPECT_NEAR(p.centreY, 116, 1e-9);
        EXPECT_NEAR(p.scaleX, 1.5, 1e-9);
        EXPECT_NEAR(p.scaleY, 1.5, 1e-9);
        EXPECT_NEAR(p.angle, 45, 1e-9);
        // A tap far off the turned box: the content moves one page pixel.
        ASSERT_TRUE(placed.overlay->HitTestTap(Contact({390, 116}, PointerDeviceKind::TouchScreen)));
        EXPECT_TRUE(placed.overlay->OnCanvasTapped(Contact({390, 116}, PointerDeviceKind::TouchScreen), 1));
        const TransformParameters q = placed.model->Composed();
        EXPECT_NEAR(std::hypot(q.centreX - p.centreX, q.centreY - p.centreY), 1, 1e-9);
        EXPECT_GT(q.centreX, p.centreX);
    }
    {
        // In a mirrored view the fingers moving right move the content to the
        // page's smaller x, and their turn is reversed on the page.
        Placed placed(hub, test::TransformTestView(400, 240, 400, 240, 1, 1, 0, {}, true));
        placed.overlay->OnCanvasManipulationStarted(Pinch(0, 0, 1, 0));
        placed.overlay->OnCanvasManipulationCompleted(Pinch(10, 0, 1, 20));
        EXPECT_NEAR(placed.model->Composed().centreX, 110, 1e-9);
        EXPECT_NEAR(placed.model->Composed().angle, -20, 1e-9);
    }
}

class TransformOverlayDrawTest : public test::TextureHubTest {};

TEST_F(TransformOverlayDrawTest, TheFrameAndHandlesAreDrawnWhereTheBlockSays) {
    Placed placed(HubReference());
    const auto target = Target(400, 240);
    Bind(*target);
    placed.overlay->Render(Context());
    const std::vector<std::uint8_t> pixels = Read(*target);
    struct Probe {
        std::uint32_t x, y;
        int alpha;
    };
    // Handles at the corners and edge middles, the outline between them, nothing
    // inside the box or outside the frame (the box is centred on the target's
    // middle row, so the probes hold either way up).
    const Probe probes[] = {{220, 170, 255}, {20, 70, 255}, {120, 70, 255}, {220, 120, 255}, {70, 70, 180},
                            {120, 120, 0},   {150, 100, 0}, {300, 30, 0},   {5, 5, 0},       {390, 230, 0}};
    for (const Probe& p : probes) {
        const auto got = test::PixelAt(pixels, 400, p.x, p.y);
        if (p.alpha == 0) {
            EXPECT_EQ(got[3], 0) << p.x << ", " << p.y;
        } else {
            EXPECT_GE(got[3], p.alpha) << p.x << ", " << p.y;
            // Grey, premultiplied.
            EXPECT_NEAR(got[0], got[3] / 2, 2) << p.x << ", " << p.y;
        }
    }
    // The rotation handles' picture lies beyond each corner (the top-right
    // one's centre at about (233.5, 63.2), a square of 15 pixels).
    const DoublePoint turn = placed.overlay->FrameLayout().rotations[1];
    int covered = 0;
    for (int y = -6; y <= 6; ++y) {
        for (int x = -6; x <= 6; ++x) {
            covered += test::PixelAt(pixels, 400, static_cast<std::uint32_t>(turn.x + x),
                                     static_cast<std::uint32_t>(turn.y + y))[3] > 0
                           ? 1
                           : 0;
        }
    }
    EXPECT_GT(covered, 30) << "no rotation picture";
    // Idle frames upload nothing more; a change uploads once.
    placed.overlay->Render(Context());
    placed.overlay->Render(Context());
    EXPECT_EQ(placed.overlay->Uploads(), 1);
    placed.model->TranslateBy({3, 0});
    placed.overlay->Render(Context());
    placed.overlay->Render(Context());
    EXPECT_EQ(placed.overlay->Uploads(), 2);
}

}  // namespace transform_overlay
}  // namespace
}  // namespace tamborelle
