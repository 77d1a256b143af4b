// Queued selection edits on headless GL: marquee shapes and lassos in every mode
// against CPU references, live updates, cancels, the invert and remove commands,
// and the undo and redo of each step giving the selection back exactly.
#include <gtest/gtest.h>

#include <functional>

#include "gpu/GPUPolyCurve.h"
#include "layers/LayerStackSelectionObserver.h"
#include "layers/SelectionEditGeometry.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "support/MaskReference.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

// Drives selection edits as queued state entries and compares the mask they leave with coverage
// worked out per pixel on the CPU. The flags below give an entry its place in an edit: a begin
// draws live, updates redraw, and a commit or cancel ends it. Expected merges a shape into an
// earlier selection by the same mode rule, and ExpectNear compares the drawn result with it. Undo
// and redo are compared byte for byte, since they must restore stored pixels, not draw them again.
// Start leaves one undo step behind, so record counts after it include that step.
constexpr std::uint8_t kBegin = StateModificationRecord::kBegin | StateModificationRecord::kInProgress;
constexpr std::uint8_t kUpdate = StateModificationRecord::kInProgress;
constexpr std::uint8_t kCommit = StateModificationRecord::kCommit;
constexpr std::uint8_t kCancel = StateModificationRecord::kCancel;
// One entry that begins and commits at once, so no live update comes between. It carries the
// begin, in-progress and commit bits together.
constexpr std::uint8_t kWhole = kBegin | kCommit;

using Coverage = std::function<float(int, int)>;

// Keeps the notifications in the order they arrive, so back() is the state reported last. The
// second flag is dropped.
struct RecordingObserver : LayerStackSelectionObserver {
    void SelectionChanged(bool hasSelection, bool, const LongRect& bounds) override {
        calls.push_back({hasSelection, bounds});
    }
    std::vector<std::pair<bool, LongRect>> calls;
};

class SelectionEditsTest : public UndoPageTest {
  protected:
    void SetUp() override {
        UndoPageTest::SetUp();
        NewPage();
    }
    // The selection after merging the shape into before by the entry's mode.
    static Pixels Expected(const Pixels& before, std::int32_t mode, const Coverage& shape) {
        // One byte per page pixel, row by row, the layout that ExpectNear turns back into x and y.
        Pixels out(std::size_t{kWidth} * kHeight);
        const std::int32_t code = SelectionModeRuleOf(mode).mergeCode;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = std::size_t(y) * kWidth + x;
                // An empty before stands for a page without a selection and counts as zero
                // coverage everywhere. Otherwise bytes 0 to 255 become 0.0 to 1.0 for the merge.
                const float old = before.empty() ? 0.0f : before[i] / 255.0f;
                out[i] = CoverageByte(MergeCoverage(code, old, shape(x, y)));
            }
        }
        return out;
    }
    static Coverage MarqueeShape(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                 std::int32_t shape) {
        const LongRect r = MarqueeRects(x0, y0, x1, y1, shape, kWidth, kHeight).drawing;
        // The rectangle and shape are captured by value because the returned function outlives
        // this call.
        return [r, shape](int x, int y) { return MarqueeCoverageAt(shape, r, x, y); };
    }
    // Differences of more than one step; fails listing the first.
    static void ExpectNear(const Pixels& got, const Pixels& want, const std::string& what) {
        // The size check guards the indexing of want below. As an ASSERT in a helper it leaves
        // only this helper, so the calling test runs on after a mismatch.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // One step of 255 is allowed for rounding between the drawn mask and the float
            // reference.
            if (std::abs(int{got[i]} - int{want[i]}) > 1) {
                // The int casts make the bytes print as numbers; a std::uint8_t would be streamed
                // as a character.
                ADD_FAILURE() << what << " at " << i % kWidth << "," << i / kWidth << ": " << int{got[i]}
                              << " want " << int{want[i]};
                return;
            }
        }
    }
    // A rectangle selection to start from.
    Pixels Start() {
        Apply(Marquee(20, 20, 180, 120, 0, 0, kWhole));
        return Selected();
    }
};

