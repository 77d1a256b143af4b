// The snapping brush consumer between the pointer events, the stroke's
// snapper and the painting consumer: a held touch press, batches of
// intermediate points, view changes mid-stroke, and strokes that end early.
#include "input/snapping/SnappingBrushEventConsumer.h"

#include <gtest/gtest.h>

#include "input/SmoothingFakes.h"
#include "input/SnapperTestSupport.h"
#include "input/snapping/LineSnappers.h"

namespace tamborelle {
namespace {

using test::SnapSample;
using StrokeTool = test::FakeStrokeTool;

// Writes b (begin), c (continue) and e (end) with every position it paints.
class PositionLoggingApplicator final : public StrokeApplicatorLink {
  public:
    // Log answers true, so the consumer sees each begin and continue as accepted; the tests then
    // judge it by the letters and positions left behind.
    bool BeginStroke(const PointerSample& s, PointerEventConsumerRef&) override { return Log('b', s); }
    // Both batch calls answer false and log nothing, so points of a batch show up here only when
    // they are painted one at a time, as in the "bccc" the batch test expects.
    bool ContinueStrokeBatchWithData(const PointerSamples&, const PointerSample*) override { return false; }
    bool ContinueStrokeBatch(const PointerSamples&) override { return false; }
    bool ContinueStrokeWithData(const PointerSample& s, const PointerSample*) override { return Log('c', s); }
    bool ContinueStroke(const PointerSample& s) override { return Log('c', s); }
    void EndStroke(const PointerSample& s) override { Log('e', s); }
    bool IsUpdateDue() override { return false; }
    void OnPressFiltered() override {}
    void OnMoveFiltered() override {}
    void CancelStroke() override {}
    void OnTick() override {}
    void OnFrameStarted() override {}
    // Adds one letter and one sample per call, so log[i] and samples[i] always describe the same
    // call. The tests rely on this when they check the letters first and then look up a position
    // by index.
    bool Log(char c, const PointerSample& s) {
        log += c;
        samples.push_back(s.Data);
        return true;
    }
    std::string log;
    std::vector<PointerSampleData> samples;
};

// Wires one consumer to fakes. Tests pass next by reference into the calls, so its value
// afterwards tells whether the consumer is still in line for events (next equals consumer) or has
// stepped out (null).
struct SnappingFixture {
    std::shared_ptr<test::FakeSmoothingViewer> viewer = std::make_shared<test::FakeSmoothingViewer>();
    std::shared_ptr<StrokeTool> tool = std::make_shared<StrokeTool>();
    std::shared_ptr<PositionLoggingApplicator> applicator = std::make_shared<PositionLoggingApplicator>();
    std::shared_ptr<PointerEventSnapper> snapper;
    std::shared_ptr<SnappingBrushEventConsumer> consumer;
    PointerEventConsumerRef next;

