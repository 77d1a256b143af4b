// The viewer's view modes: what each change shows and hides, when the dial
// menus are installed again, the switches that refuse, and what entering page
// editing checks and prepares.
#include <gtest/gtest.h>

#include <thread>

#include "engine/ViewerPageFixture.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "tools/ToolStateBroker.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Drives one viewer through its mode changes and reads the outcome from the overlays, the editing
// flag, the count of dial menu installs and the text the shell collects. The fixture shares its
// overlay objects with the viewer, so a test can put them in a known state, make a change and look
// at the same objects afterwards. Some tests set the mode directly and then apply the change;
// others go through the switches that may refuse. Tests that work on the page's content wait for
// the current page first, and leave page editing before they enter it again.
class ViewerModes : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        // The base set-up goes first, because viewer_ is used at the end of this one.
        ViewerPageTest::SetUp();
        overlays_.journalCovers = std::make_shared<ViewOverlay>(nullptr);
        overlays_.pageTurningControls = std::make_shared<ViewOverlay>(nullptr);
        overlays_.pageSelectionButton = std::make_shared<ViewOverlay>(nullptr);
        overlays_.previousPage = std::make_shared<ViewOverlay>(nullptr);
        overlays_.nextPage = std::make_shared<ViewOverlay>(nullptr);
        viewer_->SetModeOverlays(overlays_);
    }
    void SetVisibility(bool covers, bool pageControls) {
        overlays_.journalCovers->SetVisible(covers);
        for (const auto& o : PageControls()) {
            o->SetVisible(pageControls);
        }
    }
    // 1 all page controls shown, 0 all hidden, -1 mixed.
    int PageControlsShown() const {
        int shown = 0;
        for (const auto& o : PageControls()) {
            shown += o->Visible() ? 1 : 0;
        }
        // The 4 is the length of the list PageControls returns and has to change with it: with a
        // fifth overlay, all shown would count 5 and read as mixed. Two shown out of four gives
        // -1.
        return shown == 4 ? 1 : (shown == 0 ? 0 : -1);
    }
    std::vector<std::shared_ptr<ViewOverlay>> PageControls() const {
        return {overlays_.pageTurningControls, overlays_.pageSelectionButton, overlays_.previousPage,
                overlays_.nextPage};
    }
    // The page's first layer, painted all over, and its image.
    std::shared_ptr<VirtualCPUGPUImage> PaintedLayerImage(const std::shared_ptr<TamborelleDocument>& page) {
        // The fill goes to the current layer while the return takes the front one, so this serves
        // a page whose first layer is its current one.
        journal_->FillCurrentLayer(TRGBColor(1.0f, 0.0f, 0.0f), 1.0f, page, false,
                                   Hub().Device().ImmediateContext());
        // The layer stack is read under the page's mutex; the returned shared pointer keeps the
        // image alive once the lock is gone.
        std::lock_guard lock(page->Mutex());
        return page->GetLayerStack()->Layers().front()->Image();
    }

    JournalViewer::ModeOverlays overlays_;
};

TEST_F(ViewerModes, EachChangeShowsAndHidesWhatItsModeShows) {
    using M = ViewMode;
    struct Row {
        M previous, next;
        bool coversBefore, pagesBefore;
        bool coversAfter;
        int pagesAfter;
        int editing;  // 1 set, 0 cleared, -1 left as the rows before made it
        int installs;
    };
    // The state before matters as much as the modes. Pages to Journals hides page controls that
    // were shown, while Transition to Journals leaves them shown, so the mode being left decides
    // too. Where a row starts with the value it expects, it checks that the change leaves that
    // value alone.
    const Row rows[] = {
        {M::Pages, M::Journals, false, true, true, 0, -1, 1},
        {M::Transition, M::Journals, false, true, true, 1, -1, 1},
        {M::Journals, M::Pages, true, false, false, 1, -1, 1},
        {M::Journals, M::Transition, true, true, false, 1, -1, 1},
        {M::Pages, M::Transition, false, true, false, 0, -1, 1},
        {M::Journals, M::PageEditing, true, true, false, 0, 1, 1},
        // Leaving page editing clears the views' editing flags.
        {M::PageEditing, M::Journals, false, false, true, 0, 0, 1},
        {M::Pages, M::PageEditing, true, true, false, 0, 1, 1},
        {M::PageEditing, M::Pages, false, false, false, 1, 0, 1},
        // No change of mode: the dial menus stay as installed.
        {M::Pages, M::Pages, true, false, true, 1, 0, 0},
        {M::PageEditing, M::PageEditing, true, true, false, 0, 1, 0},
    };
    // A row's previous mode need not be the one the last row ended in: the first ends in Journals
    // and the second claims to come from Transition. The change goes by the argument.
    for (const Row& row : rows) {
        SetVisibility(row.coversBefore, row.pagesBefore);
        // The counter runs on over all rows, so each row compares the difference from its own
        // start.
        const std::uint64_t installs = viewer_->RadialMenuInstalls();
        // The new mode is stored first; ApplyViewModeChange is then told only the mode that was
        // left.
        viewer_->SetViewMode(row.next);
        viewer_->ApplyViewModeChange(row.previous);
        const std::string where = std::to_string(static_cast<int>(row.previous)) + " to " +
                                  std::to_string(static_cast<int>(row.next));
        EXPECT_EQ(overlays_.journalCovers->Visible(), row.coversAfter) << where;
        EXPECT_EQ(PageControlsShown(), row.pagesAfter) << where;
        if (row.editing >= 0) {
            EXPECT_EQ(viewer_->MainViewEditing(), row.editing == 1) << where;
        }
        EXPECT_EQ(viewer_->RadialMenuInstalls() - installs, static_cast<std::uint64_t>(row.installs))
            << where;
    }
}

