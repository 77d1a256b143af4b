// The journal's page list: adding up to the limit, inserting, moving and
// deleting pages, the page-number map, and the busy waits with their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "brushes/PaperParams.h"
#include "core/system/Uuid.h"
#include "journal/JournalFixture.h"
#include "layers/ImageWork.h"
#include "layers/LayerStack.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {
namespace {

class JournalPageListTest : public test::JournalTest {
  protected:
    // The page ids in list order, taken from a snapshot of the list.
    std::vector<std::uint32_t> Ids() {
        std::vector<std::uint32_t> ids;
        for (const auto& page : journal_->PagesSnapshot()) {
            ids.push_back(page->PageId());
        }
        return ids;
    }
    // The map holds exactly the list's ids at their 1-based positions.
    void ExpectMapMatchesList() {
        const std::vector<std::uint32_t> ids = Ids();
        std::lock_guard lock(journal_->Mutex());
        // Equal sizes together with every listed id at its position rule out stale entries left by
        // deleted pages. The assert also stops the loop before at() could meet a map of another
        // size.
        ASSERT_EQ(journal_->PageNumbers().size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(journal_->PageNumbers().at(ids[i]), i + 1) << "page " << ids[i];
        }
    }
};

TEST_F(JournalPageListTest, PagesAreAddedUpToTwentyFiveWithFreshIds) {
    MakeJournal(0);
    for (std::uint32_t n = 1; n <= 25; ++n) {
        // AddPage returns the number of pages after the call, not the new page's id. At the limit
        // it adds nothing and returns the unchanged 25.
        EXPECT_EQ(journal_->AddPage(), n);
    }
    EXPECT_FALSE(journal_->CanAddPage());
    EXPECT_EQ(journal_->AddPage(), 25u);
    EXPECT_EQ(journal_->InsertNewPageAfter(3, nullptr), nullptr);
    std::vector<std::uint32_t> ids = Ids();
    // First and last are checked before the sort, which would bring 1 and 25 to the ends whatever
    // the list's order was. After it, equal ids would be neighbours, so adjacent_find is enough to
    // find a repeat.
    EXPECT_EQ(ids.front(), 1u);
    EXPECT_EQ(ids.back(), 25u);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    ExpectMapMatchesList();

    // A journal read with more pages keeps them and cannot grow.
    for (int i = 0; i < 5; ++i) {
        // Each insertion takes its own EditLock. InsertPageAfter goes past the limit of 25 that
        // stops AddPage and InsertNewPageAfter, so the journal ends with 30 pages, and the AddPage
        // below returns that count.
        Journal::EditLock lock(*journal_);
        auto page = TamborelleDocument::CreateBlank(static_cast<std::uint32_t>(100 + i), kWidth, kHeight, 0,
                                                    nullptr, false, folder_, HubReference());
        journal_->InsertPageAfter(page, 25, 0, true);
    }
    EXPECT_EQ(journal_->AddPage(), 30u);
}

TEST_F(JournalPageListTest, InsertMoveAndDeleteKeepTheNumberMapInStep) {
    MakeJournal(4);  // ids 1 2 3 4
    // Ids and page numbers are still equal here, so the new page lands between 2 and 3 and gets
    // number 3, and pages 3 and 4 move up by one.
    const auto inserted = journal_->InsertNewPageAfter(2, nullptr);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2, inserted->PageId(), 3, 4}));
    ExpectMapMatchesList();
    EXPECT_EQ(journal_->GetPageNumber(inserted->PageId()), 3u);

    struct Case {
        std::vector<std::uint32_t> order;
    };
    const std::uint32_t five = inserted->PageId();
    // The cases build on each other: each order is applied to the one the case before left behind.
    // Each lists all five ids exactly once.
    for (const Case& c : {Case{{4, 3, 2, 1, five}}, Case{{five, 1, 2, 3, 4}}, Case{{1, 2, five, 4, 3}}}) {
        const std::int64_t time = journal_->ModificationTime();
        journal_->ReorderPages(c.order);
        EXPECT_EQ(Ids(), c.order);
        EXPECT_EQ(journal_->ModificationTime(), time) << "reordering keeps the modification time";
        ExpectMapMatchesList();
    }
    // The present order changes nothing but still counts as one change.
    const std::uint64_t changes = journal_->ChangeCount();
    // Even an order that moves nothing raises the count by exactly one, so callers cannot use the
    // count to tell whether pages moved.
    journal_->ReorderPages(Ids());
    EXPECT_EQ(journal_->ChangeCount(), changes + 1);

    {
        // DeletePage is called with the journal's lock already held by the caller. The last order
        // was 1, 2, five, 4, 3, so taking out five leaves 1, 2, 4, 3, and the pages behind it must
        // move down in the map.
        std::lock_guard lock(journal_->Mutex());
        journal_->DeletePage(five);
    }
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2, 4, 3}));
    ExpectMapMatchesList();
    // Page numbers start at 1, so 0 stands for an id that is not in the journal.
    EXPECT_EQ(journal_->GetPageNumber(five), 0u);

    // An unknown id only marks the journal changed.
    const std::uint64_t before = journal_->ChangeCount();
    {
        std::lock_guard lock(journal_->Mutex());
        journal_->DeletePage(777);
    }
    EXPECT_EQ(Ids().size(), 4u);
    EXPECT_EQ(journal_->ChangeCount(), before + 1);
    EXPECT_FALSE(journal_->IsSaved());

    // Ids are never reused.
    journal_->AddPage();
    // The highest id left is 4. An id worked out from the pages still present could repeat the
    // deleted one, so new ids have to come from a count that deleting does not lower.
    EXPECT_GT(Ids().back(), five);
}

