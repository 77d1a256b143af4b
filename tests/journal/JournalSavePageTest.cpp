// Saving a page: its history and images are written before the metadata that
// describes them, in the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "journal/JournalFixture.h"
#include "support/PageWorkWait.h"

namespace tamborelle {
namespace {

// Notes whether the page's undo store was already on disk when the metadata was written.
class CheckingWriter final : public JournalMetaDataWriter {
  public:
    explicit CheckingWriter(std::filesystem::path store) : store_(std::move(store)) {}
    platform::Task<void> WriteAsync(std::shared_ptr<Journal>) override {
        storeExisted = std::filesystem::exists(store_);
        ++calls;
        co_return;
    }
    std::atomic<int> calls{0};
    std::atomic<bool> storeExisted{false};

  private:
    std::filesystem::path store_;
};

class JournalSavePageTest : public test::JournalTest {};

TEST_F(JournalSavePageTest, TheMetadataIsWrittenAfterThePagesFiles) {
    MakeJournal(1);
    const auto page = Page(0);
    journal_->SetCurrentPageId(page->PageId());
    MakeEditable(page);
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    ASSERT_TRUE(journal_->AddLayer(page, id, u"layer", position));
    const std::filesystem::path store = folder_ / TamborelleDocument::MakeUndoFileName(page->PageId());
    ASSERT_FALSE(std::filesystem::exists(store));
    auto writer = std::make_shared<CheckingWriter>(store);
    journal_->SetMetaDataWriter(writer);

    journal_->SavePage(page, false, false, Hub().Device().ImmediateContext());
    WaitForPageWork([this] { return journal_->MetadataState() == 0; });
    ASSERT_EQ(writer->calls.load(), 1);
    EXPECT_TRUE(writer->storeExisted.load()) << "the metadata went out before the history it describes";
    EXPECT_TRUE(journal_->IsSaved());
    EXPECT_EQ(journal_->MetadataWriteStatus(), 0);

    // Nothing changed since: a second save writes no metadata.
    journal_->SavePage(page, false, false, Hub().Device().ImmediateContext());
    EXPECT_EQ(journal_->MetadataState(), 0) << "a metadata save was queued";
}

TEST_F(JournalSavePageTest, NothingIsSavedForADeletedJournal) {
    MakeJournal(1);
    const auto page = Page(0);
    auto writer = std::make_shared<CheckingWriter>(folder_ / "none");
    journal_->SetMetaDataWriter(writer);
    journal_->SetDeleted(true);
    journal_->SavePage(page, false, false, Hub().Device().ImmediateContext());
    journal_->SavePage(nullptr, false, false, Hub().Device().ImmediateContext());
    EXPECT_EQ(journal_->MetadataState(), 0);
    EXPECT_EQ(writer->calls.load(), 0);
}

// Deleting a page removes the files its saves wrote, and no file of another page.
TEST_F(JournalSavePageTest, DeletingAPageRemovesItsFilesAndNoOthers) {
    MakeJournal(2);
    const auto gone = Page(0);
    const auto kept = Page(1);
    const auto filesNow = [this] {
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (entry.is_regular_file()) {
                files.insert(entry.path().filename());
            }
        }
        return files;
    };
    const auto saveWithALayer = [this](const Journal::PagePtr& page) {
        journal_->SetCurrentPageId(page->PageId());
        MakeEditable(page);
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        ASSERT_TRUE(journal_->AddLayer(page, id, u"layer", position));
        journal_->SavePage(page, false, false, Hub().Device().ImmediateContext());
        ASSERT_TRUE(WaitForPageWork([this] { return journal_->MetadataState() == 0; }));
    };
    saveWithALayer(kept);
    const std::set<std::filesystem::path> keptFiles = filesNow();
    saveWithALayer(gone);
    std::set<std::filesystem::path> goneFiles;
    for (const auto& name : filesNow()) {
        if (keptFiles.count(name) == 0) {
            goneFiles.insert(name);
        }
    }
    ASSERT_FALSE(goneFiles.empty()) << "the page's save wrote no file of its own";

    {
        std::lock_guard lock(journal_->Mutex());
        journal_->DeletePage(gone->PageId());
    }
    // The deletion runs in the background; it signals nothing a test could wait on.
    const auto anyLeft = [&] {
        return std::any_of(goneFiles.begin(), goneFiles.end(),
                           [&](const auto& name) { return std::filesystem::exists(folder_ / name); });
    };
    const auto until = std::chrono::steady_clock::now() + kPageWorkTimeout;
    while (anyLeft() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const auto& name : goneFiles) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / name))
            << name << " of the deleted page is still there";
    }
    for (const auto& name : keptFiles) {
        EXPECT_TRUE(std::filesystem::exists(folder_ / name)) << name << " of another page went";
    }
}

}  // namespace
}  // namespace tamborelle
