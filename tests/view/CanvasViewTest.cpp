// The canvas view's operations over a real page: fit, fill and centre, the
// pivoted zoom and rotation, TrackPen, the rotation pivot, colour sampling, the
// posted entry points and the hand-over of view states to the render thread.
#include "view/CanvasView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "view/CanvasViewFixture.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Counts the calls a canvas view makes of its overlays.
class RecordingOverlay final : public ViewOverlay {
  public:
    using ViewOverlay::ViewOverlay;
    void CreateDeviceResources() override { ++created; }
    void ReleaseDeviceResources() override { ++released; }
    void Update() override { ++updates; }
    // Answers from a plain field that a test sets between frames, so the overlay's wish for
    // another frame can be switched on without any real animation. IsInteracting works the same
    // way.
    bool NeedsRedraw() const override { return wantsFrame; }
    void Render(GPUContext&) override { ++renders; }
    bool IsInteracting() const override { return interacting; }

    int created = 0, released = 0, updates = 0, renders = 0;
    bool wantsFrame = false;
    bool interacting = false;
};

class CanvasViewTest : public test::CanvasViewGLTest {
  protected:
    // Maps the middle of the page through the transform in force at the moment of the call. The
    // result is in view coordinates, so it has to be read again after each zoom, pan or rotation.
    DoublePoint PageCentre() const {
        const ViewExtent page = view_->Transform().PageSize();
        return view_->Transform().PageToView().TransformPoint({page.width / 2.0, page.height / 2.0});
    }
};

// The zoom follows from the two side ratios: fitting takes the smaller, filling the larger. A 160
// x 60 page gives 320/160 = 2 and 240/60 = 4, hence 2 and 4; a 640 x 120 page gives 0.5 and 2.
// Center ignores the ratios and goes to zoom 1.
TEST_F(CanvasViewTest, FitFillAndCentreZoomThePageAndCentreIt) {
    struct Case {
        int width, height;
        void (CanvasView::*operation)();
        float zoom;
    };
    // The output is 320 x 240 pixels.
    const Case cases[] = {
        {160, 60, &CanvasView::FitToScreen, 2.0f},  // smaller pages are enlarged
        {160, 60, &CanvasView::FillScreen, 4.0f},  {640, 120, &CanvasView::FitToScreen, 0.5f},
        {640, 120, &CanvasView::FillScreen, 2.0f}, {640, 120, &CanvasView::Center, 1.0f},
    };
    for (const Case& k : cases) {
        MakePage(k.width, k.height, false);
        MakeView();
        // A turn about an off-centre point leaves the page both rotated and displaced, so the
        // checks below fail if an operation resets only one of the two.
        view_->RotateToAroundPoint(30.0f, {100.0, 100.0});
        // Read after the rotation, so that only a stop caused by the operation itself is counted.
        const int stops = viewer_->navigatorStops;
        (view_.get()->*k.operation)();
        EXPECT_FLOAT_EQ(view_->Transform().Zoom(), k.zoom) << k.width << "x" << k.height;
        EXPECT_EQ(viewer_->navigatorStops, stops + 1);  // the navigator's animation stops first
        EXPECT_EQ(view_->Transform().Rotation(), 0.0f);
        const DoublePoint c = PageCentre();
        EXPECT_NEAR(c.x, kOutputWidth / 2.0, 1e-3);
        EXPECT_NEAR(c.y, kOutputHeight / 2.0, 1e-3);
    }
}