TEST_F(ViewerModes, TheSwatchPopupOpensOnlyInPageEditingAndLeavingEditingClosesIt) {
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->ToggleColorSwatchPopup();
    EXPECT_EQ(shell_->colourPopups, "");
    viewer_->SetViewMode(ViewMode::PageEditing);
    viewer_->ToggleColorSwatchPopup();
    EXPECT_EQ(shell_->colourPopups, "(swatches)");
    viewer_->SetViewMode(ViewMode::Pages);
    // The popup is still open from the toggle above. The shell's text accumulates, so the closing
    // is appended to the earlier opening.
    viewer_->ApplyViewModeChange(ViewMode::PageEditing);
    EXPECT_EQ(shell_->colourPopups, "(swatches)(swatches closed)");
}

TEST_F(ViewerModes, SwitchesLeaveTheModeAloneInTheirOwnModeAndWhileAToolIsAtWork) {
    // Both switches tried first lead away from page editing, so an unchanged mode shows that they
    // were refused.
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    // A tool at work: neither switch happens.
    viewer_->Tools().SetPresetImportInProgress(true);
    viewer_->ShowJournalsView();
    viewer_->ShowPagesView();
    EXPECT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    // Cleared again, or the switches below would be refused as well.
    viewer_->Tools().SetPresetImportInProgress(false);

    viewer_->ShowPagesView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Pages);
    // The mode reads Pages whether the second call does nothing or switches again. The install
    // count tells them apart, since a real change installs the menus once more.
    std::uint64_t installs = viewer_->RadialMenuInstalls();
    viewer_->ShowPagesView();
    EXPECT_EQ(viewer_->RadialMenuInstalls(), installs);

    viewer_->ShowJournalsView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals);
    installs = viewer_->RadialMenuInstalls();
    viewer_->ShowJournalsView();
    EXPECT_EQ(viewer_->RadialMenuInstalls(), installs);
    EXPECT_TRUE(overlays_.journalCovers->Visible());
}

TEST_F(ViewerModes, EnteringEditingCentresMaskShapeAndStencilOnThePage) {
    ASSERT_TRUE(WaitForCurrentPage());
    // Leaves page editing, so that the entry below is a real change of mode.
    viewer_->ShowJournalsView();
    const auto page = viewer_->CurrentPage();
    FrisketParams frisket = journal_->GetPageFrisketParams(page);
    frisket.angle = 30.0f;
    frisket.centreX = 5.0f;
    frisket.centreY = 7.0f;
    journal_->SetPageFrisketParams(page, frisket);
    StencilParams stencil = journal_->GetPageStencilParams(page);
    stencil.Angle = 45.0f;
    stencil.CentreX = 1.0f;
    journal_->SetPageStencilParams(page, stencil);

    viewer_->EnterPageEditing();

    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    // Read again from the journal: the local copies still hold the values set above.
    frisket = journal_->GetPageFrisketParams(page);
    stencil = journal_->GetPageStencilParams(page);
    EXPECT_EQ(frisket.angle, 0.0f);
    EXPECT_EQ(frisket.centreX, kPageWidth * 0.5f);
    EXPECT_EQ(frisket.centreY, kPageHeight * 0.5f);
    EXPECT_EQ(stencil.Angle, 0.0f);
    EXPECT_EQ(stencil.CentreX, kPageWidth * 0.5f);
    EXPECT_EQ(stencil.CentreY, kPageHeight * 0.5f);
    EXPECT_EQ(viewer_->UserPlacedOrigin(), (DoublePoint{kPageWidth * 0.5, kPageHeight * 0.5}));
    EXPECT_EQ(shell_->log, "");
}

