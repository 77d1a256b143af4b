// The navigator's states over real journals: the zoom range and its modes, what
// holds the picking zoom, layouts before the view has a size, journals that could
// not be read, opening a journal from its cover, settling a zoom, keys, and the
// hand-over of snapshots.
#include <cmath>

#include "view/JournalNavigatorFixture.h"

namespace tamborelle::test {
namespace {

// ApplyZoom is driven across the range, and mode, snap target and Transition() are read back after
// each call. With t as the part of the way from pickingZoom to turningZoom, the expected
// transition is 1 - |2t - 1|: 0 at both ends, 0.5 at t = 0.25 and t = 0.75, and 1 in the middle.
// The snap target switches at t = 0.5, where the tie goes to turningZoom.
TEST_F(JournalNavigatorTest, TheZoomRangeGivesTheModes) {
    AddJournal(u"one", 3);
    Show(viewer_->journals[0]);
    const NavigatorZoomLevels levels = navigator_->State().levels;
    ASSERT_NEAR(levels.fitZoom, 400.0 / 768.0, 1e-6);
    const float range = levels.turningZoom - levels.pickingZoom;
    struct Case {
        float zoom;
        NavigatorViewMode mode;
        float snap;
        float transition;
    };
    const Case cases[] = {
        {levels.pickingZoom, NavigatorViewMode::JournalPicking, levels.pickingZoom, 0.0f},
        {levels.pickingZoom + 0.25f * range, NavigatorViewMode::Transition, levels.pickingZoom, 0.5f},
        {levels.pickingZoom + 0.5f * range, NavigatorViewMode::Transition, levels.turningZoom, 1.0f},
        {levels.pickingZoom + 0.75f * range, NavigatorViewMode::Transition, levels.turningZoom, 0.5f},
        {levels.turningZoom, NavigatorViewMode::PageTurning, levels.turningZoom, 0.0f},
        {10.0f, NavigatorViewMode::PageTurning, levels.turningZoom, 0.0f},  // clamped
        {0.0f, NavigatorViewMode::JournalPicking, levels.pickingZoom, 0.0f},
    };
    // The rows share one navigator, so their order decides the list checked after the loop. The
    // turningZoom row arrives from Transition, the 10.0 row stays in PageTurning and adds nothing,
    // and the 0.0 row leaves PageTurning. Entering Transition is not recorded.
    for (const Case& c : cases) {
        bool changed = false;
        navigator_->ApplyZoom(c.zoom, {}, {}, changed);
        // True is expected even for the 10.0 row, whose clamped zoom equals the one the row before
        // it left. The flag therefore cannot be read as "the zoom value differs".
        EXPECT_TRUE(changed);
        EXPECT_EQ(viewer_->mode, c.mode) << c.zoom;
        EXPECT_FLOAT_EQ(navigator_->State().snapZoom, c.snap) << c.zoom;
        EXPECT_NEAR(navigator_->Transition(), c.transition, 1e-5) << c.zoom;
        EXPECT_GE(navigator_->State().zoom, levels.minZoom);
        EXPECT_LE(navigator_->State().zoom, levels.turningZoom);
    }
    // Reaching either end told the viewer the mode it left; the transition shows
    // no overlays of its own.
    EXPECT_EQ(viewer_->modeChangesFrom, (std::vector<NavigatorViewMode>{NavigatorViewMode::Transition,
                                                                        NavigatorViewMode::PageTurning}));
}

// Each block sets up one obstacle and lifts the one before it, so a zoom held at the covers can
// have only that cause. The requested zoom is turningZoom throughout, which would open the book if
// nothing stood in the way.
TEST_F(JournalNavigatorTest, WithoutReadyJournalsEveryZoomStaysOnTheCovers) {
    const std::shared_ptr<Journal> journal = AddJournal(u"one", 2);
    Show(journal);
    const float turning = navigator_->State().levels.turningZoom;
    bool changed = false;

    viewer_->notReady = true;  // still loading
    navigator_->ApplyZoom(turning, {}, {}, changed);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::JournalPicking);
    EXPECT_EQ(navigator_->State().zoom, navigator_->State().levels.pickingZoom);

    viewer_->notReady = false;
    journal->SetReady(false);  // the current journal could not be read
    navigator_->ApplyZoom(turning, {}, {}, changed);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::JournalPicking);

