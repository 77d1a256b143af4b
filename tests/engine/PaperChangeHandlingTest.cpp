// The paper editor's changes reaching the page, the journal and the tool, the
// current paper the palette hands out, and the colour well count on the page.
#include <gtest/gtest.h>

#include "engine/ViewerToolFixture.h"

namespace tamborelle {
namespace {

using PaperHandling = test::ViewerToolTest;

// A paper of its own: a distinct rotation tells it from every built-in record.
std::shared_ptr<PaperTexture> PaperRotatedBy(float degrees) {
    auto paper = PaperTexture::Create();
    // Only the rotation changes and the rest stays as Create sets it, so papers that a test must
    // tell apart need different angles.
    PaperParams params = paper->GetPaperParams();
    params.Rotation = degrees;
    paper->SetParams(params);
    return paper;
}

TEST_F(PaperHandling, EditsReachThePageAndOnlyTheSelectedToolPaper) {
    struct Case {
        std::size_t selected;
        bool toolGetsIt;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        palette_->RebuildTextures();
        // The angles depend on the case: the first pass puts 11 and 34 degrees in entries 0 and 1,
        // the second 10 and 33. With equal angles the second pass would find entry 1 already on
        // the page, and the journal's count would have no reason to grow.
        palette_->Replace(0, PaperRotatedBy(10.0f + static_cast<float>(c.selected)));
        palette_->Replace(1, PaperRotatedBy(33.0f + static_cast<float>(c.selected)));
        palette_->Select(c.selected);
        // Read after Replace and Select, so a difference seen below comes from the handler alone.
        const PaperParams toolBefore = tools_.GetCurrentToolPaperTexture()->GetPaperParams();
        const auto changesBefore = journal_->ChangeCount();
        log.clear();

        PaperChangeHandling::HandlePaperParamsChanged(*this);
        // The page holds the palette's page papers, entry 1 first.
        EXPECT_EQ(page_->GetPaperParams().at(0), palette_->Records()[1]) << c.selected;
        // Page index i holds record i + 1; entry 0 is the tool's paper and is checked apart from
        // these.
        EXPECT_EQ(page_->GetPaperParams().at(1), palette_->Records()[2]) << c.selected;
        EXPECT_GT(journal_->ChangeCount(), changesBefore) << c.selected;
        EXPECT_EQ(log, "p(preview paper)") << c.selected;
        const PaperParams toolAfter = tools_.GetCurrentToolPaperTexture()->GetPaperParams();
        // With entry 1 selected the tool must keep its old paper, though entry 0 has just been
        // given a new one; with entry 0 selected it must take that record. The second check rules
        // out a tool that changed to some third paper.
        EXPECT_EQ(toolAfter == palette_->Records()[0], c.toolGetsIt) << c.selected;
        EXPECT_EQ(toolAfter == toolBefore, !c.toolGetsIt) << c.selected;
    }

    // The same papers again change nothing on the page and mark nothing.
    const auto changes = journal_->ChangeCount();
    PaperChangeHandling::HandlePaperParamsChanged(*this);
    EXPECT_EQ(journal_->ChangeCount(), changes);
}

TEST_F(PaperHandling, NothingWithoutACurrentPage) {
    withJournal = false;
    const auto before = page_->GetPaperParams();
    palette_->RebuildTextures();
    // Entry 1 is one that the page would receive, so a store made in spite of the missing journal
    // would show in the page's params.
    palette_->Replace(1, PaperRotatedBy(45.0f));
    log.clear();
    PaperChangeHandling::HandlePaperParamsChanged(*this);
    EXPECT_EQ(page_->GetPaperParams(), before);
    EXPECT_EQ(log, "");
}

TEST_F(PaperHandling, CurrentPaperIsTheSelectedEntry) {
    EXPECT_FALSE(PaperChangeHandling::GetCurrentPaperTexture(nullptr));
    // A fresh palette has records but no textures yet: they are made on demand.
    auto fresh = TexturePalette::Create();
    // If textures existed already, the call below would not show that they are made on demand.
    ASSERT_TRUE(fresh->Textures().empty());
    fresh->Select(0);
    const auto first = PaperChangeHandling::GetCurrentPaperTexture(fresh.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetPaperParams(), fresh->Records()[0]);
    fresh->Select(2);
    // This compares the texture handles, not their params: the caller gets the very object the
    // palette holds, not an equal copy.
    EXPECT_EQ(PaperChangeHandling::GetCurrentPaperTexture(fresh.get()), fresh->Textures()[2]);

    PaperParams defaults;
    PaperParams::InitDefault(defaults);
    EXPECT_EQ(PaperChangeHandling::CurrentPaperParamsOrDefault(nullptr), defaults);
}

TEST_F(PaperHandling, DefaultPaperBecomesTheJournals) {
    palette_->RebuildTextures();
    // The 72 degree paper sits in the selected entry, so the journal can match it only by taking
    // the selection, not a built-in default.
    palette_->Replace(2, PaperRotatedBy(72.0f));
    palette_->Select(2);
    log.clear();
    PaperChangeHandling::HandleDefaultPaperParamsChanged(*this);
    EXPECT_EQ(journal_->GetDefaultPaperParams(), palette_->Records()[2]);
    EXPECT_EQ(log, "p");
}

TEST_F(PaperHandling, PaperEditorForPaintToolsWithPaper) {
    tools_.SetCurrentTool(ToolPosition::kBrush, true, true);
    // Asked of the tool instead of assumed, so the test holds whether or not the brush uses paper.
    const bool brushUsesPaper = tools_.GetCurrentTool()->UsesPaperTexture();
    log.clear();
    EXPECT_EQ(PaperChangeHandling::ShowPaperEditorForTool(*this, {5, 6}), brushUsesPaper);
    EXPECT_EQ(log, brushUsesPaper ? "(paper 0)" : "");

    tools_.SetCurrentTool(ToolPosition::kPan, true, true);
    log.clear();
    EXPECT_FALSE(PaperChangeHandling::ShowPaperEditorForTool(*this, {5, 6}));
    // The direct call opens the editor even with the pan tool current. The log was last cleared
    // before the refused call, so finding one entry also shows that the refusal opened nothing.
    EXPECT_TRUE(PaperChangeHandling::ShowPaperEditor(*this, 2, {5, 6}));
    EXPECT_EQ(log, "(paper 2)");
    withMainPage = false;
    EXPECT_FALSE(PaperChangeHandling::ShowPaperEditor(*this, 1, {5, 6}));
}

TEST_F(PaperHandling, ColourWellChangesCountOnlyOnAFreePage) {
    struct Case {
        const char* what;
        std::int32_t saving, exporting, importing;
        bool pageBusy;
        bool counts;
    };
    // Each row after the first sets a single blocking state, so a failing row points to the one
    // condition that was missed.
    const std::vector<Case> table = {
        {"free", 0, 0, 0, false, true},       {"saving", 1, 0, 0, false, false},
        {"exporting", 0, 1, 0, false, false}, {"importing", 0, 0, 2, false, false},
        {"page busy", 0, 0, 0, true, false},
    };
    for (const auto& c : table) {
        journal_->SetSavingFlag(c.saving);
        journal_->SetExportState(c.exporting);
        journal_->SetImportState(c.importing);
        SetPageBusy(page_, c.pageBusy);
        // Both counts are read after the states are set, so anything the setters mark stays out of
        // the comparison.
        const auto counted = page_->Statistics().counters[PaperChangeHandling::kColorWellEditKind];
        const auto changes = journal_->ChangeCount();
        EXPECT_EQ(PaperChangeHandling::CountColorWellChange(*this), c.counts) << c.what;
        EXPECT_EQ(page_->Statistics().counters[PaperChangeHandling::kColorWellEditKind],
                  counted + (c.counts ? 1 : 0))
            << c.what;
        // The statistic must rise by exactly one, while the journal's count only has to grow.
        EXPECT_EQ(journal_->ChangeCount() > changes, c.counts) << c.what;
        SetPageBusy(page_, false);
    }
    journal_->SetSavingFlag(0);
    journal_->SetExportState(0);
    journal_->SetImportState(0);
}

// A palette change (a pot picked, a paper replaced) hands the palette's page
// papers to the page in order; an unchanged record marks nothing.
TEST_F(PaperHandling, APaletteChangeKeepsThePagesPapersInStep) {
    palette_->RebuildTextures();
    palette_->Replace(2, PaperRotatedBy(77.0f));
    const auto changes = journal_->ChangeCount();
    EXPECT_TRUE(PaperChangeHandling::StorePalettePapersInPage(*palette_, journal_, page_));
    EXPECT_EQ(page_->GetPaperParams().at(0), palette_->Records()[1]);
    EXPECT_EQ(page_->GetPaperParams().at(1), palette_->Records()[2]);
    EXPECT_GT(journal_->ChangeCount(), changes);
    // Selecting a pot changes no record: nothing is stored, nothing marked.
    palette_->Select(2);
    const auto after = journal_->ChangeCount();
    EXPECT_FALSE(PaperChangeHandling::StorePalettePapersInPage(*palette_, journal_, page_));
    EXPECT_EQ(journal_->ChangeCount(), after);
    // Without a journal nothing is stored.
    const std::vector<PaperParams> kept = page_->GetPaperParams();
    // The page still holds the 77 degree paper, which a fresh palette lacks, so there is something
    // to store and only the null journal explains the false.
    EXPECT_FALSE(PaperChangeHandling::StorePalettePapersInPage(*TexturePalette::Create(), nullptr, page_));
    EXPECT_EQ(page_->GetPaperParams(), kept);
}

}  // namespace
}  // namespace tamborelle
