// Saving a page: its history and images are written before the metadata that
// describes them, in the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "journal/JournalFixture.h"
#include "journal/JournalMetaData.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "support/PageWorkWait.h"

namespace tamborelle {
namespace {

// Notes whether the page's undo store was already written when the metadata
// was (under its temporary name: the save renames every file at its end).
class CheckingWriter final : public JournalMetaDataWriter {
  public:
    explicit CheckingWriter(std::filesystem::path store) : store_(std::move(store)) {}
    platform::Task<void> WriteAsync(std::shared_ptr<Journal>) override {
        storeExisted = std::filesystem::exists(platform::TemporaryPathFor(store_));
        ++calls;
        co_return;
    }
    std::atomic<int> calls{0};
    std::atomic<bool> storeExisted{false};

  private:
    std::filesystem::path store_;
};

class JournalSavePageTest : public test::JournalTest {
  protected:
    // A journal of pages of a size a journal file may hold, every page's layer
    // filled with 0x21 and the whole journal saved.
    void MakeSavedJournal(int pages);
};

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
    // The renames follow at the save's end (no page work signal marks them).
    for (int i = 0; i < 2000 && !std::filesystem::exists(store); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::filesystem::exists(store));
    EXPECT_TRUE(journal_->IsSaved());
    EXPECT_EQ(journal_->MetadataWriteStatus(), 0);

    // Nothing changed since: a second save writes no metadata.
    journal_->SavePage(page, false, false, Hub().Device().ImmediateContext());
    EXPECT_EQ(journal_->MetadataState(), 0) << "a metadata save was queued";
}

// Every byte of the page's only layer set on the CPU, as a tool's CPU write does.
void FillLayer(GPUResources& hub, const Journal::PagePtr& page, std::uint8_t value) {
    const std::shared_ptr<VirtualCPUGPUImage> image = page->GetCurrentLayerImage();
    ASSERT_NE(image, nullptr);
    {
        std::lock_guard gpu(hub.Device().GPUMutex());
        image->AdviseWillReadOnCPUAsync(hub.Device().ImmediateContext());
    }
    ASSERT_NE(image->CPUImage(), nullptr);
    const PixelBuffer& buffer = image->CPUImage()->Buffer();
    std::memset(buffer.Data(), value, buffer.ByteSize());
    image->DidWriteOnCPU(false);
}

// The first byte of the page's only layer as loaded from its file (0 for a blank layer).
int LoadedLayerByte(GPUResources& hub, Journal& journal, const Journal::PagePtr& page) {
    WaitForPageWork([&] {
        if (journal.WaitForPageReady(page, false)) {
            return true;
        }
        journal.PreparePageForEditing(page, hub.Device().ImmediateContext());
        return false;
    });
    const std::shared_ptr<VirtualCPUGPUImage> image = page->GetCurrentLayerImage();
    if (!image) {
        return -1;
    }
    {
        std::lock_guard gpu(hub.Device().GPUMutex());
        image->AdviseWillReadOnCPUAsync(hub.Device().ImmediateContext());
    }
    return image->CPUImage() ? image->CPUImage()->Buffer().Data()[0] : -1;
}

void JournalSavePageTest::MakeSavedJournal(int pages) {
    journal_ = Journal::Create(u"Saved", 1024, 700, 1'700'000'000, folder_, HubReference());
    while (journal_->PageCount() < static_cast<std::size_t>(pages)) {
        journal_->AddPage();
    }
    for (const auto& page : journal_->PagesSnapshot()) {
        MakeEditable(page);
        FillLayer(Hub(), page, 0x21);
    }
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
}

// The page left is saved with the metadata; another page whose latest pixels
// are not yet written is named by its last saved file, so the next start
// shows that picture and not a blank layer.
TEST_F(JournalSavePageTest, APageNotYetWrittenKeepsItsLastSavedPictureWhenAnotherIsSaved) {
    ASSERT_NO_FATAL_FAILURE(MakeSavedJournal(2));
    const auto context = Hub().Device().ImmediateContext();
    for (const auto& page : journal_->PagesSnapshot()) {
        FillLayer(Hub(), page, 0x42);
    }
    journal_->SetDpi(journal_->Dpi() + 1);
    journal_->SavePage(Page(0), true, true, context);
    WaitForPageWork([this] { return journal_->MetadataState() == 0; });
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
    // The metadata is renamed last, at the save's end.
    for (int i = 0; i < 2000 && std::filesystem::exists(folder_ / kMetaDataTemporaryFileName); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(Page(1)->FilesCurrent()) << "the other page was saved too";

    const std::shared_ptr<Journal> loaded = Journal::Create(folder_, HubReference());
    loaded->LoadFromMetaDataAsync().Get();
    ASSERT_TRUE(loaded->IsReady()) << loaded->LoadErrorCode() << " "
                                   << std::string(loaded->LoadProblemText().begin(),
                                                  loaded->LoadProblemText().end());
    EXPECT_EQ(loaded->Dpi(), journal_->Dpi());
    const auto pages = loaded->PagesSnapshot();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(LoadedLayerByte(Hub(), *loaded, pages[0]), 0x42);
    EXPECT_EQ(LoadedLayerByte(Hub(), *loaded, pages[1]), 0x21);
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
        // The save's renames come at its end, which no page work signal marks:
        // it is over once the metadata is there and neither the save's intent
        // nor a temporary name is left.
        ASSERT_TRUE(WaitForPageWork([this] {
            if (!std::filesystem::exists(folder_ / kMetaDataFileName) ||
                std::filesystem::exists(folder_ / platform::kSaveIntentFileName)) {
                return false;
            }
            for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
                if (entry.path().filename().string().rfind("temp", 0) == 0) {
                    return false;
                }
            }
            return true;
        }));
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

// The pages a journal is not showing give back their memory once their files
// are current: the shown page and its neighbours keep theirs, and so does a page
// whose latest painting is not yet written; a freed page reads its picture back
// from its files.
TEST_F(JournalSavePageTest, PagesLeftBehindFreeTheirMemoryOnlyOnceTheirFilesAreCurrent) {
    ASSERT_NO_FATAL_FAILURE(MakeSavedJournal(5));
    const auto context = Hub().Device().ImmediateContext();
    ASSERT_EQ(journal_->SavingFlag(), 0);
    FillLayer(Hub(), Page(0), 0x42);  // painted since the save
    journal_->SetCurrentPageId(Page(2)->PageId());
    ASSERT_EQ(journal_->PagesHoldingMemory(), 5u);

    struct Case {
        bool keepAroundCurrent;
        std::vector<bool> holding;  // by page
    };
    for (const Case& c : {Case{true, {true, true, true, true, false}},         // the third page shown
                          Case{false, {true, false, false, false, false}}}) {  // the journal not shown
        journal_->ReleasePagesLeftBehind(c.keepAroundCurrent, context);
        std::uint32_t count = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Page(i)->HoldsMemory(), c.holding[i])
                << "page " << i + 1 << ", kept around " << c.keepAroundCurrent;
            count += c.holding[i] ? 1 : 0;
        }
        EXPECT_EQ(journal_->PagesHoldingMemory(), count);
    }
    EXPECT_FALSE(Page(0)->FilesCurrent());
    EXPECT_EQ(LoadedLayerByte(Hub(), *journal_, Page(0)), 0x42) << "the unsaved painting was dropped";
    EXPECT_EQ(LoadedLayerByte(Hub(), *journal_, Page(4)), 0x21);
}

}  // namespace
}  // namespace tamborelle