// Each guard is tried alone: first journals that are not ready, then no journal loaded, then an
// output of no size. The earlier flag is put back before the next one is tried, otherwise it would
// hide the guard under test.
TEST_F(CanvasViewTest, FitDoesNothingUntilTheJournalsAreReadyOrWithoutAnOutputSize) {
    MakePage(160, 60, false);
    MakeView();
    const float zoom = view_->Transform().Zoom();
    viewer_->journalsNotReady = true;
    view_->FitToScreen();
    EXPECT_EQ(view_->Transform().Zoom(), zoom);
    // The refusal comes before any side effect: the navigator's animation is not even stopped.
    EXPECT_EQ(viewer_->navigatorStops, 0);
    viewer_->journalsNotReady = false;
    viewer_->anyJournalLoaded = false;
    view_->FillScreen();
    EXPECT_EQ(view_->Transform().Zoom(), zoom);
    // An output without size gives no ratio: the zoom is left alone, never 0 or not a number.
    viewer_->anyJournalLoaded = true;
    // With a 0 x 0 output both side ratios are 0, and using one as the zoom would collapse the
    // page to nothing.
    Hub().Display().SetOutputSize({0.0f, 0.0f});
    view_->FitToScreen();
    EXPECT_EQ(view_->Transform().Zoom(), zoom);
    view_->FillScreen();
    EXPECT_EQ(view_->Transform().Zoom(), zoom);
}

// The page point under the pivot is found with ViewToPage before and after the change. It may move
// by no more than 0.001 page units, whichever of zoom or rotation changed.
TEST_F(CanvasViewTest, PivotedZoomAndRotationKeepThePagePointUnderThePivot) {
    MakePage(256, 192, false);
    MakeView();
    struct Case {
        bool rotate;
        float value;
        DoublePoint pivot;
    };
    const Case cases[] = {
        {false, 2.0f, {100.0, 80.0}},   {false, 0.5f, {250.0, 30.0}},  {true, 45.0f, {160.0, 120.0}},
        {true, 300.0f, {150.0, 110.0}}, {false, 3.0f, {120.0, 100.0}},
    };
    for (const Case& k : cases) {
        // Puts every case back to zoom 1 without rotation. It runs before the counters are read,
        // so its own notice and publication are not counted.
        view_->Center();
        const DoublePoint before = view_->Transform().ViewToPage().TransformPoint(k.pivot);
        const std::size_t notices = viewer_->changedViews.size();
        const std::int32_t published = view_->RenderStatePublishCount();
        if (k.rotate) {
            view_->RotateToAroundPoint(k.value, k.pivot);
            EXPECT_FLOAT_EQ(view_->Transform().Rotation(), k.value);
        } else {
            view_->ZoomToAroundPoint(k.value, k.pivot);
            EXPECT_FLOAT_EQ(view_->Transform().Zoom(), k.value);
        }
        const DoublePoint after = view_->Transform().ViewToPage().TransformPoint(k.pivot);
        EXPECT_NEAR(after.x, before.x, 1e-3) << k.value;
        EXPECT_NEAR(after.y, before.y, 1e-3) << k.value;
        // The new zoom or angle and the shift that holds the pivot must arrive as one change. Two
        // notices or two publications would mean that an intermediate placement, with the page off
        // its pivot, had been visible to others.
        EXPECT_EQ(viewer_->changedViews.size(), notices + 1);
        EXPECT_EQ(view_->RenderStatePublishCount(), published + 1);
    }
    // ZoomByAroundPoint multiplies where ZoomToAroundPoint sets: the last case leaves zoom 3, so a
    // factor of 1.5 must give 4.5.
    const float zoom = view_->Transform().Zoom();
    view_->ZoomByAroundPoint(1.5f, {100.0, 100.0});
    EXPECT_FLOAT_EQ(view_->Transform().Zoom(), zoom * 1.5f);
}

