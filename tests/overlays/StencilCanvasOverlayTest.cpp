// The stencil overlay of a canvas view: which presses it takes and the handle
// consumer each gets, two-finger gestures on the stencil, what it publishes to
// the render thread, and its drawing on headless GL against the CPU reference
// of the stencil shapes (tolerance 3/255 per channel, 0.05 for the ellipse,
// whose shader measures the distance to its outline to first order).
#include "overlays/StencilCanvasOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <typeinfo>
#include <vector>

#include "fakes/PaintFocusFakes.h"
#include "gpu/TextureTestHub.h"
#include "journal/Journal.h"
#include "overlays/DrawingAidOverlayFactory.h"
#include "support/TestEnvironment.h"
#include "support/stencil/StencilReference.h"
#include "view/CanvasView.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {

// Keeps the record in public fields, so a test can change it behind the overlay's back. Such a
// change reaches the overlay only when the test calls one of its methods that read the record
// again, such as HandleStencilParamsChanged.
class FakeController final : public StencilOverlayController {
  public:
    StencilParams ReadStencilParams() override { return params; }
    void WriteStencilParams(const StencilParams& p) override {
        params = p;
        // Counts only what comes through this interface. A test that assigns params directly
        // leaves the count alone, so it measures the overlay's own writes.
        ++writes;
    }
    bool TouchCanPaint() const override { return touchCanPaint; }
    bool TouchHandles() const override { return false; }
    bool PenInUse() const override { return pen; }
    std::optional<FrisketParams> ReadFrisketParams() override { return mask; }
    void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) override {
        // The list shares ownership, so a participant would outlive its overlay if nobody removed
        // it here.
        maskParticipants.push_back(participant);
    }
    void RemoveFrisketParticipant(const FrisketTransformChangeNotificationParticipant* participant) override {
        // Matches by address, since the caller passes a bare pointer. A pointer that is not in the
        // list removes nothing.
        std::erase_if(maskParticipants, [&](const auto& p) { return p.get() == participant; });
    }
    void MaskChanged(const FrisketParams&) override { ++maskChanges; }
    // Stores the mask and tells its participants, as the viewer does.
    void ChangeMask(const FrisketParams& changed) {
        // Stored before anyone is told, so a participant that calls ReadFrisketParams during its
        // notification gets the new mask and not the one before it.
        mask = changed;
        // Walks a copy of the list. A participant that is added or removed during a call would
        // invalidate iterators into the member, and the copy's shared pointers keep each one alive
        // until its own call is over.
        for (const auto& participant : std::vector(maskParticipants)) {
            participant->FrisketTransformChanged(nullptr, changed, 0);
        }
    }

    StencilParams params;
    // Empty means that there is no mask at all, which is different from a mask whose visible field
    // is false.
    std::optional<FrisketParams> mask;
    int maskChanges = 0;
    std::vector<std::shared_ptr<FrisketTransformChangeNotificationParticipant>> maskParticipants;
    int writes = 0;
    bool touchCanPaint = false;
    bool pen = false;
};

// A visible stencil in page pixels, the same numbers for each kind. Width and height differ and
// the angle is not zero, so swapped sides or a lost turn change the result. In HalfSizeView its
// centre (250, 190) lies at (125, 95).
StencilParams Stencil(StencilKind kind) {
    StencilParams p;
    p.Kind = static_cast<std::int32_t>(kind);
    p.CentreX = 250;
    p.CentreY = 190;
    p.Width = 110;
    p.Height = 60;
    p.Angle = 20;
    p.Visible = 1;
    p.ControlPoints = {DoublePoint{80, 300}, DoublePoint{250, 20}, DoublePoint{430, 280}};
    return p;
}

// A 512 x 384 page fitted into a 256 x 192 view at 96 DPI: half size.
ViewTransform HalfSizeView() {
    // Both ratios are one half, 256 / 512 and 192 / 384, so the page fills the view without
    // margins and a page point is simply halved. The pixel rectangle equals the view rectangle
    // because at 96 DPI one view unit is one pixel.
    ViewPlacement placement;
    placement.pageSize = {512.0, 384.0};
    placement.viewRect = {0.0, 0.0, 256.0, 192.0};
    placement.viewRectPixels = placement.viewRect;
    placement.viewSizePixels = {256.0, 192.0};
    ViewTransform view;
    view.Setup({}, placement);
    return view;
}

