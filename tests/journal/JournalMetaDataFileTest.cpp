// The metadata file on disk: a journal written and read back, older files
// read and rewritten at the current version, the fallback name, damaged ids,
// failed saves and the notice of repeated failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/files/DataWriter.h"
#include "core/files/ErrorCodes.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/UTF16Text.h"
#include "journal/JournalFixture.h"
#include "journal/JournalMetaData.h"
#include "journal/MetaDataBytes.h"
#include "journal/PageFileCheck.h"
#include "layers/LayerRecord.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFaults.h"
#include "support/PageWorkWait.h"

namespace tamborelle {
namespace {

class CountingToasts final : public ToastPoster {
  public:
    void ThreadSafeDisplayToast(const std::u16string& first, const std::u16string& second) override {
        std::lock_guard lock(mutex);
        shown.push_back(first);
        causes.push_back(second);
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return shown.size();
    }
    std::mutex mutex;
    std::vector<std::u16string> shown;
    std::vector<std::u16string> causes;
};

class JournalMetaDataFileTest : public test::JournalTest {
  protected:
    static constexpr std::int32_t kPageWidth = 1024;
    static constexpr std::int32_t kPageHeight = 700;

    std::shared_ptr<Journal> MakeBook(int pages) {
        journal_ =
            Journal::Create(u"Field notes", kPageWidth, kPageHeight, 1'700'000'000, folder_, HubReference());
        for (int i = 0; i < pages; ++i) {
            journal_->AddPage();
        }
        return journal_;
    }
    std::shared_ptr<Journal> Load() {
        std::shared_ptr<Journal> loaded = Journal::Create(folder_, HubReference());
        loaded->LoadFromMetaDataAsync().Get();
        return loaded;
    }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // What the journal's metadata file would hold now.
    static std::vector<std::uint8_t> MetaDataBytesOf(Journal& journal) {
        DataWriter writer;
        std::vector<Uuid> papers;
        journal.WriteMetaData(writer, papers, false, false);
        return writer.DetachBuffer();
    }
    // What the byte tables put into a file of version v (HandMadeFile with
    // pages 4 and 7), as the journal holds it.
    static void ExpectContentOfVersion(Journal& journal, std::uint32_t v) {
        EXPECT_EQ(journal.Name(), u"Sketches");
        EXPECT_EQ(journal.Width(), 1024);
        EXPECT_EQ(journal.Height(), 700);
        EXPECT_EQ(journal.Dpi(), v == 0 ? 96 : 150);
        EXPECT_EQ(journal.CoverIndex(), 5);
        EXPECT_GE(journal.PageIdCounter(), 7u) << "a new page would take the id of page 7";
        const auto pages = journal.PagesSnapshot();
        ASSERT_EQ(pages.size(), 2u);
        const std::uint16_t pageVersion = test::PageVersionOfFile(v);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const Journal::PagePtr& page = pages[i];
            SCOPED_TRACE("page " + std::to_string(page->PageId()));
            EXPECT_EQ(page->PageId(), i == 0 ? 4u : 7u);
            EXPECT_EQ(journal.GetPageNumber(page->PageId()), i + 1);
            EXPECT_EQ(page->Title(), pageVersion == 0 ? u"untitled" : u"Cover study");
            EXPECT_EQ(page->CreationTime(), 1'600'000'000);
            EXPECT_EQ(page->ModificationTime(), 1'600'000'050);
            std::lock_guard lock(page->Mutex());
            ASSERT_TRUE(page->GetLayerStack());
            ASSERT_EQ(page->GetLayerStack()->Layers().size(), 1u);
            if (pageVersion >= 2) {
                LayerRecord layer(0, 0);
                page->GetLayerStack()->Layers().front()->GetLayerRecord(layer);
                EXPECT_EQ(layer.LayerId, 3u);
                EXPECT_EQ(layer.Name, v >= 6 ? u"Ink" : u"");
                EXPECT_NEAR(page->PageColor().green, 20.0 / 255.0, 1e-6);
            } else {
                EXPECT_EQ(page->PageColor().green, 1.0f);
            }
            // The palette only from version 6 on; older pages keep the default wells.
            ASSERT_EQ(page->WellColors().size(), TamborelleDocument::kWellCount);
            EXPECT_FLOAT_EQ(page->WellColors()[14].blue,
                            v >= 6 ? 0.75f : TamborelleDocument::kDefaultWellColors[14].blue);
            EXPECT_FLOAT_EQ(page->ViewState().zoom, pageVersion >= 5 ? 2.0f : 1.0f);
            EXPECT_DOUBLE_EQ(page->ViewState().viewWidth, pageVersion >= 5 ? 800.0 : 0.0);
            EXPECT_DOUBLE_EQ(page->GetUserGridParams().spacingX, pageVersion >= 6 ? 40.0 : 50.0);
            EXPECT_EQ(page->GetUserGridParams().visible, pageVersion >= 6 ? 1 : 0);
        }
    }
    static std::vector<std::uint8_t> HandMadeFile(std::uint32_t version, std::vector<std::uint32_t> ids,
                                                  std::uint32_t counter) {
        test::Bytes b;
        test::MetaDataSpec spec;
        spec.version = version;
        spec.pageCount = static_cast<std::uint32_t>(ids.size());
        spec.pageIdCounter = counter;
        test::AppendHeader(b, spec);
        for (const std::uint32_t id : ids) {
            test::RecordSpec record;
            record.pageId = id;
            record.layerCount = 1;
            test::AppendRecord(b, version, record);
        }
        return b.data;
    }
};

TEST_F(JournalMetaDataFileTest, AJournalReadsBackAsItWasWritten) {
    MakeBook(2);
    journal_->SetDpi(200);
    journal_->SetProperties(u"Field notes \U0001F3A8", 14, nullptr);  // cover 14 is stored as 1
    const auto second = Page(1);
    journal_->SetPageName(second,
                          std::u16string(2047, u'a') + u"\U0001F3A8");  // the pair would pass the field
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    MakeEditable(second);
    ASSERT_TRUE(journal_->AddLayer(second, id, u"Wash", position));
    journal_->SaveMetaDataAsync().Get();
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
    ASSERT_TRUE(journal_->IsSaved());

    const std::shared_ptr<Journal> loaded = Load();
    ASSERT_TRUE(loaded->IsReady()) << loaded->LoadErrorCode();
    EXPECT_TRUE(loaded->IsSaved());
    EXPECT_EQ(loaded->Name(), u"Field notes \U0001F3A8");
    EXPECT_EQ(loaded->Width(), kPageWidth);
    EXPECT_EQ(loaded->Dpi(), 200);
    EXPECT_EQ(loaded->CoverIndex(), 1);
    const auto pages = loaded->PagesSnapshot();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1]->PageId(), second->PageId());
    EXPECT_EQ(pages[1]->Title(), std::u16string(2047, u'a')) << "cut before the pair, not dropped";
    ASSERT_TRUE(pages[1]->GetLayerStack());
    EXPECT_EQ(pages[1]->GetLayerStack()->Layers().size(), 2u);
    EXPECT_EQ(loaded->GetPageNumber(second->PageId()), 2u);