    // Ready again, so that only the empty list can hold the zoom in the last block.
    journal->SetReady(true);
    viewer_->journals.clear();  // no journals at all
    navigator_->ApplyZoom(turning, {}, {}, changed);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::JournalPicking);
    // ApplyZoom must cope with an empty list and leave no rectangle of a removed journal behind to
    // be hit or drawn.
    EXPECT_TRUE(navigator_->State().coverRects.empty());
}

// The bounds are emptied before the journal is set, so layout, selection and zoom all run on a
// view of zero width and height, where a ratio of sizes could become 0/0 or x/0.
TEST_F(JournalNavigatorTest, AViewWithoutSizeNeverGivesNaNZooms) {
    const std::shared_ptr<Journal> journal = AddJournal(u"one", 2);
    navigator_->SetViewBounds({0, 0, 0, 0});
    viewer_->SetCurrentJournal(journal);
    navigator_->ResetLayout();
    navigator_->SelectJournalAt(0, true);
    bool changed = false;
    navigator_->ApplyZoom(0.3f, {}, {}, changed);
    const auto& s = navigator_->State();
    for (const float z : {s.zoom, s.snapZoom, s.displayZoom, s.levels.fitZoom, s.levels.pickingZoom,
                          s.levels.turningZoom, s.levels.minZoom, navigator_->Transition()}) {
        // isfinite rejects infinities as well as NaN, so both kinds of division by zero would show
        // here.
        EXPECT_TRUE(std::isfinite(z));
    }
    // Zero would be finite too and pass the loop above, but a fit zoom must stay positive even for
    // an empty view.
    EXPECT_GT(s.levels.fitZoom, 0.0f);
    EXPECT_TRUE(std::isfinite(s.pageOrigin.x) && std::isfinite(s.pageOrigin.y));
}

TEST_F(JournalNavigatorTest, AJournalThatCouldNotBeReadIsShownAndTellsWhy) {
    const std::shared_ptr<Journal> good = AddJournal(u"good", 2);
    const std::shared_ptr<Journal> failed = AddJournal(u"failed", 1);
    failed->SetReady(false);
    Show(good);
    ASSERT_EQ(navigator_->State().coverRects.size(), 2u) << "the failed journal has its cover";

    navigator_->OnCoverTapped(navigator_->State().coverRects[1].Center());
    EXPECT_EQ(viewer_->errorsShown, std::vector<std::shared_ptr<Journal>>{failed});
    EXPECT_EQ(viewer_->current, good) << "it never becomes current";
    // Without an animator neither the scroll to the cover nor the opening zoom has begun, so no
    // later step can select the failed journal.
    EXPECT_FALSE(navigator_->Animator());

    // Scrolling the row onto it brings the row back and tells why as well.
    navigator_->OnManipulationStarted({640, 400});
    JournalNavigatorView::ManipulationStep step;
    // This is the only step of the gesture, so its delta and its cumulative translation are the
    // same. 405 is the distance between neighbouring covers, which puts the second cover where the
    // first one was.
    step.deltaTranslation = step.cumulativeTranslation = {-405, 0};
    navigator_->OnManipulationUpdated(step);
    EXPECT_FLOAT_EQ(navigator_->State().coverScroll, -405.0f);
    navigator_->FinishManipulation({240, 400});
    // One error comes from the tap and one from the drag. The second is already there when the
    // finger lifts, before the row has moved back.
    EXPECT_EQ(viewer_->errorsShown.size(), 2u);
    StepAt(now_ + 0.3);
    EXPECT_EQ(navigator_->State().coverScroll, 0.0f);
    EXPECT_EQ(viewer_->current, good);
}

