// The smoothing brush consumer around its chain (touch press held back, a
// press into a running chain refused, the release, a view change from inside
// an event) and the area erasing consumer's decision between a stroke and an
// area erase.
#include "input/AreaErasingBrushEventConsumer.h"
#include "input/PointerEventCurveFitter.h"
#include "input/SmoothingBrushEventConsumer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "input/SmoothingFakes.h"

namespace tamborelle {
namespace {

using test::FakeSmoothingViewer;
using test::RecordingFilter;
using StrokeTool = test::FakeStrokeTool;

// Writes one letter per call, so that a test can check the order of a stroke from the log: b
// begins, D and B are batches with and without data, d and c are single samples, and e ends. Each
// return uses the comma operator to append its letter and then report success.
class SampleCountingApplicator final : public StrokeApplicatorLink {
  public:
    bool BeginStroke(const PointerSample&, PointerEventConsumerRef&) override { return log += 'b', true; }
    // The sample count grows in the two batch calls alone; single samples leave a letter but are
    // not counted.
    bool ContinueStrokeBatchWithData(const PointerSamples& s, const PointerSample*) override {
        samples += s.size();
        return log += 'D', true;
    }
    bool ContinueStrokeBatch(const PointerSamples& s) override {
        samples += s.size();
        return log += 'B', true;
    }
    bool ContinueStrokeWithData(const PointerSample&, const PointerSample*) override {
        return log += 'd', true;
    }
    bool ContinueStroke(const PointerSample&) override { return log += 'c', true; }
    void EndStroke(const PointerSample&) override { log += 'e'; }
    bool IsUpdateDue() override { return false; }
    void OnPressFiltered() override {}
    void OnMoveFiltered() override {}
    // A cancelled stroke leaves no letter, so a log ending in e proves that the stroke went
    // through EndStroke.
    void CancelStroke() override {}
    void OnTick() override {}
    void OnFrameStarted() override {}
    std::string log;
    std::size_t samples = 0;
};

// Logs S for the start, R for a redraw and C for the commit. Points are counted apart from the
// log, so tests can compare it exactly, with "S" for a press that erased nothing or "RC" at the
// end of an erase.
class Eraser final : public AreaEraserLink {
  public:
    void Start(const DoublePoint&) override { log += 'S'; }
    void AddPoint(const PointerSample&) override { ++points; }
    void RedrawErasedArea() override { log += 'R'; }
    void Commit() override { log += 'C'; }
    std::string log;
    int points = 0;
};

// A viewer whose chrome hiding can run a hook, as a view that follows the
// pen does from inside an event.
class HookViewer final : public FakeSmoothingViewer {
  public:
    void HideUIForStroke(const DoublePoint& p) override {
        FakeSmoothingViewer::HideUIForStroke(p);
        if (onHide) {
            onHide();
        }
    }
    // Empty unless a test sets it, and tested before the call. A hook that captures locals by
    // reference has to be cleared before those locals go away.
    std::function<void()> onHide;
};

// Builds a sample that agrees with its kind: a release has pressure 0 and no contact, and other
// kinds have 0.5 and contact. The pointer id is 3, the same id the fixtures give the consumers.
// Tilt is set to 0 because a default payload starts at 1.
PointerSample Pen(PointerEventKind kind, double x, double y, std::uint64_t t,
                  PointerDeviceKind device = PointerDeviceKind::Pen) {
    PointerSample s;
    s.Data.EventKind = kind;
    s.Data.Position = {x, y};
    s.Data.Timestamp = t;
    s.Data.Pressure = kind == PointerEventKind::Released ? 0.0f : 0.5f;
    s.Data.IsInContact = kind != PointerEventKind::Released;
    s.Data.Capabilities = CapPressure;
    s.Data.DeviceKind = device;
    s.Data.TiltX = s.Data.TiltY = 0.0f;
    s.Data.PointerId = 3;
    return s;
}

struct Fixture {
    std::shared_ptr<HookViewer> viewer = std::make_shared<HookViewer>();
    std::shared_ptr<StrokeTool> tool = std::make_shared<StrokeTool>();
    std::shared_ptr<SampleCountingApplicator> applicator = std::make_shared<SampleCountingApplicator>();

