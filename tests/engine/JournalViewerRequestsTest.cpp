// The viewer's journal and page requests over a real viewer on the headless
// device: the new-journal command and the page append check the free space of
// the journals' volume (faked through the storage layer) and hand the storage
// warning bytes; the delete confirmations act only on the page or journal
// they were asked about; the periodic save waits while the layers page is
// open and resumes once it closes.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/ViewerPageFixture.h"
#include "gpu/GPURendererLink.h"
#include "gpu/JournalViewerLink.h"
#include "platform/storage/StorageFaults.h"

namespace tamborelle {
namespace {

class ViewerRequests : public test::ViewerPageTest {
  protected:
    // The hub's figures of a constrained machine (integrated graphics, four
    // logical processors) or of an ordinary one.
    void SetConstrained(bool constrained) {
        Hub().Capabilities().SetIntegratedIntelGPU(constrained);
        Hub().Capabilities().SetLogicalProcessorCount(constrained ? 4 : 8);
        Hub().Capabilities().SetLastCoreIndex(constrained ? 4 : 8);
    }

    // Runs the interface thread until the condition holds.
    bool RunUntil(const std::function<bool()>& condition) {
        return dispatcher_->RunUntil(condition, std::chrono::seconds(60));
    }
    // Until the journal's page work is over and no save runs (leaving page
    // editing saves the page).
    bool WaitForIdleJournal(Journal& journal) {
        return RunUntil([&] { return !journal.HasPendingPageWork() && journal.SavingFlag() == 0; });
    }
    // Until a save of the journal has written everything and ended (a save
    // left running would be cut off at the end of the test).
    bool WaitForSaved(Journal& journal) {
        return RunUntil(
            [&] { return journal.IsSaved() && journal.SavingFlag() == 0 && !journal.HasPendingPageWork(); });
    }
};

TEST_F(ViewerRequests, TheStorageWarningGetsTheFreeBytesFromBothOfItsCallers) {
    ASSERT_TRUE(WaitForCurrentPage());
    // The new-journal command belongs to the journals view.
    platform::StorageFaults plenty;
    plenty.freeBytes = 100 * JournalViewer::kGiB;
    {
        platform::ScopedStorageFaults faults(plenty);
        viewer_->RequestNewJournal();
    }
    EXPECT_EQ(shell_->log, "");
    viewer_->ShowJournalsView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals);
    ASSERT_EQ(list_->CountJournals(), 1u);
    viewer_->JumpToPage(2);