// The pen position is rounded to whole page units and kept 10 units inside the page edges before
// it is centred. On the 1000 x 1000 page, (3, 5000) becomes (10, 990), (500.4, 499.6) becomes
// (500, 500), and (-20, 20) becomes (10, 20).
TEST_F(CanvasViewTest, TrackPenCentresThePenInsideThePageAtZoomEight) {
    MakePage(1000, 1000, false);
    MakeView();
    struct Case {
        DoublePoint pen;
        DoublePoint centred;
    };
    const Case cases[] = {
        {{3.0, 5000.0}, {10.0, 990.0}},
        {{500.4, 499.6}, {500.0, 500.0}},
        {{-20.0, 20.0}, {10.0, 20.0}},
    };
    for (const Case& k : cases) {
        // Tracking must also undo a rotation, so each case starts from a turned page.
        view_->RotateToAroundPoint(20.0f, {50.0, 50.0});
        viewer_->penPage = k.pen;
        ASSERT_TRUE(view_->TrackPen());
        EXPECT_EQ(view_->Transform().Zoom(), 8.0f);
        EXPECT_EQ(view_->Transform().Rotation(), 0.0f);
        const DoublePoint at = view_->Transform().PageToView().TransformPoint(k.centred);
        // At zoom 8 the tolerance is fine enough to show the rounding: centring on 500.4 instead
        // of 500 would be off by 3.2 view pixels.
        EXPECT_NEAR(at.x, kOutputWidth / 2.0, 1e-3) << k.pen.x << "," << k.pen.y;
        EXPECT_NEAR(at.y, kOutputHeight / 2.0, 1e-3) << k.pen.x << "," << k.pen.y;
    }
    view_->SetTouchGestureActive(true);
    EXPECT_FALSE(view_->TrackPen());
    // The gesture is ended before the view is hidden, so the second refusal can only come from the
    // visibility.
    view_->SetTouchGestureActive(false);
    view_->SetVisible(false);
    EXPECT_FALSE(view_->TrackPen());
}

// The first choice is the page centre. Once that has left the screen the view centre takes its
// place, provided it lies on the page, so that a rotation always turns about something the user
// can see.
TEST_F(CanvasViewTest, TheRotationPivotIsThePageCentreOrAPointOfThePageInView) {
    MakePage(1000, 1000, false);
    MakeView();
    // Fully visible: the page centre.
    view_->ZoomToAroundPoint(0.125f, {160.0, 120.0});
    // At zoom 0.125 the 1000-unit page measures 125 pixels a side, well within the 320 x 240
    // output.
    EXPECT_EQ(view_->RotationPivot(), PageCentre());
    // Zoomed in about a point near a corner: the page centre is off-screen, the view centre on the page.
    view_->ZoomToAroundPoint(8.0f, view_->PageToView({50.0, 50.0}));
    // Checks the setup itself: were the page centre still in view, the next expectation would be
    // testing the wrong branch.
    ASSERT_FALSE((DoubleRect{0, 0, kOutputWidth, kOutputHeight}.Contains(PageCentre())));
    EXPECT_EQ(view_->RotationPivot(), (DoublePoint{kOutputWidth / 2.0, kOutputHeight / 2.0}));
}

TEST_F(CanvasViewTest, SamplingTheSamePointTwiceSamplesThePageOnce) {
    MakePage(256, 192, true);
    MakeView();
    DrawFrame();
    // A start value that cannot equal the sampled point, so that the first call really reads the
    // page. SampleColorAt stores the point here for the next call to compare with.
    DoublePoint last{-1.0, -1.0};
    TRGBColor colour(0.0f, 0.0f, 0.0f);
    std::int32_t viewId = -1;
    const DoublePoint at = view_->PageToView({200.5, 100.5});
    ASSERT_TRUE(view_->SampleColorAt(at, last, colour, viewId));
    EXPECT_EQ(viewId, 0);
    // The sampled point lies in page column 200, whose red is expected to be 200/255. The
    // tolerance of two 8-bit steps leaves room for rounding on the way.
    EXPECT_NEAR(colour.red, 200.0f / 255.0f, 2.0f / 255.0f);
    EXPECT_NEAR(colour.blue, 128.0f / 255.0f, 2.0f / 255.0f);
    // A marker colour that differs from the page's. The second call returns true for the same
    // point but leaves the colour alone, so finding 0.9 and not about 0.78 shows that no new
    // sample was taken. Callers must therefore keep the earlier colour.
    TRGBColor kept(0.9f, 0.9f, 0.9f);
    ASSERT_TRUE(view_->SampleColorAt(at, last, kept, viewId));
    EXPECT_EQ(kept.red, 0.9f);
    // Outside the view: false, the colour untouched.
    EXPECT_FALSE(view_->SampleColorAt({kOutputWidth, 10.0}, last, kept, viewId));
    // An x of kOutputWidth, 320, is already outside, because the right edge does not belong to the
    // view.
    EXPECT_EQ(kept.red, 0.9f);
}

