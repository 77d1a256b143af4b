// The mask shape overlay of a canvas view: handle drags and two-finger edits
// change the shape of the mask record and keep its own fields, the lock keeps
// presses for painting, the overlay shows while the record is visible, and its
// drawing on headless GL tints the side paint reaches, with the handles on top.
#include "overlays/FrisketCanvasOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gpu/TextureTestHub.h"
#include "overlays/DrawingAidOverlayFactory.h"
#include "overlays/PageAtOwnSize.h"
#include "view/CanvasView.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit, and the helper names below are common ones.
namespace frisket_overlay {

class FakeFrisketController final : public FrisketOverlayController {
  public:
    FrisketParams ReadFrisketParams() override { return params; }
    void WriteFrisketParams(const FrisketParams& p) override {
        params = p;
        ++writes;
        for (const auto& participant : participants) {
            participant->FrisketTransformChanged(nullptr, p, 0);
        }
    }
    SymmetryParams ReadSymmetryParams() override { return symmetry; }
    void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) override {
        participants.push_back(participant);
    }
    void RemoveFrisketParticipant(const FrisketTransformChangeNotificationParticipant* participant) override {
        std::erase_if(participants, [&](const auto& p) { return p.get() == participant; });
    }
    bool FrisketEditingEnabled() const override { return editing; }
    bool TouchHandles() const override { return false; }

    FrisketParams params;
    SymmetryParams symmetry;
    std::vector<std::shared_ptr<FrisketTransformChangeNotificationParticipant>> participants;
    int writes = 0;
    bool editing = true;
};

// A circle of radius 60 about (256, 192) on a 512 x 384 page, feather 12,
// outside clipping, following the symmetry.
FrisketParams Circle() {
    FrisketParams p;
    p.kind = FrisketParams::kCircle;
    p.centreX = 256;
    p.centreY = 192;
    p.width = 60;
    p.height = 40;
    p.feather = 12;
    p.clipMode = 1;
    p.applySymmetry = true;
    p.visible = true;
    return p;
}

// The 512 x 384 page at its own size in a 512 x 384 view at 96 DPI.
ViewTransform FullSizeView() {
    return test::PageAtOwnSizeView(512.0, 384.0);
}

PointerSample Contact(const DoublePoint& at, PointerEventKind kind) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 4;
    s.Data.DeviceKind = PointerDeviceKind::Mouse;
    s.Data.EventKind = kind;
    s.Data.IsInContact = true;
    s.Data.IsLeftButtonPressed = true;
    return s;
}

struct Placed {
    std::shared_ptr<FakeFrisketController> controller = std::make_shared<FakeFrisketController>();
    std::shared_ptr<FrisketCanvasOverlay> overlay;

    Placed(std::shared_ptr<GPUResources> hub, const FrisketParams& params) {
        controller->params = params;
        overlay = FrisketCanvasOverlay::Make(std::move(hub), controller, 1);
        overlay->SetOverlayRect({0, 0, 512, 384});
        overlay->HandleCanvasMoved(FullSizeView());
    }
    DoublePoint Handle(StencilHandle h) const {
        return overlay->CurrentLayout().handles[static_cast<std::size_t>(h)];
    }
    // Press at from, move to to, release there; false when the press is not taken.
    bool Drag(const DoublePoint& from, const DoublePoint& to) {
        PointerEventConsumerRef consumer;
        if (!overlay->HitTestPress(Contact(from, PointerEventKind::Pressed)) ||
            !overlay->OnPointerPressed(Contact(from, PointerEventKind::Pressed), consumer) || !consumer) {
            return false;
        }
        PointerEventConsumerRef next = consumer;
        consumer->OnMoved(Contact(to, PointerEventKind::ContactMove), next);
        consumer->OnReleased(Contact(to, PointerEventKind::Released), next);
        return true;
    }
};

class FrisketOverlayTest : public ::testing::Test {
  protected:
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
};

