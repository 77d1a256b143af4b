// Choosing the current layer, recording paint edits and filling the current
// layer, each as one undo step: what is recorded, what is refused, and that
// undo and redo give back the pixels exactly.
#include <atomic>
#include <functional>
#include <new>

#include "layers/FrisketParams.h"
#include "undo/UndoCaptureFaults.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

class CurrentLayerEditsTest : public UndoPageTest {
  protected:
    void SetUp() override {
        UndoPageTest::SetUp();
        NewPage();
    }
    bool Fill(const TRGBColor& color, float alpha, bool useShape, bool preserve,
              const std::shared_ptr<UndoSupervisor>& undo, const FrisketParams& shape = FrisketParams{}) {
        return stack_->FillCurrentLayer_CaptureUndo(color, alpha, useShape, preserve, shape, StencilParams{},
                                                    undo, Ctx(), 3000);
    }
};

TEST_F(CurrentLayerEditsTest, ChoosingTheCurrentLayerRecordsOnlyRealChanges) {
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    stack_->AddBlankLayer(undo_, 1100, id, position, u"Top");
    const std::int64_t bottomId = stack_->GetLayerIdAt(0);
    ASSERT_EQ(stack_->CurrentLayerIndex(), 1u);
    const std::uint64_t records = undo_->RecordCount();
    struct Case {
        const char* name;
        std::int64_t layerId;
        bool withUndo;
    } const unchanged[] = {
        {"the current layer", static_cast<std::int64_t>(id), true},
        {"an id no layer has", 999, true},
        {"no id", -1, true},
        {"no supervisor", bottomId, false},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        stack_->SetCurrentLayer_CaptureUndo(c.layerId, c.withUndo ? undo_ : nullptr, 1200);
        EXPECT_EQ(stack_->CurrentLayerIndex(), 1u);
        EXPECT_EQ(undo_->RecordCount(), records);
    }
    stack_->SetCurrentLayer_CaptureUndo(bottomId, undo_, 1200);
    EXPECT_EQ(stack_->CurrentLayerIndex(), 0u);
    ASSERT_EQ(undo_->RecordCount(), records + 1);
    EXPECT_EQ(undo_->Records().front().kind, UndoRecordKind::kCurrentLayer);
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_EQ(stack_->CurrentLayerIndex(), 1u);
    ASSERT_TRUE(StepWhenTaken(false));
    EXPECT_EQ(stack_->CurrentLayerIndex(), 0u);
}

TEST_F(CurrentLayerEditsTest, AFailedCaptureKeepsTheEditCountedAndRecordsNothing) {
    const std::shared_ptr<PixelLayer> layer = Current();
    const std::uint64_t before = layer->Statistics().counters[3];
    const std::int64_t sequence = undo_->LastSequence();
    DirtyTileBitmap none;  // no tile changed: nothing can be captured
    none.Init(kWidth, kHeight, UndoTilePool::kTileWidth, UndoTilePool::kTileHeight);
    stack_->CaptureCurrentLayerEdit(Ctx(), none, undo_, 1300, 3, UndoRecordKind::kLayerPixels);
    EXPECT_EQ(layer->Statistics().counters[3], before + 1);
    EXPECT_EQ(undo_->RecordCount(), 0u);
    EXPECT_EQ(undo_->LastSequence(), sequence + 1);

    std::mt19937 random(5);
    Paint(random, LongRect{10, 10, 280, 190}, 1400);
    EXPECT_EQ(layer->Statistics().counters[3], before + 2);
    ASSERT_EQ(undo_->RecordCount(), 1u);
    EXPECT_EQ(undo_->Records().front().editKind, 3);
}

