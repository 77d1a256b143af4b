// Navigator and chrome animations under a hand-driven clock: values along the way,
// exact end values at the end times, chains, and finishing early.
#include "view/JournalAnimator.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamborelle {
namespace {

// One object plays both links, so the same recorder is passed twice to the factories that take a
// viewer and a navigator.
struct Recorder final : JournalAnimatorViewerLink, JournalAnimatorNavigatorLink {
    void SetCurrentJournal(const std::shared_ptr<Journal>& journal) override { currentJournal = journal; }
    void SetChromeSlidePosition(float position, bool /*show*/, bool final) override {
        slide = position;
        slideFinal = final;
    }
    void SetCoverScrollOffset(float offset) override { scroll = offset; }
    void SetZoomAboutPoint(float z, const DoublePoint& centre) override {
        zoom = z;
        zoomCentre = centre;
    }

    std::shared_ptr<Journal> currentJournal;
    // The numbers start at -1, which no animation here produces, so a field still at -1 shows that
    // its setter was not called.
    float slide = -1.0f;
    bool slideFinal = false;
    float scroll = -1.0f;
    float zoom = -1.0f;
    DoublePoint zoomCentre;
};

class JournalAnimatorTest : public ::testing::Test {
  protected:
    // The clock reads now on each call instead of copying it, so animators made earlier follow
    // every later StepAt.
    AnimationClock Clock() {
        return [this] { return now; };
    }
    // Steps the owner's current animator at time t.
    void StepAt(double t) {
        now = t;
        ASSERT_TRUE(current);
        // Step gets the slot that holds the animator itself: when the animation ends, the next one
        // is put there or the slot is emptied. The tests read the slot to see what is running.
        current->Step(current);
    }

    double now = 100.0;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // The animators only pass the journal on: any object stands in for one.
    std::shared_ptr<Journal> journal =
        std::static_pointer_cast<Journal>(std::shared_ptr<void>(std::make_shared<int>(7)));
    std::shared_ptr<JournalAnimator> current;
};

TEST_F(JournalAnimatorTest, ZoomerIsLinearAndEndsExactlyAtItsEndTime) {
    current = MakeJournalZoomer(recorder, recorder, {12, 34}, 1.0f, 3.0f, Clock());
    // The start is the clock at creation, 100.0, and the zoom lasts 0.4 s: 0.1 / 0.4 is a quarter
    // of the way, 1 + 2 x 0.25 = 1.5.
    StepAt(100.1);
    EXPECT_FLOAT_EQ(recorder->zoom, 1.5f);
    StepAt(100.3);
    EXPECT_FLOAT_EQ(recorder->zoom, 2.5f);
    EXPECT_TRUE(current);
    StepAt(100.4);  // exactly start + duration
    EXPECT_FLOAT_EQ(recorder->zoom, 3.0f);
    EXPECT_EQ(recorder->zoomCentre, (DoublePoint{12, 34}));
    EXPECT_FALSE(current);
}

TEST_F(JournalAnimatorTest, ALateFrameDoesNotOvershoot) {
    current = MakeJournalPanner(recorder, recorder, journal, 200.0f, 0.0f, Clock());
    // Half of the pan's 0.3 s has gone, so half of 200 is left. The journal becomes current only
    // when the pan ends.
    StepAt(100.15);
    EXPECT_FLOAT_EQ(recorder->scroll, 100.0f);
    EXPECT_FALSE(recorder->currentJournal);
    StepAt(105.0);
    EXPECT_FLOAT_EQ(recorder->scroll, 0.0f);
    EXPECT_EQ(recorder->currentJournal, journal);
    EXPECT_FALSE(current);
}

TEST_F(JournalAnimatorTest, SliderReportsItsFinalPosition) {
    current = MakeToolBarSlider(recorder, false, 1.0f, Clock());
    // The slide runs from 1 to 0 in 0.2 s, so a quarter of the time leaves 0.75.
    StepAt(100.05);
    EXPECT_FLOAT_EQ(recorder->slide, 0.75f);
    EXPECT_FALSE(recorder->slideFinal);
    StepAt(100.2);
    EXPECT_FLOAT_EQ(recorder->slide, 0.0f);
    EXPECT_TRUE(recorder->slideFinal);
    EXPECT_FALSE(current);
}

TEST_F(JournalAnimatorTest, ChainRunsEachAnimationForItsOwnDuration) {
    auto pan = MakeJournalPanner(recorder, recorder, journal, 50.0f, 0.0f, Clock());
    pan->SetNext(MakeJournalZoomer(recorder, recorder, {}, 1.0f, 2.0f, Clock()));
    current = pan;
    StepAt(100.2);
    EXPECT_EQ(current, pan);
    EXPECT_FLOAT_EQ(recorder->zoom, -1.0f);
    StepAt(100.3);  // the pan ends; the zoom takes over from here
    EXPECT_EQ(recorder->currentJournal, journal);
    ASSERT_TRUE(current);
    EXPECT_NE(current, pan);
    // The zoom was made at 100.0 but counts its 0.4 s from 100.3, when the pan handed over: 0.2 /
    // 0.4 gives 1.5.
    StepAt(100.5);
    EXPECT_FLOAT_EQ(recorder->zoom, 1.5f);
    StepAt(100.7);
    EXPECT_FLOAT_EQ(recorder->zoom, 2.0f);
    EXPECT_FALSE(current);
}

TEST_F(JournalAnimatorTest, FinishEndsTheChain) {
    // Finishing without completing leaves the zoom where the last step put it.
    current = MakeJournalZoomer(recorder, recorder, {}, 1.0f, 2.0f, Clock());
    StepAt(100.2);
    current->Finish(false);
    EXPECT_FLOAT_EQ(recorder->zoom, 1.5f);

    auto pan = MakeJournalPanner(recorder, recorder, journal, 50.0f, 0.0f, Clock());
    auto zoom = MakeJournalZoomer(recorder, recorder, {}, 1.0f, 4.0f, Clock());
    pan->SetNext(zoom);
    StepAt(100.25);
    // Completing carries the whole chain to its end values at once, the waiting zoom included, and
    // drops the link to it.
    pan->Finish(true);
    EXPECT_FLOAT_EQ(recorder->scroll, 0.0f);
    EXPECT_EQ(recorder->currentJournal, journal);
    EXPECT_FLOAT_EQ(recorder->zoom, 4.0f);
    EXPECT_FALSE(pan->Next());
}

TEST_F(JournalAnimatorTest, AZeroDurationEndsAtTheFirstStep) {
    current = MakeJournalZoomer(recorder, recorder, {}, 1.0f, 2.0f, Clock());
    current->SetDuration(0.0);
    // Elapsed time and duration are both 0, so no fraction can be formed from them; the step must
    // still give the end zoom.
    StepAt(100.0);
    EXPECT_FLOAT_EQ(recorder->zoom, 2.0f);
    EXPECT_FALSE(current);
}

}  // namespace
}  // namespace tamborelle