    // A second reader, written from the file layout alone, reads the same file.
    const std::string command = std::string("python3 ") + TAMBORELLE_SOURCE_DIR +
                                "/tools/read-journal-metadata.py " + (folder_ / kMetaDataFileName).string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) {
        output.append(chunk, n);
    }
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("\"pageCount\": 2"), std::string::npos) << output;
    EXPECT_NE(output.find("\"name\": \"Wash\""), std::string::npos) << output;
    EXPECT_NE(output.find("\"dpi\": 200"), std::string::npos) << output;
}

// Every older version the byte tables build: loaded with what its bytes
// hold, rewritten at the current version, and reloaded with the same content
// (the same record bytes when written again).
TEST_F(JournalMetaDataFileTest, EveryOlderFileLoadsAndIsRewrittenAtTheCurrentVersion) {
    const std::filesystem::path top = folder_;
    for (std::uint32_t v = 0; v < JournalMetaDataHeader::kWrittenVersion; ++v) {
        SCOPED_TRACE("file version " + std::to_string(v));
        folder_ = top / ("version-" + std::to_string(v));
        std::filesystem::create_directories(folder_);
        WriteFile(kMetaDataFileName, HandMadeFile(v, {4, 7}, 2));
        const std::shared_ptr<Journal> loaded = Load();
        ASSERT_TRUE(loaded->IsReady()) << loaded->LoadErrorCode();
        EXPECT_FALSE(loaded->IsSaved()) << "an older file must be rewritten";
        ExpectContentOfVersion(*loaded, v);
        const std::vector<std::uint8_t> content = MetaDataBytesOf(*loaded);

        CoroutineContextList actions;
        loaded->AddMetadataSaveAction(actions, false);
        ASSERT_EQ(actions.size(), 1u);
        RunContextsAsync(std::move(actions)).Get();
        ASSERT_EQ(loaded->MetadataWriteStatus(), 0);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(folder_ / kMetaDataFileName);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[4], JournalMetaDataHeader::kWrittenVersion) << "rewritten at the current version";
        EXPECT_EQ(bytes, content);

        const std::shared_ptr<Journal> reloaded = Load();
        ASSERT_TRUE(reloaded->IsReady()) << reloaded->LoadErrorCode();
        EXPECT_TRUE(reloaded->IsSaved());
        EXPECT_EQ(reloaded->PageIdCounter(), loaded->PageIdCounter());
        ExpectContentOfVersion(*reloaded, v);
        const std::vector<std::uint8_t> again = MetaDataBytesOf(*reloaded);
        ASSERT_EQ(again.size(), content.size());
        const auto differ = std::mismatch(content.begin(), content.end(), again.begin());
        EXPECT_EQ(differ.first, content.end())
            << "first difference at byte " << (differ.first - content.begin());
    }
    folder_ = top;
}