// The other steps that keep tiles in more than one go: a fill's pre-capture
// enters its tiles after copying them all, a transform commit keeps the layer's
// tiles and then the mask's. When an entry's allocation fails the step keeps no
// tile, adds no record, and the history still undoes.
TEST_F(CurrentLayerEditsTest, AStepWhoseCaptureThrowsKeepsNoTileAndUndoGoesOn) {
    std::mt19937 random(21);
    const PagePixels blank = Snapshot();
    Paint(random, LongRect{0, 0, kWidth, kHeight}, 1100);
    stack_->SetSelectionMask(LeftHalfSelection(false));
    const PagePixels painted = Snapshot();
    struct Case {
        const char* name;
        std::int64_t enteredFirst;  // the page has four layer tiles and two mask tiles
        std::function<void()> step;
    } const cases[] = {
        {"a fill, at its third tile", 2, [&] { Fill(TRGBColor(1, 0, 0), 1.0f, false, false, undo_); }},
        {"a transform commit, at the mask's first tile", 4,
         [&] {
             undo_->RecordLayerAndSelectionPixelChange(Current(), stack_->GetSelectionMask(), 0, Ctx(),
                                                       LongRect{0, 0, kWidth, kHeight}, 1200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t records = undo_->RecordCount();
        const std::uint64_t used = undo_->Pool().UsedCount();
        const std::uint64_t entries = undo_->Pool().Map().size();
        {
            const ScopedTileEntryFailure failure(c.enteredFirst);
            EXPECT_THROW(c.step(), std::bad_alloc);
        }
        EXPECT_EQ(undo_->Pool().UsedCount(), used);
        EXPECT_EQ(undo_->Pool().Map().size(), entries);
        EXPECT_EQ(undo_->RecordCount(), records);
        EXPECT_EQ(Snapshot(), painted);
    }
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_EQ(Snapshot(), blank);
    ASSERT_TRUE(StepWhenTaken(false));
    EXPECT_EQ(Snapshot(), painted);
}

TEST_F(CurrentLayerEditsTest, FillsUndoAndRedoExactly) {
    std::mt19937 random(9);
    Paint(random, LongRect{0, 0, kWidth, kHeight}, 1500);
    FrisketParams circle;
    circle.kind = FrisketParams::kCircle;
    circle.centreX = 150.0f;
    circle.centreY = 100.0f;
    circle.width = 70.0f;
    circle.visible = true;
    struct Case {
        const char* name;
        float alpha;
        bool useShape;
        bool preserve;
        bool selection;
    } const cases[] = {
        {"over, inside a selection", 0.7f, false, false, true},
        {"on the pixels' alpha, inside the shape", 1.0f, true, true, false},
        {"erase inside the shape and the selection", 0.0f, true, false, true},
        {"the whole layer", 0.5f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stack_->SetSelectionMask(c.selection ? LeftHalfSelection(false) : nullptr);
        const PagePixels before = Snapshot();
        // The fill ends the redo side (the stroke undone below) and adds one step.
        const std::uint64_t records = undo_->RecordCount() - undo_->UndoneCount();
        ASSERT_TRUE(Fill(TRGBColor(0.1f, 0.6f, 0.9f), c.alpha, c.useShape, c.preserve, undo_, circle));
        const PagePixels after = Snapshot();
        EXPECT_NE(after, before);
        EXPECT_EQ(undo_->RecordCount(), records + 1);
        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(Snapshot(), before);
        ASSERT_TRUE(StepWhenTaken(false));
        EXPECT_EQ(Snapshot(), after);
        // A stroke after the fill keeps the filled pixels as its "before".
        Paint(random, RandomRect(random), 1600);
        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(Snapshot(), after);
    }
}

TEST_F(CurrentLayerEditsTest, FillsInARowAreOneStep) {
    const PagePixels before = Snapshot();
    ASSERT_TRUE(Fill(TRGBColor(1, 0, 0), 1.0f, false, false, undo_));
    stack_->SetSelectionMask(LeftHalfSelection(true));
    ASSERT_TRUE(Fill(TRGBColor(0, 0, 1), 0.5f, false, false, undo_));
    EXPECT_EQ(undo_->RecordCount(), 1u);
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CurrentLayerEditsTest, WithoutASupervisorTheFillIsNotRecorded) {
    ASSERT_TRUE(Fill(TRGBColor(0, 1, 0), 1.0f, false, false, nullptr));
    EXPECT_EQ(undo_->RecordCount(), 0u);
    const std::vector<std::uint8_t> pixels = Snapshot().layers[0].pixels;
    EXPECT_EQ((std::array<int, 4>{pixels[0], pixels[1], pixels[2], pixels[3]}),
              (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(CurrentLayerEditsTest, TheFillWaitLetsBusyWorkFinishAndEnds) {
    const std::shared_ptr<VirtualCPUGPUImage> image = Current()->Image();
    ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
    // Work in flight that needs the image mutex to end, as a load does: the fill's
    // wait must not hold that mutex while it sleeps.
    image->Transition({.io = ImageIO::Loading});
    std::atomic<bool> finished{false};
    std::thread load([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::lock_guard lock(image->Mutex());
        image->Transition({.io = ImageIO::Idle});
        finished = true;
    });
    stack_->SetFillWaitSeconds(30.0);
    EXPECT_TRUE(Fill(TRGBColor(1, 1, 0), 1.0f, false, false, undo_));
    load.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(undo_->RecordCount(), 1u);

    // Work that never ends: the fill gives up, changing and recording nothing.
    const PagePixels before = Snapshot();
    image->Transition({.io = ImageIO::Loading});
    stack_->SetFillWaitSeconds(0.05);
    EXPECT_FALSE(Fill(TRGBColor(0, 0, 0), 1.0f, false, false, undo_));
    image->Transition({.io = ImageIO::Idle});
    EXPECT_EQ(undo_->RecordCount(), 1u);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace tamborelle::test