TEST_F(CanvasViewTest, AZoomPostedFromAWorkerRunsLaterOnTheInterfaceThreadAboutTheViewCentre) {
    MakePage(256, 192, false);
    MakeView();
    const DoublePoint centre{kOutputWidth / 2.0, kOutputHeight / 2.0};
    const DoublePoint before = view_->Transform().ViewToPage().TransformPoint(centre);
    // The lambda takes its own shared reference to the view, so the worker does not touch the
    // fixture's member. It must be joined before the thread object is assigned again below, since
    // assigning to a joinable thread ends the program.
    std::thread worker([view = view_] { view->PostUserZoom(2.0f); });
    worker.join();
    // The worker has finished by now, yet the zoom has not changed: posting only queues the work,
    // and RunPosted carries it out on this thread.
    EXPECT_NE(view_->Transform().Zoom(), 2.0f);
    EXPECT_EQ(viewer_->RunPosted(), 1u);
    EXPECT_EQ(view_->Transform().Zoom(), 2.0f);
    const DoublePoint after = view_->Transform().ViewToPage().TransformPoint(centre);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);

    // The posted work holds the view: dropping every other reference keeps it
    // alive until the work has run.
    worker = std::thread([view = view_] { view->PostUserZoom(3.0f); });
    worker.join();
    // Watches the view without keeping it alive. The worker was joined first because its lambda
    // held a reference too; after the reset only the queued work is left as owner.
    std::weak_ptr<CanvasView> weak = view_;
    view_.reset();
    ASSERT_FALSE(weak.expired());
    // The fixture no longer has a view to ask for its zoom, so the viewer's change notice serves
    // as the proof that the work ran.
    const std::size_t notices = viewer_->changedViews.size();
    EXPECT_EQ(viewer_->RunPosted(), 1u);
    EXPECT_EQ(viewer_->changedViews.size(), notices + 1);
    // Running the work also lets go of its reference, so the queue does not keep a closed view
    // alive.
    EXPECT_TRUE(weak.expired());
}

TEST_F(CanvasViewTest, AFailureInPostedWorkIsSwallowed) {
    MakePage(256, 192, false);
    MakeView();
    std::thread worker([view = view_] { view->PostUserZoom(2.0f); });
    worker.join();
    // Set after the worker has been joined, so the exception arises when the work is run and not
    // while it is posted. Without a handler around the work it would reach whoever runs the queue.
    viewer_->throwOnMakeReady = true;
    EXPECT_NO_THROW(viewer_->RunPosted());
}

TEST_F(CanvasViewTest, TheRenderThreadDrawsTheNewestPublishedState) {
    MakePage(256, 192, true);
    MakeView();
    DrawFrame();
    // Three changes are published with no frame in between. The next frame takes only the newest
    // state, which carries the last zoom, 0.5, together with the rotation of 10; the zoom of 2 is
    // skipped.
    view_->ZoomToAroundPoint(2.0f, {10.0, 10.0});
    view_->ZoomToAroundPoint(0.5f, {100.0, 100.0});
    view_->RotateToAroundPoint(10.0f, {100.0, 100.0});
    DrawFrame({}, false, false);
    EXPECT_EQ(view_->LastCompositeRequest().zoom, 0.5f);
    EXPECT_EQ(view_->LastCompositeRequest().rotation, 10.0f);
    // Drawing a state clears the due mark, and the pan below sets it again until the following
    // frame.
    EXPECT_FALSE(view_->RenderStateDue());
    view_->PanBy({5.0, 0.0});
    EXPECT_TRUE(view_->RenderStateDue());
    DrawFrame({}, false, false);
    EXPECT_FALSE(view_->RenderStateDue());
}

// If the hidden view left its state due, the render thread would be asked for a frame again and
// again with nothing to show for it.
TEST_F(CanvasViewTest, AHiddenViewDrawsNothingAndCountsItsStateAsDrawn) {
    MakePage(256, 192, true);
    MakeView();
    view_->SetVisible(false);
    ASSERT_TRUE(view_->RenderStateDue());
    const std::vector<std::uint8_t> pixels = DrawFrame({}, false, false);
    EXPECT_FALSE(lastDrawResult_);
    EXPECT_FALSE(view_->RenderStateDue());
    const auto p = PixelAt(pixels, kOutputWidth / 2, kOutputHeight / 2);
    // The channels cannot be negative, so a sum of 0 means that all three are 0 and the pixel is
    // black.
    EXPECT_EQ(p.r + p.g + p.b, 0);
}