TEST_F(JournalMetaDataFileTest, DuplicatePageIdsRefuseTheJournal) {
    WriteFile(kMetaDataFileName, HandMadeFile(10, {3, 3}, 3));
    const std::shared_ptr<Journal> loaded = Load();
    EXPECT_FALSE(loaded->IsReady());
    EXPECT_EQ(loaded->LoadProblemCode(), 2);
    EXPECT_EQ(loaded->LoadProblemText(), u"its metadata file is damaged (Duplicate page id 3)");
    EXPECT_EQ(loaded->MetadataState(), 0);
}

TEST_F(JournalMetaDataFileTest, TheOldNameIsReadOnlyWhenTheCurrentFileIsMissing) {
    WriteFile(kMetaDataFallbackFileName, HandMadeFile(10, {1}, 1));
    ASSERT_TRUE(Load()->IsReady());
    EXPECT_TRUE(std::filesystem::exists(folder_ / kMetaDataFileName));
    EXPECT_FALSE(std::filesystem::exists(folder_ / kMetaDataFallbackFileName));

    // A current file that cannot be read is that file's failure: the old one stays unused.
    std::filesystem::remove(folder_ / kMetaDataFileName);
    std::filesystem::create_directory(folder_ / kMetaDataFileName);
    WriteFile(kMetaDataFallbackFileName, HandMadeFile(10, {1}, 1));
    const std::shared_ptr<Journal> loaded = Load();
    EXPECT_FALSE(loaded->IsReady());
    EXPECT_NE(loaded->LoadErrorCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder_ / kMetaDataFallbackFileName));

    std::filesystem::remove(folder_ / kMetaDataFileName);
    std::filesystem::remove(folder_ / kMetaDataFallbackFileName);
    const std::shared_ptr<Journal> none = Load();
    EXPECT_FALSE(none->IsReady());
    EXPECT_EQ(none->LoadErrorCode(), StorageError::kFileNotPresent);
}

TEST_F(JournalMetaDataFileTest, AFailedSaveKeepsTheFileAndIsShownAtOnceButOnceWhileItRepeats) {
    auto toasts = std::make_shared<CountingToasts>();
    SetJournalToastPoster(toasts);
    MakeBook(1);
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
    const std::vector<std::uint8_t> saved = ReadWholeFile(folder_ / kMetaDataFileName);

    auto failingSave = [&] {
        journal_->SetDpi(journal_->Dpi() + 1);
        platform::StorageFaults faults;
        faults.writeErrno = ENOSPC;
        faults.writeLimitBytes = 100;
        platform::ScopedStorageFaults scope(faults);
        journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    };
    failingSave();
    EXPECT_NE(journal_->MetadataWriteStatus(), 0);
    EXPECT_EQ(journal_->MetadataState(), 0);
    EXPECT_FALSE(journal_->IsSaved());
    EXPECT_EQ(ReadWholeFile(folder_ / kMetaDataFileName), saved);
    ASSERT_EQ(toasts->Count(), 1u) << "a failed save is shown at once";
    {
        std::lock_guard lock(toasts->mutex);
        EXPECT_EQ(toasts->shown[0], u"\"" + journal_->Name() + u"\" could not be saved");
        EXPECT_EQ(toasts->causes[0],
                  u"its list of pages could not be written, so nothing of this save was kept "
                  u"(the journal is as it was last saved): storage is Full");
    }
    failingSave();
    failingSave();
    EXPECT_EQ(toasts->Count(), 1u) << "repeated failures are shown once";

    journal_->SetDpi(300);
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    EXPECT_TRUE(journal_->IsSaved());
    EXPECT_EQ(toasts->Count(), 1u);
    failingSave();
    EXPECT_EQ(toasts->Count(), 2u) << "after a success, a new failure is shown again";
    SetJournalToastPoster(nullptr);
}

