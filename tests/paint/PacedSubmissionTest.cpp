// A stroke's GPU submissions while the pen is down, on the headless device:
// the paced samples submit between samples only once 4 dabs or more than 128
// square pixels are pending, and only between 1 ms after the last vertical
// blank and 1 ms past the frame's deferred-work budget, never on the immediate
// context; at the start of a frame what was held back goes once it is enough,
// or once the stroke is 0.1 s old, and otherwise waits for another frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/PaintFocusFakes.h"
#include "gpu/TextureTestHub.h"
#include "paint/BasePaintApplicator.h"

namespace tamborelle::test {
namespace {

// One dab for each sample 10 px on, every dab over the same rectangle, so the
// pending count and area are what a case sets; the frame's clock is the case's.
class PacedApplicator final : public BasePaintApplicator {
  public:
    static std::shared_ptr<PacedApplicator> Make(std::shared_ptr<GPUTexture2D> target,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<GPUContext> context) {
        auto applicator = std::make_shared<PacedApplicator>();
        applicator->AttachTarget(ToolType::Brush, std::move(target), std::move(hub), std::move(context));
        applicator->SetDabSpacing({1.0, 10.0, 10.0});
        applicator->SetOrientationFollowsDirection(false);
        return applicator;
    }

    std::int32_t PendingDabCount() const override { return pending_; }
    bool HasUndrawnDabs() const override { return pending_ > 0; }

    DoubleRect dabRect{0, 0, 1, 1};
    std::int64_t sinceVBlank = 2000;
    double now = 10.0;
    int draws = 0;  // batches drawn: one for each submission

  protected:
    void ComputeDab(const PointerSample&, DirtyRegion& out, bool) override {
        ++pending_;
        RecordDabTip(10.0f, 0.0f, 1.0f);
        out.rects[0].Union(dabRect);
    }
    void FlushDabBatch() override {
        ++draws;
        pending_ = 0;
    }
    void CompositeStroke(DirtyRegion& out) override { TakePendingRegion(out); }
    double NowSeconds() const override { return now; }
    std::int64_t MicrosecondsSinceVBlank() const override { return sinceVBlank; }

  private:
    std::int32_t pending_ = 0;
};

PointerSample At(double x) {
    PointerSample s;
    s.Data.Position = {x, 20.0};
    s.Data.Pressure = 1.0f;
    return s;
}

// The samples after the press at 0: each lays one dab.
std::vector<PointerSample> Moves(int count) {
    std::vector<PointerSample> samples;
    for (int i = 1; i <= count; ++i) {
        samples.push_back(At(10.0 * i + 0.5));
    }
    return samples;
}

class PacedSubmissionTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        renderer_ = std::make_shared<FakeFrameRenderer>();
        Hub().Renderer() = renderer_;
    }
    void TearDown() override {
        Hub().Renderer().reset();
        TextureHubTest::TearDown();
    }

    std::shared_ptr<PacedApplicator> Begin(bool deferred, const DoubleRect& dab, std::int64_t sinceVBlank) {
        auto applicator = PacedApplicator::Make(
            Target(64, 64, GPUPixelFormat::RGBA8), HubReference(),
            deferred ? Hub().Device().DeferredContext() : Hub().Device().ImmediateContext());
        applicator->dabRect = dab;
        applicator->sinceVBlank = sinceVBlank;
        EXPECT_TRUE(applicator->BeginStroke(At(0.0)));
        return applicator;
    }

    std::shared_ptr<FakeFrameRenderer> renderer_;
};

