// The overlay base: it follows the view only when the page really moved, and asks
// for a frame only when what it shows changed.
#include "view/ViewOverlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes/PaintFocusFakes.h"
#include "gpu/GPUResources.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {

class CountingOverlay final : public ViewOverlay {
  public:
    using ViewOverlay::ViewOverlay;
    bool IsInteracting() const override { return interacting; }
    int geometryChanges = 0;
    bool interacting = false;

  protected:
    void OnCanvasGeometryChanged(const ViewTransform&) override { ++geometryChanges; }
};

ViewTransform PlacedView() {
    ViewPlacement placement;
    placement.pageSize = {800.0, 600.0};
    placement.viewRect = {0.0, 0.0, 1000.0, 700.0};
    placement.viewRectPixels = placement.viewRect;
    placement.viewSizePixels = {1000.0, 700.0};
    ViewTransform view;
    view.Setup({}, placement);
    return view;
}

class ViewOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { hub->Renderer() = renderer; }
    std::uint8_t TakeRedraw() { return renderer->needsRedraw.exchange(0); }

    std::shared_ptr<test::FakeFrameRenderer> renderer = std::make_shared<test::FakeFrameRenderer>();
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    CountingOverlay overlay{hub};
};

TEST_F(ViewOverlayTest, FollowsTheViewOnlyWhenMatrixOrMirrorChanged) {
    ViewTransform view = PlacedView();
    EXPECT_TRUE(overlay.HandleCanvasMoved(view));  // the first view is always new
    EXPECT_FALSE(overlay.HandleCanvasMoved(view));
    EXPECT_EQ(overlay.geometryChanges, 1);
    EXPECT_EQ(overlay.PageToDevice(), view.PageToDevice());

    view.ZoomCentered(2.0f);
    EXPECT_TRUE(overlay.HandleCanvasMoved(view));
    EXPECT_EQ(overlay.PageToDevice(), view.PageToDevice());

    view.SetMirrored(true);  // the same matrix, mirrored
    EXPECT_TRUE(overlay.HandleCanvasMoved(view));
    EXPECT_TRUE(overlay.Mirrored());
    EXPECT_FALSE(overlay.HandleCanvasMoved(view));
    EXPECT_EQ(overlay.geometryChanges, 3);
}

TEST_F(ViewOverlayTest, VisibilityAsksForAFrameOnlyWhenItChanges) {
    overlay.SetVisible(false);
    EXPECT_EQ(TakeRedraw(), 0);
    overlay.SetVisible(true);
    EXPECT_EQ(TakeRedraw(), 1);
    overlay.SetVisible(true);
    EXPECT_EQ(TakeRedraw(), 0);

    const auto before = overlay.ChangeCounter();
    overlay.Refresh();
    EXPECT_EQ(overlay.ChangeCounter(), before + 1);
    EXPECT_EQ(TakeRedraw(), 1);
}

TEST_F(ViewOverlayTest, HidesForAStrokeUnlessInteracting) {
    overlay.SetVisible(true);
    overlay.interacting = true;
    overlay.HideForStroke();
    EXPECT_TRUE(overlay.Visible());
    overlay.RestoreAfterStroke();
    EXPECT_TRUE(overlay.Visible());

    overlay.interacting = false;
    overlay.HideForStroke();
    EXPECT_FALSE(overlay.Visible());
    overlay.RestoreAfterStroke();
    EXPECT_TRUE(overlay.Visible());
    EXPECT_FALSE(overlay.HiddenForStroke());

    // An overlay the user hid is not shown again after a stroke.
    overlay.SetVisible(false);
    overlay.HideForStroke();
    overlay.RestoreAfterStroke();
    EXPECT_FALSE(overlay.Visible());
}

TEST_F(ViewOverlayTest, IsNearWithinThirtyPixelsOfTheFrameWhileVisible) {
    overlay.SetOverlayRect({100.0, 100.0, 200.0, 200.0});
    EXPECT_FALSE(overlay.IsNear({150.0, 150.0}));
    overlay.SetVisible(true);
    struct Case {
        DoublePoint point;
        bool near;
    };
    for (const Case& c : {Case{{150.0, 150.0}, true}, Case{{70.0, 150.0}, true}, Case{{69.9, 150.0}, false},
                          Case{{229.9, 229.9}, true}, Case{{230.0, 150.0}, false}}) {
        EXPECT_EQ(overlay.IsNear(c.point), c.near) << c.point.x << ", " << c.point.y;
    }
}

}  // namespace
}  // namespace tamborelle
