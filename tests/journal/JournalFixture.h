// Journals over the real layer stack and undo supervisor on the headless GL
// device: a started hub (its shaders loaded as the renderer has them loaded), a
// journal folder of the test's own, a driven clock, and the waits the tests
// need for pages that become ready in the background.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "gpu/GPUTestHub.h"
#include "journal/FakeJournalClock.h"
#include "journal/Journal.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "support/PageWorkWait.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {

class JournalTest : public GPUHubTest {
  protected:
    static constexpr std::int32_t kWidth = 96;
    static constexpr std::int32_t kHeight = 64;

    void SetUp() override {
        GPUHubTest::SetUp();
        platform::SyncWait(Hub().LoadDeferredShadersAsync());
        folder_ = platform::TemporaryFolder() /
                  ("journal-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        journal_.reset();
        // Deletes and saves started in the background may still be running.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        GPUHubTest::TearDown();
    }

    // A journal of pages blank pages.
    std::shared_ptr<Journal> MakeJournal(int pages, bool fakeClock = false) {
        journal_ = Journal::Create(u"test journal", kWidth, kHeight, 1'700'000'000, folder_, HubReference(),
                                   fakeClock ? time_.Clock() : JournalClock::System());
        for (int i = 0; i < pages; ++i) {
            journal_->AddPage();
        }
        return journal_;
    }
    Journal::PagePtr Page(std::size_t index) { return journal_->PagesSnapshot().at(index); }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    // Makes the page editable: its images resident on the GPU, its history in memory.
    void MakeEditable(const Journal::PagePtr& page) {
        journal_->PreparePageForEditing(page, Hub().Device().ImmediateContext());
        WaitForPageWork([&] { return journal_->WaitForPageReady(page, false); });
        ASSERT_TRUE(journal_->WaitForPageReady(page, false));
    }

    // The page busy (its bottom layer not ready, as while its pixels are being
    // copied in) or idle again.
    static void SetPageBusy(const Journal::PagePtr& page, bool loading) {
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        page->GetLayerStack()->Layers().front()->SetIsReady(!loading);
    }

    std::filesystem::path folder_;
    std::shared_ptr<Journal> journal_;
    FakeTime time_;
};

}  // namespace tamborelle::test
