// The dial-origin icon: where it sits for the view and DPI, which presses it
// takes, the drag that moves the origin, and the snapshots it publishes.
#include "overlays/CanvasOriginOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "gpu/GPUResources.h"
#include "gpu/TextureTestHub.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {
namespace {

// Holds the origin in page coordinates as a plain value and lets a test switch both permissions
// directly. The overlay reads and moves the origin through this interface.
class FakeOriginHost final : public CanvasOriginHost {
  public:
    DoublePoint UserPlacedOrigin() const override { return origin; }
    void SetUserPlacedOrigin(const DoublePoint& page) override { origin = page; }
    bool ShouldShowDialTransformOrigin() const override { return show; }
    bool CanMoveCanvasOrigin() const override { return canMove; }
    // Counts the calls, so a test can see that a refused hover asked for no cursor.
    void ShowMoveCursor() override { ++moveCursors; }

    DoublePoint origin{100.0, 50.0};
    int moveCursors = 0;
    bool show = true;
    bool canMove = true;
};

// A 400 x 300 page at zoom 1 centred in an 800 x 600 view: page (x, y) is view
// (x + 200, y + 150) at the given DPI scale.
ViewTransform CentredView(float scale) {
    ViewPlacement placement;
    placement.pageSize = {400.0, 300.0};
    placement.scale = scale;
    const double s = static_cast<double>(scale);
    // The DIP rectangle shrinks as the scale grows, so the view stays 800 x 600 pixels. At scale
    // 1.5 it is 533.3 x 400 DIPs.
    placement.viewRect = {0.0, 0.0, 800.0 / s, 600.0 / s};
    placement.viewRectPixels = {0.0, 0.0, 800.0, 600.0};
    placement.viewSizePixels = {800.0, 600.0};
    ViewTransform view;
    view.Setup({}, placement);
    return view;
}

// A mouse sample with pointer id 4. With left set to false it serves as a hover or as the sample
// of a release.
PointerSample Sample(const DoublePoint& at, bool left = true) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 4;
    s.Data.DeviceKind = PointerDeviceKind::Mouse;
    s.Data.IsLeftButtonPressed = left;
    // Follows the button, as a mouse is in contact only while it is pressed.
    s.Data.IsInContact = left;
    return s;
}

class CanvasOriginOverlayTest : public ::testing::Test {
  protected:
    // Shows the overlay before handing it the view, because a hidden overlay publishes nothing for
    // a canvas move.
    void Place(float scale) {
        overlay->DpiChanged(scale);
        overlay->SetVisible(true);
        overlay->HandleCanvasMoved(CentredView(scale));
    }
    DoublePoint Centre() const { return overlay->FrameDips().Center(); }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<FakeOriginHost> host = std::make_shared<FakeOriginHost>();
    // Declared after the hub and the host, since members are initialised in the order of their
    // declaration and Make needs both.
    std::shared_ptr<CanvasOriginOverlay> overlay = CanvasOriginOverlay::Make(hub, host);
};