TEST_F(ViewerModes, LayerCountDecidesBetweenRefusalWarningAndEditing) {
    ASSERT_TRUE(WaitForCurrentPage());
    const auto page = viewer_->CurrentPage();
    // Four layers on top of the page's own one make the five asserted below. The page is waited
    // for after each addition.
    for (int i = 0; i < 4; ++i) {
        std::uint64_t id = 0;
        ASSERT_TRUE(viewer_->AddNamedLayer(journal_, page, id, u"layer", false, false));
        ASSERT_TRUE(WaitForCurrentPage());
    }
    ASSERT_EQ(page->GetLayerStack()->Layers().size(), 5u);
    // Dedicated video memory and more system memory than the small-machine rule.
    Hub().Capabilities().SetUnifiedMemoryArchitecture(false);
    Hub().Capabilities().SetSystemMemory(8'000'000'000ULL);
    struct Row {
        std::uint64_t videoMemory;
        std::uint32_t layersPerPass;
        const char* log;
        ViewMode mode;
    };
    // With five layers and two to a pass, 5 - 2 = 3 are reported, and the page still opens. With
    // eight to a pass all five fit and nothing is logged.
    const Row rows[] = {
        // Room for one resident layer only: the page is not edited.
        {0, 8, "(exceeds)", ViewMode::Journals},
        // Every layer resident, three above what one compositing pass takes.
        {4'000'000'000ULL, 2, "(too many 3)", ViewMode::PageEditing},
        {4'000'000'000ULL, 8, "", ViewMode::PageEditing},
    };
    for (const Row& row : rows) {
        // Back to Journals in each round, because the second row ends in page editing.
        viewer_->ShowJournalsView();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals);
        // Cleared just before the entry, so the log holds only what that entry reports.
        shell_->log.clear();
        Hub().Capabilities().SetUsableVideoMemory(row.videoMemory);
        Hub().Capabilities().SetLayersPerCompositingPass(row.layersPerPass);
        viewer_->EnterPageEditing();
        EXPECT_EQ(shell_->log, row.log) << row.videoMemory << " " << row.layersPerPass;
        EXPECT_EQ(viewer_->CurrentViewMode(), row.mode) << row.videoMemory << " " << row.layersPerPass;
    }
}

// A page one of whose painted layers lost its pixels on load is reported and
// not opened, from any thread (a worker's report waits for the interface
// thread); the repair makes the lost layer clear and the page opens.
TEST_F(ViewerModes, APageThatDidNotLoadIsReportedAndTheRepairOpensIt) {
    ASSERT_TRUE(WaitForCurrentPage());
    const auto page = viewer_->CurrentPage();
    const std::shared_ptr<VirtualCPUGPUImage> lost = PaintedLayerImage(page);
    lost->SetLoadError(5);
    viewer_->ShowJournalsView();
    shell_->log.clear();
    viewer_->EnterPageEditing();
    EXPECT_EQ(shell_->log, "(errors)");
    EXPECT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals) << "the page is not opened";

    shell_->log.clear();
    std::thread worker([&] { viewer_->ThreadSafeShowCurrentJournalPageHasTooManyLayersFireForget(2); });
    // Joined before the log is read: the worker's call has returned, so an empty log means that
    // the report is queued, not late.
    worker.join();
    EXPECT_EQ(shell_->log, "") << "shown on the interface thread only";
    // Runs the queued report on this thread.
    dispatcher_->RunPending();
    EXPECT_EQ(shell_->log, "(too many 2)");

    shell_->log.clear();
    EXPECT_TRUE(viewer_->RepairCurrentPageAndEdit());
    EXPECT_EQ(shell_->log, "");
    EXPECT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    // This is the image taken before the repair, so the error was cleared on the same object, not
    // by putting another in its place.
    EXPECT_EQ(lost->LoadError(), 0);
    EXPECT_FALSE(journal_->IsSaved()) << "the repaired page is written again";
}

// A page whose last save failed loaded whole: it opens for editing with no
// loading report, its save error kept for the next save.
TEST_F(ViewerModes, APageWhoseSaveFailedOpensWithoutALoadingReport) {
    ASSERT_TRUE(WaitForCurrentPage());
    const auto page = viewer_->CurrentPage();
    const std::shared_ptr<VirtualCPUGPUImage> unsaved = PaintedLayerImage(page);
    unsaved->SetSaveError(28);
    viewer_->ShowJournalsView();
    shell_->log.clear();
    viewer_->EnterPageEditing();
    EXPECT_EQ(shell_->log, "");
    EXPECT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    EXPECT_EQ(unsaved->SaveError(), 28);
    // A save error counts as a file error here, so this check alone cannot decide whether a page
    // may open: it is false for a page that does.
    EXPECT_FALSE(page->GetLayerStack()->HasNoFileErrors()) << "the failed save is still known";
}

TEST_F(ViewerModes, PageStateKeepsTheViewPlacementOnlyWhenEditing) {
    ASSERT_TRUE(WaitForCurrentPage());
    const auto page = viewer_->CurrentPage();
    const auto view = viewer_->MainCanvasView();
    ASSERT_TRUE(view);
    view->ZoomToAroundPoint(2.5f, view->PageCentreInView());
    viewer_->SaveCurrentPageState(true, true);
    EXPECT_FLOAT_EQ(page->ViewState().zoom, 2.5f);

    viewer_->ShowJournalsView();
    // A zoom other than the stored 2.5, so that a save made in the journals view would show up as
    // 1.5.
    view->ZoomToAroundPoint(1.5f, view->PageCentreInView());
    // The same arguments as the first save; only the mode differs.
    viewer_->SaveCurrentPageState(true, true);
    EXPECT_FLOAT_EQ(page->ViewState().zoom, 2.5f);
}

}  // namespace
}  // namespace tamborelle