TEST_F(SelectionEditsTest, MarqueeShapesSetTheSelectionAndItsBoundsAndUndoTakesThemAway) {
    // The drag runs from (130,150) back to (40,30), so the corners must be sorted. Shapes 1 and 3
    // have equal sides: the width 130 - 40 = 90 puts the bottom at 30 + 90 = 120 instead of 150.
    // The bounds of shapes 2 and 3 are one pixel wider on each side, so 40 becomes 39 and 130
    // becomes 131.
    const std::array<LongRect, 4> bounds{LongRect{40, 30, 130, 150}, LongRect{40, 30, 130, 120},
                                         LongRect{39, 29, 131, 151}, LongRect{39, 29, 131, 121}};
    for (std::int32_t shape = 0; shape < 4; ++shape) {
        NewPage();
        EXPECT_TRUE(Apply(Marquee(130, 150, 40, 30, shape, 0, kBegin)));
        ASSERT_TRUE(stack_->GetSelectionMask());
        // Read while the edit is still open: the bounds must already be right for the live
        // drawing, before the commit.
        EXPECT_EQ(stack_->GetSelectionMask()->VisibleBounds(), bounds[shape]) << shape;
        EXPECT_TRUE(Apply(Marquee(130, 150, 40, 30, shape, 0, kCommit)));
        const Pixels selected = Selected();
        ExpectNear(selected, Expected({}, 0, MarqueeShape(130, 150, 40, 30, shape)),
                   "shape " + std::to_string(shape));
        // The begin and the commit together make one step, not two.
        ASSERT_EQ(undo_->RecordCount(), 1u);
        EXPECT_EQ(Newest().kind, UndoRecordKind::kSelectionSet);
        ASSERT_TRUE(StepWhenTaken(true));
        // The page had no selection before the edit, so undo must leave no mask at all rather than
        // an empty one.
        EXPECT_FALSE(stack_->GetSelectionMask());
        ASSERT_TRUE(StepWhenTaken(false));
        EXPECT_EQ(Selected(), selected) << shape;
    }
}

TEST_F(SelectionEditsTest, EveryModeMergesWithTheSelectionAtItsBeginAndUndoesExactly) {
    for (std::int32_t mode = 0; mode < 6; ++mode) {
        NewPage();
        const Pixels start = Start();
        Apply(Marquee(100, 60, 260, 170, 2, mode, kBegin));
        // The update moves the far corner from (260,170) to (280,190), so a result still showing
        // the first drawing would fail the comparison.
        Apply(Marquee(100, 60, 280, 190, 2, mode, kUpdate));
        // The update merges with the start, not with the first drawing.
        const Pixels want = Expected(start, mode, MarqueeShape(100, 60, 280, 190, 2));
        ExpectNear(Selected(), want, "update, mode " + std::to_string(mode));
        Apply(Marquee(100, 60, 280, 190, 2, mode, kCommit));
        ExpectNear(Selected(), want, "commit, mode " + std::to_string(mode));
        // One step from Start and one for the whole edit; the update adds none.
        ASSERT_EQ(undo_->RecordCount(), 2u) << mode;
        // Over an existing selection the record kind follows the mode: mode 0 gives 14, mode 5
        // gives 19.
        EXPECT_EQ(KindValue(Newest().kind), 14 + mode);
        // The saved start mask and the scratch texture serve only the running edit, so a commit
        // must let go of both.
        EXPECT_EQ(stack_->SelectionEdit().startMask, nullptr);
        EXPECT_EQ(stack_->SelectionEdit().scratchMaskTexture, nullptr);
        const Pixels committed = Selected();
        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(Selected(), start) << "undo, mode " << mode;
        ASSERT_TRUE(StepWhenTaken(false));
        EXPECT_EQ(Selected(), committed) << "redo, mode " << mode;
    }
}

TEST_F(SelectionEditsTest, LassoInEveryModeMatchesTheFilledPolygonAndUndoesExactly) {
    const std::vector<DoublePoint> points{{60.0, 10.0}, {290.0, 90.0}, {90.0, 190.0}};
    // The reference polygon is filled into an 8-bit canvas buffer, and its bytes divided by 255
    // serve as the lasso's coverage. The lambda refers to this buffer, which therefore has to stay
    // alive for the whole test.
    platform::Canvas2DPixelBuffer fill =
        platform::Canvas2DPixelBuffer::Make(kWidth, kHeight, platform::Canvas2DPixelFormat::A8);
    LongRect covered;
    GPUPolyCurve::MakeFromPolyline(points, true)->FillIntoTexture(fill, covered);
    const Coverage lasso = [&](int x, int y) { return fill.Row(y)[x] / 255.0f; };
    for (std::int32_t mode = 0; mode < 6; ++mode) {
        NewPage();
        const Pixels start = Start();
        Apply(Lasso(points, mode, kWhole));
        ExpectNear(Selected(), Expected(start, mode, lasso), "lasso, mode " + std::to_string(mode));
        EXPECT_EQ(KindValue(Newest().kind), 14 + mode);
        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(Selected(), start) << "undo, mode " << mode;
    }
    // Without a selection every mode draws the lasso alone and sets the selection.
    NewPage();
    Apply(Lasso(points, 2, kWhole));
    // Mode 2 on an empty page is expected to equal mode 0 over nothing, and the kind is the plain
    // set rather than 14 + 2 = 16.
    ExpectNear(Selected(), Expected({}, 0, lasso), "subtract on an empty page");
    EXPECT_EQ(Newest().kind, UndoRecordKind::kSelectionSet);
}