TEST_F(CanvasOriginOverlayTest, IconIsSixMillimetresOnTheOriginAtEveryDpi) {
    struct Case {
        float scale;
        double sizePixels;
    };
    // 6 mm = 0.23622048 inch, at no fewer than 96 pixels an inch.
    Place(1.0f);
    // The origin (100, 50) lies at view (300, 200).
    EXPECT_NEAR(Centre().x, 300.0, 1e-9);
    EXPECT_NEAR(Centre().y, 200.0, 1e-9);
    // 0.23622048 inch x 96 = 22.677 pixels, and x 144 = 34.016. Scale 0.5 would mean 48 pixels an
    // inch, so the floor of 96 applies and the size stays 22.677.
    for (const Case& c : {Case{1.0f, 22.6771661}, Case{1.5f, 34.0157491}, Case{0.5f, 22.6771661}}) {
        SCOPED_TRACE(c.scale);
        Place(c.scale);
        EXPECT_NEAR(overlay->FramePixels().Width(), c.sizePixels, 1e-6);
        EXPECT_NEAR(overlay->FramePixels().Height(), c.sizePixels, 1e-6);
        // Centred on the origin's view point, in DIPs and in pixels.
        const DoublePoint dips = CentredView(c.scale).PageToViewPoint(host->origin);
        EXPECT_NEAR(Centre().x, dips.x, 1e-9);
        EXPECT_NEAR(Centre().y, dips.y, 1e-9);
        // The pixel frame must share its centre with the DIP frame times the scale, also at 0.5,
        // where the size does not shrink with it.
        EXPECT_NEAR(overlay->FramePixels().Center().x, dips.x * static_cast<double>(c.scale), 1e-9);
        EXPECT_NEAR(overlay->FramePixels().Center().y, dips.y * static_cast<double>(c.scale), 1e-9);
    }
    // The view zoomed and turned (about a point off the origin): the icon
    // follows the origin's page point into the new view.
    struct Move {
        float zoom, rotation;
    };
    for (const Move& m : {Move{2.0f, 0.0f}, Move{0.125f, 0.0f}, Move{1.0f, 90.0f}, Move{3.0f, 33.0f}}) {
        SCOPED_TRACE(testing::Message() << m.zoom << " " << m.rotation);
        // Starts each move from the same placement, so the moves do not add up.
        Place(1.0f);
        ViewTransform view = CentredView(1.0f);
        bool moved = false;
        // The pivot lies away from the origin's view point (300, 200); about that point itself the
        // icon would not have to move.
        view.ZoomRotateAboutViewPoint(m.zoom, m.rotation, {}, {520.0, 410.0}, moved);
        overlay->HandleCanvasMoved(view);
        const DoublePoint at = view.PageToViewPoint(host->origin);
        // Proves that the view really moved the origin. Without this the two checks below would
        // also pass for an icon that stayed where it was.
        EXPECT_GT(std::hypot(at.x - 300.0, at.y - 200.0), 1.0);
        EXPECT_NEAR(Centre().x, at.x, 1e-9);
        EXPECT_NEAR(Centre().y, at.y, 1e-9);
    }
}