// Every pixel of the page's layers set to value, as a tool's CPU write does.
void Paint(const Journal::PagePtr& page, std::uint8_t value) {
    std::vector<std::shared_ptr<PixelLayer>> layers;
    page->GetLayerStack()->CopyLayerList(layers);
    for (const auto& layer : layers) {
        layer->Image()->AdviseWillReadOnCPUAsync(nullptr);
        const PixelBuffer& buffer = layer->Image()->CPUImage()->Buffer();
        std::memset(buffer.Data(), value, buffer.ByteSize());
        layer->Image()->DidWriteOnCPU(false);
    }
}

// Layer files that do not match their records open with what can be read and
// are named in words; the pages are usable, and no save writes over their
// files until the user changes the page.
TEST_F(JournalMetaDataFileTest, DamagedLayerFilesOpenWithWhatCanBeReadAndAreKeptUntilAChange) {
    MakeBook(2);
    for (const auto& page : journal_->PagesSnapshot()) {
        Paint(page, 0x33);
    }
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
    const std::uintmax_t whole = std::filesystem::file_size(folder_ / "2_1.raw");
    std::filesystem::remove(folder_ / "1_1.raw");
    std::filesystem::resize_file(folder_ / "2_1.raw", 1000);
    const std::vector<std::uint8_t> metadata = ReadWholeFile(folder_ / kMetaDataFileName);

    const std::shared_ptr<Journal> loaded = Load();
    ASSERT_TRUE(loaded->IsReady()) << loaded->LoadErrorCode();
    EXPECT_EQ(loaded->DamageReports(),
              (std::vector<std::u16string>{
                  u"the layer file of page 1 is missing",
                  UTF8ToUTF16("the layer file of page 2 is shorter than its record: 1,000 of " +
                              GroupedNumber(whole) + " bytes")}));
    const auto pages = loaded->PagesSnapshot();
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& page : pages) {
        EXPECT_TRUE(page->FilesHeld()) << "page " << page->PageId();
        loaded->PreparePageForEditing(page, Hub().Device().ImmediateContext());
        WaitForPageWork([&page] { return !page->IsBusy(); });
        EXPECT_FALSE(page->IsBusy()) << "page " << page->PageId();
        // No load failed: the missing layer came up blank, the short one with its rows.
        std::lock_guard lock(page->Mutex());
        EXPECT_TRUE(page->GetLayerStack()->CheckForLostPixels()) << "page " << page->PageId();
    }

    // A save of the journal, for a change elsewhere, writes neither page's files
    // and keeps their records as read.
    loaded->MarkChanged();
    loaded->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    EXPECT_EQ(loaded->MetadataWriteStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "1_1.raw"));
    EXPECT_EQ(std::filesystem::file_size(folder_ / "2_1.raw"), 1000u);
    EXPECT_EQ(ReadWholeFile(folder_ / kMetaDataFileName), metadata);

    // The user's change to the current page releases its hold only.
    loaded->SetCurrentPageId(pages[1]->PageId());
    loaded->MarkModified();
    EXPECT_TRUE(pages[0]->FilesHeld());
    EXPECT_FALSE(pages[1]->FilesHeld());
}

TEST_F(JournalMetaDataFileTest, AnAutomaticSaveFreesOnlyPagesWhoseFilesWereWritten) {
    for (const bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "disk full" : "room on disk");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        MakeBook(3);
        const auto pages = journal_->PagesSnapshot();
        journal_->SetCurrentPageId(pages[1]->PageId());
        for (const auto& page : pages) {
            Paint(page, 0x44);
        }
        {
            platform::StorageFaults faults;
            if (diskFull) {
                faults.writeErrno = ENOSPC;
                faults.writeLimitBytes = 1;
            }
            platform::ScopedStorageFaults scope(faults);
            journal_->AutoSaveFireForget(true, 0, Hub().Device().ImmediateContext());
            WaitForPageWork([this] { return journal_->SavingFlag() == 0; });
        }
        ASSERT_EQ(journal_->SavingFlag(), 0);
        EXPECT_EQ(journal_->IsSaved(), !diskFull);
        EXPECT_EQ(std::filesystem::exists(folder_ / kMetaDataFileName), !diskFull);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            std::vector<std::shared_ptr<PixelLayer>> layers;
            pages[i]->GetLayerStack()->CopyLayerList(layers);
            const bool kept = layers.front()->Image()->CPUImage() != nullptr;
            // The page being edited keeps its pixels; another page frees them
            // only when they are safe in their file.
            EXPECT_EQ(kept, i == 1 || diskFull) << "page " << i + 1;
        }
    }
}