TEST_F(SelectionEditsTest, CancelPutsBackPixelsBoundsAndTheSelectionBefore) {
    const Pixels start = Start();
    // The mask object, its bounds and its bounds state are kept alongside the pixels, because a
    // cancel must give back the same object with the same bookkeeping, not just an equal picture.
    const std::shared_ptr<SelectionMask> mask = stack_->GetSelectionMask();
    const LongRect bounds = mask->VisibleBounds();
    const std::int32_t state = mask->BoundsState();
    // Both modes run on the same page, so the second starts from whatever the first cancel gave
    // back.
    for (std::int32_t mode : {0, 1}) {
        Apply(Marquee(150, 100, 280, 190, 3, mode, kBegin));
        Apply(Marquee(150, 100, 290, 195, 3, mode, kUpdate));
        // Makes sure the edit really changed the mask; otherwise the checks after the cancel would
        // pass without proving anything.
        ASSERT_NE(Selected(), start) << mode;
        Apply(Marquee(150, 100, 290, 195, 3, mode, kCancel));
        EXPECT_EQ(stack_->GetSelectionMask(), mask) << mode;
        EXPECT_EQ(Selected(), start) << mode;
        EXPECT_EQ(mask->VisibleBounds(), bounds) << mode;
        EXPECT_EQ(mask->BoundsState(), state) << mode;
    }
    // Only the step from Start is there: cancelled edits record nothing.
    EXPECT_EQ(undo_->RecordCount(), 1u);
    // A begin merged with its cancel leaves the selection as it was.
    ASSERT_TRUE(stack_->StateModifications().Push(Marquee(0, 0, 50, 50, 0, 0, kBegin)));
    // The begin was only pushed, not applied, so it is still queued when this cancel arrives and
    // the two are handled together.
    Apply(Marquee(0, 0, 50, 50, 0, 0, kCancel));
    EXPECT_EQ(stack_->GetSelectionMask(), mask);
    EXPECT_EQ(Selected(), start);

    // With no selection to return to, the cancel must remove the mask that the begin created, even
    // in a mode other than 0.
    NewPage();
    Apply(Marquee(10, 10, 60, 60, 0, 1, kBegin));
    ASSERT_TRUE(stack_->GetSelectionMask());
    Apply(Marquee(10, 10, 60, 60, 0, 1, kCancel));
    EXPECT_FALSE(stack_->GetSelectionMask());
    EXPECT_EQ(undo_->RecordCount(), 0u);
}

TEST_F(SelectionEditsTest, InvertAndRemoveCommandsRecordStepsThatUndoAndRedo) {
    RecordingObserver observer;
    stack_->SetSelectionObserver(&observer);
    const Pixels start = Start();
    const std::shared_ptr<SelectionMask> mask = stack_->GetSelectionMask();

    // Command 0 inverts. The check reads the mask's inverted flag, which undo and redo switch back
    // and forth on the same mask object.
    Apply(Command(0));
    EXPECT_TRUE(mask->IsInverted());
    EXPECT_EQ(Newest().kind, UndoRecordKind::kSelectionInverted);
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_FALSE(mask->IsInverted());
    ASSERT_TRUE(StepWhenTaken(false));
    EXPECT_TRUE(mask->IsInverted());
    ASSERT_TRUE(StepWhenTaken(true));

    // Earlier notifications are dropped so that the next check sees only those caused by the
    // removal. The list is not cleared again, so back() stays valid after the non-empty check.
    observer.calls.clear();
    Apply(Command(15));
    EXPECT_FALSE(stack_->GetSelectionMask());
    EXPECT_EQ(Newest().kind, UndoRecordKind::kSelectionRemoved);
    ASSERT_FALSE(observer.calls.empty());
    EXPECT_FALSE(observer.calls.back().first);
    ASSERT_TRUE(StepWhenTaken(true));
    // Undoing the removal must bring back the very same mask object, and the observer must hear of
    // it as well.
    EXPECT_EQ(stack_->GetSelectionMask(), mask);
    EXPECT_EQ(Selected(), start);
    EXPECT_TRUE(observer.calls.back().first);
    ASSERT_TRUE(StepWhenTaken(false));
    EXPECT_FALSE(stack_->GetSelectionMask());
    EXPECT_FALSE(observer.calls.back().first);

    // Without a selection the commands do nothing; an unknown code neither.
    const std::uint64_t records = undo_->RecordCount();
    EXPECT_TRUE(Apply(Command(15)));
    EXPECT_TRUE(Apply(Command(0)));
    // Undoing the removal first means code 7 is tried with a selection present, unlike the two
    // commands above.
    ASSERT_TRUE(StepWhenTaken(true));
    Apply(Command(7));
    EXPECT_EQ(undo_->RecordCount(), records);
    stack_->SetSelectionObserver(nullptr);
}