// The tap chains two animations: 0.3 s of scrolling, then 0.4 s of zooming. Measured from start,
// the row is half way at 0.15, the journal changes at 0.3, the zoom is under way at 0.5 and the
// book is open at 0.7.
TEST_F(JournalNavigatorTest, TappingAnotherCoverScrollsTheRowThenOpensTheJournal) {
    const std::shared_ptr<Journal> first = AddJournal(u"first", 2);
    const std::shared_ptr<Journal> second = AddJournal(u"second", 2);
    Show(first);
    const double start = now_;
    navigator_->OnCoverTapped(navigator_->State().coverRects[1].Center());
    ASSERT_TRUE(navigator_->Animator());

    StepAt(start + 0.15);
    EXPECT_NEAR(navigator_->State().coverScroll, -405.0f / 2, 1e-3);
    StepAt(start + 0.3);
    EXPECT_EQ(viewer_->current, second);
    // Offsets count from the current journal's cover. When the second journal becomes current,
    // -405 turns into 0 in the same step; otherwise the row would appear to jump by one cover.
    EXPECT_EQ(navigator_->State().coverScroll, 0.0f);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::JournalPicking);
    StepAt(start + 0.5);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::Transition);
    StepAt(start + 0.7);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::PageTurning);
    EXPECT_FALSE(navigator_->Animator());

    // The centred cover opens at once: one zoom of 0.4 s.
    bool changed = false;
    // Zero is clamped to pickingZoom, which brings the covers back with the second journal still
    // current and centred at (640, 400).
    navigator_->ApplyZoom(0.0f, {}, {}, changed);
    navigator_->OnCoverTapped({640, 400});
    ASSERT_TRUE(navigator_->Animator());
    EXPECT_DOUBLE_EQ(navigator_->Animator()->Duration(), 0.4);
    StepAt(now_ + 0.4);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::PageTurning);
}

// The duration is 0.4 s times Transition(), which is twice the distance to the nearer end as a
// part of the range. For t = 0.25 that is 0.5 * 0.4 = 0.2 s, and for t = 0.01 it is 0.02 * 0.4 =
// 0.008 s. For t = 0.9999 the product would be 0.00008 s, so the lower limit of 0.001 s applies.
TEST_F(JournalNavigatorTest, SettlingAZoomGoesToTheNearerEndAndTakesThePartStillToGo) {
    const std::shared_ptr<Journal> journal = AddJournal(u"one", 2);
    Show(journal);
    const NavigatorZoomLevels levels = navigator_->State().levels;
    const float range = levels.turningZoom - levels.pickingZoom;
    struct Case {
        float t;
        float snap;
        double duration;
    };
    for (const Case& c : {Case{0.5f, levels.turningZoom, 0.4}, Case{0.25f, levels.pickingZoom, 0.2},
                          Case{0.01f, levels.pickingZoom, 0.008}, Case{0.9999f, levels.turningZoom, 0.001}}) {
        bool changed = false;
        navigator_->ApplyZoom(levels.pickingZoom + c.t * range, {}, {}, changed);
        // Even 0.9999 has to count as Transition: being close to an end is not the same as
        // reaching it, and settling has to cover the rest.
        ASSERT_EQ(viewer_->mode, NavigatorViewMode::Transition) << c.t;
        navigator_->SettleZoom();
        EXPECT_FLOAT_EQ(navigator_->State().snapZoom, c.snap) << c.t;
        ASSERT_TRUE(navigator_->Animator());
        EXPECT_NEAR(navigator_->Animator()->Duration(), c.duration, 1e-4) << c.t;
        // One second is longer than each of these animations, so the step overshoots and the zoom
        // must still stop exactly on the snap target.
        StepAt(now_ + 1.0);
        EXPECT_FLOAT_EQ(navigator_->State().zoom, c.snap) << c.t;
    }
}

// The same point, the page's centre, is tapped during a turn, at rest and while loading. Only the
// tap at rest may enter editing, so the count rises once and stays at 1.
TEST_F(JournalNavigatorTest, TapsByMode) {
    const std::shared_ptr<Journal> journal = AddJournal(u"one", 3);
    Open(journal, 1);
    const DoubleRect page = navigator_->OpenPageDips();
    ASSERT_FALSE(page.IsEmpty());

    navigator_->OnTapped({page.left - 10, page.Center().y});  // beside the page
    EXPECT_EQ(viewer_->editingEntered, 0);
    navigator_->SetPageTurn(0.4f, true, false);
    navigator_->OnTapped(page.Center());  // during a turn
    EXPECT_EQ(viewer_->editingEntered, 0);
    navigator_->SetPageTurn(0.0f, true, true);
    navigator_->OnTapped(page.Center());
    EXPECT_EQ(viewer_->editingEntered, 1);

    // In the transition a tap finishes the opening.
    const NavigatorZoomLevels levels = navigator_->State().levels;
    bool changed = false;
    // The middle of the range has the longest settling time, 0.4 s, which is what the step after
    // the tap allows for.
    navigator_->ApplyZoom((levels.pickingZoom + levels.turningZoom) / 2, {}, {}, changed);
    navigator_->OnTapped({5, 5});
    StepAt(now_ + 0.4);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::PageTurning);

    viewer_->notReady = true;  // while the journals load, taps do nothing
    navigator_->OnTapped(page.Center());
    EXPECT_EQ(viewer_->editingEntered, 1);
}