// A pen press in contact at a point in view coordinates, not page coordinates. A test makes the
// later samples of a drag from it by changing the event kind, which keeps the pointer id the same
// through the whole gesture.
PointerSample PressAt(const DoublePoint& at) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 7;
    s.Data.DeviceKind = PointerDeviceKind::Pen;
    s.Data.EventKind = PointerEventKind::Pressed;
    s.Data.IsInContact = true;
    s.Data.IsLeftButtonPressed = true;
    return s;
}

// An overlay ready for presses, together with its controller. The controller is shared, so a test
// can still change or inspect the record after the overlay has taken its own reference.
struct Placed {
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>();
    std::shared_ptr<StencilCanvasOverlay> overlay;

    Placed(std::shared_ptr<GPUResources> hub, const StencilParams& params) {
        // The record is filled in before the overlay is made, so anything the overlay reads from
        // its controller at that time is already the stencil under test.
        controller->params = params;
        overlay = StencilCanvasOverlay::Make(std::move(hub), controller, 3);
        overlay->SetOverlayRect({0, 0, 256, 192});
        overlay->SetVisible(true);
        // Gives the overlay its page-to-view transform. Handle positions are in view coordinates,
        // so Handle is meaningful only after this call.
        overlay->HandleCanvasMoved(HalfSizeView());
    }
    // Reads the current layout at each call, so the result follows a stencil that has moved. A
    // test that needs the position from before a change must fetch it first.
    DoublePoint Handle(StencilHandle h) const {
        return overlay->CurrentLayout().handles[static_cast<std::size_t>(h)];
    }
};

class StencilOverlayRoutingTest : public ::testing::Test {
  protected:
    // Made anew for each test, so a renderer or a lowered feature level set by one test does not
    // reach the next.
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
};

TEST_F(StencilOverlayRoutingTest, PressesOnHandlesGetTheirConsumers) {
    using H = StencilHandle;
    // The type is held by reference because std::type_info cannot be copied. The objects that
    // typeid refers to live until the program ends, so the table may keep references to them.
    struct Case {
        StencilKind kind;
        H handle;
        const std::type_info& consumer;
    };
    const Case cases[] = {
        {StencilKind::Circle, H::Centre, typeid(RulerCanvasTranslateEventConsumer)},
        {StencilKind::Circle, H::A, typeid(RulerCanvasRegularPolygonRotateScaleEventConsumer)},
        {StencilKind::Triangle, H::C, typeid(RulerCanvasRegularPolygonRotateScaleEventConsumer)},
        {StencilKind::InfiniteLine, H::B, typeid(RulerCanvasRotateEventConsumer)},
        {StencilKind::Line, H::A, typeid(RulerCanvasLineRotateScaleAboutEndPointEventConsumer)},
        {StencilKind::QuadraticCurve, H::B, typeid(RulerCanvasControlPointTranslateEventConsumer)},
        {StencilKind::Ellipse, H::D, typeid(RulerCanvasNonRegularPolygonRotateScaleEventConsumer)},
        {StencilKind::Rectangle, H::E, typeid(RulerCanvasNonRegularPolygonVertScaleEventConsumer)},
    };
    for (const Case& c : cases) {
        // Packs both values into one number for the failure message: the kind times ten plus the
        // handle.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.handle));
        Placed placed(hub, Stencil(c.kind));
        const PointerSample press = PressAt(placed.Handle(c.handle));
        ASSERT_TRUE(placed.overlay->HitTestPress(press));
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(placed.overlay->OnPointerPressed(press, consumer));
        ASSERT_TRUE(consumer);
        // Through a reference to a polymorphic class typeid gives the type of the object itself.
        // The declared type would be PointerEventConsumer for each row and match none of them.
        const PointerEventConsumer& bound = *consumer;
        EXPECT_EQ(typeid(bound), c.consumer);
    }
}