TEST_F(JournalMetaDataFileTest, AFullDiskAnywhereInASaveLosesNothingSaved) {
    MakeBook(2);
    for (const auto& page : journal_->PagesSnapshot()) {
        Paint(page, 0x11);
    }
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
    const auto layerFile = folder_ / "1_1.raw";
    const std::vector<std::uint8_t> savedMeta = ReadWholeFile(folder_ / kMetaDataFileName);
    const std::vector<std::uint8_t> savedLayer = ReadWholeFile(layerFile);

    // How much a save of every page writes, to place the full disk across all of it.
    for (const auto& page : journal_->PagesSnapshot()) {
        Paint(page, 0x22);
    }
    journal_->SetDpi(120);
    std::uint64_t total = 0;
    {
        platform::StorageFaults none;
        platform::ScopedStorageFaults counting(none);
        journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        total = platform::StorageCalls().bytesWritten;
    }
    ASSERT_GT(total, 2 * savedLayer.size());
    const std::vector<std::uint8_t> newMeta = ReadWholeFile(folder_ / kMetaDataFileName);
    const std::vector<std::uint8_t> newLayer = ReadWholeFile(layerFile);
    ASSERT_NE(newLayer, savedLayer);

    std::vector<std::uint8_t> lastMeta = newMeta;
    std::uint8_t lastValue = 0x22;
    std::int32_t lastDpi = 120;
    // Where the disk fills, and what of the save lands. The save's files are
    // put in place together when its transaction ends, after its last write
    // (the save-intent record, after the metadata). A full disk in a page's
    // files fails the pages and no page whose files were cut is put in place
    // (a page that wrote all of its files before the disk filled may be: the
    // pages' writes interleave, so between one page's bytes and both pages'
    // a position has no one answer and none is tested); one in the metadata
    // leaves the old metadata and puts none of the page files in place (they
    // stay in memory for the next save); one in the record still puts
    // everything in place.
    struct FullDisk {
        std::uint64_t limit;
        bool pagesLand;
        bool metadataLands;
    };
    const FullDisk positions[] = {
        {0, false, false},                       // before anything
        {4096, false, false},                    // in the first layer file
        {savedLayer.size() - 1, false, false},   // short of any page's files (a layer file each)
        {total - newMeta.size(), false, false},  // at the metadata
        {total - 1, true, true},                 // in the save-intent record
    };
    for (const auto& [limit, pagesLand, metadataLands] : positions) {
        SCOPED_TRACE("disk full after " + std::to_string(limit) + " of " + std::to_string(total) + " bytes");
        const auto value = static_cast<std::uint8_t>(0x40 + (limit % 0x80));
        for (const auto& page : journal_->PagesSnapshot()) {
            Paint(page, value);
        }
        journal_->SetDpi(lastDpi + 1);
        {
            platform::StorageFaults faults;
            faults.writeErrno = ENOSPC;
            faults.writeLimitBytes = limit;
            platform::ScopedStorageFaults scope(faults);
            journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        }
        EXPECT_EQ(journal_->MetadataWriteStatus() != 0, !metadataLands);
        if (metadataLands) {
            lastMeta = ReadWholeFile(folder_ / kMetaDataFileName);
            lastDpi = journal_->Dpi();
        }
        // On disk: every file whole, each of the last save or of this one as the table says.
        EXPECT_TRUE(ReadWholeFile(folder_ / kMetaDataFileName) == lastMeta);
        const std::vector<std::uint8_t> layer = ReadWholeFile(layerFile);
        ASSERT_EQ(layer.size(), savedLayer.size());
        const std::uint8_t first = layer.front();
        EXPECT_EQ(first, pagesLand ? value : lastValue) << "the layer file holds the wrong save";
        EXPECT_TRUE(std::all_of(layer.begin(), layer.end(), [first](std::uint8_t b) { return b == first; }))
            << "a layer file was cut";
        const std::shared_ptr<Journal> loaded = Load();
        EXPECT_TRUE(loaded->IsReady());
        EXPECT_EQ(loaded->PageCount(), 2u);
        EXPECT_EQ(loaded->Dpi(), lastDpi);

        // The next save, with room again, writes everything.
        journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
        lastMeta = ReadWholeFile(folder_ / kMetaDataFileName);
        lastValue = value;
        lastDpi = journal_->Dpi();
        EXPECT_EQ(ReadWholeFile(layerFile).front(), value);
    }
}

}  // namespace
}  // namespace tamborelle