    enum class Caller { NewJournal, NextPage };
    struct Row {
        Caller caller;
        bool constrained;
        std::uint64_t freeBytes;
        const char* log;
        std::size_t pagesAfter;
    };
    constexpr std::uint64_t kGiB = JournalViewer::kGiB;
    const Row rows[] = {
        // Strictly more than 4 GiB on an ordinary machine, 2 GiB on a constrained one.
        {Caller::NewJournal, false, 4 * kGiB, "(storage 4294967296 journal 8192)", 2},
        {Caller::NewJournal, false, 4 * kGiB + kGiB / 10, "(add journal 8192 Journal 2)", 2},
        {Caller::NewJournal, true, 2 * kGiB, "(storage 2147483648 journal 4096)", 2},
        {Caller::NewJournal, true, 2 * kGiB + kGiB / 2, "(add journal 4096 Journal 2)", 2},
        // A page needs 2000 units of 104,857 bytes free (1000 when constrained).
        {Caller::NextPage, false, 150'000'000, "(storage 150000000 page 0)", 2},
        {Caller::NextPage, true, 150'000'000, "", 3},
        {Caller::NextPage, false, 250'000'000, "", 4},
    };
    Hub().Capabilities().SetMaxPageDimension(8192);
    for (const Row& row : rows) {
        const std::string where = std::to_string(row.freeBytes) + (row.constrained ? " constrained" : "");
        SetConstrained(row.constrained);
        shell_->log.clear();
        // The page appended by the row before is being saved.
        ASSERT_TRUE(WaitForIdleJournal(*journal_)) << where;
        platform::StorageFaults space;
        space.freeBytes = row.freeBytes;
        {
            platform::ScopedStorageFaults faults(space);
            if (row.caller == Caller::NewJournal) {
                viewer_->RequestNewJournal();
            } else {
                // On the last page: true when a page was appended.
                EXPECT_EQ(viewer_->TurnToNextPage(), row.pagesAfter > 2) << where;
            }
        }
        EXPECT_EQ(shell_->log, row.log) << where;
        EXPECT_EQ(journal_->PageCount(), row.pagesAfter) << where;
        EXPECT_EQ(viewer_->CurrentPageId(), journal_->PagesSnapshot().back()->PageId()) << where;
    }
}

// The save of every journal (the close's) answers whether each is saved: a
// journal whose earlier saves failed on a full disk and which is saved now is
// a success (its count of failed saves starts again), a failure again is not.
TEST_F(ViewerRequests, TheSaveOfEveryJournalSucceedsOnceAJournalThatFailedBeforeIsSaved) {
    ASSERT_TRUE(WaitForCurrentPage());
    ASSERT_TRUE(WaitForIdleJournal(*journal_));
    platform::StorageFaults full;
    full.openErrno = ENOSPC;
    full.openFailures = 1'000'000;
    for (int attempt = 0; attempt < 2; ++attempt) {
        journal_->MarkChanged();
        platform::ScopedStorageFaults faults(full);
        EXPECT_FALSE(viewer_->SaveAllJournals()) << "attempt " << attempt;
    }
    EXPECT_EQ(journal_->FailedSaves(), 2);
    EXPECT_FALSE(journal_->IsSaved());
    EXPECT_TRUE(viewer_->SaveAllJournals());
    EXPECT_EQ(journal_->FailedSaves(), 0);
    EXPECT_TRUE(WaitForSaved(*journal_));
}

TEST_F(ViewerRequests, TheAddJournalAnswerMakesAJournalAndTheNextProposalCountsIt) {
    ASSERT_TRUE(WaitForCurrentPage());
    viewer_->ShowJournalsView();
    SetConstrained(false);
    Hub().Capabilities().SetMaxPageDimension(4096);
    platform::StorageFaults plenty;
    plenty.freeBytes = 100 * JournalViewer::kGiB;
    platform::ScopedStorageFaults faults(plenty);
    viewer_->RequestNewJournal();
    ASSERT_EQ(shell_->log, "(add journal 4096 Journal 2)");

    // The popup's answer (size preset 4: 1366 x 768 at 135 DPI): the journal
    // list makes the journal of ten pages, which becomes the current one.
    viewer_->CreateJournal(u"Journal 2", 4, 1);
    ASSERT_TRUE(dispatcher_->RunUntil([&] { return list_->CountJournals() == 2; }, std::chrono::seconds(60)));
    // The creation's last step, the readiness pass it posts, runs here too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        dispatcher_->RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto made = list_->GetJournalAt(1);
    EXPECT_EQ(made->Name(), u"Journal 2");
    EXPECT_EQ(made->Width(), 1366);
    EXPECT_EQ(made->Height(), 768);
    EXPECT_EQ(made->Dpi(), 135);
    EXPECT_EQ(made->PageCount(), 10u);
    EXPECT_TRUE(viewer_->CurrentJournal() == made);
    EXPECT_NE(made, journal_);

    // That pass went on to edit the new journal's page.
    viewer_->ShowJournalsView();
    shell_->log.clear();
    viewer_->RequestNewJournal();
    EXPECT_EQ(shell_->log, "(add journal 4096 Journal 3)");
}

TEST_F(ViewerRequests, DeleteConfirmationsActOnThePageAndJournalTheyWereAskedAbout) {
    ASSERT_TRUE(WaitForCurrentPage());
    const Journal::PagePtr first = Page(0);
    const Journal::PagePtr second = Page(1);
    ASSERT_EQ(viewer_->CurrentPageId(), first->PageId());
    viewer_->RequestDeleteCurrentPage();
    ASSERT_EQ(shell_->deletePageAsked, first->PageId());

    // Another page became current before the answer: it is not deleted.
    viewer_->JumpToPage(2);
    ASSERT_EQ(viewer_->CurrentPageId(), second->PageId());
    // A busy journal refuses every deletion: the answers come once it is idle.
    ASSERT_TRUE(WaitForIdleJournal(*journal_));
    viewer_->HandleDeletePage(shell_->deletePageAsked);
    EXPECT_EQ(journal_->PageCount(), 2u);
    EXPECT_EQ(viewer_->CurrentPageId(), second->PageId());
    // Back on the page asked about, the answer deletes it.
    viewer_->JumpToPage(1);
    ASSERT_TRUE(WaitForIdleJournal(*journal_));
    viewer_->HandleDeletePage(shell_->deletePageAsked);
    ASSERT_EQ(journal_->PageCount(), 1u);
    EXPECT_EQ(journal_->PagesSnapshot().front()->PageId(), second->PageId());
    EXPECT_EQ(viewer_->CurrentPageId(), second->PageId());

    std::filesystem::create_directories(folder_ / "other");
    const auto other = Journal::Create(u"other journal", kPageWidth, kPageHeight, 1'700'000'000,
                                       folder_ / "other", HubReference());
    other->AddPage();
    list_->AppendJournal(other);
    viewer_->RequestDeleteCurrentJournal();
    ASSERT_EQ(shell_->deleteJournalAsked, journal_->GetFolderName());
    ASSERT_NE(other->GetFolderName(), journal_->GetFolderName());

    // Each journal left is saved.
    viewer_->SetCurrentJournal(other);
    ASSERT_TRUE(WaitForSaved(*journal_));
    viewer_->HandleDeleteJournal(shell_->deleteJournalAsked);
    EXPECT_EQ(list_->CountJournals(), 2u);
    EXPECT_TRUE(viewer_->CurrentJournal() == other);

    viewer_->SetCurrentJournal(journal_);
    ASSERT_TRUE(WaitForSaved(*other));
    viewer_->HandleDeleteJournal(shell_->deleteJournalAsked);
    ASSERT_EQ(list_->CountJournals(), 1u);
    EXPECT_TRUE(list_->GetJournalAt(0) == other);
    EXPECT_TRUE(viewer_->CurrentJournal() == other);
}

TEST_F(ViewerRequests, ThePeriodicSaveWaitsWhileTheLayersPageIsOpenAndResumesWhenItCloses) {
    DrawPageFrame();
    ASSERT_TRUE(WaitForCurrentPage());
    // Outside page editing the current journal is saved on every tick.
    viewer_->ShowPagesView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Pages);
    ASSERT_TRUE(WaitForIdleJournal(*journal_));
    viewer_->MarkCurrentJournalModified();
    ASSERT_FALSE(journal_->IsSaved());

