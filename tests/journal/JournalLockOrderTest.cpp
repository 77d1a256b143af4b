// The journal's locks in their order: the interface thread's edits, a save and
// the render thread's drawing take the journal, page and layer-stack locks at
// the same time (run under ThreadSanitizer too), and taking them in any other
// order stops the program.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/files/ErrorCodes.h"
#include "core/files/TamborelleExceptions.h"
#include "journal/JournalFixture.h"
#include "layers/PixelLayer.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {
namespace {

// Checks one rule from two sides: locks are taken in the order GPU, view, journal, save, page,
// layer stack. The first test runs three threads against one real journal for 40 rounds each. The
// render thread takes the locks by hand, while the other two reach them through the journal's own
// methods. The second uses bare mutexes of the same levels and expects a wrong order to stop the
// program. It is built only when TAMBORELLE_LOCK_CHECKS is defined.
class JournalLockOrderTest : public test::JournalTest {};

// A metadata file that can never be written: every save runs to its end and
// the journal stays unsaved, whatever the order the threads met in.
class UnwritableMetaData final : public JournalMetaDataWriter {
  public:
    // The co_return is never reached but makes this function a coroutine, so the exception goes to
    // the task's promise instead of leaving the call directly.
    platform::Task<void> WriteAsync(std::shared_ptr<Journal>) override {
        throw TamborelleIOException(StorageError::kUnknown);
        co_return;
    }
};

TEST_F(JournalLockOrderTest, InterfaceSaveAndRenderThreadsShareThePages) {
    MakeJournal(2);
    // Set before the threads start, so every save in the run meets it; the IsSaved check at the
    // end depends on that.
    journal_->SetMetaDataWriter(std::make_shared<UnwritableMetaData>());
    const auto page = Page(0);
    journal_->SetCurrentPageId(page->PageId());
    MakeEditable(page);
    const std::shared_ptr<GPUContext> context = Hub().Device().ImmediateContext();
    // The render thread's view: locked before the journal.
    platform::LeveledRecursiveMutex<platform::LockLevel::View> viewMutex;
    constexpr int kRounds = 40;
    std::atomic<int> layersSeen{0};

    std::thread render = test::GLThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The guards are released in reverse order at the end of each round. The page and
            // stack locks are held for one page at a time, while the journal lock covers the whole
            // walk over Pages().
            std::lock_guard gpu(journal_->GPUMutex());
            std::lock_guard view(viewMutex);
            std::lock_guard journalLock(journal_->Mutex());
            for (const auto& p : journal_->Pages()) {
                std::lock_guard pageLock(p->Mutex());
                std::lock_guard stackLock(p->GetLayerStack()->Mutex());
                layersSeen += static_cast<int>(p->GetLayerStack()->Layers().size());
                (void)p->GetLayerStack()->CompositeReadyToDrawLocked();
            }
        }
    });
    std::thread save = test::GLThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            journal_->SavePage(page, false, false, context);
            (void)journal_->IsAutoSaveDue();
            (void)journal_->HasPendingPageWork();
            // Gives the other threads a chance to run between saves, so the rounds mix more.
            std::this_thread::yield();
        }
    });
    std::thread interface = test::GLThread([&] {
        const auto id = static_cast<std::uint64_t>(page->GetCurrentLayerId());
        for (int i = 0; i < kRounds; ++i) {
            // Opacity steps through 0.0 to 0.9 and starts again: round 13 sets 0.3.
            journal_->SetLayerOpacity(id, (i % 10) / 10.0f, page);
            journal_->SetPageName(page, i % 2 ? u"odd" : u"even");
            journal_->InvalidatePageRect(page, DoubleRect{0, 0, 10, 10});
            (void)journal_->IsCurrentLayerEditable(page);
            // Happens once, in round 20, so the layer list grows while the render thread may be
            // walking it and the save thread saving the page.
            if (i == kRounds / 2) {
                std::uint64_t added = 0;
                std::uint64_t position = 0;
                journal_->AddLayer(page, added, u"added", position);
            }
        }
    });
    // The threads capture locals of this test by reference, so all three must end before the
    // results are read and those locals go away.
    render.join();
    save.join();
    interface.join();
    // Two pages with at least one layer each over 40 rounds give 80. The layer added midway can
    // raise the sum, hence a lower bound.
    EXPECT_GE(layersSeen.load(), 2 * kRounds);
    EXPECT_FALSE(journal_->IsSaved());
}

#if defined(TAMBORELLE_LOCK_CHECKS)
// EXPECT_DEATH runs its block in a child process, so the locks taken there never stay held in this
// one and the same mutexes serve every case.
TEST(JournalLockLevelsTest, TakingTheJournalLocksOutOfOrderStopsTheProgram) {
    using platform::LockLevel;
    platform::LeveledRecursiveMutex<LockLevel::GPUDevice> gpu;
    platform::LeveledRecursiveMutex<LockLevel::View> view;
    platform::LeveledRecursiveMutex<LockLevel::Journal> journal;
    platform::LeveledRecursiveMutex<LockLevel::JournalSave> save;
    platform::LeveledRecursiveMutex<LockLevel::Page> page;
    platform::LeveledRecursiveMutex<LockLevel::LayerStack> stack;
    // Each pair: held, then taken.
    EXPECT_DEATH(
        {
            std::lock_guard a(journal);
            std::lock_guard b(gpu);
        },
        "lock order violation");
    EXPECT_DEATH(
        {
            std::lock_guard a(page);
            std::lock_guard b(journal);
        },
        "lock order violation");
    // With the next case this places the save level between journal and page: a holder of the save
    // lock may not go back for the journal, nor a page holder for the save lock.
    EXPECT_DEATH(
        {
            std::lock_guard a(save);
            std::lock_guard b(journal);
        },
        "lock order violation");
    EXPECT_DEATH(
        {
            std::lock_guard a(page);
            std::lock_guard b(save);
        },
        "lock order violation");
    EXPECT_DEATH(
        {
            std::lock_guard a(journal);
            std::lock_guard b(view);
        },
        "lock order violation");
    EXPECT_DEATH(
        {
            std::lock_guard a(stack);
            std::lock_guard b(page);
        },
        "lock order violation");
    // The specified orders pass.
    {
        std::lock_guard a(gpu);
        std::lock_guard b(view);
        std::lock_guard c(journal);
        std::lock_guard d(save);
    }
    {
        // Levels may be skipped: this chain passes without the view and save locks.
        platform::TwoLock pair(gpu, journal);
        std::lock_guard c(page);
        std::lock_guard d(stack);
    }
}
#endif

}  // namespace
}  // namespace tamborelle
