// The live transform through the journal's locks: what opening it comes to,
// previews only while one is open, a commit that is one undo step and marks
// the journal modified, and a discard that puts the layer back exactly.
#include "journal/JournalTransform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "gpu/GPUTexture2D.h"
#include "journal/JournalFixture.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace journal_transform {

class JournalTransformTest : public test::JournalTest {
  protected:
    Journal::PagePtr EditablePage() {
        MakeJournal(1);
        const Journal::PagePtr page = Page(0);
        MakeEditable(page);
        return page;
    }
    // Undo or redo as the viewer replays a step: the GPU mutex and the journal lock, then the page lock.
    bool Replay(const Journal::PagePtr& page, bool redo) {
        Journal::EditLock locks(*journal_);
        std::lock_guard pageLock(page->Mutex());
        return redo ? page->GetUndoSupervisor()->Redo(Ctx()) : page->GetUndoSupervisor()->Undo(Ctx());
    }
    // The current layer's pixels as the GPU holds them.
    std::vector<std::uint8_t> LayerPixels(const Journal::PagePtr& page) {
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard lock(page->GetLayerStack()->Mutex());
            const auto layer = page->GetLayerStack()->Layers().front();
            std::lock_guard layerLock(layer->Mutex());
            image = layer->Image();
        }
        std::vector<std::uint8_t> rows(std::size_t{4} * kWidth * kHeight, 0);
        if (image && image->GPUTexture()) {
            image->GPUTexture()->ReadPixels(*Ctx(), rows.data(), std::size_t{4} * kWidth);
        }
        return rows;
    }
};

TEST_F(JournalTransformTest, OpeningNeedsPixelsAndResumesAnOpenTransform) {
    const Journal::PagePtr page = EditablePage();
    TransformGeometryHead head;
    EXPECT_EQ(OpenPageTransform(*journal_, page, 7, head), PageTransformOpening::Nothing);
    EXPECT_FALSE(PreviewPageTransform(*journal_, page, head.placement, 7, true));

    journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, page, false, Ctx());
    ASSERT_EQ(OpenPageTransform(*journal_, page, 7, head), PageTransformOpening::Opened);
    EXPECT_TRUE(PageTransformOpen(*journal_, page));
    TransformParameters moved = head.placement;
    moved.centreX += 5;
    moved.mirrorFirst = 1;
    ASSERT_TRUE(PreviewPageTransform(*journal_, page, moved, 7, false));
    TransformGeometryHead resumed;
    ASSERT_EQ(OpenPageTransform(*journal_, page, 7, resumed), PageTransformOpening::Resumed);
    EXPECT_EQ(resumed.rect, head.rect);
    EXPECT_DOUBLE_EQ(resumed.placement.centreX, moved.centreX);
    EXPECT_EQ(resumed.placement.mirrorFirst, 1);
    ASSERT_TRUE(DiscardPageTransform(*journal_, page));

    // A page still loading lifts nothing.
    SetPageBusy(page, true);
    EXPECT_EQ(OpenPageTransform(*journal_, page, 7, head), PageTransformOpening::Busy);
    SetPageBusy(page, false);
}

TEST_F(JournalTransformTest, ACommitIsOneUndoStepAndADiscardPutsTheLayerBack) {
    const Journal::PagePtr page = EditablePage();
    journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, page, false, Ctx());
    const auto undo = page->GetUndoSupervisor();
    const std::vector<std::uint8_t> before = LayerPixels(page);
    const std::uint64_t records = undo->RecordCount();

    TransformGeometryHead head;
    ASSERT_EQ(OpenPageTransform(*journal_, page, 7, head), PageTransformOpening::Opened);
    TransformParameters half = head.placement;
    half.scaleX = 0.5;
    ASSERT_TRUE(PreviewPageTransform(*journal_, page, half, 7, false));
    ASSERT_TRUE(DiscardPageTransform(*journal_, page));
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
    EXPECT_EQ(LayerPixels(page), before);
    EXPECT_EQ(undo->RecordCount(), records);

    ASSERT_EQ(OpenPageTransform(*journal_, page, 7, head), PageTransformOpening::Opened);
    ASSERT_TRUE(PreviewPageTransform(*journal_, page, half, 7, false));
    ASSERT_TRUE(CommitPageTransform(*journal_, page));
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
    EXPECT_EQ(undo->RecordCount(), records + 1);
    const std::vector<std::uint8_t> after = LayerPixels(page);
    // Half as wide about the middle: the left and right quarters are empty now.
    const auto alphaAt = [&](const std::vector<std::uint8_t>& rows, int x, int y) {
        return rows[(std::size_t(y) * kWidth + std::size_t(x)) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(before, 2, kHeight / 2), 255);
    EXPECT_EQ(alphaAt(after, 2, kHeight / 2), 0);
    EXPECT_EQ(alphaAt(after, kWidth / 2, kHeight / 2), 255);
    ASSERT_TRUE(Replay(page, false));
    EXPECT_EQ(LayerPixels(page), before);
    ASSERT_TRUE(Replay(page, true));
    EXPECT_EQ(LayerPixels(page), after);
}

}  // namespace journal_transform
}  // namespace
}  // namespace tamborelle
