// Saving a page: its history and images are written before the metadata that
// describes them, in the background.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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

}  // namespace
}  // namespace tamborelle