TEST_F(SelectionEditsTest, AnEditThatEmptiesTheSelectionIsARemovalWhoseSequenceIsReturned) {
    const Pixels start = Start();
    const std::shared_ptr<SelectionMask> mask = stack_->GetSelectionMask();
    // Subtract everything, then commit through the call the edits use.
    Apply(Marquee(0, 0, kWidth, kHeight, 0, 2, kBegin));
    // The edit is only begun, so the mask is already all zero on screen while no step for it
    // exists yet.
    ASSERT_EQ(Selected(), Pixels(std::size_t{kWidth} * kHeight, 0));
    // Kind 16 is what mode 2 would record (14 + 2), but because nothing stays selected the step is
    // expected to become a removal and the mask to be taken off the stack.
    const std::int64_t sequence = stack_->SetSelectionMaskCaptureUndo(
        mask, mask, Ctx(), LongRect{0, 0, kWidth, kHeight}, undo_, 2001, 20, KindFromValue(16));
    EXPECT_FALSE(stack_->GetSelectionMask());
    ASSERT_EQ(undo_->RecordCount(), 2u);
    EXPECT_EQ(Newest().kind, UndoRecordKind::kSelectionRemoved);
    EXPECT_EQ(sequence, static_cast<std::int64_t>(Newest().sequence));
    // The returned sequence has to name the newest record, since this undo is asked for by that
    // number.
    ASSERT_TRUE(undo_->UndoIfNewest(Ctx(), static_cast<std::uint64_t>(sequence)));
    EXPECT_EQ(stack_->GetSelectionMask(), mask);
    // The pixels must be those from before the begin, although the mask was already emptied when
    // the step was recorded.
    EXPECT_EQ(Selected(), start);
    ASSERT_TRUE(StepWhenTaken(false));
    EXPECT_FALSE(stack_->GetSelectionMask());
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_EQ(Selected(), start);

    // Without a supervisor nothing changes.
    EXPECT_EQ(stack_->SetSelectionMaskCaptureUndo(mask, nullptr, Ctx(), LongRect{}, nullptr, 2002, 20,
                                                  UndoRecordKind::kSelectionSet),
              -1);
    // The call returned -1, and the selection restored by the last undo is still in place.
    EXPECT_EQ(stack_->GetSelectionMask(), mask);
}

TEST_F(SelectionEditsTest, AReplacingEditKeepsTheOldSelectionForItsUndoWhereverItLies) {
    struct Case {
        const char* what;
        std::int32_t x0, y0, x1, y1;
    };
    // The old selection lies in the second row of mask tiles; the new shape in the first
    // row, or wholly off the page (which leaves no selection).
    const Case cases[] = {{"another tile row", 150, 10, 250, 60}, {"off the page", -60, -60, -10, -10}};
    for (const Case& c : cases) {
        NewPage();
        Apply(Marquee(20, 262, 120, 295, 0, 0, kWhole));
        const Pixels before = Selected();
        Apply(Marquee(c.x0, c.y0, c.x1, c.y1, 0, 0, kWhole));
        const Pixels after = Selected();
        // The replacement must be visible, or the undo below would have nothing to restore.
        ASSERT_NE(after, before) << c.what;
        ASSERT_TRUE(StepWhenTaken(true)) << c.what;
        EXPECT_EQ(Selected(), before) << c.what;
        ASSERT_TRUE(StepWhenTaken(false)) << c.what;
        EXPECT_EQ(Selected(), after) << c.what;
        // A second undo after the redo shows that redoing left the stored old selection intact.
        ASSERT_TRUE(StepWhenTaken(true)) << c.what;
        EXPECT_EQ(Selected(), before) << c.what;
    }
}

}  // namespace
}  // namespace tamborelle::test