    shell_->layersPageOpen = true;
    viewer_->AutoSaveJournals();
    // A save started here would be running or over by now.
    EXPECT_EQ(journal_->SavingFlag(), 0);
    EXPECT_FALSE(journal_->IsSaved());

    shell_->layersPageOpen = false;
    viewer_->AutoSaveJournals();
    EXPECT_TRUE(WaitForSaved(*journal_));
}

// The undo store tells the viewer of a loaded history through the hub's
// renderer link (from the pool): the link answers with the viewer the renderer
// draws for, and with none once the renderer draws nothing.
TEST_F(ViewerRequests, TheHubsRendererLinkHandsTheUndoStoreTheViewerItDraws) {
    const std::shared_ptr<GPURendererLink> renderer = Hub().Renderer().Load();
    ASSERT_TRUE(renderer);
    const std::shared_ptr<JournalViewerLink> link = renderer->JournalViewer();
    ASSERT_TRUE(link) << "the undo store's notice would reach no viewer";
    EXPECT_EQ(link, viewer_->ViewerLink());
    renderer_->SetComposer(nullptr);
    EXPECT_FALSE(renderer->JournalViewer());
    renderer_->SetComposer(viewer_);
    EXPECT_EQ(renderer->JournalViewer(), viewer_->ViewerLink());
}

}  // namespace
}  // namespace tamborelle