// HandleKeyDown returns whether the key was used, which is checked apart from its effect: a key
// can be used and still change nothing.
TEST_F(JournalNavigatorTest, Keys) {
    const std::shared_ptr<Journal> first = AddJournal(u"first", 3);
    const std::shared_ptr<Journal> second = AddJournal(u"second", 1);
    Show(first);
    NavigatorKey tab{NavigatorKey::kTab, true, false};
    NavigatorKey shiftTab{NavigatorKey::kTab, false, true};

    // On the covers Tab and Shift+Tab choose the journal.
    EXPECT_TRUE(navigator_->HandleKeyDown(tab));
    EXPECT_EQ(viewer_->current, second);
    // At the last journal Tab is still reported as used, although the selection neither moves on
    // nor wraps round to the first.
    EXPECT_TRUE(navigator_->HandleKeyDown(tab));
    EXPECT_EQ(viewer_->current, second) << "nothing after the last";
    EXPECT_TRUE(navigator_->HandleKeyDown(shiftTab));
    EXPECT_EQ(viewer_->current, first);
    // So do the arrows.
    EXPECT_TRUE(navigator_->HandleKeyDown({NavigatorKey::kRight, true, false}));
    EXPECT_EQ(viewer_->current, second);
    EXPECT_TRUE(navigator_->HandleKeyDown({NavigatorKey::kLeft, true, false}));
    EXPECT_EQ(viewer_->current, first);

    // Page index 1 of 3 has a neighbour on both sides, so a turn is possible in either direction.
    Open(first, 1);
    EXPECT_TRUE(navigator_->HandleKeyDown(tab));
    EXPECT_TRUE(navigator_->HandleKeyDown(shiftTab));
    EXPECT_EQ(viewer_->nextTurns, 1);
    EXPECT_EQ(viewer_->previousTurns, 1);
    navigator_->SetPageTurn(0.3f, true, false);  // a turn in progress
    EXPECT_TRUE(navigator_->HandleKeyDown(tab));
    EXPECT_EQ(viewer_->nextTurns, 1) << "no Tab turn during a drag";
    navigator_->SetPageTurn(0.0f, true, true);

    EXPECT_FALSE(navigator_->HandleKeyDown({'A', true, false}));
    EXPECT_TRUE(navigator_->HandleKeyDown({NavigatorKey::kEscape, true, false}));
    StepAt(now_ + 0.4);
    EXPECT_EQ(viewer_->mode, NavigatorViewMode::JournalPicking);

    // The mode is set on the viewer directly, without a zoom. While a page is edited the navigator
    // leaves Tab unused, even though it takes it on the covers and in the open book.
    viewer_->mode = NavigatorViewMode::PageEditing;
    EXPECT_FALSE(navigator_->HandleKeyDown(tab));
}

TEST_F(JournalNavigatorTest, TheRenderThreadTakesTheNewestSnapshot) {
    const std::shared_ptr<Journal> journal = AddJournal(u"one", 2);
    Show(journal);
    // Show has already published snapshots, so the count is compared with this starting value and
    // not with zero.
    const int published = navigator_->StatePublished();
    navigator_->SetCoverScrollOffset(12.0f);
    navigator_->SetCoverScrollOffset(34.0f);
    EXPECT_EQ(navigator_->StatePublished(), published + 2);
    // Two snapshots are waiting, but one read goes straight to the newest: 34 is drawn and 12 is
    // skipped. The next read returns false because that snapshot has been taken.
    ASSERT_TRUE(navigator_->ReadRenderState());
    EXPECT_EQ(navigator_->DrawnState().coverScroll, 34.0f);
    EXPECT_EQ(navigator_->DrawnState().journal, journal);
    EXPECT_FALSE(navigator_->ReadRenderState()) << "nothing newer";
}

}  // namespace
}  // namespace tamborelle::test
