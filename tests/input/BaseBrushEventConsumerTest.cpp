// The base brush consumer: forwarding to the applicator, the view that follows
// the pen, the tool's stroke count and interacting state, the engine timer.
#include "input/BaseBrushEventConsumer.h"
#include "input/PointerEventCurveFitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/InputTestSupport.h"

namespace tamborelle {
namespace {

// A canvas view whose answers come from plain fields, so a test can suspend it and then count what
// the consumer did to it. TrackPen and SetViewTransform change the same transform but keep
// separate counts, which tells following the pen from putting an earlier view back.
class View final : public StrokeCanvasViewLink {
  public:
    // The zoom is held twice: zoom_ stays fixed and answers Zoom(), while transform.zoom changes
    // with tracking and restoring.
    View(int id, float zoom) : id_(id), zoom_(zoom) { transform.zoom = zoom; }
    int ViewId() const override { return id_; }
    float Zoom() const override { return zoom_; }
    bool IsValid() const override { return valid; }
    bool IsSuspended() const override { return suspended; }
    StrokeViewTransform GetViewTransform() const override { return transform; }
    void SetViewTransform(const StrokeViewTransform& t) override {
        transform = t;
        ++sets;
    }
    bool TrackPen() override {
        ++tracks;
        // A fixed zoom that differs from the magnifier's starting 3 leaves a visible mark: 3
        // becomes 8 on tracking, and is 3 again only if the earlier transform is put back.
        transform.zoom = 8.0;
        return true;
    }
    StrokeViewTransform transform;
    bool valid = true;
    bool suspended = false;
    int tracks = 0;
    int sets = 0;

  private:
    int id_;
    float zoom_;
};

// The stroke count is a plain balance, not clamped at zero, so a missing release leaves it above 0
// and a double release takes it below.
class Tool final : public StrokeToolLink {
  public:
    void RetainStroke() override { ++strokes; }
    void ReleaseStroke() override { --strokes; }
    void SetInteracting(int s) override { interacting = s; }
    int Interacting() const override { return interacting; }
    int strokes = 0;
    int interacting = 0;
};

// Logs the calls as letters in arrival order, so one string comparison checks which calls came,
// how often and in what order. OnFrameStarted leaves no letter, so frame notices can't disturb an
// expected log.
class Applicator final : public StrokeApplicatorLink {
  public:
    // The assignment binds tighter than the comma, so the letter is appended first and the method
    // then returns true.
    bool BeginStroke(const PointerSample&, PointerEventConsumerRef&) override { return log += 'b', true; }
    bool ContinueStrokeBatchWithData(const PointerSamples& samples, const PointerSample* data) override {
        Keep(samples);
        // A null control sample is recorded as -1, a position the tests never send, so it can't
        // pass for a real one.
        newest = data ? data->Data.Position.x : -1.0;
        return log += 'D', true;
    }
    bool ContinueStrokeBatch(const PointerSamples& samples) override {
        Keep(samples);
        return log += 'B', true;
    }
    bool ContinueStrokeWithData(const PointerSample&, const PointerSample*) override {
        return log += 'd', true;
    }
    bool ContinueStroke(const PointerSample&) override { return log += 'c', true; }
    void EndStroke(const PointerSample&) override { log += 'e'; }
    void CancelStroke() override { log += 'x'; }
    void OnTick() override { log += 't'; }
    bool IsUpdateDue() override { return log += 'u', true; }
    void OnPressFiltered() override { log += 'p'; }
    void OnMoveFiltered() override { log += 'm'; }
    void OnFrameStarted() override {}
    std::string log;
    // The positions (x) of the batches, oldest first, and the newest control sample's.
    std::vector<double> batched;
    double newest = -1.0;