TEST_F(CanvasViewTest, OverlaysFollowTheViewAndAreDrawnWhileVisible) {
    MakePage(256, 192, true);
    MakeView();
    // Only one overlay is made visible; the other keeps the state it was created in, which is not
    // drawn.
    auto shown = std::make_shared<RecordingOverlay>(HubReference());
    auto hidden = std::make_shared<RecordingOverlay>(HubReference());
    shown->SetVisible(true);
    view_->AddOverlay(shown);
    view_->AddOverlay(hidden);
    // AddOverlay hands over the current transform at once. Otherwise an overlay added between two
    // view changes would be drawn with a wrong placement until the next one.
    EXPECT_EQ(shown->PageToDevice(), view_->Transform().PageToDevice());

    view_->ZoomToAroundPoint(2.0f, {100.0, 100.0});
    EXPECT_EQ(shown->PageToDevice(), view_->Transform().PageToDevice());
    view_->SetMirrored(true);
    // Hidden overlays are kept up to date as well, so that they are right as soon as they are
    // shown.
    EXPECT_TRUE(hidden->Mirrored());

    DrawFrame();
    EXPECT_GE(shown->renders, 1);
    EXPECT_EQ(hidden->renders, 0);
    // An overlay that wants another frame keeps the view drawing.
    shown->wantsFrame = true;
    DrawFrame({}, false, false);
    EXPECT_TRUE(lastDrawResult_);

    view_->UpdateFrame();
    EXPECT_EQ(shown->updates, 1);
    EXPECT_FALSE(view_->AnyOverlayInteracting());
    // Interaction is asked of hidden overlays too, unlike drawing.
    hidden->interacting = true;
    EXPECT_TRUE(view_->AnyOverlayInteracting());
    {
        // Releasing and creating device resources happens with the GPU mutex held. The inner scope
        // gives it back before the view is used further.
        std::lock_guard gpu(Hub().Device().GPUMutex());
        view_->ReleaseDeviceResources();
        view_->CreateDeviceResources(true);
    }
    EXPECT_EQ(shown->released, 1);
    EXPECT_EQ(shown->created, 1);
    view_->RemoveOverlay(shown);
    // Starts the count afresh, so that any render after the removal shows up as more than 0.
    shown->renders = 0;
    view_->SetViewRect({0.0, 0.0, static_cast<double>(kOutputWidth), static_cast<double>(kOutputHeight)});
    DrawFrame();
    EXPECT_EQ(shown->renders, 0);
}

// The interface thread switches the view's journal and page while the render
// thread draws it (the draw reads both under the view's mutex); once the page
// is back, the next frame draws its composite.
TEST_F(CanvasViewTest, TheJournalAndPageSwitchWhileTheRenderThreadDraws) {
    MakePage(256, 192, true);
    MakeView();
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    // Draws until told to stop, but at least 20 frames. Even if the switching loop is over before
    // this thread gets going, the draw has run often enough, and the count checked after the join
    // is certain.
    std::thread render([&] {
        while (!stop.load() || frames.load() < 20) {
            DrawOnce();
            ++frames;
        }
    });
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            // A draw may meet a view without journal or page at any moment and has to cope with
            // it. Both are switched in one call, so that a frame does not pair the one with the
            // other's predecessor.
            view_->SetJournalAndPage(nullptr, nullptr);
        } else {
            view_->SetJournalAndPage(journal_, page_);
        }
    }
    stop = true;
    render.join();
    EXPECT_GE(frames.load(), 20);
    // Done after the join, so the last frame is drawn with nothing else running and its result
    // does not depend on timing.
    view_->SetJournalAndPage(journal_, page_);
    EXPECT_EQ(view_->CurrentPage(), page_);
    DrawFrame();
    EXPECT_TRUE(view_->LastCompositeDrawn());
}

}  // namespace
}  // namespace tamborelle
