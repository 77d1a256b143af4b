// The overlay base: it follows the view only when the page really moved, and asks
// for a frame only when what it shows changed.
#include "view/ViewOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/PaintFocusFakes.h"
#include "gpu/GPUResources.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {

// Exposes the overlay base to the tests by counting geometry callbacks and letting a test switch
// the interacting state by hand. The fixture joins such an overlay to a hub with a fake renderer,
// whose redraw flag records requests for a frame. Tests drive the overlay through view changes,
// visibility, strokes and pointer samples, then compare return values, the counter and the flag.
// The flag keeps its value until TakeRedraw empties it, so the order of actions and checks
// matters.
class CountingOverlay final : public ViewOverlay {
  public:
    using ViewOverlay::ViewOverlay;
    bool IsInteracting() const override { return interacting; }
    int geometryChanges = 0;
    bool interacting = false;

  protected:
    void OnCanvasGeometryChanged(const ViewTransform&) override { ++geometryChanges; }
};

// An 800 by 600 page in a 1000 by 700 view. The pixel rectangle equals the DIP rectangle, so no
// display scaling enters the matrices.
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
    // The overlay member already exists when the renderer is attached, so its requests have to
    // find the renderer through the hub.
    void SetUp() override { hub->Renderer() = renderer; }
    // Reads and resets the flag in one step, so the next check sees only what was requested after
    // this one.
    std::uint8_t TakeRedraw() { return renderer->needsRedraw.exchange(0); }

    std::shared_ptr<test::FakeFrameRenderer> renderer = std::make_shared<test::FakeFrameRenderer>();
    // Must stay declared before overlay: members are initialised in declaration order, and the
    // overlay's constructor takes this pointer.
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    CountingOverlay overlay{hub};
};

TEST_F(ViewOverlayTest, FollowsTheViewOnlyWhenMatrixOrMirrorChanged) {
    ViewTransform view = PlacedView();
    EXPECT_TRUE(overlay.HandleCanvasMoved(view));  // the first view is always new
    // An unchanged view must return false and skip the callback, which the count of 1 below
    // confirms.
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
    // The first view, the zoom and the mirroring count once each; the two repeated calls add
    // nothing.
    EXPECT_EQ(overlay.geometryChanges, 3);
}

TEST_F(ViewOverlayTest, VisibilityAsksForAFrameOnlyWhenItChanges) {
    // A new overlay is already hidden, so this changes nothing and must not request a frame.
    overlay.SetVisible(false);
    EXPECT_EQ(TakeRedraw(), 0);
    overlay.SetVisible(true);
    EXPECT_EQ(TakeRedraw(), 1);
    overlay.SetVisible(true);
    EXPECT_EQ(TakeRedraw(), 0);

    const auto before = overlay.ChangeCounter();
    // Unlike a repeated SetVisible, Refresh requests a frame although visibility stays the same,
    // and it advances the change counter by one.
    overlay.Refresh();
    EXPECT_EQ(overlay.ChangeCounter(), before + 1);
    EXPECT_EQ(TakeRedraw(), 1);
}

TEST_F(ViewOverlayTest, HidesForAStrokeUnlessInteracting) {
    overlay.SetVisible(true);
    overlay.interacting = true;
    // While the user interacts with the overlay, the request to hide is ignored, and the restore
    // that follows has nothing to undo.
    overlay.HideForStroke();
    EXPECT_TRUE(overlay.Visible());
    overlay.RestoreAfterStroke();
    EXPECT_TRUE(overlay.Visible());

    overlay.interacting = false;
    overlay.HideForStroke();
    EXPECT_FALSE(overlay.Visible());
    overlay.RestoreAfterStroke();
    EXPECT_TRUE(overlay.Visible());
    // The restore also clears the stroke mark, so the next stroke starts from a clean state.
    EXPECT_FALSE(overlay.HiddenForStroke());

    // An overlay the user hid is not shown again after a stroke.
    overlay.SetVisible(false);
    // The overlay is already hidden here and must not be marked as hidden for the stroke, or the
    // restore would bring it back.
    overlay.HideForStroke();
    overlay.RestoreAfterStroke();
    EXPECT_FALSE(overlay.Visible());
}

PointerSample SampleAt(double x, double y) {
    PointerSample sample;
    sample.Data.Position = {x, y};
    return sample;
}