TEST_F(CanvasOriginOverlayTest, PressesOnTheIconOnlyWhileTheOriginCanMove) {
    Place(1.0f);
    // The radius of the icon's circle, about 11.34 DIPs at this scale.
    const double half = overlay->FrameDips().Height() / 2;
    struct Case {
        const char* name;
        DoublePoint offset;
        bool canMove;
        bool routed;  // the sample hit test the view routes by
        bool taken;
    };
    // The corner row is inside the square frame but 0.8 x 1.414 = 1.13 radii from the centre, so
    // outside the circle. The rows at 29 and 31 DIPs bracket the routing margin from both sides.
    const Case cases[] = {
        {"centre", {0, 0}, true, true, true},
        {"inside the circle", {half - 0.5, 0}, true, true, true},
        {"corner of the frame", {half * 0.8, half * 0.8}, true, true, false},
        {"within the routing margin", {half + 29, 0}, true, true, false},
        {"beyond the margin", {half + 31, 0}, true, false, false},
        {"origin cannot move", {0, 0}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->canMove = c.canMove;
        const PointerSample press = Sample(Centre() + c.offset);
        // Routing looks at the position and the visibility and not at canMove, which is why the
        // last row is routed and still not taken.
        EXPECT_EQ(overlay->HitTestPress(press), c.routed);
        PointerEventConsumerRef consumer;
        EXPECT_EQ(overlay->OnPointerPressed(press, consumer), c.taken);
        // A refused press must leave the slot empty.
        EXPECT_EQ(consumer != nullptr, c.taken);
        // Dropping the last reference has to end the drag even though no release arrived.
        consumer.reset();  // ends any drag
        EXPECT_FALSE(overlay->IsDragging());
    }
    overlay->SetVisible(false);
    EXPECT_FALSE(overlay->HitTestPress(Sample(Centre())));
}

TEST_F(CanvasOriginOverlayTest, DragMovesTheOriginKeepingTheGrabOffset) {
    Place(1.0f);
    // Off the centre on purpose, so that the kept grab offset can be told from a jump to the
    // pointer.
    const DoublePoint grab = Centre() + DoublePoint{3, -2};
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(overlay->OnPointerPressed(Sample(grab), consumer));
    EXPECT_TRUE(overlay->IsDragging());

    // A second pointer meanwhile is swallowed, not a second drag.
    PointerEventConsumerRef other;
    PointerSample second = Sample(Centre());
    second.Data.PointerId = 9;
    ASSERT_TRUE(overlay->OnPointerPressed(second, other));
    // The press reports true and gets a consumer of another type, so the second pointer cannot
    // move the origin.
    EXPECT_FALSE(dynamic_cast<CanvasOriginPositionerEventConsumer*>(other.get()));

    // A separate slot for the handlers to change. The consumer's own reference keeps it alive
    // while it clears the slot.
    PointerEventConsumerRef next = consumer;
    // The origin moves by the pointer's way: (100, 50) + (20, 10) at zoom 1. Without the grab
    // offset it would land under the pointer, at page (123, 58).
    consumer->OnMoved(Sample(grab + DoublePoint{20, 10}), next);
    EXPECT_NEAR(host->origin.x, 120.0, 1e-9);
    EXPECT_NEAR(host->origin.y, 60.0, 1e-9);
    EXPECT_NEAR(Centre().x, 320.0, 1e-9);  // the icon follows at once
    consumer->OnReleased(Sample(grab + DoublePoint{20, 10}, false), next);
    EXPECT_FALSE(next);
    EXPECT_FALSE(overlay->IsDragging());

    // Pressed and released in place: the origin stays.
    const DoublePoint before = host->origin;
    PointerEventConsumerRef still;
    ASSERT_TRUE(overlay->OnPointerPressed(Sample(Centre() + DoublePoint{-4, 4}), still));
    PointerEventConsumerRef slot = still;
    still->OnReleased(Sample(Centre() + DoublePoint{-4, 4}, false), slot);
    // Had the offset been lost, the origin would have jumped by (-4, 4) here.
    EXPECT_NEAR(host->origin.x, before.x, 1e-9);
    EXPECT_NEAR(host->origin.y, before.y, 1e-9);
}

// Resting on the marker shows the move cursor and its tool tip, only on the
// marker's circle and only while the origin is to be shown.
TEST_F(CanvasOriginOverlayTest, HoverOnTheIconSetsTheMoveCursorAndItsToolTip) {
    Place(1.0f);
    // One DIP inside the lower edge of the circle; the next point lies three DIPs outside it.
    const DoublePoint on = Centre() + DoublePoint{0.0, overlay->FrameDips().Height() / 2 - 1.0};
    const DoublePoint off = Centre() + DoublePoint{0.0, overlay->FrameDips().Height() / 2 + 3.0};
    EXPECT_TRUE(overlay->OnPointerHover(Sample(on, false)));
    EXPECT_EQ(host->moveCursors, 1);
    EXPECT_FALSE(overlay->OnPointerHover(Sample(off, false))) << "within the routing margin, off the icon";
    host->show = false;
    EXPECT_FALSE(overlay->OnPointerHover(Sample(on, false)));
    // Still 1, so neither of the two refused hovers touched the cursor.
    EXPECT_EQ(host->moveCursors, 1);

    // Starting values that no tip would produce, to show whether the call wrote to them.
    std::u16string text = u"before";
    DoubleRect area{1.0, 1.0, 2.0, 2.0};
    // Off the circle the call leaves the text as it was.
    overlay->GetToolTip(Sample(off, false), text, area);
    EXPECT_EQ(text, u"before");
    overlay->GetToolTip(Sample(on, false), text, area);
    EXPECT_EQ(text, platform::Utf8ToUtf16(hub->GetResourceString(CanvasOriginOverlay::kToolTipKey)));
    EXPECT_NE(text, u"before");
    // The area is a small box around the pointer, two DIPs to each side, and not the icon's frame.
    EXPECT_NEAR(area.left, on.x - 2.0, 1e-9);
    EXPECT_NEAR(area.bottom, on.y + 2.0, 1e-9);
    overlay->SetVisible(false);
    EXPECT_FALSE(overlay->OnPointerHover(Sample(on, false)));
}

TEST_F(CanvasOriginOverlayTest, TheZoomFlagReportsOnlyChanges) {
    EXPECT_TRUE(overlay->ZoomFlag());
    // The flag starts as true and the setter returns whether the value changed, so setting true
    // again reports false.
    EXPECT_FALSE(overlay->SetZoomFlag(true));
    EXPECT_TRUE(overlay->SetZoomFlag(false));
    EXPECT_FALSE(overlay->ZoomFlag());
    EXPECT_TRUE(overlay->SetZoomFlag(true));
}

TEST_F(CanvasOriginOverlayTest, HidingPublishesOneInvisibleSnapshot) {
    Place(1.0f);
    // Counts are compared with this base, so the test does not depend on how many snapshots Place
    // published.
    const auto visibleCount = overlay->PublishedCount();
    EXPECT_TRUE(overlay->PendingSnapshot().visible);
    overlay->SetVisible(false);
    EXPECT_EQ(overlay->PublishedCount(), visibleCount + 1);
    EXPECT_FALSE(overlay->PendingSnapshot().visible);
    overlay->Layout();
    // A new view and scale while hidden must not add a snapshot.
    overlay->HandleCanvasMoved(CentredView(1.5f));
    EXPECT_EQ(overlay->PublishedCount(), visibleCount + 1);
    overlay->SetVisible(true);
    // Showing again adds exactly one, however much happened in between.
    EXPECT_EQ(overlay->PublishedCount(), visibleCount + 2);
    EXPECT_TRUE(overlay->PendingSnapshot().visible);
}

class CanvasOriginOverlayDrawTest : public test::TextureHubTest {};

TEST_F(CanvasOriginOverlayDrawTest, IconIsDrawnInItsFrameWhileShownOrDragged) {
    auto host = std::make_shared<FakeOriginHost>();
    auto overlay = CanvasOriginOverlay::Make(HubReference(), host);
    // Load the images first, then create the device resources, then update; Render below draws
    // what these steps prepared.
    overlay->LoadImages();
    overlay->CreateDeviceResources();
    overlay->SetVisible(true);
    overlay->HandleCanvasMoved(CentredView(1.0f));
    overlay->Update();
    const DoubleRect frame = overlay->FramePixels();
    struct Case {
        const char* name;
        bool show;
        bool dragging;
        bool drawn;
    };
    for (const Case& c : {Case{"shown", true, false, true}, Case{"dragged", false, true, true},
                          Case{"neither", false, false, false}}) {
        SCOPED_TRACE(c.name);
        host->show = c.show;
        // The host's show flag is false in this case, so it is the drag alone that keeps the icon
        // on screen.
        if (c.dragging) {
            overlay->DragBegan(4);
        }
        // A new target for each case, so no pixels are left over from the one before.
        const auto target = Target(800, 600);
        Bind(*target);
        overlay->Render(Context());
        overlay->DragEnded(4);
        const std::vector<std::uint8_t> pixels = Read(*target);
        int inside = 0;
        int outside = 0;
        for (std::uint32_t y = 0; y < 600; ++y) {
            for (std::uint32_t x = 0; x < 800; ++x) {
                // An alpha of 0 means that nothing was drawn on the pixel.
                if (test::PixelAt(pixels, 800, x, y)[3] == 0) {
                    continue;
                }
                // The frame has fractional edges, and a pixel it covers in part may be tinted.
                // Rounding outwards counts those as inside: a left edge of 288.66 starts at column
                // 288.
                const bool in = x >= std::floor(frame.left) && x < std::ceil(frame.right) &&
                                y >= std::floor(frame.top) && y < std::ceil(frame.bottom);
                // The conditional yields one of the two counters itself, and that one is
                // incremented.
                ++(in ? inside : outside);
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(inside > 100, c.drawn) << inside;
    }
    EXPECT_FALSE(overlay->NeedsRedraw());
}

}  // namespace
}  // namespace tamborelle