    // Takes over the chain, so a test that wants to look into it afterwards has to keep its own
    // reference. Viewer, tool and applicator stay shared with the fixture and can be read after
    // the stroke.
    std::shared_ptr<SmoothingBrushEventConsumer> Make(std::shared_ptr<PointerEventFilterProcessor> chain,
                                                      PointerDeviceKind kind = PointerDeviceKind::Pen) {
        return SmoothingBrushEventConsumer::Create(viewer, viewer->main, tool, applicator, std::move(chain),
                                                   3, kind, 1);
    }
};

// The binding is the thread through the test: the press puts the consumer into it and the release
// empties it. Seven events over 50 units yield more than 30 painted samples, so the fitter must
// have filled in the curve between the events. The tool starts at -1 in the fake, so the final 0
// shows that its state was really set.
TEST(SmoothingBrushEventConsumer, StrokeThroughTheFitterIsPaintedAndUnbindsAtTheRelease) {
    Fixture f;
    auto fitter = std::make_shared<PointerEventCurveFitter>();
    auto consumer = f.Make(fitter);
    PointerEventConsumerRef next;
    ASSERT_TRUE(consumer->OnPressed(Pen(PointerEventKind::Pressed, 10, 10, 0), next));
    EXPECT_EQ(next, consumer);
    for (int i = 1; i < 6; ++i) {
        EXPECT_TRUE(consumer->OnMoved(Pen(PointerEventKind::ContactMove, 10 + 8.0 * i, 10, 4000u * i), next));
    }
    EXPECT_TRUE(consumer->OnReleased(Pen(PointerEventKind::Released, 60, 10, 24000), next));
    EXPECT_FALSE(next);
    EXPECT_FALSE(consumer->HasChain());
    ASSERT_FALSE(f.applicator->log.empty());
    EXPECT_EQ(f.applicator->log.front(), 'b');
    EXPECT_EQ(f.applicator->log.back(), 'e');
    EXPECT_GT(f.applicator->samples, 30u);  // about one sample per page pixel
    EXPECT_EQ(f.tool->interacting, 0);
    EXPECT_NE(f.viewer->log.find('r'), std::string::npos);
}

// The chain stays empty after the press and gets two samples at the first move: the held press,
// then the move. The press takes over the move's speed 0.75 and average 0.5 but keeps its own
// position 0, so the stroke still begins where the finger came down.
TEST(SmoothingBrushEventConsumer, TouchPressWaitsForTheFirstMoveAndTakesItsSpeed) {
    Fixture f;
    auto chain = std::make_shared<RecordingFilter>();
    auto consumer = f.Make(chain, PointerDeviceKind::TouchScreen);
    PointerEventConsumerRef next;
    ASSERT_TRUE(
        consumer->OnPressed(Pen(PointerEventKind::Pressed, 0, 0, 0, PointerDeviceKind::TouchScreen), next));
    EXPECT_TRUE(chain->samples.empty());
    EXPECT_TRUE(consumer->IsPressHeld());
    PointerSample move = Pen(PointerEventKind::ContactMove, 5, 0, 8000, PointerDeviceKind::TouchScreen);
    move.Data.Speed = 0.75f;
    move.Data.AverageSpeed = 0.5f;
    consumer->OnMoved(move, next);
    ASSERT_EQ(chain->samples.size(), 2u);
    EXPECT_EQ(chain->samples[0].Data.EventKind, PointerEventKind::Pressed);
    EXPECT_FLOAT_EQ(chain->samples[0].Data.Speed, 0.75f);
    EXPECT_FLOAT_EQ(chain->samples[0].Data.AverageSpeed, 0.5f);
    EXPECT_DOUBLE_EQ(chain->samples[0].Data.Position.x, 0.0);
    EXPECT_FALSE(consumer->IsPressHeld());
}

TEST(SmoothingBrushEventConsumer, PressIntoARunningChainFinishesItAndIsRefused) {
    Fixture f;
    auto chain = std::make_shared<RecordingFilter>();
    PointerEventConsumerRef sink, slot;
    // Feeding the chain directly, before a consumer owns it, makes it count as started. The
    // recording filter does that for every kind except a release.
    chain->ProcessSample(Pen(PointerEventKind::ContactMove, 0, 0, 0), sink, slot, {}, nullptr, 0.0f);
    ASSERT_TRUE(chain->HasStarted());
    auto consumer = f.Make(chain);
    // The binding is filled beforehand so that the check below shows the refused press emptying
    // it, not just leaving it empty.
    PointerEventConsumerRef next = consumer;
    EXPECT_FALSE(consumer->OnPressed(Pen(PointerEventKind::Pressed, 1, 1, 0), next));
    EXPECT_FALSE(next);
    EXPECT_EQ(chain->finishes, 1);
    EXPECT_FALSE(consumer->HasChain());
}

// The hook runs inside OnMoved, before the move has reached the chain. The expected order is
// therefore the press, the press position again as a move under the new view, then the move
// itself. Exactly three samples also show that the change reported for another view's id added
// nothing.
TEST(SmoothingBrushEventConsumer, ViewChangeFromInsideAnEventReFeedsTheLastSample) {
    Fixture f;
    auto chain = std::make_shared<RecordingFilter>();
    auto consumer = f.Make(chain);
    PointerEventConsumerRef next;
    ASSERT_TRUE(consumer->OnPressed(Pen(PointerEventKind::Pressed, 2, 3, 0), next));
    // The view pans while the move is being handled, on the same thread.
    std::weak_ptr<SmoothingBrushEventConsumer> weak = consumer;
    int otherViews = 0;
    f.viewer->onHide = [&] {
        auto c = weak.lock();
        c->OnViewChanged(f.viewer->main->id + 1);  // not this stroke's view
        ++otherViews;
        // The transform is changed before the consumer is told, because the consumer is expected
        // to feed its last sample again under the view as it then is.
        f.viewer->main->transform.viewToPage.dx = 40.0;
        c->OnViewChanged(f.viewer->main->id);
    };
    EXPECT_TRUE(consumer->OnMoved(Pen(PointerEventKind::ContactMove, 9, 3, 4000), next));
    // The hook refers to locals of this test, while the viewer that stores it is shared; clearing
    // it here ends that link before more calls are made.
    f.viewer->onHide = nullptr;
    EXPECT_EQ(otherViews, 1);
    ASSERT_EQ(chain->samples.size(), 3u);
    EXPECT_EQ(chain->samples[1].Data.EventKind, PointerEventKind::ContactMove);  // the press again, as a move
    EXPECT_DOUBLE_EQ(chain->samples[1].Data.Position.x, 2.0);
    EXPECT_DOUBLE_EQ(chain->samples[2].Data.Position.x, 9.0);
}

// A contact that ends without a release (cancel, capture loss, the pointer
// leaving) ends a smoothed stroke with what it painted: the fitter's held-back
// tail is flushed to the applicator, the stroke ends once, the tool and the
// interface are given back, and a second ending does nothing more.
TEST(SmoothingBrushEventConsumer, AnAbortedSmoothedStrokeKeepsItsPaintAndEndsOnce) {
    using Abort = bool (SmoothingBrushEventConsumer::*)(const PointerSample&, PointerEventConsumerRef&);
    // The three endings have the same signature, so one table of member pointers runs the same
    // checks on each of them with a new fixture.
    const std::vector<std::pair<const char*, Abort>> aborts = {
        {"cancel", &SmoothingBrushEventConsumer::OnCanceled},
        {"capture lost", &SmoothingBrushEventConsumer::OnCaptureLost},
        {"exit", &SmoothingBrushEventConsumer::OnExited},
    };
    for (const auto& [name, abort] : aborts) {
        SCOPED_TRACE(name);
        Fixture f;
        auto consumer = f.Make(std::make_shared<PointerEventCurveFitter>());
        PointerEventConsumerRef next;
        ASSERT_TRUE(consumer->OnPressed(Pen(PointerEventKind::Pressed, 10, 10, 0), next));
        for (int i = 1; i < 6; ++i) {
            ASSERT_TRUE(
                consumer->OnMoved(Pen(PointerEventKind::ContactMove, 10 + 8.0 * i, 10, 4000u * i), next));
        }
        ASSERT_NE(f.tool->interacting, 0);
        // Taken just before the abort, so that the later comparison measures what the abort itself
        // flushed and not what the moves had painted.
        const std::size_t painted = f.applicator->samples;
        ASSERT_EQ(f.applicator->log.find('e'), std::string::npos);

        EXPECT_FALSE(((*consumer).*abort)(Pen(PointerEventKind::ContactMove, 50, 10, 20000), next));
        EXPECT_FALSE(next);
        EXPECT_FALSE(consumer->HasChain());
        EXPECT_GT(f.applicator->samples, painted);  // the tail the fitter held back
        EXPECT_EQ(std::count(f.applicator->log.begin(), f.applicator->log.end(), 'e'), 1);
        EXPECT_EQ(f.applicator->log.back(), 'e');
        EXPECT_EQ(f.tool->interacting, 0);
        EXPECT_NE(f.viewer->log.find('r'), std::string::npos);

        const std::string log = f.applicator->log;
        const std::size_t samples = f.applicator->samples;
        // The binding is filled again because the first ending emptied it. The second ending must
        // clear it as well, yet leave log and sample count exactly as they were.
        next = consumer;
        EXPECT_FALSE(((*consumer).*abort)(Pen(PointerEventKind::ContactMove, 50, 10, 24000), next));
        EXPECT_FALSE(next);
        EXPECT_EQ(f.applicator->log, log);
        EXPECT_EQ(f.applicator->samples, samples);
    }
}

// A move batch of two samples reaches the chain whole and in order, the first
// with the view halfway from the last one to the current one, the second with
// the current view; a batch of one takes the current view.
TEST(SmoothingBrushEventConsumer, ATwoSampleBatchFeedsBothSamplesBlendingTheViewThatMoved) {
    Fixture f;
    auto chain = std::make_shared<RecordingFilter>();
    auto consumer = f.Make(chain);
    PointerEventConsumerRef next;
    // The press is taken under an offset of 10 and the batch under 30, so both batch samples carry
    // the same pair of views, from 10 to 30. What differs is the blend: sample 1 of 2 gives 0.5
    // and sample 2 of 2 gives 1.0.
    f.viewer->main->transform.viewToPage.dx = 10.0;
    ASSERT_TRUE(consumer->OnPressed(Pen(PointerEventKind::Pressed, 2, 3, 0), next));
    f.viewer->main->transform.viewToPage.dx = 30.0;  // the view moved since
    EXPECT_TRUE(consumer->OnMovedBatch(
        {Pen(PointerEventKind::ContactMove, 5, 3, 4000), Pen(PointerEventKind::ContactMove, 9, 4, 8000)},
        next));
    ASSERT_EQ(chain->samples.size(), 3u);
    EXPECT_DOUBLE_EQ(chain->samples[1].Data.Position.x, 5.0);
    EXPECT_DOUBLE_EQ(chain->samples[2].Data.Position.x, 9.0);
    EXPECT_DOUBLE_EQ(chain->samples[2].Data.Position.y, 4.0);
    // Starts at 1 because entry 0 belongs to the press, which came before the view moved.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(chain->contexts[i].previousViewToPage.dx, 10.0);
        EXPECT_DOUBLE_EQ(chain->contexts[i].currentViewToPage.dx, 30.0);
    }
    EXPECT_FLOAT_EQ(chain->blends[1], 0.5f);
    EXPECT_FLOAT_EQ(chain->blends[2], 1.0f);

