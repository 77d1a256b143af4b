// Page and layer operations through the journal over the real layer stack and
// undo history: the refusals, the layer list edits and what they record.
#include <gtest/gtest.h>

#include <mutex>

#include "core/image/TRGBA32Image.h"
#include "gpu/GPUCPUTexture2D.h"
#include "journal/JournalFixture.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"

namespace tamborelle {
namespace {

// The tests drive the fixture's journal through its page and layer operations and then read the
// result back from the page. Three numbers tell the outcome: the layer count, the undo record
// count and the journal's change count. An edit that goes through raises the undo count by exactly
// one where the test says it is recorded, while a refused one leaves the numbers it is checked
// against as they were. Layers are identified by id throughout, and their place is read either in
// the stack, from the bottom, or in the list, from the top. The placement test needs no journal
// and checks plain arithmetic.
class JournalLayerOperationsTest : public test::JournalTest {
  protected:
    std::uint64_t Records(const Journal::PagePtr& page) { return page->GetUndoSupervisor()->RecordCount(); }
    std::uint64_t LayerCount(const Journal::PagePtr& page) { return page->GetLayerStack()->LayerCount(); }
};

TEST_F(JournalLayerOperationsTest, PageNamesAndTitles) {
    MakeJournal(1);
    const auto page = Page(0);
    const std::uint64_t changes = journal_->ChangeCount();
    journal_->SetPageName(page, u"untitled");
    EXPECT_EQ(journal_->ChangeCount(), changes + 1) << "the same title still marks the journal modified";

    struct Case {
        std::u16string before;
        std::u16string after;
    };
    // Only an empty title or the exact text "untitled" gives way to the new one. "Mine" was chosen
    // by somebody and must survive the call.
    for (const Case& c : {Case{u"untitled", u"Sketch"}, Case{u"", u"Sketch"}, Case{u"Mine", u"Mine"}}) {
        page->SetTitle(c.before);
        journal_->SetPageTitleIfUntitled(page, u"Sketch");
        EXPECT_EQ(page->Title(), c.after);
    }
}

TEST_F(JournalLayerOperationsTest, OperationsRefuseOnADeletedOrFailedJournal) {
    // Both passes start from a fresh journal, so the deleted state of the first cannot cause the
    // refusals of the second.
    for (const bool failed : {false, true}) {
        MakeJournal(1);
        const auto page = Page(0);
        // The page itself is made ready for edits first, which leaves the state of the journal as
        // the reason for the refusals below.
        MakeEditable(page);
        if (failed) {
            journal_->SetReady(false);
        } else {
            journal_->SetDeleted(true);
        }
        // Taken after the state was switched, so that only changes made by the refused operations
        // would be counted.
        const std::uint64_t changes = journal_->ChangeCount();
        journal_->SetPageName(page, u"renamed");
        EXPECT_EQ(page->Title(), u"untitled");
        EXPECT_EQ(journal_->MakeSelectionMask(page), nullptr);
        EXPECT_EQ(journal_->GetPageColorProfile(page), nullptr);
        EXPECT_EQ(journal_->GetSamplingImage(page, Ctx(), false), nullptr);
        std::shared_ptr<PixelLayer> layer;
        std::shared_ptr<SelectionMask> mask;
        journal_->GetCurrentLayer(page, layer, mask);
        EXPECT_EQ(layer, nullptr);
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        EXPECT_FALSE(journal_->AddLayer(page, id, u"new", position));
        EXPECT_EQ(LayerCount(page), 1u);
        EXPECT_EQ(journal_->ChangeCount(), changes);
    }
}

TEST_F(JournalLayerOperationsTest, LayerListEditsRecordOneStepEach) {
    MakeJournal(1);
    const auto page = Page(0);
    MakeEditable(page);
    const std::int64_t first = journal_->GetCurrentLayerId(page);
    // The id is signed here but unsigned in the layer calls below. A negative value would become a
    // huge id in the casts, so the test stops first.
    ASSERT_GE(first, 0);
    EXPECT_FALSE(journal_->CanDeleteLayer(page));
    std::uint64_t position = 0;
    // A page keeps at least one layer: the call returns false even though the id is valid.
    EXPECT_FALSE(journal_->DeleteLayer(static_cast<std::uint64_t>(first), page, position, Ctx()));
    EXPECT_EQ(LayerCount(page), 1u);
    // An id that belongs to no layer in the page reads as fully opaque instead of failing.
    EXPECT_EQ(journal_->GetLayerOpacity(987654, page), 1.0f);

    std::uint64_t second = 0;
    std::uint64_t third = 0;
    ASSERT_TRUE(journal_->AddLayer(page, second, u"second", position));
    MakeEditable(page);
    ASSERT_TRUE(journal_->AddLayer(page, third, u"third", position));
    MakeEditable(page);
    EXPECT_EQ(LayerCount(page), 3u);
    EXPECT_EQ(Records(page), 2u);
    EXPECT_EQ(journal_->GetCurrentLayerId(page), static_cast<std::int64_t>(third));
    // The list counts from the top and the stack from the bottom. With three layers the list index
    // is 2 minus the stack index: the third layer, at stack index 2, gets 0 and the first gets 2.
    EXPECT_EQ(journal_->GetCurrentLayerListIndex(page), 0u);
    EXPECT_EQ(journal_->GetLayerListIndex(page, static_cast<std::uint64_t>(first)), 2u);
    {
        // The stack is changed directly here, so its mutex has to be held. The block ends before
        // the journal is asked again, which keeps the lock out of that call.
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        page->GetLayerStack()->SetCurrentLayerIndex(0);
    }
    EXPECT_EQ(journal_->GetCurrentLayerListIndex(page), 2u) << "bottom layer current, counted from the top";

    // The present order: true, no step.
    const std::vector<std::uint64_t> order{static_cast<std::uint64_t>(first), second, third};
    EXPECT_TRUE(journal_->ReorderLayers(order, page));
    EXPECT_EQ(Records(page), 2u);
    // Ids are given from bottom to top, so the third layer ends at stack index 0 and the second at
    // index 2.
    EXPECT_TRUE(journal_->ReorderLayers({third, static_cast<std::uint64_t>(first), second}, page));
    EXPECT_EQ(Records(page), 3u);
    EXPECT_EQ(page->GetLayerStack()->GetLayerIdAt(0), static_cast<std::int64_t>(third));

    journal_->SetLayerVisibilityWithUndo(second, false, page);
    EXPECT_EQ(Records(page), 4u);
    // The zeros are only placeholders that GetLayerRecordAt overwrites. Index 2 is where the
    // reordering put the second layer.
    LayerRecord record(0, 0);
    page->GetLayerRecordAt(2, record);
    EXPECT_EQ(record.LayerId, second);
    EXPECT_FALSE(record.IsVisible);

    journal_->SetLayerOpacity(second, 1.5f, page);
    EXPECT_EQ(journal_->GetLayerOpacity(second, page), 1.0f) << "clamped";
    journal_->SetLayerOpacity(second, 0.25f, page);
    EXPECT_EQ(journal_->GetLayerOpacity(second, page), 0.25f);
    // Neither opacity call above added a record, so the count is still that of the visibility
    // step.
    EXPECT_EQ(Records(page), 4u) << "the plain setter records nothing";
    journal_->SetLayerBlendModeCaptureUndo(second, 3, page);
    EXPECT_EQ(journal_->GetLayerBlendMode(second, page), 3u);
    EXPECT_EQ(Records(page), 5u);

    EXPECT_TRUE(journal_->CanDeleteLayer(page));
    // The second layer was on top. What remains is the third at the bottom with the first above
    // it.
    EXPECT_TRUE(journal_->DeleteLayer(second, page, position, Ctx()));
    EXPECT_EQ(LayerCount(page), 2u);
    EXPECT_EQ(Records(page), 6u);

    // Two layers left: the top one merged down into the bottom one.
    MakeEditable(page);
    // Goes in as the id of the layer to merge and comes back as the id of the layer that took it
    // in: first before the call, third after it.
    std::uint64_t survivor = static_cast<std::uint64_t>(first);
    EXPECT_TRUE(journal_->MergeLayerDown(page, survivor, position, Ctx()));
    EXPECT_EQ(LayerCount(page), 1u);
    EXPECT_EQ(survivor, third);
    EXPECT_EQ(Records(page), 7u);
    EXPECT_FALSE(journal_->MergeLayerDown(page, survivor, position, Ctx())) << "nothing below";
    EXPECT_FALSE(journal_->IsSaved());
}

TEST_F(JournalLayerOperationsTest, ChangesRefuseWhileThePageIsBusy) {
    MakeJournal(1);
    const auto page = Page(0);
    MakeEditable(page);
    SetPageBusy(page, true);
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    const std::uint64_t changes = journal_->ChangeCount();
    EXPECT_FALSE(journal_->AddLayer(page, id, u"new", position));
    // This call returns nothing, so a refusal shows only in the undo and change counts staying
    // put.
    journal_->SetLayerVisibilityWithUndo(static_cast<std::uint64_t>(page->GetCurrentLayerId()), false, page);
    EXPECT_EQ(LayerCount(page), 1u);
    EXPECT_EQ(Records(page), 0u);
    EXPECT_EQ(journal_->ChangeCount(), changes);
    SetPageBusy(page, false);
}

TEST_F(JournalLayerOperationsTest, SelectionMasksTakeTheNextMaskId) {
    MakeJournal(1);
    const auto page = Page(0);
    const auto a = journal_->MakeSelectionMask(page);
    const auto b = journal_->MakeSelectionMask(page);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->maskId, a->maskId + 1);
    // The outputs start with values that differ from the expected ones, so the checks prove that
    // the call writes all of them.
    bool hasMask = true;
    bool flag = true;
    LongRect bounds{1, 2, 3, 4};
    journal_->GetSelectionBounds(page, hasMask, flag, bounds);
    // Making masks does not select anything on the page: the two made above leave it without a
    // selection.
    EXPECT_FALSE(hasMask);
    EXPECT_FALSE(flag);
    EXPECT_EQ(bounds, (LongRect{0, 0, 0, 0}));
}

TEST(JournalImagePlacementTest, ImagesAreFittedNeverEnlargedAndCentred) {
    struct Case {
        double width, height;
        DoubleRect placed;
        // Rows that leave out the page size are placed on a page of 96 by 64.
        double pageWidth = 96, pageHeight = 64;
    };
    const Case cases[] = {
        {48, 32, {24, 16, 72, 48}},        // smaller: as it is, in the middle
        {192, 128, {0, 0, 96, 64}},        // twice the page: halved
        {96, 128, {24, 0, 72, 64}},        // too tall: fitted to the height
        {400, 64, {0, 24.32, 96, 39.68}},  // too wide: fitted to the width
        {0, 10, {0, 0, 0, 0}},             // no pixels
        // A page of 2000 x 1500.
        {4000, 2000, {0, 250, 2000, 1250}, 2000, 1500},
        {4000, 3000, {0, 0, 2000, 1500}, 2000, 1500},
        {400, 300, {800, 600, 1200, 900}, 2000, 1500},
        {100, 100, {950, 700, 1050, 800}, 2000, 1500},  // never enlarged
    };
    for (const Case& c : cases) {
        // The expected numbers follow from the scale min(1, page width / width, page height /
        // height) and equal margins. For 400 x 64 on 96 x 64 the scale is 0.24, the height becomes
        // 15.36 and the top is (64 - 15.36) / 2 = 24.32.
        const DoubleRect r = Journal::FitImageIntoPage(c.width, c.height, c.pageWidth, c.pageHeight);
        // A tolerance is needed because scales such as 0.24 have no exact binary form.
        EXPECT_NEAR(r.left, c.placed.left, 1e-9) << c.width << " x " << c.height;
        EXPECT_NEAR(r.top, c.placed.top, 1e-9) << c.width << " x " << c.height;
        EXPECT_NEAR(r.right, c.placed.right, 1e-9) << c.width << " x " << c.height;
        EXPECT_NEAR(r.bottom, c.placed.bottom, 1e-9) << c.width << " x " << c.height;
    }
}

TEST_F(JournalLayerOperationsTest, APageFromAnImageIsAppendedWithItsTitleUpToTheLimit) {
    MakeJournal(1);
    std::shared_ptr<GPUCPUTexture2D> image;
    {
        // The texture is made under the GPU mutex, and the block releases it before the journal is
        // given the image.
        std::lock_guard gpu(Hub().Device().GPUMutex());
        auto pixels = std::make_unique<TRGBA32Image>(LongRect{0, 0, 48, 32});
        for (std::size_t i = 0; i < pixels->Buffer().ByteSize(); ++i) {
            // Bytes 0 and 3 of every four are set, which gives the image content that is not all
            // zero.
            pixels->Buffer().Data()[i] = (i % 4 == 0 || i % 4 == 3) ? 255 : 0;
        }
        image = GPUCPUTexture2D::MakeColorOn(std::move(pixels), Hub().ColorProfiles().SRGBProfile, *Ctx(),
                                             HubReference());
    }
    ASSERT_TRUE(image);
    const auto page = journal_->AddPageFromImage(image, u"Imported", nullptr, Ctx());
    ASSERT_TRUE(page);
    EXPECT_EQ(journal_->PageCount(), 2u);
    // Page numbers start at 1, so the page appended after the only one is number 2.
    EXPECT_EQ(journal_->GetPageNumber(page->PageId()), 2u);
    EXPECT_EQ(page->Title(), u"Imported");
    EXPECT_EQ(page->Statistics().counters[14], 1u);
    EXPECT_FALSE(page->IsBlank());

    // The call in the condition does the work: pages are added until the returned value reaches
    // the limit.
    while (journal_->AddPage() < Journal::kMaxPages) {
    }
    // A full journal answers with null and keeps its page count; no page is replaced to make room.
    EXPECT_EQ(journal_->AddPageFromImage(image, u"one too many", nullptr, Ctx()), nullptr);
    EXPECT_EQ(journal_->PageCount(), Journal::kMaxPages);
}

}  // namespace
}  // namespace tamborelle