// Each row but the first presses on the centre handle, which a circle normally gives a consumer,
// so the one change in the row is the reason for the refusal. Both the hit test and the press must
// refuse, and the consumer must stay empty.
TEST_F(StencilOverlayRoutingTest, PressesItMustNotTake) {
    struct Case {
        const char* name;
        std::function<void(Placed&)> change;
        bool onHandle;
    };
    const Case cases[] = {
        {"away from every handle", [](Placed&) {}, false},
        {"locked", [](Placed& p) { p.overlay->SetLocked(true); }, true},
        {"overlay hidden", [](Placed& p) { p.overlay->SetVisible(false); }, true},
        {"stencil not visible",
         [](Placed& p) {
             // Writing the field alone would leave the overlay with the visible stencil it read
             // before. The call after it makes the overlay read the record again.
             p.controller->params.Visible = 0;
             p.overlay->HandleStencilParamsChanged();
         },
         true},
        {"during a two-finger gesture", [](Placed& p) { p.overlay->OnCanvasManipulationStarted({}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placed placed(hub, Stencil(StencilKind::Circle));
        // Taken before the change, so the press goes where the handle was while the stencil could
        // still be used.
        const DoublePoint centre = placed.Handle(StencilHandle::Centre);
        c.change(placed);
        // The point (5, 5) in the view is (10, 10) on the page, far from the circle around (250,
        // 190).
        const PointerSample press = PressAt(c.onHandle ? centre : DoublePoint{5, 5});
        PointerEventConsumerRef consumer;
        EXPECT_FALSE(placed.overlay->HitTestPress(press));
        EXPECT_FALSE(placed.overlay->OnPointerPressed(press, consumer));
        EXPECT_FALSE(consumer);
    }
}

TEST_F(StencilOverlayRoutingTest, DraggingTheCentreHandleMovesTheStencil) {
    Placed placed(hub, Stencil(StencilKind::Circle));
    const DoublePoint centre = placed.Handle(StencilHandle::Centre);
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(placed.overlay->OnPointerPressed(PressAt(centre), consumer));
    PointerSample move = PressAt(centre + DoublePoint{10, -5});
    move.Data.EventKind = PointerEventKind::ContactMove;
    // OnMoved takes this second reference as one it may replace. With a variable of its own, such
    // a replacement would leave consumer as it was during the call.
    PointerEventConsumerRef next = consumer;
    consumer->OnMoved(move, next);
    EXPECT_TRUE(placed.overlay->IsInteracting());
    // 10 view pixels at half size are 20 page pixels.
    EXPECT_NEAR(placed.controller->params.CentreX, 270.0f, 1e-3);
    // Five view pixels upwards are ten page pixels, so 190 becomes 180.
    EXPECT_NEAR(placed.controller->params.CentreY, 180.0f, 1e-3);
    // The overlay follows the stored record at once.
    EXPECT_NEAR(placed.Handle(StencilHandle::Centre).x, centre.x + 10, 1e-6);
}

// Follows one gesture from start to completion. While touch can paint, the overlay gives up
// gestures during painting.
TEST_F(StencilOverlayRoutingTest, TwoFingerGesturesMoveTurnAndScaleWithinThePage) {
    Placed placed(hub, Stencil(StencilKind::Circle));
    EXPECT_TRUE(placed.overlay->WantsGestures());
    EXPECT_TRUE(placed.overlay->WantsGesturesWhilePainting());
    placed.controller->touchCanPaint = true;
    EXPECT_FALSE(placed.overlay->WantsGesturesWhilePainting());

    platform::ManipulationUpdate update;
    // An update is refused until a gesture has been started, so a stray one cannot move the
    // stencil.
    EXPECT_FALSE(placed.overlay->OnCanvasManipulationUpdated(update));  // no gesture started
    placed.overlay->OnCanvasManipulationStarted(update);
    EXPECT_TRUE(placed.overlay->IsInteracting());
    // The shift is in view pixels, followed by the scale factor and the turn in degrees. At half
    // size 5 view pixels are 10 on the page: the centre goes from 250 to 260, the width from 110
    // to 110 * 1.5 = 165 and the angle from 20 to 50.
    update.delta = {5.0, 0.0, 1.5, 30.0};
    EXPECT_TRUE(placed.overlay->OnCanvasManipulationUpdated(update));
    EXPECT_NEAR(placed.controller->params.CentreX, 260.0f, 1e-3);
    EXPECT_NEAR(placed.controller->params.Width, 165.0f, 1e-3);
    EXPECT_NEAR(placed.controller->params.Angle, 50.0f, 1e-3);
    // Far past the page edge stops at the last pixel; a tiny pinch stops at 3.
    update.delta = {10000.0, -10000.0, 0.001, 0.0};
    placed.overlay->OnCanvasManipulationUpdated(update);
    // The page is 512 pixels wide and counted from 0, so the last column is 511. The upward shift
    // stops at row 0 in the same way, and a width of 165 * 0.001 would be far below the smallest
    // size of 3.
    EXPECT_NEAR(placed.controller->params.CentreX, 511.0f, 1e-3);
    EXPECT_NEAR(placed.controller->params.CentreY, 0.0f, 1e-3);
    EXPECT_NEAR(placed.controller->params.Width, 3.0f, 1e-3);
    placed.overlay->OnCanvasManipulationCompleted(update);
    EXPECT_FALSE(placed.overlay->IsInteracting());
}

TEST_F(StencilOverlayRoutingTest, PublishesEveryChangeAndAsksForAFrame) {
    auto renderer = std::make_shared<test::FakeFrameRenderer>();
    // Set before the overlay is made, so that requests for a frame from its very first change
    // arrive at this renderer.
    hub->Renderer() = renderer;
    Placed placed(hub, Stencil(StencilKind::Square));
    placed.overlay->Update();
    EXPECT_TRUE(placed.overlay->NeedsRedraw());
    // Reads and clears in one step. Without the clearing, the next check would still see this
    // request and pass even if the later change asked for nothing.
    EXPECT_EQ(renderer->needsRedraw.exchange(0), 1);
    const auto counter = placed.overlay->ChangeCounter();

    // A stroke dims it as long as it is painted.
    placed.overlay->SetDimmedForStroke(true);
    // Only growth is required, not a step of exactly one, so a change may publish more than once.
    EXPECT_GT(placed.overlay->ChangeCounter(), counter);
    EXPECT_EQ(renderer->needsRedraw.exchange(0), 1);
    EXPECT_FLOAT_EQ(placed.overlay->PublishedState().constants.Emphasis, 0.4f);
    placed.overlay->SetDimmedForStroke(false);
    EXPECT_FLOAT_EQ(placed.overlay->PublishedState().constants.Emphasis, 0.8f);

    // A change from another thread does nothing.
    placed.controller->params = Stencil(StencilKind::Circle);
    // Joined at once, so the call has ended before the check and the two threads never touch the
    // record at the same time. The record already holds a circle, yet the published kind must
    // still be the square.
    std::thread([&] { placed.overlay->HandleStencilParamsChanged(); }).join();
    EXPECT_EQ(placed.overlay->PublishedState().kind, static_cast<std::int32_t>(StencilKind::Square));
    // The same call on the test's own thread does take the circle over, which shows that the
    // thread made the difference and not the record.
    placed.overlay->HandleStencilParamsChanged();
    EXPECT_EQ(placed.overlay->PublishedState().kind, static_cast<std::int32_t>(StencilKind::Circle));

    // Without a capable GPU: no snapper, no hits, no gestures.
    EXPECT_TRUE(placed.overlay->MakeSnapper(nullptr));
    // The overlay shares this hub, so the lowered level counts for it at once without being made
    // again. The snapper made just before shows that the level is what turns it off.
    hub->Capabilities().SetFeatureLevel(GPUFeatureLevel::Level9_3);
    EXPECT_FALSE(placed.overlay->MakeSnapper(nullptr));
    EXPECT_FALSE(placed.overlay->HitTestPress(PressAt(placed.Handle(StencilHandle::Centre))));
    EXPECT_FALSE(placed.overlay->WantsGestures());
}

TEST_F(StencilOverlayRoutingTest, ShowingAndSnapChoicesAreKeptInThePageRecord) {
    StencilParams params = Stencil(StencilKind::Circle);
    params.Visible = 0;
    Placed placed(hub, params);
    // Placed has already called SetVisible(true), so an overlay that is switched on is not enough:
    // the stencil is active only if its record is visible too.
    EXPECT_FALSE(placed.overlay->IsStencilActive());
    placed.overlay->ShowStencil(true);
    EXPECT_EQ(placed.controller->params.Visible, 1);
    EXPECT_TRUE(placed.overlay->IsStencilActive());
    placed.overlay->SetSnapBehavior(2);
    EXPECT_EQ(placed.controller->params.SnapBehavior, 2);
    // Each setter changes one field of the record and must carry the others along when it stores
    // the whole of it.
    EXPECT_EQ(placed.controller->params.Kind, static_cast<std::int32_t>(StencilKind::Circle));
    placed.overlay->ShowStencil(false);
    EXPECT_EQ(placed.controller->params.Visible, 0);
    EXPECT_FALSE(placed.overlay->Visible());
    // One write each for showing, the snap choice and hiding. Placing the overlay must write
    // nothing, or the count would be higher.
    EXPECT_EQ(placed.controller->writes, 3);
}

TEST_F(StencilOverlayRoutingTest, TheFactoryMakesAStencilForEachViewWithAController) {
    std::shared_ptr<CanvasView> view = CanvasView::Create(4, nullptr, hub);
    auto controller = std::make_shared<FakeController>();
    // The function finds the controller for a view. It captures the local by reference, so the
    // controller must live as long as the factory may call it.
    DrawingAidOverlayFactory factory([&](CanvasView&) { return controller; });
    const std::shared_ptr<CanvasStencilOverlay> made = factory.MakeStencilOverlay(*view);
    ASSERT_TRUE(made);
    // The cast to a reference throws if the factory made some other type, which fails the test.
    // The id 4 is the one that the view was created with.
    EXPECT_EQ(dynamic_cast<StencilCanvasOverlay&>(*made).ViewId(), 4);
    // The other drawing aids have no overlays yet.
    EXPECT_FALSE(factory.MakeSymmetryOverlay(*view));
    EXPECT_FALSE(factory.MakeFrisketOverlay(*view));
    EXPECT_FALSE(factory.MakeTransformOverlay(*view));
    // An empty function instead of one that finds a controller. The factory must cope with it and
    // return no overlay.
    DrawingAidOverlayFactory without({});
    EXPECT_FALSE(without.MakeStencilOverlay(*view));
}

// A controller over a journal page's own record, as the program's is.
class PageStencilController final : public StencilOverlayController {
  public:
    // Holds a share of the journal and the page's handle, but no copy of the record. The mask
    // methods are not overridden here and keep the base class's behaviour.
    PageStencilController(std::shared_ptr<Journal> journal, Journal::PagePtr page)
        : journal_(std::move(journal)), page_(std::move(page)) {}
    // Asks the journal at each read, so a change made to the page by any route is seen at the next
    // read.
    StencilParams ReadStencilParams() override { return journal_->GetPageStencilParams(page_); }
    void WriteStencilParams(const StencilParams& p) override { journal_->SetPageStencilParams(page_, p); }
    bool TouchCanPaint() const override { return false; }
    bool TouchHandles() const override { return false; }
    bool PenInUse() const override { return true; }

  private:
    std::shared_ptr<Journal> journal_;
    Journal::PagePtr page_;
};

// The overlay and the page share one record: over a new page the overlay lays
// out the page's starting stencil (a line through the page centre), and what
// it stores is what the page keeps.
TEST_F(StencilOverlayRoutingTest, OverAJournalPageTheOverlayEditsThePagesOwnRecord) {
    // Declared first and so destroyed last, after the overlay, the page and the journal that uses
    // the folder.
    test::ScopedTempDir folder;
    const std::shared_ptr<Journal> journal =
        Journal::Create(u"stencil", 512, 384, 1'700'000'000, folder.Path(), hub);
    // Ensures that the snapshot below has a page, as front() on an empty one would be undefined.
    journal->AddPage();
    const Journal::PagePtr page = journal->PagesSnapshot().front();
    const auto overlay =
        StencilCanvasOverlay::Make(hub, std::make_shared<PageStencilController>(journal, page), 3);
    overlay->SetOverlayRect({0, 0, 256, 192});
    overlay->SetVisible(true);
    overlay->HandleCanvasMoved(HalfSizeView());

    EXPECT_EQ(overlay->Params(), journal->GetPageStencilParams(page));
    EXPECT_EQ(overlay->Params().Kind, static_cast<std::int32_t>(StencilKind::Line));
    const StencilLayout& line = overlay->CurrentLayout();
    // Ends the test on a different count, so the lines below do not judge points that the layout
    // has not set.
    ASSERT_EQ(line.pointCount, 2);
    // The page centre (256, 192) is (128, 96) in the half-size view. Only the midpoint is checked,
    // so the line may have any length and direction.
    EXPECT_NEAR((line.points[0].x + line.points[1].x) / 2, 128.0, 1e-6);
    EXPECT_NEAR((line.points[0].y + line.points[1].y) / 2, 96.0, 1e-6);

    overlay->SetShape(static_cast<std::int32_t>(StencilKind::Ellipse));
    // Read from the journal and not from the overlay, which shows that the new shape was stored in
    // the page and not only kept for drawing.
    const StencilParams stored = journal->GetPageStencilParams(page);
    EXPECT_EQ(stored.Kind, static_cast<std::int32_t>(StencilKind::Ellipse));
    EXPECT_EQ(stored, overlay->Params());
}

// Each row damages some fields of a sound record and checks only those after ClampedStencilParams,
// whose second argument is the largest size allowed.
TEST(StencilRecordTest, ADamagedRecordIsBroughtBackIntoRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(StencilParams&)> damage;
        std::function<void(const StencilParams&)> check;
    };
    const std::vector<Case> cases{
        {"unknown kind", [](StencilParams& p) { p.Kind = 42; },
         [](const StencilParams& p) { EXPECT_EQ(p.Kind, static_cast<std::int32_t>(StencilKind::Circle)); }},
        {"negative kind", [](StencilParams& p) { p.Kind = -1; },
         [](const StencilParams& p) { EXPECT_EQ(p.Kind, static_cast<std::int32_t>(StencilKind::Circle)); }},
        {"tiny and huge sizes",
         [](StencilParams& p) {
             // One size lies below the lower limit and one above the upper: 0.5 is raised to 3 and
             // 1e9 is cut to the 1000 passed in.
             p.Width = 0.5f;
             p.Height = 1e9f;
         },
         [](const StencilParams& p) {
             EXPECT_EQ(p.Width, 3.0f);
             EXPECT_EQ(p.Height, 1000.0f);
         }},
        {"not a number",
         [nan](StencilParams& p) {
             // A plain minimum and maximum would not do for these, since comparisons with NaN are
             // false and can let it through. The position and the angle fall back to 0, while the
             // width may become any finite size of at least 3.
             p.Width = nan;
             p.CentreX = nan;
             p.Angle = nan;
             p.ControlPoints[1].y = std::numeric_limits<double>::infinity();
         },
         [](const StencilParams& p) {
             EXPECT_TRUE(std::isfinite(p.Width));
             EXPECT_GE(p.Width, 3.0f);
             EXPECT_EQ(p.CentreX, 0.0f);
             EXPECT_EQ(p.Angle, 0.0f);
             EXPECT_EQ(p.ControlPoints[1].y, 0.0);
         }},
        {"angle past a turn", [](StencilParams& p) { p.Angle = 725.0f; },
         [](const StencilParams& p) { EXPECT_NEAR(p.Angle, 5.0f, 1e-3); }},
        {"unknown snap behaviour", [](StencilParams& p) { p.SnapBehavior = 9; },
         [](const StencilParams& p) { EXPECT_EQ(p.SnapBehavior, 0); }},
        {"switches past 1",
         [](StencilParams& p) {
             p.Visible = 7;
             p.LinkedToMask = 200;
         },
         [](const StencilParams& p) {
             EXPECT_EQ(p.Visible, 1);
             EXPECT_EQ(p.LinkedToMask, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built again for each row, so damage from one row does not carry over into the next.
        StencilParams damaged = Stencil(StencilKind::Ellipse);
        c.damage(damaged);
        c.check(ClampedStencilParams(damaged, 1000.0f));
    }
    // A sound record comes back as it was.
    const StencilParams sound = Stencil(StencilKind::Triangle);
    // Compares whole records, so clamping may not touch any field that is already in range. The
    // angle of 20 and the sizes 110 and 60 must come back exactly.
    EXPECT_EQ(ClampedStencilParams(sound, 1000.0f), sound);
}

TEST(StencilRecordTest, TheMaskLinkFollowsAVisibleMaskAndLetsGoOfAHiddenOne) {
    FrisketParams mask;
    mask.kind = FrisketParams::kRectangle;
    mask.centreX = 300;
    mask.centreY = 200;
    mask.width = 80;
    mask.height = 40;
    mask.angle = 30;
    mask.visible = true;
    FrisketParams hiddenMask = mask;
    hiddenMask.visible = false;
    // The stencil starts as a circle elsewhere, with other sizes and another angle than the mask,
    // so each value compared below must have come from the mask. Its snap behaviour is set because
    // linking must leave that field alone.
    StencilParams stencil = Stencil(StencilKind::Circle);
    stencil.SnapBehavior = 1;

    // Toggling links to a visible mask: the stencil takes its shape, keeps its snapping.
    const StencilParams linked = ToggledMaskLink(stencil, mask);
    EXPECT_EQ(linked.LinkedToMask, 1);
    EXPECT_EQ(linked.Kind, FrisketParams::kRectangle);
    EXPECT_EQ(linked.CentreX, 300.0f);
    EXPECT_EQ(linked.Width, 80.0f);
    EXPECT_EQ(linked.Height, 40.0f);
    EXPECT_EQ(linked.Angle, 30.0f);
    EXPECT_EQ(linked.SnapBehavior, 1);
    EXPECT_EQ(linked.Visible, 1);
    // Nothing to link to: a hidden mask, no mask, a hidden stencil.
    EXPECT_EQ(ToggledMaskLink(stencil, hiddenMask), stencil);
    EXPECT_EQ(ToggledMaskLink(stencil, std::nullopt), stencil);
    StencilParams hiddenStencil = stencil;
    hiddenStencil.Visible = 0;
    EXPECT_EQ(ToggledMaskLink(hiddenStencil, mask), hiddenStencil);
    // Toggled again it lets go and stays where it is.
    const StencilParams unlinked = ToggledMaskLink(linked, mask);
    EXPECT_EQ(unlinked.LinkedToMask, 0);
    EXPECT_EQ(unlinked.Kind, FrisketParams::kRectangle);

    // The mask moves: the linked stencil goes with it, an unlinked one does not.
    FrisketParams moved = mask;
    moved.centreX = 120;
    // Both functions return a new record and leave their arguments alone, so linked and unlinked
    // can be used again in the later checks.
    EXPECT_EQ(FollowMask(linked, moved).CentreX, 120.0f);
    EXPECT_EQ(FollowMask(unlinked, moved), unlinked);
    // The mask hidden: the link goes, the shape stays.
    const StencilParams let = FollowMask(linked, hiddenMask);
    EXPECT_EQ(let.LinkedToMask, 0);
    EXPECT_EQ(let.CentreX, 300.0f);
}

TEST_F(StencilOverlayRoutingTest, ALinkedStencilFollowsTheMaskAndIsNotDrawnOverIt) {
    Placed placed(hub, Stencil(StencilKind::Circle));
    // The overlay registers one participant when it is made. The size is asserted because front()
    // is used on this list further down.
    ASSERT_EQ(placed.controller->maskParticipants.size(), 1u);
    FrisketParams mask;
    mask.kind = FrisketParams::kSquare;
    mask.centreX = 100;
    mask.centreY = 120;
    mask.visible = true;
    // Assigned directly, so no participant is told. The overlay learns of this mask only because
    // toggling the link reads it from the controller.
    placed.controller->mask = mask;
    placed.overlay->ToggleMaskLink();
    EXPECT_EQ(placed.controller->params.LinkedToMask, 1);
    EXPECT_EQ(placed.controller->params.Kind, FrisketParams::kSquare);
    EXPECT_TRUE(placed.overlay->MaskTakesItsPlace());
    // While linked to a visible mask the stencil is published as not visible, although its record
    // still is, so the two outlines are not drawn over each other.
    EXPECT_FALSE(placed.overlay->PublishedState().visible);
    // Snapping still goes by the stencil, now on the mask's square.
    EXPECT_NE(placed.overlay->MakeSnapper(nullptr), nullptr);

    mask.centreX = 200;
    // Runs the whole path: the participant is told, the overlay moves its stencil to the mask,
    // stores the record and calls MaskChanged on the controller. That both the stored and the
    // overlay's own centre are 200 shows that neither lags behind.
    placed.controller->ChangeMask(mask);
    EXPECT_EQ(placed.controller->maskChanges, 1);  // the icons hear of it
    EXPECT_EQ(placed.controller->params.CentreX, 200.0f);
    EXPECT_EQ(placed.overlay->Params().CentreX, 200.0f);

    mask.visible = false;
    placed.controller->ChangeMask(mask);
    EXPECT_EQ(placed.controller->params.LinkedToMask, 0);
    EXPECT_FALSE(placed.overlay->MaskTakesItsPlace());
    EXPECT_TRUE(placed.overlay->PublishedState().visible);

    // The overlay goes: so does its mask participant.
    const FrisketTransformChangeNotificationParticipant* participant =
        placed.controller->maskParticipants.front().get();
    // The pointer was taken before this, and afterwards it is only compared with the list's
    // entries. It is not dereferenced, as the participant may be gone by then.
    placed.overlay.reset();
    EXPECT_TRUE(std::none_of(placed.controller->maskParticipants.begin(),
                             placed.controller->maskParticipants.end(),
                             [&](const auto& p) { return p.get() == participant; }));
}

TEST_F(StencilOverlayRoutingTest, TheOverlayShowsWhileTheRecordIsVisible) {
    StencilParams params = Stencil(StencilKind::Line);
    params.Visible = 0;
    Placed placed(hub, params);
    // Placed switched the overlay on by hand. Following the record overrides that and hides it
    // again.
    placed.overlay->FollowStencilRecord();
    EXPECT_FALSE(placed.overlay->Visible());
    placed.controller->params.Visible = 1;
    // A page change must read the record again by itself, so no call to HandleStencilParamsChanged
    // is made here.
    placed.overlay->CurrentPageDidChange();
    EXPECT_TRUE(placed.overlay->Visible());
    EXPECT_TRUE(placed.overlay->IsStencilActive());
}

class StencilOverlayDrawTest : public test::TextureHubTest {};

TEST_F(StencilOverlayDrawTest, AnIdleFrameUploadsNoBlock) {
    Placed placed(HubReference(), Stencil(StencilKind::Circle));
    const auto target = Target(256, 192);
    Bind(*target);
    // One frame in the order the overlay needs: Update comes first so that Render draws the
    // current state.
    const auto frame = [&] {
        placed.overlay->Update();
        placed.overlay->Render(Context());
    };
    frame();
    EXPECT_EQ(placed.overlay->BlockUploads(), 1u);
    // Idle frames and a republish of the same record send nothing.
    frame();
    // Publishing again is not in itself a reason to upload. The block's contents are the same, so
    // the count stays at 1.
    placed.overlay->HandleStencilParamsChanged();
    frame();
    EXPECT_EQ(placed.overlay->BlockUploads(), 1u);
    // A change goes up once.
    placed.controller->params.CentreX += 10.0f;
    placed.overlay->HandleStencilParamsChanged();
    frame();
    frame();
    // Two frames follow the change but only the first uploads, so the count rises from 1 to 2 and
    // not to 3.
    EXPECT_EQ(placed.overlay->BlockUploads(), 2u);
    // A new buffer takes the block again.
    placed.overlay->ReleaseDeviceResources();
    frame();
    EXPECT_EQ(placed.overlay->BlockUploads(), 3u);
}

TEST_F(StencilOverlayDrawTest, EachKindDrawsItsOutlineAndHandles) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 192;
    struct Case {
        StencilKind kind;
        bool pen;  // with a pen the overlay draws only the box around the shape
    };
    std::vector<Case> cases;
    // Goes through the values 0 to 7, which are cast to the kinds.
    for (int kind = 0; kind < 8; ++kind) {
        cases.push_back({static_cast<StencilKind>(kind), false});
    }
    cases.push_back({StencilKind::Circle, true});
    cases.push_back({StencilKind::Rectangle, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.pen);
        Placed placed(HubReference(), Stencil(c.kind));
        placed.controller->pen = c.pen;
        // The pen flag was set after the overlay had been placed, so it has to read its controller
        // again before the frame.
        placed.overlay->HandleStencilParamsChanged();
        placed.overlay->Update();
        const auto target = Target(kWidth, kHeight);
        Bind(*target);
        placed.overlay->Render(Context());
        const std::vector<std::uint8_t> pixels = Read(*target);

        bool closed = true;
        // The outline is laid out from the same record and view as the overlay, in view pixels.
        // The call also sets closed, since an open line or curve has no edge from its last point
        // back to the first.
        const std::vector<DoublePoint> outline =
            test::Outline(placed.controller->params, placed.overlay->StencilView(), closed);
        const double tolerance = c.kind == StencilKind::Ellipse ? 0.05 : 3.0 / 255.0;
        int mismatches = 0;
        int covered = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Coverage is taken at the middle of the pixel, where the GPU evaluates its
                // fragment too. Without the half pixel the two images would be shifted against
                // each other.
                const DoublePoint p{x + 0.5, y + 0.5};
                const double alpha =
                    test::StencilCoverage(p, outline, closed, placed.overlay->CurrentLayout());
                const auto got = test::PixelAt(pixels, kWidth, static_cast<std::uint32_t>(x),
                                               static_cast<std::uint32_t>(y));
                // Adds 1 for each pixel that the reference draws strongly. The check after the
                // loop needs more than 100 of them, so two empty images cannot pass as equal.
                covered += alpha > 0.7;
                if ((std::abs(got[3] / 255.0 - alpha) > tolerance ||
                     std::abs(got[0] / 255.0 - 0.1 * alpha) > tolerance) &&
                    ++mismatches <= 3) {
                    // Only the first three mismatches are printed, but the condition counts each
                    // one. The first channel is expected at 0.1 times the alpha because the colour
                    // is premultiplied.
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): GPU " << got[3] / 255.0 << ", CPU "
                                  << alpha;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(covered, 100);
    }
}

TEST_F(StencilOverlayDrawTest, HiddenOrUnqualifiedDrawsNothing) {
    Placed placed(HubReference(), Stencil(StencilKind::Circle));
    placed.overlay->SetVisible(false);
    placed.overlay->Update();
    const auto target = Target(256, 192);
    Bind(*target);
    placed.overlay->Render(Context());
    for (std::uint8_t v : Read(*target)) {
        // Stops at the first byte that is not zero. With 256 x 192 pixels of four bytes, an
        // overlay that did draw could otherwise report thousands of failures.
        ASSERT_EQ(v, 0);
    }
}

}  // namespace
}  // namespace tamborelle