TEST_F(PacedSubmissionTest, MidStrokeSubmissionsNeedEnoughPaintAndTheEarlyPartOfTheFrame) {
    const std::int64_t budget = HubReference()->Clock().DeferredWorkBudgetMicroseconds();
    struct Case {
        const char* label;
        int moves;  // dabs: one more, the press's
        DoubleRect dab;
        std::int64_t sinceVBlank;
        bool deferred;
        int submissions;
        int pendingAfter;
    };
    const Case cases[] = {
        {"3 dabs over 100 px2", 2, {0, 0, 10, 10}, 2000, true, 0, 3},
        {"4 dabs over 1 px2", 3, {0, 0, 1, 1}, 2000, true, 1, 0},
        {"2 dabs over 129 px2", 1, {0, 0, 129, 1}, 2000, true, 1, 0},
        {"8 dabs: one submission for each 4", 7, {0, 0, 1, 1}, 2000, true, 2, 0},
        {"within 1 ms of the vertical blank", 3, {0, 0, 1, 1}, 900, true, 0, 4},
        {"inside the budget's last millisecond", 3, {0, 0, 1, 1}, budget + 900, true, 1, 0},
        {"past the budget by more than 1 ms", 3, {0, 0, 1, 1}, budget + 1100, true, 0, 4},
        {"drawn at once on the immediate context", 7, {0, 0, 129, 1}, 2000, false, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto applicator = Begin(c.deferred, c.dab, c.sinceVBlank);
        ASSERT_TRUE(applicator->AddSamplesWithContext(Moves(c.moves), nullptr));
        EXPECT_EQ(applicator->draws, c.submissions);
        EXPECT_EQ(applicator->PendingDabCount(), c.pendingAfter);
        // The end of the stroke draws the rest and leaves no GPU work queued.
        ASSERT_TRUE(applicator->EndStroke(At(10.0 * c.moves + 5.0)));
        EXPECT_EQ(applicator->PendingDabCount(), 0);
        EXPECT_EQ(applicator->PendingGPUWork()->load(), 0);
    }
}

// The unpaced forms never submit in the middle of a stroke, however much is pending.
TEST_F(PacedSubmissionTest, TheUnpacedFormsHoldEverythingBack) {
    const auto applicator = Begin(true, {0, 0, 129, 1}, 2000);
    ASSERT_TRUE(applicator->AddSamples(Moves(7)));
    for (const PointerSample& s : Moves(12)) {
        if (s.Data.Position.x > 75.0) {
            ASSERT_TRUE(applicator->AddSample(s));
        }
    }
    EXPECT_EQ(applicator->draws, 0);
    EXPECT_EQ(applicator->PendingDabCount(), 13);
    EXPECT_GE(renderer_->frameStartNotices, 1) << "held-back paint asks for no frame-start notice";
}

// What the frame window held back goes at the start of a frame once it is
// enough to submit, or once the stroke is 0.1 s old; before that it waits and
// asks for the next frame's notice. Nothing held back, nothing is drawn.
TEST_F(PacedSubmissionTest, AtTheStartOfAFrameHeldBackPaintGoesWhenEnoughOrDue) {
    struct Case {
        const char* label;
        int moves;
        DoubleRect dab;
        double secondsSinceFirstDab;
        int submissions;
    };
    const Case cases[] = {
        {"2 dabs after 0.05 s", 1, {0, 0, 1, 1}, 0.05, 0},
        {"2 dabs after 0.11 s", 1, {0, 0, 1, 1}, 0.11, 1},
        {"4 dabs after 0.01 s", 3, {0, 0, 1, 1}, 0.01, 1},
        {"3 dabs over 100 px2 after 0.01 s", 2, {0, 0, 10, 10}, 0.01, 0},
        {"3 dabs over 100 px2 after 0.2 s", 2, {0, 0, 10, 10}, 0.2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every sample comes outside the frame's window: nothing goes with it.
        const auto applicator = Begin(true, c.dab, 0);
        ASSERT_TRUE(applicator->AddSamplesWithContext(Moves(c.moves), nullptr));
        ASSERT_EQ(applicator->draws, 0);
        const int asked = renderer_->frameStartNotices;
        EXPECT_GE(asked, 1);

        applicator->now = 10.0 + c.secondsSinceFirstDab;
        applicator->FlushHeldBack();
        EXPECT_EQ(applicator->draws, c.submissions);
        EXPECT_EQ(applicator->PendingDabCount(), c.submissions ? 0 : c.moves + 1);
        // Held back still: the next frame is asked for again; drawn: not.
        EXPECT_EQ(renderer_->frameStartNotices, asked + (c.submissions ? 0 : 1));
        applicator->FlushHeldBack();
        EXPECT_EQ(applicator->draws, c.submissions) << "a second notice drew again";

        ASSERT_TRUE(applicator->EndStroke(At(10.0 * c.moves + 5.0)));
        const int drawn = applicator->draws;
        applicator->now += 1.0;
        applicator->FlushHeldBack();
        EXPECT_EQ(applicator->draws, drawn) << "a notice after the end of the stroke drew";
        EXPECT_EQ(applicator->PendingGPUWork()->load(), 0);
    }
}

// While the render loop has not run the stroke's last submission, no other is
// made, paced or at a frame start: the paint waits for the loop rather than
// queueing up behind it. Once the loop has run it, the next one goes.
TEST_F(PacedSubmissionTest, NoSubmissionWhileTheLastOneWaitsForTheLoop) {
    renderer_->loopStarted = true;  // the loop runs the queued work, not the submitter
    const auto applicator = Begin(true, {0, 0, 1, 1}, 2000);
    ASSERT_TRUE(applicator->AddSamplesWithContext(Moves(3), nullptr));
    ASSERT_EQ(applicator->draws, 1);
    ASSERT_EQ(applicator->PendingGPUWork()->load(), 1);
    std::vector<PointerSample> more;
    for (int i = 4; i <= 11; ++i) {
        more.push_back(At(10.0 * i + 0.5));
    }
    ASSERT_TRUE(applicator->AddSamplesWithContext(more, nullptr));
    applicator->now += 1.0;
    applicator->FlushHeldBack();
    EXPECT_EQ(applicator->draws, 1);
    EXPECT_EQ(applicator->PendingDabCount(), 8);

    HubReference()->RunAllDeferredGPUWork();
    ASSERT_EQ(applicator->PendingGPUWork()->load(), 0);
    applicator->FlushHeldBack();
    EXPECT_EQ(applicator->draws, 2);
    EXPECT_EQ(applicator->PendingDabCount(), 0);
    HubReference()->RunAllDeferredGPUWork();
    renderer_->loopStarted = false;
    ASSERT_TRUE(applicator->EndStroke(At(120.0)));
}

}  // namespace
}  // namespace tamborelle::test