// The lookups run under the journal's lock. Numbers outside 1 to 3 give id 0, while a missing
// neighbour or an unknown id gives null.
TEST_F(JournalPageListTest, LookUpsByNumberAndNeighbour) {
    MakeJournal(3);
    std::lock_guard lock(journal_->Mutex());
    EXPECT_EQ(journal_->GetPageIdAtNumber(0), 0u);
    EXPECT_EQ(journal_->GetPageIdAtNumber(1), 1u);
    EXPECT_EQ(journal_->GetPageIdAtNumber(3), 3u);
    EXPECT_EQ(journal_->GetPageIdAtNumber(4), 0u);
    EXPECT_EQ(journal_->GetPreviousPage(1), nullptr);
    EXPECT_EQ(journal_->GetNextPage(3), nullptr);
    EXPECT_EQ(journal_->GetNextPage(1)->PageId(), 2u);
    EXPECT_EQ(journal_->GetPreviousPage(3)->PageId(), 2u);
    EXPECT_EQ(journal_->GetNextPage(99), nullptr);
    EXPECT_EQ(journal_->GetPageById(2)->PageId(), 2u);
    EXPECT_EQ(journal_->GetPageById(9), nullptr);
}

// Runs once for a deleted journal and once for one that is not ready. In both, AddPage returns the
// present count of 2 and InsertNewPageAfter returns null.
TEST_F(JournalPageListTest, NothingIsAddedOrDeletedOnADeletedOrFailedJournal) {
    for (const bool failed : {false, true}) {
        MakeJournal(2);
        if (failed) {
            journal_->SetReady(false);
        } else {
            journal_->SetDeleted(true);
        }
        EXPECT_EQ(journal_->AddPage(), 2u);
        EXPECT_FALSE(journal_->CanAddPage());
        EXPECT_EQ(journal_->InsertNewPageAfter(1, nullptr), nullptr);
        // DeletePage is tried on the journal that is not ready. There the call leaves even the
        // change count alone, whereas on a ready journal an unknown id still raises it.
        if (failed) {
            const std::uint64_t changes = journal_->ChangeCount();
            std::lock_guard lock(journal_->Mutex());
            journal_->DeletePage(1);
            EXPECT_EQ(journal_->Pages().size(), 2u);
            EXPECT_EQ(journal_->ChangeCount(), changes);
        }
    }
}

// Covers run from 1 to 13. A value outside is not moved to the nearer end: 14 becomes 1, not 13.
TEST_F(JournalPageListTest, CoverIndicesOutsideTheCoversBecomeTheFirst) {
    MakeJournal(0);
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},   {1, 1},  {2, 2},
                                                           {13, 13}, {14, 1}, {-5, 1}};
    for (const auto& [given, stored] : cases) {
        std::lock_guard lock(journal_->Mutex());
        journal_->SetCoverIndexLocked(given);
        EXPECT_EQ(journal_->CoverIndex(), stored) << given;
    }
}