    // The next batch starts from the view the last one ended with.
    EXPECT_TRUE(consumer->OnMovedBatch({Pen(PointerEventKind::ContactMove, 12, 4, 12000)}, next));
    ASSERT_EQ(chain->samples.size(), 4u);
    EXPECT_DOUBLE_EQ(chain->contexts[3].previousViewToPage.dx, 30.0);
    EXPECT_FLOAT_EQ(chain->blends[3], 1.0f);
}

// ---------------------------------------------------------------------------

struct AreaFixture : Fixture {
    std::shared_ptr<RecordingFilter> chain = std::make_shared<RecordingFilter>();
    std::shared_ptr<Eraser> eraser = std::make_shared<Eraser>();
    std::shared_ptr<AreaErasingBrushEventConsumer> area;
    PointerEventConsumerRef next;

    // Each area test starts with a pen already down at (100, 100) while the viewer's clock is 0.
    // The checks are EXPECT and not ASSERT because a fatal assertion returns from its function,
    // which a constructor doesn't allow.
    AreaFixture() {
        area = AreaErasingBrushEventConsumer::Create(viewer, viewer->main, tool, Make(chain), {0, 0}, 3,
                                                     PointerDeviceKind::Pen, eraser);
        EXPECT_TRUE(area->OnPressed(Pen(PointerEventKind::Pressed, 100, 100, 0), next));
        EXPECT_EQ(next, area);
    }
};

// Time comes from the viewer's clock, not from the samples, so a test moves it by hand before each
// tick. At 0.3 s nothing happens and at 0.6 s the area mode begins. A further tick must not ask
// for a second frame. Releasing close to the press then ends the area mode without erasing, and
// the chain never saw the press.
TEST(AreaErasingBrushEventConsumer, HeldStillTheTickShowsTheOutlineThroughTheRenderLoop) {
    AreaFixture f;
    f.viewer->now = 0.3;
    f.area->OnTick();
    EXPECT_FALSE(f.area->IsAreaMode());
    EXPECT_EQ(f.viewer->redraws, 0);
    f.viewer->now = 0.6;
    f.area->OnTick();
    EXPECT_TRUE(f.area->IsAreaMode());
    EXPECT_TRUE(f.viewer->outlineShown);
    EXPECT_FLOAT_EQ(f.viewer->lastStrength, 1.0f);
    // The frame is asked of the render loop; the tick itself returns at once.
    EXPECT_EQ(f.viewer->redraws, 1);
    f.area->OnTick();
    EXPECT_EQ(f.viewer->redraws, 1);
    f.area->OnReleased(Pen(PointerEventKind::Released, 101, 100, 700000), f.next);
    EXPECT_FALSE(f.next);
    EXPECT_EQ(f.eraser->log, "S");  // nothing erased
    EXPECT_FALSE(f.viewer->outlineShown);
    EXPECT_TRUE(f.chain->samples.empty());
}

TEST(AreaErasingBrushEventConsumer, LoopAfterHoldingErasesLiveAndCommitsAtTheRelease) {
    AreaFixture f;
    f.viewer->now = 0.6;
    f.area->OnTick();
    // Twelve points at steps of 0.5 radians follow a circle of radius 30 that starts at the press
    // point. They cover 5.5 radians, a little less than a full turn, and the release at (100, 100)
    // closes the loop.
    for (int i = 0; i < 12; ++i) {
        const double a = i * 0.5;
        EXPECT_TRUE(f.area->OnMoved(Pen(PointerEventKind::ContactMove, 100 + 30 * std::sin(a),
                                        100 + 30 * (1 - std::cos(a)), 600000u + i),
                                    f.next));
        EXPECT_EQ(f.next, f.area);
    }
    EXPECT_TRUE(f.area->IsErasing());
    // The answer is dropped; what counts is that the outline is hidden once this call has
    // returned.
    f.area->IsUpdateDue();
    EXPECT_FALSE(f.viewer->outlineShown);
    f.area->OnReleased(Pen(PointerEventKind::Released, 100, 100, 900000), f.next);
    EXPECT_EQ(f.eraser->log.back(), 'C');
    // The last redraw has to come before the commit, and nothing may follow the commit.
    EXPECT_EQ(f.eraser->log.substr(f.eraser->log.size() - 2), "RC");
    EXPECT_TRUE(f.chain->samples.empty());
}

// At 96 units per inch 3 mm is about 11.3 units. The move of 3 units leaves the question open, so
// it is held back, and the move of 15 units decides for a stroke. The chain then gets all three
// samples in order, beginning with the press, and the binding changes to the smoothing consumer.
TEST(AreaErasingBrushEventConsumer, QuickStrokeIsHandedToTheSmoothingConsumer) {
    AreaFixture f;
    f.viewer->now = 0.1;
    f.area->OnMoved(Pen(PointerEventKind::ContactMove, 103, 100, 1000), f.next);
    EXPECT_EQ(f.next, f.area);
    f.area->OnMoved(Pen(PointerEventKind::ContactMove, 115, 100, 2000), f.next);
    ASSERT_TRUE(f.next);
    EXPECT_NE(f.next, f.area);
    EXPECT_TRUE(std::dynamic_pointer_cast<SmoothingBrushEventConsumer>(f.next));
    ASSERT_EQ(f.chain->samples.size(), 3u);
    EXPECT_EQ(f.chain->samples[0].Data.EventKind, PointerEventKind::Pressed);
    EXPECT_DOUBLE_EQ(f.chain->samples[2].Data.Position.x, 115.0);
    EXPECT_EQ(f.eraser->log, "S");
}

// A release at 0.2 s, before the area mode can begin, passes the held press and the release on to
// the chain, so a tap still leaves a mark.
TEST(AreaErasingBrushEventConsumer, QuickTapIsADabOfTheNormalEraser) {
    AreaFixture f;
    f.viewer->now = 0.2;
    f.area->OnReleased(Pen(PointerEventKind::Released, 100, 100, 200000), f.next);
    EXPECT_FALSE(f.next);
    ASSERT_EQ(f.chain->samples.size(), 2u);
    EXPECT_EQ(f.chain->samples[0].Data.EventKind, PointerEventKind::Pressed);
    EXPECT_EQ(f.chain->samples[1].Data.EventKind, PointerEventKind::Released);
}

// Both halves go well beyond 3 mm at 0.7 s, and the way the samples arrive makes the difference.
// The batch hands over the press and its two samples at once. The single move keeps the area
// consumer bound, and the next tick turns it to area mode with nothing sent to the chain.
TEST(AreaErasingBrushEventConsumer, LateMovesDecideByBatchOrWaitForTheTick) {
    {  // a batch crossing 3 mm after half a second is a stroke
        AreaFixture f;
        f.viewer->now = 0.7;
        f.area->OnMovedBatch({Pen(PointerEventKind::IntermediateMove, 120, 100, 1),
                              Pen(PointerEventKind::IntermediateMove, 130, 100, 2)},
                             f.next);
        EXPECT_FALSE(f.area->IsAreaMode());
        EXPECT_NE(f.next, f.area);
        EXPECT_EQ(f.chain->samples.size(), 3u);
    }
    {  // a single move beyond 3 mm after half a second stays undecided until the tick
        AreaFixture f;
        f.viewer->now = 0.7;
        f.area->OnMoved(Pen(PointerEventKind::ContactMove, 120, 100, 1), f.next);
        EXPECT_FALSE(f.area->IsAreaMode());
        EXPECT_EQ(f.next, f.area);
        f.area->OnTick();
        EXPECT_TRUE(f.area->IsAreaMode());
        EXPECT_TRUE(f.chain->samples.empty());
    }
}

}  // namespace
}  // namespace tamborelle