    // Snapping onto y = 0 in the view; the page is the view scaled by 2 and
    // moved by (10, 20).
    explicit SnappingFixture(PointerEventSnapperRef s = nullptr) {
        // Page x is 2x + 10 and page y is 2y + 20. A view point (4, 3) snaps to (4, 0) and is
        // painted at (18, 20); every snapped point therefore has page y 20.
        viewer->main->transform.viewToPage = {2, 0, 0, 2, 10, 20};
        // A null argument selects the line snapper, so a test cannot use this fixture to run the
        // consumer without a snapper.
        snapper = s ? std::move(s) : InfiniteLineSnapper::Create({{0, 0}, {100, 0}}, viewer->main);
        consumer = SnappingBrushEventConsumer::Create(viewer, viewer->main, tool, applicator, snapper, 7,
                                                      PointerDeviceKind::Pen);
        next = consumer;
    }
    // at() throws when fewer samples were painted, which fails the test instead of reading past
    // the end.
    DoublePoint Painted(std::size_t i) const { return applicator->samples.at(i).Position; }
};

TEST(SnappingConsumerTest, ATouchPressWaitsForTheFirstMoveAndTakesItsSpeed) {
    SnappingFixture f;
    PointerSample press = SnapSample(PointerEventKind::Pressed, 4, 3);
    press.Data.DeviceKind = PointerDeviceKind::TouchScreen;
    // Zero here and 7 on the move below, so the speed found on the painted press can only have
    // come from the move.
    press.Data.Speed = 0.0f;
    EXPECT_TRUE(f.consumer->OnPressed(press, f.next));
    EXPECT_EQ(f.applicator->log, "");
    EXPECT_TRUE(f.consumer->IsPressHeld());
    PointerSample move = SnapSample(PointerEventKind::ContactMove, 9, -2);
    move.Data.DeviceKind = PointerDeviceKind::TouchScreen;
    move.Data.Speed = 7.0f;
    move.Data.Velocity = {1, 2};
    EXPECT_TRUE(f.consumer->OnMoved(move, f.next));
    // One move produces two calls: the held press first, then the move itself.
    ASSERT_EQ(f.applicator->log, "bc");
    // The press keeps its own place, 2 * 4 + 10 = 18, and takes only speed and velocity from the
    // move.
    EXPECT_EQ(f.Painted(0), (DoublePoint{18, 20}));
    EXPECT_EQ(f.applicator->samples[0].Speed, 7.0f);
    EXPECT_EQ(f.applicator->samples[0].Velocity, (DoublePoint{1, 2}));
    EXPECT_EQ(f.Painted(1), (DoublePoint{28, 20}));
}

TEST(SnappingConsumerTest, EveryPointOfABatchIsPainted) {
    SnappingFixture f;
    f.consumer->OnPressed(SnapSample(PointerEventKind::Pressed, 1, 3), f.next);
    PointerSamples batch;
    for (double x : {2.0, 3.0, 4.0}) {
        batch.push_back(SnapSample(PointerEventKind::IntermediateMove, x, 5));
    }
    EXPECT_TRUE(f.consumer->OnMovedBatch(batch, f.next));
    ASSERT_EQ(f.applicator->log, "bccc");
    // Index 0 is the press, so index 3 is the last batch point: x = 4 gives 2 * 4 + 10 = 18.
    EXPECT_EQ(f.Painted(3), (DoublePoint{18, 20}));
    EXPECT_EQ(f.next, f.consumer);
}

TEST(SnappingConsumerTest, AStrokeCutShortEndsAtTheLastSnappedPoint) {
    using Cut = bool (SnappingBrushEventConsumer::*)(const PointerSample&, PointerEventConsumerRef&);
    // The three handlers share a signature, so a member pointer runs the same check on each. Each
    // pass needs a new fixture, because the cut leaves the consumer without its snapper.
    for (const Cut cut : {&SnappingBrushEventConsumer::OnCanceled, &SnappingBrushEventConsumer::OnCaptureLost,
                          &SnappingBrushEventConsumer::OnExited}) {
        SnappingFixture f;
        f.consumer->OnPressed(SnapSample(PointerEventKind::Pressed, 4, 3), f.next);
        f.consumer->OnMoved(SnapSample(PointerEventKind::ContactMove, 8, 5), f.next);
        // The cutting sample lies far from the stroke; snapped and mapped it would land at (110,
        // 20), so using its position would show up below.
        EXPECT_FALSE(((*f.consumer).*cut)(SnapSample(PointerEventKind::Canceled, 50, 50), f.next));
        ASSERT_EQ(f.applicator->log, "bce");
        // Where the last move was painted, not that point mapped a second time.
        EXPECT_EQ(f.Painted(2), f.Painted(1));
        // 2 * 8 + 10 = 26. Mapping that page point again would give (62, 60).
        EXPECT_EQ(f.Painted(2), (DoublePoint{26, 20}));
        // SnapSample gives the cutting sample a pressure of 0.5, so the zero is set on the way to
        // the painter.
        EXPECT_EQ(f.applicator->samples[2].Pressure, 0.0f);
        EXPECT_EQ(f.next, nullptr);
        EXPECT_FALSE(f.consumer->HasSnapper());
        EXPECT_EQ(f.tool->interacting, 0);
    }
}

// Leaves the stroke open at the release it is given and ends it only at
// the consumer's replay (a release without pressure).
class OpenAtReleaseSnapper final : public PointerEventSnapper {
  public:
    OpenAtReleaseSnapper() : PointerEventSnapper(nullptr) {}
    void Snap(const PointerSample& s, PointerEventConsumerRef& target,
              PointerEventConsumerRef& binding) override {
        const PointerEventKind kind = s.Data.EventKind;
        // The test's release carries pressure 0.5 and is dropped here; only a release with zero
        // pressure gets through to end the stroke.
        if (!IsHandledKind(kind) || (kind == PointerEventKind::Released && s.Data.Pressure > 0)) {
            return;
        }
        if (kind == PointerEventKind::Released) {
            Deactivate();
        } else {
            Activate();
        }
        HandOn(s,
               kind == PointerEventKind::Pressed    ? HandOnKind::Pressed
               : kind == PointerEventKind::Released ? HandOnKind::Released
                                                    : HandOnKind::Moved,
               target, binding);
        // The dropped release returns before this line, so the last sample remains the move at (8,
        // 5).
        SetLastSample(s);
    }
};

TEST(SnappingConsumerTest, AReleaseAlwaysEndsThePaintedStroke) {
    for (const bool snapperEnds : {true, false}) {
        SCOPED_TRACE(snapperEnds ? "the snapper ends it" : "the consumer ends it");
        SnappingFixture f(snapperEnds ? nullptr : std::make_shared<OpenAtReleaseSnapper>());
        f.consumer->OnPressed(SnapSample(PointerEventKind::Pressed, 4, 3), f.next);
        f.consumer->OnMoved(SnapSample(PointerEventKind::ContactMove, 8, 5), f.next);
        EXPECT_TRUE(f.consumer->OnReleased(SnapSample(PointerEventKind::Released, 9, 6), f.next));
        ASSERT_EQ(f.applicator->log, "bce");
        // The line snapper ends at the release, 2 * 9 + 10 = 28. The other snapper hands samples
        // on unsnapped and unmapped, so its stroke ends at the last move's raw (8, 5).
        EXPECT_EQ(f.Painted(2), (snapperEnds ? DoublePoint{28, 20} : DoublePoint{8, 5}));
        EXPECT_EQ(f.next, nullptr);
        EXPECT_FALSE(f.consumer->HasSnapper());
    }
}

TEST(SnappingConsumerTest, AViewChangeRepaintsTheLastPointInTheNewViewWithoutASecondPress) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "after a move" : "right after the press");
        SnappingFixture f;
        f.consumer->OnPressed(SnapSample(PointerEventKind::Pressed, 4, 3), f.next);
        if (moved) {
            f.consumer->OnMoved(SnapSample(PointerEventKind::ContactMove, 8, 5), f.next);
        }
        f.viewer->main->transform.viewToPage.dx = 110;  // panned by 100 page pixels
        f.consumer->OnViewChanged(f.viewer->main->id + 1);
        const std::string before = f.applicator->log;
        f.consumer->OnViewChanged(f.viewer->main->id);
        EXPECT_EQ(f.applicator->log, before + "c");
        // View x is 8 after the move and 4 after the press alone, giving 2 * 8 + 110 = 126 or 2 *
        // 4 + 110 = 118. Only dx changed, so y stays 20.
        EXPECT_EQ(f.applicator->samples.back().Position, (DoublePoint{(moved ? 16.0 : 8.0) + 110, 20}));
    }
}

TEST(SnappingConsumerTest, WithoutASnapperThePressIsRefused) {
    auto viewer = std::make_shared<test::FakeSmoothingViewer>();
    auto tool = std::make_shared<StrokeTool>();
    auto applicator = std::make_shared<PositionLoggingApplicator>();
    // Built by hand because the fixture would replace the null snapper with a line snapper.
    auto consumer = SnappingBrushEventConsumer::Create(viewer, viewer->main, tool, applicator, nullptr, 7,
                                                       PointerDeviceKind::Pen);
    PointerEventConsumerRef next = consumer;
    EXPECT_FALSE(consumer->OnPressed(SnapSample(PointerEventKind::Pressed, 4, 3), next));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(applicator->log, "");
    // Both references must go before the count is read, since either one would keep the consumer
    // alive.
    consumer.reset();
    next.reset();
    EXPECT_EQ(tool->strokes, 0);  // every retained stroke released again
}

}  // namespace
}  // namespace tamborelle
