// The page document: its makers and defaults, its settings and queries.
#include <gtest/gtest.h>

#include <mutex>

#include "brushes/PaperTexture.h"
#include "core/color/ColorPalette.h"
#include "journal/JournalFixture.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {
namespace {

// Builds pages directly or through a journal, then reads back their defaults, layers and settings.
// Blank is the short way to a page: it creates one under the GPU mutex and gives the mutex back
// before the test looks at anything. Tests that look into a layer stack take the stack's own mutex
// for that look and drop it before calling the page again. The record test fills a Setup and a
// RecordContent by hand instead, so that it can choose the layer ids and the current index.
class TamborelleDocumentTest : public test::JournalTest {
  protected:
    // The guard is released on return, once the page is built, so a caller holds no GPU lock
    // afterwards. The 1234 passed on is the creation time that the defaults test finds again in
    // the page and in its first layer.
    std::shared_ptr<TamborelleDocument> Blank(std::uint32_t id, std::uint32_t width, std::uint32_t height) {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        return TamborelleDocument::CreateBlank(id, width, height, 1234, Hub().ColorProfiles().SRGBProfile,
                                               false, folder_, HubReference());
    }
};

TEST_F(TamborelleDocumentTest, ABlankPageStartsWithItsDefaults) {
    const std::shared_ptr<TamborelleDocument> page = Blank(7, 1366, 768);
    // Symmetry, frisket and stencil all centre on the page: 1366 / 2 = 683 and 768 / 2 = 384. Both
    // halves are exact in a float, so plain equality holds.
    EXPECT_EQ(page->GetSymmetryParams().centerX, 683.0f);
    EXPECT_EQ(page->GetSymmetryParams().centerY, 384.0f);
    EXPECT_EQ(page->GetSymmetryParams().rotationalCopyCount, 4);
    EXPECT_EQ(page->GetSymmetryParams().snowflakeCount, 5);
    EXPECT_EQ(page->GetFrisketParams().centreX, 683.0f);
    EXPECT_EQ(page->GetFrisketParams().centreY, 384.0f);
    EXPECT_EQ(page->GetFrisketParams().kind, FrisketParams::kCircle);
    EXPECT_EQ(page->GetFrisketParams().height, 66.0f);
    EXPECT_EQ(page->GetStencilParams().CentreX, 683.0f);
    EXPECT_EQ(page->GetStencilParams().CentreY, 384.0f);
    EXPECT_EQ(page->GetStencilParams().Kind, FrisketParams::kLine);
    ASSERT_EQ(page->GetPaperParams().size(), 4u);
    const int papers[] = {10, 30, 21, 39};
    for (std::size_t i = 0; i < 4; ++i) {
        // The id comes back through the second argument. The order of the papers counts: slot i
        // must hold the paper numbered papers[i].
        Uuid expected;
        PaperTexture::GetBuiltInPaperId(papers[i], expected);
        EXPECT_EQ(page->GetPaperParams()[i].PaperId, expected) << i;
        EXPECT_EQ(page->GetPaperParams()[i].Intensity, 1.0f);
        EXPECT_EQ(page->GetPaperParams()[i].Scale, 1.0f);
        EXPECT_FALSE(page->GetPaperParams()[i].Invert);
        EXPECT_TRUE(page->GetPaperParams()[i].OptionA && page->GetPaperParams()[i].OptionB);
    }
    ASSERT_EQ(page->WellColors().size(), 15u);
    EXPECT_EQ(page->WellColors()[0], TRGBColor(0, 0, 0));
    EXPECT_EQ(page->WellColors()[13], TRGBColor(0.933333f, 0.5098f, 0.933333f));
    EXPECT_EQ(page->Title(), u"untitled");
    EXPECT_EQ(page->ViewState(), PageViewState{});
    // The comparison above would pass with whatever zoom a default PageViewState has; this line
    // pins the number.
    EXPECT_EQ(page->ViewState().zoom, 1.0f);
    EXPECT_EQ(page->PageColor(), TRGBColor(1, 1, 1));
    EXPECT_EQ(page->PageColorOpaque(), 1);
    EXPECT_EQ(page->Statistics(), EditStatistics{});
    EXPECT_EQ(page->CreationTime(), 1234);
    EXPECT_EQ(page->ModificationTime(), 1234);
    EXPECT_EQ(page->LayerFormat(), GPUPixelFormat::RGBA8);
    EXPECT_EQ(page->MaskFormat(), GPUPixelFormat::R8);
    EXPECT_EQ(page->GetUserGridParams(), UserGridParams{});

    // Its content: one blank current layer stamped with the creation time, a
    // blank composite, and an empty history in memory.
    ASSERT_TRUE(page->GetLayerStack() && page->GetUndoSupervisor());
    {
        // Held while the layers and the composite are read, and released at the end of the block
        // so that the page's own queries below run without the test owning it.
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        // Ends the test on an empty stack, before the current layer is dereferenced.
        ASSERT_EQ(page->GetLayerStack()->Layers().size(), 1u);
        EXPECT_EQ(page->GetLayerStack()->CurrentLayerIndex(), 0u);
        EXPECT_EQ(page->GetLayerStack()->CurrentLayerLocked()->CreatedTime(), 1234);
        ASSERT_TRUE(page->GetLayerStack()->Composite());
        EXPECT_TRUE(page->GetLayerStack()->Composite()->IsBlank());
    }
    EXPECT_TRUE(page->IsBlank());
    // The store is named after the page id given to Blank, here 7.
    EXPECT_EQ(page->GetUndoSupervisor()->StorePath().filename(), "7.udo");
    EXPECT_EQ(page->GetUndoSupervisor()->RecordCount(), 0u);
    // The id is signed because -1 stands for a page without layers, as the record test shows; zero
    // is a valid id.
    EXPECT_GE(page->GetCurrentLayerId(), 0);
}

// The layer of a new page holds no GPU copy until its page is prepared for
// editing: the pages of a new journal that nobody opens cost no texture, and
// the one that is opened becomes editable all the same.
TEST_F(TamborelleDocumentTest, ANewPagesLayerGetsItsGPUCopyWhenThePageIsPreparedForEditing) {
    MakeJournal(3);
    // Locks the stack for one look at its front layer and lets go on return, so no stack mutex is
    // held when MakeEditable runs.
    const auto resident = [this](std::size_t index) {
        const Journal::PagePtr page = Page(index);
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        return page->GetLayerStack()->Layers().front()->IsGPUResident();
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(resident(i)) << i;
    }
    // The middle page is chosen so that a neighbour on either side can show that preparing one
    // page leaves the others alone.
    MakeEditable(Page(1));
    EXPECT_TRUE(resident(1));
    EXPECT_FALSE(resident(0));
    EXPECT_FALSE(resident(2));
}

TEST_F(TamborelleDocumentTest, UndoStoreNamesAreThePageIdInUnsignedDecimal) {
    EXPECT_EQ(TamborelleDocument::MakeUndoFileName(0), u"0.udo");
    EXPECT_EQ(TamborelleDocument::MakeUndoFileName(7), u"7.udo");
    // The largest 32-bit id would come out as -1 if it were formatted as a signed number.
    EXPECT_EQ(TamborelleDocument::MakeUndoFileName(4294967295u), u"4294967295.udo");
}

TEST_F(TamborelleDocumentTest, RecordMakersBuildTheLayersTheRecordsName) {
    TamborelleDocument::Setup setup{3,
                                    kWidth,
                                    kHeight,
                                    GPUPixelFormat::RGBA8,
                                    GPUPixelFormat::R8,
                                    50,
                                    false,
                                    Hub().ColorProfiles().SRGBProfile,
                                    folder_,
                                    HubReference()};
    TamborelleDocument::RecordContent content;
    content.nextLayerId = 20;
    // Zero-based, so 1 picks the second record, whose id is 12.
    content.currentLayerIndex = 1;
    // Each record is pushed together with its statistics: the two lists run in parallel and must
    // keep the same length.
    for (std::uint64_t id : {11u, 12u, 13u}) {
        content.layerRecords.push_back(LayerRecord(id, 50));
        content.layerStatistics.push_back(EditStatistics{});
    }
    // A unique_lock, because the same mutex is released for the queries and taken again for the
    // second page.
    std::unique_lock gpu(Hub().Device().GPUMutex());
    const auto page = TamborelleDocument::CreateFromRecord(setup, content);
    gpu.unlock();
    EXPECT_EQ(page->GetCurrentLayerId(), 12);
    LayerRecord top(0, 0);
    page->GetLayerRecordAt(2, top);
    EXPECT_EQ(top.LayerId, 13u);
    // Index 3 is one past the last of the three records. The out parameter starts with id 99, so
    // finding 99 afterwards proves that a bad index leaves it untouched.
    LayerRecord untouched(99, 0);
    page->GetLayerRecordAt(3, untouched);
    EXPECT_EQ(untouched.LayerId, 99u);
    // No layer has id 99, so the queries fall back to full opacity and blend mode 0.
    EXPECT_EQ(page->GetLayerOpacity(99), 1.0f);
    EXPECT_EQ(page->GetLayerBlendMode(99), 0u);

    // Both lists are emptied together and the index goes back to 0, which then points at no layer;
    // the page is still created and reports -1.
    content.layerRecords.clear();
    content.layerStatistics.clear();
    content.currentLayerIndex = 0;
    gpu.lock();
    const auto empty = TamborelleDocument::CreateFromRecord(setup, content);
    gpu.unlock();
    EXPECT_EQ(empty->GetCurrentLayerId(), -1);
}

TEST_F(TamborelleDocumentTest, LayerQueriesGiveNeutralValuesWhileThePageIsBusy) {
    const auto page = Blank(1, kWidth, kHeight);
    const auto id = static_cast<std::uint64_t>(page->GetCurrentLayerId());
    // Read first while the page is idle, so that the 0 below can come only from the busy state.
    EXPECT_EQ(page->GetLayerOpacity(id), 1.0f);
    test::JournalTest::SetPageBusy(page, true);
    EXPECT_TRUE(page->IsBusy());
    EXPECT_FALSE(page->IsIdle());
    EXPECT_FALSE(page->IsReadyForEditing());
    EXPECT_EQ(page->GetLayerOpacity(id), 0.0f);
    // On an idle page an unknown layer id gives 1, as the record test shows. Here it gives 0, so
    // being busy takes precedence over the lookup.
    EXPECT_EQ(page->GetLayerOpacity(12345), 0.0f);
    test::JournalTest::SetPageBusy(page, false);
    EXPECT_FALSE(page->IsBusy());
}

TEST_F(TamborelleDocumentTest, SettersReportWhetherAnythingChanged) {
    const auto page = Blank(1, kWidth, kHeight);
    // A copy, so adding a fifth entry leaves the page's own four alone. A list that is too long or
    // empty is refused and reported as no change.
    std::vector<PaperParams> papers = page->GetPaperParams();
    papers.push_back(papers[0]);
    EXPECT_FALSE(page->SetPaperParams(papers)) << "five entries";
    EXPECT_FALSE(page->SetPaperParams({})) << "none";
    std::vector<PaperParams> two(page->GetPaperParams().begin(), page->GetPaperParams().begin() + 2);
    EXPECT_FALSE(page->SetPaperParams(two)) << "unchanged";
    two[1].Scale = 2.0f;
    // Copied before the call: a list of two replaces the first two papers, and the fourth must
    // come through unchanged.
    const PaperParams fourth = page->GetPaperParams()[3];
    EXPECT_TRUE(page->SetPaperParams(two));
    EXPECT_EQ(page->GetPaperParams()[1].Scale, 2.0f);
    EXPECT_EQ(page->GetPaperParams()[3], fourth);

    // Setting the value just read reports false; changing a single field is enough for true. The
    // view state below follows the same rule.
    UserGridParams grid = page->GetUserGridParams();
    EXPECT_FALSE(page->SetUserGridParams(grid));
    grid.visible = 1;
    EXPECT_TRUE(page->SetUserGridParams(grid));
    EXPECT_EQ(page->GetUserGridParams().visible, 1);

    PageViewState view = page->ViewState();
    EXPECT_FALSE(page->SetViewState(view));
    view.panY = 3.5;
    EXPECT_TRUE(page->SetViewState(view));
}

TEST_F(TamborelleDocumentTest, InvalidateRectRoundsOutwardsAndIgnoresEmptyRectangles) {
    const auto page = Blank(1, kWidth, kHeight);
    LayerStack& stack = *page->GetLayerStack();
    // The lambda returns the rectangle by value, so the comparison happens on a copy after the
    // lock is gone.
    const auto dirty = [&] {
        std::lock_guard lock(stack.Mutex());
        return stack.DirtyRect();
    };
    {
        // Starts from a known empty rectangle whatever page creation left there. The block ends
        // before InvalidateRect is called, so the test does not hold the stack mutex during that
        // call.
        std::lock_guard lock(stack.Mutex());
        stack.SetDirtyRect(LongRect{0, 0, 0, 0});
    }
    // Left equals right, so the rectangle has no width. Rounded outwards first it would become 10
    // to 11 and look filled, hence emptiness has to be judged on the unrounded values.
    page->InvalidateRect(DoubleRect{10.2, 5.7, 10.2, 8.0});
    EXPECT_EQ(dirty(), (LongRect{0, 0, 0, 0}));
    // Left and top round down, 10.2 to 10 and 5.7 to 5; right rounds up, 20.1 to 21. The bottom,
    // 8.0, is already whole and stays 8.
    page->InvalidateRect(DoubleRect{10.2, 5.7, 20.1, 8.0});
    EXPECT_EQ(dirty(), (LongRect{10, 5, 21, 8}));
}

TEST_F(TamborelleDocumentTest, PaletteColoursGoBothWays) {
    const auto page = Blank(1, kWidth, kHeight);
    // Starts null: ApplyColorsToPalette must supply a palette, which the assertion below checks
    // before it is dereferenced.
    std::shared_ptr<ColorPalette> palette;
    page->ApplyColorsToPalette(palette);
    ASSERT_TRUE(palette);
    // The palette was just filled from this page, so storing it back changes nothing and reports
    // false.
    EXPECT_FALSE(page->StoreColorsFromPalette(*palette));
    // Only the page's well changes; the palette still has the earlier colour. Storing it therefore
    // reports a change and brings red back from 0 to about 0.76.
    page->SetWellColor(2, TRGBColor(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(page->StoreColorsFromPalette(*palette));
    EXPECT_NEAR(page->WellColors()[2].red, 0.76f, 1e-3);
}

}  // namespace
}  // namespace tamborelle