  private:
    // Positions pile up over successive batches, so both a lost sample and a swapped order show in
    // the final list.
    void Keep(const PointerSamples& samples) {
        for (const PointerSample& sample : samples) {
            batched.push_back(sample.Data.Position.x);
        }
    }
};

// Starts out running, so a false seen after a consumer is created can only come from a pause. It
// is a flag and not a count: two pauses and one resume would read as running.
class Timer final : public EngineTimerLink {
  public:
    void PauseEngineTimer() override { running = false; }
    void ResumeEngineTimer() override { running = true; }
    bool running = true;
};

class Viewer final : public StrokeViewerLink {
  public:
    std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const override { return main; }
    std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const override { return magnifier; }
    void EndTemporaryTool() override { ++temporaryEnded; }
    std::shared_ptr<EngineTimerLink> EngineTimer() const override { return timer; }
    std::shared_ptr<View> main;
    std::shared_ptr<View> magnifier;
    std::shared_ptr<Timer> timer = std::make_shared<Timer>();
    int temporaryEnded = 0;
};

// One consumer with all its links, drawing in the main view. The links stay reachable after the
// consumer is gone, so a test can check what its destruction did to them.
struct Stroke {
    // Member initializers run before this body, so viewer, tool and applicator already exist here.
    // The views start out null and must be set before Create is given them.
    explicit Stroke(float mainZoom, bool withApplicator = true) {
        viewer->main = std::make_shared<View>(1, mainZoom);
        viewer->magnifier = std::make_shared<View>(2, 4.0f);
        // The transform's zoom is set apart from the 4 that Zoom() reports, so a restored 3 can
        // only be the saved transform.
        viewer->magnifier->transform.zoom = 3.0;
        consumer = BaseBrushEventConsumer::Create(
            viewer, viewer->main, tool, withApplicator ? applicator : nullptr, 5, PointerDeviceKind::Pen);
        // A second owner of the consumer. Resetting consumer alone destroys it only once an end of
        // the stroke, or the test itself, has cleared next.
        next = consumer;
    }
    std::shared_ptr<Viewer> viewer = std::make_shared<Viewer>();
    std::shared_ptr<Tool> tool = std::make_shared<Tool>();
    std::shared_ptr<Applicator> applicator = std::make_shared<Applicator>();
    std::shared_ptr<BaseBrushEventConsumer> consumer;
    PointerEventConsumerRef next;
    PointerSample s;
};

// A move batch of two samples reaches the applicator as one batch holding both,
// oldest first, with or without the fitter's newest control sample.
TEST(BaseBrushEventConsumer, ATwoSampleBatchReachesTheApplicatorWhole) {
    Stroke st(1.0f);
    ASSERT_TRUE(st.consumer->OnPressed(st.s, st.next));
    auto at = [](double x) {
        PointerSample sample;
        sample.Data.Position = {x, 1.0};
        sample.Data.EventKind = PointerEventKind::ContactMove;
        return sample;
    };
    EXPECT_TRUE(st.consumer->OnMovedBatch({at(3.0), at(4.0)}, st.next));
    const PointerSample control = at(6.0);
    EXPECT_TRUE(st.consumer->OnMovedBatchWithData({at(5.0), at(6.0)}, &control, st.next));
    EXPECT_EQ(st.applicator->batched, (std::vector<double>{3.0, 4.0, 5.0, 6.0}));
    // The value comes from the control sample of the second batch; the first batch has none and
    // doesn't touch newest.
    EXPECT_EQ(st.applicator->newest, 6.0);
    EXPECT_EQ(st.applicator->log, "bBD");
}

TEST(BaseBrushEventConsumer, ForwardsTheStrokeAndEndsItAtTheRelease) {
    Stroke st(2.0f);
    EXPECT_TRUE(st.consumer->WantsIntermediatePoints());
    EXPECT_TRUE(st.consumer->IsStrokeConsumer());
    // Creating the consumer is enough to retain the tool's stroke and pause the engine timer; no
    // press has come yet.
    EXPECT_EQ(st.tool->strokes, 1);
    EXPECT_FALSE(st.viewer->timer->running);

    // Filter notices reach the applicator only after the press.
    st.consumer->OnPressFiltered(st.next);
    PointerEventCurveFitter fitter;
    st.consumer->OnMoveFiltered(st.s, fitter);
    EXPECT_EQ(st.applicator->log, "");

    EXPECT_TRUE(st.consumer->OnPressed(st.s, st.next));
    EXPECT_TRUE(st.consumer->OnMoved(st.s, st.next));
    EXPECT_TRUE(st.consumer->OnMovedWithData(st.s, &st.s, st.next));
    EXPECT_TRUE(st.consumer->OnMovedBatch({st.s}, st.next));
    EXPECT_TRUE(st.consumer->OnMovedBatchWithData({st.s}, &st.s, st.next));
    EXPECT_TRUE(st.consumer->OnMovedBatchWithData({}, &st.s, st.next));  // empty: nothing
    EXPECT_FALSE(st.consumer->OnHoverMoved(st.s, st.next));
    st.consumer->OnPressFiltered(st.next);
    st.consumer->OnMoveFiltered(st.s, fitter);
    st.consumer->OnTick();
    EXPECT_TRUE(st.consumer->IsUpdateDue());
    // Traced: b press, c move, d move with data, B batch, D batch with data, then p, m, t and u.
    // The empty batch, the hover move and the two notices before the press left no letter.
    EXPECT_EQ(st.applicator->log, "bcdBDpmtu");

    // Set to a nonzero value first, so the 0 found below proves that the release cleared it.
    st.tool->interacting = 3;
    EXPECT_TRUE(st.consumer->OnReleased(st.s, st.next));
    EXPECT_EQ(st.applicator->log.back(), 'e');
    EXPECT_EQ(st.next, nullptr);
    EXPECT_EQ(st.viewer->temporaryEnded, 1);
    EXPECT_EQ(st.tool->interacting, 0);

    // The release has already cleared next, so this drops the last reference. The tool's stroke
    // and the timer are given back on destruction, not at the release.
    st.consumer.reset();
    EXPECT_EQ(st.tool->strokes, 0);
    EXPECT_TRUE(st.viewer->timer->running);
}

TEST(BaseBrushEventConsumer, WithoutApplicatorOnlyTheEndsAreHandled) {
    Stroke st(2.0f, false);
    EXPECT_FALSE(st.consumer->OnPressed(st.s, st.next));
    EXPECT_FALSE(st.consumer->OnMoved(st.s, st.next));
    EXPECT_FALSE(st.consumer->OnMovedBatch({st.s}, st.next));
    EXPECT_FALSE(st.consumer->OnMovedBatchWithData({st.s}, &st.s, st.next));
    EXPECT_FALSE(st.consumer->IsUpdateDue());
    st.tool->interacting = 1;
    // With no applicator the release still reports itself handled and does the closing work: it
    // clears next, resets the interacting state and ends the temporary tool.
    EXPECT_TRUE(st.consumer->OnReleased(st.s, st.next));
    EXPECT_EQ(st.next, nullptr);
    EXPECT_EQ(st.tool->interacting, 0);
    EXPECT_EQ(st.viewer->temporaryEnded, 1);
}

TEST(BaseBrushEventConsumer, TheMagnifierFollowsThePenBelowZoomEightAndIsRestoredAtTheRelease) {
    const struct {
        float zoom;
        bool follows;
    } cases[] = {{2.0f, true}, {7.99f, true}, {8.0f, false}, {20.0f, false}};
    // The values 7.99 and 8.0 pin the limit: a main view at exactly 8 no longer makes the
    // magnifier follow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Stroke st(c.zoom);
        st.consumer->OnPressed(st.s, st.next);
        st.consumer->OnMoved(st.s, st.next);
        // The press and the move each track once, hence 2.
        EXPECT_EQ(st.viewer->magnifier->tracks, c.follows ? 2 : 0);
        EXPECT_EQ(st.viewer->main->tracks, 0);
        st.consumer->OnReleased(st.s, st.next);
        EXPECT_EQ(st.viewer->magnifier->transform.zoom, 3.0);
        // The zoom of 3 above holds in every case, since a magnifier that never moved still has
        // it. This count shows that the transform is written back only after tracking.
        EXPECT_EQ(st.viewer->magnifier->sets, c.follows ? 1 : 0);
    }
}

TEST(BaseBrushEventConsumer,
     EndsOtherThanTheReleaseEndTheStrokeOnceAndTheTemporaryToolWithoutRestoringTheView) {
    using End = bool (BaseBrushEventConsumer::*)(const PointerSample&, PointerEventConsumerRef&);
    // The three ends share a signature, so a member pointer runs one body for each. A fresh Stroke
    // per round keeps logs and counts from adding up.
    for (End end : {&BaseBrushEventConsumer::OnCanceled, &BaseBrushEventConsumer::OnCaptureLost,
                    &BaseBrushEventConsumer::OnExited}) {
        Stroke st(2.0f);
        st.consumer->OnPressed(st.s, st.next);
        st.consumer->OnMoved(st.s, st.next);
        // The inner parentheses are needed because a call binds tighter than .*, and the explicit
        // dereference because shared_ptr has no ->* operator.
        EXPECT_FALSE(((*st.consumer).*end)(st.s, st.next));
        EXPECT_EQ(st.applicator->log, "bcx");
        EXPECT_EQ(st.next, nullptr);
        EXPECT_EQ(st.viewer->temporaryEnded, 1);
        EXPECT_EQ(st.viewer->magnifier->sets, 0);
        // The magnifier stays where tracking left it, at 8; only the release goes back to 3.
        EXPECT_EQ(st.viewer->magnifier->transform.zoom, 8.0);
        // A later end of any kind, and the consumer's end, end nothing more.
        st.consumer->OnCanceled(st.s, st.next);
        st.consumer->OnReleased(st.s, st.next);
        st.consumer.reset();
        EXPECT_EQ(st.applicator->log, "bcx");
    }
}

// A consumer let go of in mid-stroke ends its stroke as a cancel would; one
// whose stroke was released, or never pressed, ends nothing.
TEST(BaseBrushEventConsumer, ALetGoConsumerEndsTheStrokeItLeftOpen) {
    const struct {
        bool press, release;
        // In the last case the move is forwarded without a press, which gives "c", but no stroke
        // was opened, so destruction adds no x.
        const char* log;
    } cases[] = {{true, false, "bcx"}, {true, true, "bce"}, {false, false, "c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        Stroke st(2.0f);
        if (c.press) {
            st.consumer->OnPressed(st.s, st.next);
        }
        st.consumer->OnMoved(st.s, st.next);
        if (c.release) {
            st.consumer->OnReleased(st.s, st.next);
        }
        // Without a release next still owns the consumer, so both references must go before its
        // destructor runs.
        st.next.reset();
        st.consumer.reset();
        EXPECT_EQ(st.applicator->log, c.log);
        EXPECT_EQ(st.tool->strokes, 0);
    }
}

TEST(BaseBrushEventConsumer, DrawingInTheMagnifierMovesTheMainViewButNotAnInvalidOne) {
    Stroke st(2.0f);
    // The roles are swapped: the stroke's target is the magnifier, so the main view, at zoom 2, is
    // the one to follow the pen.
    auto inMagnifier = BaseBrushEventConsumer::Create(st.viewer, st.viewer->magnifier, st.tool, st.applicator,
                                                      6, PointerDeviceKind::Pen);
    PointerEventConsumerRef next = inMagnifier;
    inMagnifier->OnPressed(st.s, next);
    EXPECT_EQ(st.viewer->main->tracks, 1);

    st.viewer->main->suspended = true;
    auto suspendedTarget = BaseBrushEventConsumer::Create(st.viewer, st.viewer->magnifier, st.tool,
                                                          st.applicator, 7, PointerDeviceKind::Pen);
    suspendedTarget->OnPressed(st.s, next);
    // Still the 1 from the first consumer's press: a suspended main view isn't tracked.
    EXPECT_EQ(st.viewer->main->tracks, 1);
}

}  // namespace
}  // namespace tamborelle