// The result is true when the page must still be left alone. During an export that is the answer
// at once, without a sleep and even for an idle page. Otherwise the wait ends when the page turns
// idle, or after 300 sleeps.
TEST_F(JournalPageListTest, WaitWhilePageBusyGivesUpAfterItsTimeLimit) {
    MakeJournal(1, true);
    const auto page = Page(0);
    struct Case {
        const char* what;
        std::int32_t exportState;
        std::int64_t idleAfterMilliseconds;  // -1: stays busy; 0: idle from the start
        bool stillBusy;
        int sleeps;
    };
    const Case cases[] = {
        {"during an export", 2, 0, true, 0},
        {"idle page", 0, 0, false, 0},
        {"idle after 0.1 s", 0, 100, false, 100},
        {"busy throughout", 0, -1, true, 300},
    };
    for (const Case& c : cases) {
        time_.sleeps = 0;
        journal_->SetExportState(c.exportState);
        // Both 100 and -1 start out busy; 0 starts idle.
        SetPageBusy(page, c.idleAfterMilliseconds != 0);
        time_.onSleep = [&](std::int64_t) {
            // Sleeps are compared directly with milliseconds, so a page set to turn idle after 100
            // ends the wait at exactly 100 sleeps. With -1 the first condition fails and the page
            // stays busy up to the limit.
            if (c.idleAfterMilliseconds > 0 && time_.sleeps.load() >= c.idleAfterMilliseconds) {
                SetPageBusy(page, false);
            }
        };
        std::lock_guard lock(journal_->Mutex());
        EXPECT_EQ(journal_->WaitWhilePageBusy(page), c.stillBusy) << c.what;
        EXPECT_EQ(time_.sleeps.load(), c.sleeps) << c.what;
    }
    // The callback refers to locals of this test, while time_ belongs to the fixture and outlives
    // them.
    time_.onSleep = nullptr;
    SetPageBusy(page, false);
    journal_->SetExportState(0);
}

// The journal's own states and its pages' states notify its waits: a change
// made on another thread while the wait sleeps ends it with the clock where it
// was, and with nothing changing the wait still ends at its limit. (In blocking
// mode the fake clock moves only when no notification came; a wait that slept
// in short steps instead would move it.)
TEST_F(JournalPageListTest, WaitsEndWhenAnotherThreadChangesAJournalOrPageState) {
    MakeJournal(1, true);
    const auto page = Page(0);
    // One kind of wait: busy brings about the state it waits on, idle ends that state, and wait
    // blocks on it. The limit is how far the fake clock must move when nothing changes.
    struct Case {
        const char* what;
        std::function<void()> busy;
        std::function<void()> idle;
        std::function<void()> wait;
        std::int64_t limitMilliseconds;
    };
    const Case cases[] = {
        {"running metadata save", [&] { journal_->SetMetadataState(2); },
         [&] { journal_->SetMetadataState(0); }, [&] { journal_->WaitForRunningMetadataSave(); }, 5000},
        {"journal save before an edit", [&] { journal_->SetSavingFlag(1); },
         [&] { journal_->SetSavingFlag(0); }, [&] { journal_->WaitWhileSaving(page, [] { return false; }); },
         1000},
        {"layer not ready", [&] { SetPageBusy(page, true); }, [&] { SetPageBusy(page, false); },
         [&] {
             std::lock_guard lock(journal_->Mutex());
             journal_->WaitWhilePageBusy(page);
         },
         300},
        {"composite loading",
         [&] { page->GetLayerStack()->Composite()->Transition({.io = ImageIO::Loading}); },
         [&] { page->GetLayerStack()->Composite()->Transition({.io = ImageIO::Idle}); },
         [&] {
             std::lock_guard lock(journal_->Mutex());
             journal_->WaitWhilePageBusy(page);
         },
         300},
    };
    for (const Case& c : cases) {
        // Each wait runs twice, first ended by another thread and then left to run out.
        for (const bool changed : {true, false}) {
            // Set back so that each wait is measured from 0.
            time_.steadyMilliseconds = 0;
            time_.blockOnSignal = changed;
            c.busy();
            std::thread other;
            time_.onSleep = [&](std::int64_t) {
                // The thread starts at the first sleep and not again, since it is joinable from
                // then on. Started before the wait, it could make the state idle early, and the
                // wait would return without having slept or been notified.
                if (changed && !other.joinable()) {
                    other = std::thread(c.idle);
                }
            };
            c.wait();
            // A thread still joinable when it is destroyed ends the program. It was never started
            // in the run without a change, hence the test.
            if (other.joinable()) {
                other.join();
            }
            // For the metadata save, for example, the clock must stand at 0 when the other thread
            // ended the wait and at 5000 when nobody did.
            EXPECT_EQ(time_.steadyMilliseconds.load(), changed ? 0 : c.limitMilliseconds)
                << c.what << (changed ? ", ended from another thread" : ", nothing changes");
            // When nothing changed, the state is still busy here and would carry over into the
            // next case.
            c.idle();
        }
    }
    time_.onSleep = nullptr;
    time_.blockOnSignal = false;
}