// Each drag from a handle: the shape fields it changes, with the mask's own
// fields (feather, side, symmetry, visibility) kept.
TEST_F(FrisketOverlayTest, HandleDragsEditTheShapeAndKeepTheMasksOwnFields) {
    struct Case {
        const char* label;
        StencilHandle handle;
        DoublePoint by;
        float centreX, centreY, width;
    };
    const Case cases[] = {
        {"centre moved", StencilHandle::Centre, {40, -25}, 296, 167, 60},
        {"a tap changes nothing", StencilHandle::Centre, {6, -4}, 256, 192, 60},
        {"centre past the page's edge", StencilHandle::Centre, {400, 300}, 511, 383, 60},
        // Handle A lies on the circle above the centre; pulled 30 further out.
        {"size handle pulled out", StencilHandle::A, {0, -30}, 256, 192, 90},
        {"size handle pushed in", StencilHandle::A, {0, 35}, 256, 192, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Placed placed(hub, Circle());
        const DoublePoint from = placed.Handle(c.handle);
        ASSERT_TRUE(placed.Drag(from, from + c.by));
        const FrisketParams& p = placed.controller->params;
        EXPECT_NEAR(p.centreX, c.centreX, 1e-3);
        EXPECT_NEAR(p.centreY, c.centreY, 1e-3);
        EXPECT_NEAR(p.width, c.width, 1e-3);
        EXPECT_EQ(p.kind, FrisketParams::kCircle);
        EXPECT_EQ(p.feather, 12.0f);
        EXPECT_EQ(p.clipMode, 1);
        EXPECT_TRUE(p.applySymmetry);
        EXPECT_TRUE(p.visible);
        // The overlay follows the stored record at once.
        EXPECT_NEAR(placed.Handle(StencilHandle::Centre).x, c.centreX, 1e-3);
    }
}

// The drag table's other rows on the mask: a line's end follows the grab point
// with the other end kept; an ellipse's height handle dragged across the
// centre gives the distance on the other side, positive.
TEST_F(FrisketOverlayTest, ALineEndFollowsTheGrabAndAHeightCrossesTheCentre) {
    {
        FrisketParams line = Circle();
        line.kind = FrisketParams::kLine;  // ends at y 132 and 252
        Placed placed(hub, line);
        const DoublePoint grab = placed.Handle(StencilHandle::A);  // beyond the top end
        ASSERT_LT(grab.y, 132.0);
        ASSERT_TRUE(placed.Drag(grab, grab + DoublePoint{0, -40}));
        const FrisketParams& p = placed.controller->params;
        EXPECT_NEAR(p.centreY - p.width, 92.0f, 1e-3);   // the dragged end, 40 higher
        EXPECT_NEAR(p.centreY + p.width, 252.0f, 1e-3);  // the other end, kept
        EXPECT_NEAR(p.centreX, 256.0f, 1e-3);
        EXPECT_EQ(p.feather, 12.0f);
    }
    {
        FrisketParams ellipse = Circle();
        ellipse.kind = FrisketParams::kEllipse;
        Placed placed(hub, ellipse);
        const DoublePoint grab = placed.Handle(StencilHandle::E);  // (256, 232)
        ASSERT_NEAR(grab.y, 232.0, 1e-6);
        ASSERT_TRUE(placed.Drag(grab, {256, 192 - 30}));
        EXPECT_NEAR(placed.controller->params.height, 30.0f, 1e-3);
        EXPECT_EQ(placed.controller->params.width, 60.0f);
    }
}

// The circle's lever starts on its right (a quarter turn clockwise from its top
// handle), 400 view pixels long at this zoom: two view pixels a feather unit.
// Feather 12 puts the handle 6 pixels along it.
TEST_F(FrisketOverlayTest, TheFeatherHandleSlidesAlongItsLever) {
    struct Case {
        const char* label;
        DoublePoint by;
        float feather;
    };
    // Off the lever's line the projection counts.
    const Case cases[] = {
        {"a tap changes nothing", {5, 4}, 12},
        {"out along the lever", {100, 30}, 212},
        {"inward past the shape's edge", {-200, 30}, 0},
        {"beyond the lever's end", {600, 30}, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Placed placed(hub, Circle());
        const FrisketLever lever = placed.overlay->Lever();
        EXPECT_NEAR(lever.anchor.x, 316, 1e-6);
        EXPECT_NEAR(lever.anchor.y, 192, 1e-6);
        EXPECT_NEAR(lever.handle.x, 322, 1e-6);
        EXPECT_NEAR(lever.end.x, 716, 1e-6);
        ASSERT_TRUE(placed.Drag(lever.handle, lever.handle + c.by));
        const FrisketParams& p = placed.controller->params;
        EXPECT_NEAR(p.feather, c.feather, 1e-3);
        EXPECT_EQ(p.width, 60.0f);
        EXPECT_EQ(p.centreX, 256.0f);
        EXPECT_NEAR(placed.overlay->Lever().handle.x, 316 + static_cast<double>(c.feather) / 2.0, 1e-3);
    }
}

TEST_F(FrisketOverlayTest, LockedOrHiddenTheShapeLeavesPressesToPainting) {
    Placed placed(hub, Circle());
    const DoublePoint centre = placed.Handle(StencilHandle::Centre);
    EXPECT_TRUE(placed.overlay->Visible());
    EXPECT_TRUE(placed.overlay->HitTestPress(Contact(centre, PointerEventKind::Pressed)));
    // Away from every handle the press is painting's.
    EXPECT_FALSE(
        placed.overlay->HitTestPress(Contact(centre + DoublePoint{20, 20}, PointerEventKind::Pressed)));

    placed.controller->editing = false;
    placed.overlay->HandleFrisketParamsChanged();
    EXPECT_FALSE(placed.Drag(centre, centre + DoublePoint{40, 0}));
    EXPECT_EQ(placed.controller->params.centreX, 256.0f);
    EXPECT_EQ(placed.overlay->CurrentLayout().handleRadius, 0.0);

    placed.controller->editing = true;
    FrisketParams hidden = Circle();
    hidden.visible = false;
    placed.controller->WriteFrisketParams(hidden);  // another view hides it
    EXPECT_FALSE(placed.overlay->Visible());
    EXPECT_FALSE(placed.overlay->HitTestPress(Contact(centre, PointerEventKind::Pressed)));
}

TEST_F(FrisketOverlayTest, ShapeChangesAndTwoFingerGesturesStayOnThePage) {
    Placed placed(hub, Circle());
    const FrisketParams ellipse = FrisketWithKind(Circle(), FrisketParams::kEllipse);
    EXPECT_EQ(ellipse.kind, FrisketParams::kEllipse);
    EXPECT_NEAR(ellipse.height, 60.0f * 0.66f, 1e-3);
    const FrisketParams box = FrisketWithKind(ellipse, FrisketParams::kRectangle);
    EXPECT_NEAR(box.height, 60.0f * 0.66f, 1e-3);  // a box keeps both sizes
    EXPECT_EQ(FrisketWithKind(box, 8).kind, FrisketParams::kRectangle);
    EXPECT_EQ(box.feather, 12.0f);
    EXPECT_EQ(box.clipMode, 1);
    placed.controller->WriteFrisketParams(box);

    platform::ManipulationUpdate update;
    update.delta = {1000.0, 0.0, 2.0, 30.0};
    placed.overlay->OnCanvasManipulationStarted(update);
    EXPECT_TRUE(placed.overlay->OnCanvasManipulationUpdated(update));
    placed.overlay->OnCanvasManipulationCompleted(update);
    const FrisketParams& p = placed.controller->params;
    EXPECT_NEAR(p.centreX, 511.0f, 1e-3);
    EXPECT_NEAR(p.angle, 30.0f, 1e-3);
    EXPECT_NEAR(p.width, 120.0f, 1e-3);
    EXPECT_EQ(p.feather, 12.0f);
    EXPECT_EQ(p.clipMode, 1);
}

TEST_F(FrisketOverlayTest, TheFactoryMakesAMaskOverlayForEachViewWithAController) {
    const auto controller = std::make_shared<FakeFrisketController>();
    DrawingAidOverlayFactory without({});
    DrawingAidOverlayFactory with({}, [&](CanvasView&) { return controller; });
    const std::shared_ptr<CanvasView> view = CanvasView::Create(2, nullptr, hub);
    EXPECT_EQ(without.MakeFrisketOverlay(*view), nullptr);
    const auto made = with.MakeFrisketOverlay(*view);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(controller->participants.size(), 1u);
    EXPECT_NE(dynamic_cast<FrisketCanvasOverlay*>(made.get()), nullptr);
}

class FrisketOverlayDrawTest : public test::TextureHubTest {};

// Pixels well inside, well outside and on the edge band of the circle, by
// clipping side, and the handles over them: tint 0.4 red at opacity 0.8,
// handles (0, 0.46, 1) at 0.8; while a stroke is painted both at opacity 0.4.
TEST_F(FrisketOverlayDrawTest, TheTintLiesOnTheSidePaintReachesAndTheHandlesOnTop) {
    struct Probe {
        DoublePoint at;
        double alpha;
    };
    struct Case {
        const char* label;
        std::int32_t clipMode;
        bool editing;
        bool dimmed;
        std::vector<Probe> probes;
    };
    const double tint = 0.4 * 0.8;
    // Centre (256, 192), radius 60, band 13 pixels: the ramp runs from 53.5 to 66.5
    // pixels from the centre; the pixel at x 192 has its centre 3.5 beyond the edge. The
    // feather handle lies at (322, 192).
    const Case cases[] = {
        {"inside",
         0,
         true,
         false,
         {{{256 + 30, 192}, tint},
          {{256 + 100, 192}, 0.0},
          {{256, 192}, 0.8},
          {{256, 192 - 60}, 0.8},
          {{322, 192}, 0.8}}},
        {"inside, dimmed for a stroke",
         0,
         true,
         true,
         {{{256 + 30, 192}, 0.4 * 0.4}, {{256 + 100, 192}, 0.0}, {{256, 192}, 0.4}, {{322, 192}, 0.4}}},
        {"inside, locked",
         0,
         false,
         false,
         {{{256, 192}, tint}, {{256, 192 - 60 - 20}, 0.0}, {{322, 192}, 0.0}}},
        {"outside",
         1,
         true,
         false,
         {{{256 + 30, 192}, 0.0},
          {{256 + 100, 192}, 0.0},
          {{256 - 64, 192}, (0.5 + 3.5 / 13.0) * tint},
          {{256, 192}, 0.8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FrisketParams params = Circle();
        params.clipMode = c.clipMode;
        params.applySymmetry = false;
        Placed placed(HubReference(), params);
        placed.controller->editing = c.editing;
        placed.overlay->HandleFrisketParamsChanged();
        placed.overlay->SetDimmedForStroke(c.dimmed);
        placed.overlay->Update();
        const auto target = Target(512, 384);
        Bind(*target);
        placed.overlay->Render(Context());
        const std::vector<std::uint8_t> pixels = Read(*target);
        for (const Probe& probe : c.probes) {
            const auto got = test::PixelAt(pixels, 512, static_cast<std::uint32_t>(probe.at.x),
                                           static_cast<std::uint32_t>(probe.at.y));
            EXPECT_NEAR(got[3] / 255.0, probe.alpha, 0.03) << "at " << probe.at.x << ", " << probe.at.y;
        }
    }
}

// Frames that show the same shape upload its block once; a moved shape again.
TEST_F(FrisketOverlayDrawTest, AnIdleFrameUploadsNothing) {
    Placed placed(HubReference(), Circle());
    const auto target = Target(512, 384);
    Bind(*target);
    for (int frame = 0; frame < 3; ++frame) {
        placed.overlay->Render(Context());
    }
    EXPECT_EQ(placed.overlay->BlockUploads(), 1u);
    FrisketParams moved = Circle();
    moved.centreX += 10;
    placed.controller->WriteFrisketParams(moved);
    placed.overlay->Render(Context());
    placed.overlay->Render(Context());
    EXPECT_EQ(placed.overlay->BlockUploads(), 2u);
}

TEST_F(FrisketOverlayDrawTest, AHiddenRecordDrawsNothing) {
    FrisketParams params = Circle();
    params.visible = false;
    Placed placed(HubReference(), params);
    placed.overlay->Update();
    const auto target = Target(512, 384);
    Bind(*target);
    placed.overlay->Render(Context());
    for (std::uint8_t v : Read(*target)) {
        ASSERT_EQ(v, 0);
    }
}

}  // namespace frisket_overlay
}  // namespace
}  // namespace tamborelle