// Every hit test of the base over one frame, half-open, shown and hidden.
TEST_F(ViewOverlayTest, HitTestsAreHalfOpenAndIsNearAddsThirtyDips) {
    overlay.SetFrameDips({100.0, 100.0, 200.0, 200.0});
    struct Case {
        const char* name;
        DoublePoint point;
        bool hit;   // HitTest, shown or hidden
        // Nearness tests the frame grown by 30 on all sides, from 70 up to but excluding 230 on
        // both axes. The point (229.9, 229.9) counts although it lies about 42 from the frame's
        // corner, so this is a larger rectangle and not a distance.
        bool near;  // IsNear while shown
    };
    const Case cases[] = {
        {"inside", {150.0, 150.0}, true, true},
        {"on the left edge", {100.0, 150.0}, true, true},
        {"on the top edge", {150.0, 100.0}, true, true},
        {"on the right edge", {200.0, 150.0}, false, true},
        {"on the bottom edge", {150.0, 200.0}, false, true},
        {"30 left of the frame", {70.0, 150.0}, false, true},
        {"just over 30 left", {69.9, 150.0}, false, false},
        {"30 above the frame", {150.0, 70.0}, false, true},
        {"just below 30 right and bottom", {229.9, 229.9}, false, true},
        {"30 right of the frame", {230.0, 150.0}, false, false},
        {"30 below the frame", {150.0, 230.0}, false, false},
    };
    for (const bool shown : {false, true}) {
        overlay.SetVisible(shown);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shown ? ", shown" : ", hidden"));
            const PointerSample sample = SampleAt(c.point.x, c.point.y);
            // The plain point test ignores visibility, whereas the three sample tests and IsNear
            // must fail for a hidden overlay even at a point inside the frame.
            EXPECT_EQ(overlay.HitTest(c.point), c.hit);
            EXPECT_EQ(overlay.HitTestSample(sample), shown && c.hit);
            EXPECT_EQ(overlay.HitTestPress(sample), shown && c.hit);
            EXPECT_EQ(overlay.HitTestHover(sample), shown && c.hit);
            EXPECT_EQ(overlay.IsNear(c.point), shown && c.near);
        }
    }
}

class CursorHost final : public ViewOverlayHost {
  public:
    void ShowArrowCursor() override { ++arrows; }
    int arrows = 0;
};

// A new overlay is hidden with empty frames; it takes hovers over its frame with
// the arrow cursor, and its tool tip is never a text of its own.
TEST_F(ViewOverlayTest, HoverShowsTheArrowAndTheDefaultToolTipStaysEmpty) {
    const auto host = std::make_shared<CursorHost>();
    // The last argument is the initial UI scale, read back below as 1.5.
    CountingOverlay chrome(host, hub, 0.0f, 1.5f);
    EXPECT_FALSE(chrome.Visible());
    EXPECT_EQ(chrome.GetFrameDips(), DoubleRect{});
    EXPECT_EQ(chrome.GetFramePixels(), DoubleRect{});
    EXPECT_FLOAT_EQ(chrome.UIScale(), 1.5f);
    chrome.SetFrameDips({10.0, 20.0, 110.0, 60.0});
    // The pixel frame is the DIP frame times the UI scale of 1.5: 10 becomes 15, 20 becomes 30,
    // 110 becomes 165 and 60 becomes 90.
    EXPECT_EQ(chrome.GetFramePixels(), (DoubleRect{15.0, 30.0, 165.0, 90.0}));

    EXPECT_FALSE(chrome.OnPointerHover(SampleAt(50.0, 40.0)));  // hidden
    chrome.SetVisible(true);
    // The right edge is outside in DIPs, although 110 would lie within the pixel frame from 15 to
    // 165, so hovers are tested in DIPs.
    EXPECT_FALSE(chrome.OnPointerHover(SampleAt(110.0, 40.0)));
    EXPECT_EQ(host->arrows, 0);
    EXPECT_TRUE(chrome.OnPointerHover(SampleAt(50.0, 40.0)));
    EXPECT_EQ(host->arrows, 1);

    // One point lies inside the frame and one outside; in both cases the text and area passed in
    // must come back untouched.
    for (const DoublePoint at : {DoublePoint{50.0, 40.0}, DoublePoint{500.0, 40.0}}) {
        std::u16string text = u"kept";
        DoubleRect area{1.0, 2.0, 3.0, 4.0};
        chrome.GetToolTip(SampleAt(at.x, at.y), text, area);
        EXPECT_EQ(text, u"kept");
        EXPECT_EQ(area, (DoubleRect{1.0, 2.0, 3.0, 4.0}));
    }

    hub->Display().SetLogicalDpi(192.0f);
    // 192 DPI over the base of 96 gives 2. The call returns the new scale and also stores it in
    // place of the 1.5 from construction.
    EXPECT_FLOAT_EQ(chrome.HandleDpiChanged(), 2.0f);
    EXPECT_FLOAT_EQ(chrome.UIScale(), 2.0f);
}

}  // namespace
}  // namespace tamborelle