// The wait for readiness tests under the journal lock but sleeps without it:
// another thread (the render thread, which brings the page onto the GPU) can
// take it meanwhile.
TEST_F(JournalPageListTest, WaitForPageReadyLetsGoOfTheJournalLockWhileItSleeps) {
    MakeJournal(1, true);
    const auto page = Page(0);
    // Makes the page ready in every other respect, so that its busy state alone holds the wait up
    // until the tenth sleep.
    MakeEditable(page);
    SetPageBusy(page, true);
    bool takenMeanwhile = false;
    time_.sleeps = 0;
    time_.onSleep = [&](std::int64_t) {
        if (time_.sleeps.load() == 1) {
            // The attempt comes from another thread because the sleeping one would itself be the
            // owner if the lock were still held. It uses try_lock because lock would never return
            // in that case: the sleeper is waiting in join. This way a lock that is kept makes the
            // test fail instead of hang.
            std::thread([&] {
                if (journal_->Mutex().try_lock()) {
                    takenMeanwhile = true;
                    journal_->Mutex().unlock();
                }
            }).join();
        }
        // Turning idle at the tenth sleep must end the wait there, which the count of 10 below
        // confirms.
        if (time_.sleeps.load() == 10) {
            SetPageBusy(page, false);
        }
    };
    EXPECT_TRUE(journal_->WaitForPageReady(page, true));
    EXPECT_TRUE(takenMeanwhile);
    EXPECT_EQ(time_.sleeps.load(), 10);
    time_.onSleep = nullptr;
}

TEST_F(JournalPageListTest, WaitForPageReadyPollsForHalfASecond) {
    MakeJournal(1, true);
    const auto page = Page(0);
    // No page is never ready, and the call returns without polling: the count of exactly 500 below
    // starts from this call.
    EXPECT_FALSE(journal_->WaitForPageReady(nullptr, true));
    // Busy throughout: not ready, after 500 polls.
    SetPageBusy(page, true);
    EXPECT_FALSE(journal_->WaitForPageReady(page, true));
    EXPECT_EQ(time_.sleeps.load(), 500);
    SetPageBusy(page, false);
    // Without waiting nothing polls.
    time_.sleeps = 0;
    journal_->SetMetadataState(2);
    // With false the state is tested once and the answer returned, so the sleep count stays at 0.
    EXPECT_FALSE(journal_->WaitForPageReady(page, false));
    EXPECT_EQ(time_.sleeps.load(), 0);
    journal_->SetMetadataState(0);
}

// A paper chosen for the journal goes to the pages still as they were made,
// and only to those: a painted page, one with a second layer and one whose
// only change was undone keep theirs. Giving the same paper again changes
// nothing.
TEST_F(JournalPageListTest, AChosenPaperGoesToTheUntouchedPagesOnly) {
    MakeJournal(5);
    const std::vector<Journal::PagePtr> pages = journal_->PagesSnapshot();
    // All five pages are made editable, including the two left untouched, so that this alone
    // cannot be what sets the others apart.
    for (const auto& page : pages) {
        MakeEditable(page);
    }
    // Page 2 is painted, page 4 keeps a second layer and page 5 gets one that is undone again.
    // Pages 1 and 3 stay as they were made, which gives the count of 2 and the pattern of expected
    // below.
    journal_->FillCurrentLayer(TRGBColor(0.2f, 0.6f, 0.9f), 1.0f, pages[1], false, Ctx());
    std::uint64_t layerId = 0;
    std::uint64_t position = 0;
    ASSERT_TRUE(journal_->AddLayer(pages[3], layerId, u"second", position));
    ASSERT_TRUE(journal_->AddLayer(pages[4], layerId, u"undone", position));
    MakeEditable(pages[4]);
    ASSERT_TRUE(pages[4]->GetUndoSupervisor()->Undo(Ctx()));
    MakeEditable(pages[4]);
    // After the undo, page 5 has one layer again, like an untouched page. A test of the layer
    // count alone would wrongly give it the new paper.
    ASSERT_EQ(pages[4]->GetLayerStack()->LayerCount(), 1u);

    PaperParams paper;
    PaperParams::InitDefault(paper);
    GenerateRandomUuid(paper.PaperId);
    paper.Scale = 2.0f;
    // A copy taken before the change, and the reference for every page that must keep its paper,
    // since all five began with the same one. If it equalled the new paper, the comparisons below
    // could not tell the two apart.
    const PaperParams before = pages[1]->GetPaperParams().front();
    ASSERT_FALSE(before == paper);
    const std::uint64_t changes = journal_->ChangeCount();
    EXPECT_EQ(journal_->GivePaperToBlankPages(paper), 2u);
    const bool expected[] = {true, false, true, false, false};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->GetPaperParams().front() == paper, expected[i]) << "page " << i + 1;
        if (!expected[i]) {
            EXPECT_TRUE(pages[i]->GetPaperParams().front() == before) << "page " << i + 1;
        }
    }
    EXPECT_GT(journal_->ChangeCount(), changes) << "the change is saved with the journal";
    const std::uint64_t after = journal_->ChangeCount();
    // Pages 1 and 3 already have this paper, so none is counted and the change count stays where
    // it was, which avoids a needless save.
    EXPECT_EQ(journal_->GivePaperToBlankPages(paper), 0u);
    EXPECT_EQ(journal_->ChangeCount(), after);
}

}  // namespace
}  // namespace tamborelle
