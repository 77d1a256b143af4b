// The journal list: the start-up load over a journals folder holding good,
// damaged and leftover folders, the first start, and the creation of journals
// that are written at once and read back at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>

#include "gpu/GPUResources.h"
#include "journal/FolderContents.h"
#include "journal/JournalFixture.h"
#include "journal/JournalList.h"
#include "journal/JournalMetaData.h"
#include "journal/MetaDataBytes.h"
#include "platform/storage/StorageFaults.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

// The list tests lay out a journals folder on disk, let a JournalList load it, and compare what it
// lists, what it reports as failed and what is left in the folder. Sound journals come from the
// real metadata writer, damaged ones from bytes put together by hand and then altered. Everything
// has to be on disk before LoadedList is called, because a list loads only once; a second list
// over the same folder plays the part of the next start. The presenter collects error reports in
// place of a display and is shared by all lists of a test, so its entries add up. The last two
// tests check plain functions without touching the disk.
class RecordingPresenter final : public JournalErrorsPresenter {
  public:
    void ThreadSafeShowJournalErrors(const std::u16string& title,
                                     const std::vector<std::shared_ptr<Journal>>& failed) override {
        // A report may come from the thread that runs the load, hence the lock. Folder names of
        // successive reports go into one vector, so a test that wants a single report clears it
        // first.
        std::lock_guard lock(mutex);
        titles.push_back(title);
        for (const auto& journal : failed) {
            folders.push_back(journal->GetFolderNameUtf8());
        }
    }
    std::mutex mutex;
    std::vector<std::u16string> titles;
    std::vector<std::string> folders;
};

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes exactly as given. With an empty vector the file is still
    // created, with length zero, which the empty-file case relies on.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a metadata file whose header agrees with its records, so that a later change to one field
// is the only thing wrong with it. The spec is taken by value because the count and the id counter
// are filled in here.
std::vector<std::uint8_t> MetaData(test::MetaDataSpec spec, std::vector<std::uint32_t> ids) {
    test::Bytes b;
    spec.pageCount = static_cast<std::uint32_t>(ids.size());
    // The counter is the highest id in use: {1, 2} gives 2. An empty list has no largest element
    // to dereference, so it gets 0.
    spec.pageIdCounter = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    test::AppendHeader(b, spec);
    for (const std::uint32_t id : ids) {
        test::RecordSpec record;
        record.pageId = id;
        record.layerCount = 1;
        test::AppendRecord(b, spec.version, record);
    }
    return b.data;
}

// Keeps the order of the journals; a caller that does not care about order sorts the result.
std::vector<std::string> FolderNames(const std::vector<std::shared_ptr<Journal>>& journals) {
    std::vector<std::string> names;
    for (const auto& journal : journals) {
        names.push_back(journal->GetFolderNameUtf8());
    }
    return names;
}

class JournalListTest : public test::JournalTest {
  protected:
    fs::path Journals() const { return folder_ / "Journals"; }
    fs::path Package() const { return folder_ / "package"; }

    // A journal written by the program's own metadata writer.
    void WriteJournal(const std::string& folderName, const std::u16string& name, std::int64_t created) {
        const fs::path folder = Journals() / folderName;
        fs::create_directories(folder);
        // The creation time is passed in rather than taken from the clock, because the order of
        // the loaded list depends on it.
        std::shared_ptr<Journal> journal = Journal::Create(name, 1024, 700, created, folder, HubReference());
        journal->AddPage();
        // Waiting here makes sure the file is complete before a test starts a list over the
        // folder.
        journal->SaveMetaDataAsync().Get();
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(journal->MetadataWriteStatus(), 0);
    }
    // Stands for one program start. The presenter has to be set before the load, since the load is
    // what reports the damaged journals; on return the load has finished. The remover can be
    // replaced to make the deletion of a leftover folder fail.
    std::unique_ptr<JournalList> LoadedList(JournalList::FolderRemover remover = {}) {
        auto list = std::make_unique<JournalList>(folder_, Package(), std::move(remover));
        list->SetErrorsPresenter(presenter_);
        list->LoadJournalsAsync(HubReference()).Get();
        return list;
    }
    std::shared_ptr<RecordingPresenter> presenter_ = std::make_shared<RecordingPresenter>();
};

TEST_F(JournalListTest, StartUpListsReadableJournalsAndKeepsEveryDamagedOneAsFound) {
    // Listed by folder name in the opposite order of their creation times.
    WriteJournal("a-journal", u"Newest", 1'700'000'300);
    WriteJournal("b-journal", u"Oldest", 1'700'000'100);
    WriteJournal("IMPORT", u"Middle", 1'700'000'200);  // no dash: an ordinary journal
    WriteJournal("c-", u"Empty suffix", 1'700'000'400);

    test::MetaDataSpec good;
    test::MetaDataSpec wide;
    // One more than 4962, the value to which the display-derived page size is clamped.
    wide.width = 4963;
    test::MetaDataSpec future;
    // One above the version 10 layout used for the patches below: a file from a newer format is
    // refused, not read as far as possible.
    future.version = 11;
    std::vector<std::uint8_t> badSignature = MetaData(good, {1});
    badSignature[0] = 0;
    std::vector<std::uint8_t> cutShort = MetaData(good, {1});
    // The first page record starts at byte 4236, so 100 bytes end inside the header.
    cutShort.resize(100);
    std::vector<std::uint8_t> recordCut = MetaData(good, {1, 2});
    // The first record stays whole and only the second loses its last 40 bytes. The journal still
    // counts as damaged; it is not opened with the one readable page.
    recordCut.resize(recordCut.size() - 40);
    // A good one-page file with one field set to a value the reader refuses
    // (little-endian; offsets of the version 10 layout: the header's fields,
    // then the page record at 4236).
    const auto patched = [&good](std::size_t offset, std::uint32_t value, int bytes = 4) {
        // Starts from a new sound file on each call, so no two damages mix.
        std::vector<std::uint8_t> file = MetaData(good, {1});
        for (int i = 0; i < bytes; ++i) {
            // Lowest byte first: 5000 is 0x1388 and is stored as 0x88, 0x13. Using at() makes an
            // offset beyond the file throw instead of writing outside the vector.
            file.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return file;
    };
    // Record offsets in the table are relative to this. The entry size and the page version are
    // two-byte fields side by side, so those two rows patch 2 bytes; four would spill from the
    // first into the second.
    constexpr std::size_t kRecord = 4236;
    // MetaData gives each record a single layer, so the file with two layers under the same id is
    // put together separately.
    test::Bytes twoLayersOneId;
    {
        test::MetaDataSpec spec = good;
        test::AppendHeader(twoLayersOneId, spec);
        test::RecordSpec record;
        record.layerIds[1] = record.layerIds[0];
        test::AppendRecord(twoLayersOneId, spec.version, record);
    }
    // Each row becomes a folder with one kind of damage. The last two rows both have no bytes, and
    // asFolder tells them apart: an empty file against a metadata file that cannot be read at all.
    const struct {
        const char* folder;
        std::vector<std::uint8_t> bytes;
        bool asFolder;
    } damaged[] = {
        {"damaged-signature", badSignature, false},
        {"damaged-version", MetaData(future, {1}), false},
        {"damaged-header-size", patched(8, 4224), false},
        {"damaged-name-length", patched(12, 5000), false},
        {"damaged-width", MetaData(wide, {1}), false},
        {"damaged-height", patched(4116, 699), false},
        {"damaged-dpi", patched(4120, 1001), false},
        {"damaged-depth", patched(4124, 16), false},
        {"damaged-no-pages", MetaData(good, {}), false},
        {"damaged-page-count", patched(4128, JournalMetaDataHeader::kMaxPageCount + 1), false},
        {"damaged-duplicate-ids", MetaData(good, {2, 2}), false},
        {"damaged-entry-size", patched(kRecord, 5000, 2), false},
        {"damaged-page-version", patched(kRecord + 2, 1, 2), false},
        {"damaged-title-length", patched(kRecord + 272, 5000), false},
        {"damaged-layer-count", patched(kRecord + 4852, 100000), false},
        {"damaged-pixel-format", patched(kRecord + 5144, 3), false},
        {"damaged-page-width", patched(kRecord + 5148, 1025), false},
        {"damaged-row-stride", patched(kRecord + 5156, 4), false},
        {"damaged-image-size", patched(kRecord + 5160, 0xFFFFFFF0u), false},
        {"damaged-mask-format", patched(kRecord + 5276, 2), false},
        {"damaged-mask-size", patched(kRecord + 5284, 7), false},
        {"damaged-duplicate-layer-ids", twoLayersOneId.data, false},
        {"damaged-header-cut", cutShort, false},
        {"damaged-record-cut", recordCut, false},
        {"damaged-empty-file", {}, false},
        {"damaged-unreadable", {}, true},
    };
    std::vector<std::string> damagedNames;
    for (const auto& d : damaged) {
        damagedNames.emplace_back(d.folder);
        if (d.asFolder) {
            // A directory takes the place of the metadata file: the name exists, but reading it as
            // a file fails.
            fs::create_directories(Journals() / d.folder / kMetaDataFileName);
        } else {
            WriteFile(Journals() / d.folder / kMetaDataFileName, d.bytes);
        }
    }
    // A folder with page data but no metadata file also counts as damaged and is not passed over
    // as foreign.
    fs::create_directories(Journals() / "damaged-no-metadata");
    WriteFile(Journals() / "damaged-no-metadata" / "1.udo", {1, 2, 3});
    damagedNames.emplace_back("damaged-no-metadata");
    std::sort(damagedNames.begin(), damagedNames.end());

    // The metadata is sound, so the folder's name alone makes the load remove it.
    WriteJournal("x-y-IMPORT", u"Unfinished import", 1'700'000'000);
    // Older than every other journal, so it would come first in the list if copies were listed.
    WriteJournal("kept-CPY", u"Copy", 1'600'000'000);
    WriteFile(Journals() / "loose-file", {7});
    // Must come after the last write and before the load, since it is the state the folder is
    // compared with at the end.
    const auto before = test::FolderContents(Journals());

    const std::unique_ptr<JournalList> list = LoadedList();

    ASSERT_TRUE(list->JournalsReady());
    std::vector<std::u16string> names;
    for (const auto& journal : list->Journals()) {
        names.push_back(journal->Name());
    }
    // Ordered by creation time, ending in 100, 200, 300 and 400, not by folder name. Neither the
    // copy nor the unfinished import appears.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Oldest", u"Middle", u"Newest", u"Empty suffix"}));

    std::vector<std::string> failed = FolderNames(list->FailedJournals());
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, damagedNames);
    for (const auto& journal : list->FailedJournals()) {
        EXPECT_FALSE(journal->IsReady()) << journal->GetFolderNameUtf8();
    }
    // All damaged folders are reported together in one call, so there is one title, not one for
    // each journal.
    ASSERT_EQ(presenter_->titles, std::vector<std::u16string>{u"Journal Errors"});
    std::sort(presenter_->folders.begin(), presenter_->folders.end());
    EXPECT_EQ(presenter_->folders, damagedNames);

    // The navigator shows the damaged journals after the live ones, and picking one
    // brings "Journal Errors" about that journal alone.
    const auto shown = list->NavigatorJournals();
    ASSERT_EQ(shown.size(), names.size() + damagedNames.size());
    EXPECT_EQ(shown.front()->Name(), u"Oldest");
    EXPECT_FALSE(shown.back()->IsReady());
    // Only the folder names are cleared. The titles keep the entry from the load, which is why two
    // are expected after the next call.
    presenter_->folders.clear();
    list->ShowJournalErrors(shown.back());
    EXPECT_EQ(presenter_->titles.size(), 2u);
    EXPECT_EQ(presenter_->titles.back(), u"Journal Errors");
    EXPECT_EQ(presenter_->folders, std::vector<std::string>{shown.back()->GetFolderNameUtf8()});

    // Damaged folders, the copy and the loose file are as they were; only the
    // unfinished import is gone.
    auto after = test::FolderContents(Journals());
    for (const auto& [path, bytes] : before) {
        // The folders of the four listed journals fall through both branches: nothing is asserted
        // about their files.
        if (path.starts_with("x-y-IMPORT")) {
            EXPECT_EQ(after.count(path), 0u) << path;
        } else if (!path.starts_with("a-") && !path.starts_with("b-") && !path.starts_with("c-") &&
                   !path.starts_with("IMPORT")) {
            ASSERT_EQ(after.count(path), 1u) << path;
            EXPECT_EQ(after[path], bytes) << path;
        }
    }
}

TEST_F(JournalListTest, ALeftoverImportThatCannotBeRemovedDoesNotStopTheLoad) {
    WriteJournal("journal", u"Sketches", 1'700'000'000);
    WriteJournal("stuck-IMPORT", u"Unfinished", 1'700'000'000);
    int attempts = 0;
    const std::unique_ptr<JournalList> list = LoadedList([&](const fs::path&) {
        ++attempts;
        // The failure is handed back as an error code, and the remover is not called a second time
        // for the same folder.
        return std::make_error_code(std::errc::permission_denied);
    });
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(list->JournalsReady());
    EXPECT_EQ(FolderNames(list->Journals()), std::vector<std::string>{"journal"});
    EXPECT_TRUE(list->FailedJournals().empty());
    EXPECT_TRUE(presenter_->titles.empty()) << "nothing failed, nothing shown";
    // The folder stays complete on disk, yet it is neither listed nor counted as failed. Its name
    // keeps it out of both lists.
    EXPECT_TRUE(fs::exists(Journals() / "stuck-IMPORT" / kMetaDataFileName));
}

TEST_F(JournalListTest, TheListBecomesReadyEvenWhenTheJournalsFolderCannotBeMade) {
    // With a file under that name the directory cannot be created. The load has to finish all the
    // same: ready means that loading is over, not that journals can be stored.
    WriteFile(Journals(), {1});  // a file where the folder should be
    const std::unique_ptr<JournalList> list = LoadedList();
    EXPECT_TRUE(list->JournalsReady());
    EXPECT_EQ(list->CountJournals(), 0u);
    EXPECT_TRUE(list->JournalsFolder().empty());
    // With no journals folder there is nowhere to write, so creation returns null even though the
    // list is ready.
    EXPECT_EQ(list->CreateJournalAsync(u"Nowhere", 1024, 700, 96, 2, HubReference()).Get(), nullptr);
}

TEST_F(JournalListTest, TheFirstStartInstallsTheCannedJournalsTopLevelFilesOnly) {
    {
        // The block drops this journal before the load, so the list works from the files of the
        // package alone.
        std::shared_ptr<Journal> canned = Journal::Create(u"Welcome", 1024, 700, 1'700'000'000,
                                                          Package() / "cannedjournal", HubReference());
        fs::create_directories(Package() / "cannedjournal" / "nested");
        // A file one level down, there to show that the installation does not descend into
        // subfolders.
        WriteFile(Package() / "cannedjournal" / "nested" / "extra", {1});
        canned->AddPage();
        canned->SaveMetaDataAsync().Get();
        ASSERT_EQ(canned->MetadataWriteStatus(), 0);
    }
    fs::create_directories(folder_ / "journals");  // another name: not the journals folder

    std::unique_ptr<JournalList> list = LoadedList();
    ASSERT_TRUE(list->JournalsReady());
    EXPECT_EQ(list->JournalsFolder(), Journals());
    ASSERT_EQ(list->CountJournals(), 1u);
    const std::shared_ptr<Journal> installed = list->Journals().front();
    EXPECT_EQ(installed->Name(), u"Welcome");
    // The copy gets a new folder name of 36 characters instead of keeping "cannedjournal", which
    // has 13.
    EXPECT_EQ(installed->GetFolderNameUtf8().size(), 36u);
    EXPECT_FALSE(fs::exists(installed->Folder() / "nested"));

    // The load runs once per list; the next start does not install again.
    list->LoadJournalsAsync(HubReference()).Get();
    EXPECT_EQ(list->CountJournals(), 1u);
    // This list is new and does run its load, but it finds the journals folder with the installed
    // journal in it, so the count stays at one.
    EXPECT_EQ(LoadedList()->CountJournals(), 1u);
}

TEST_F(JournalListTest, ACreatedJournalIsListedAtOnceAndReadsBackAtTheNextStart) {
    // With the folder already there, the load finds an empty journals folder and is not a first
    // start.
    fs::create_directories(Journals());
    // LoadJournalsAsync is never called on this list, so it does not become ready.
    JournalList early(folder_, Package());
    EXPECT_EQ(early.CreateJournalAsync(u"Too soon", 1024, 700, 96, 3, HubReference()).Get(), nullptr)
        << "nothing is made before the list is ready";

    std::unique_ptr<JournalList> list = LoadedList();
    ASSERT_EQ(list->CountJournals(), 0u);
    // The limit depends on the GPU in use, so the refused width is derived from it and not written
    // as a number.
    const std::int32_t max = static_cast<std::int32_t>(Hub().Capabilities().MaxPageDimension());
    EXPECT_EQ(list->CreateJournalAsync(u"Too wide", max + 1, 700, 96, 3, HubReference()).Get(), nullptr);
    // The size is refused before anything reaches the disk, so no folder is left to clean up.
    EXPECT_TRUE(fs::is_empty(Journals()));

    const std::shared_ptr<Journal> made =
        list->CreateJournalAsync(u"Studies", 1024, 768, 150, 14, HubReference()).Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(list->CountJournals(), 1u);
    // A new journal starts with ten pages, and the first of them is current.
    EXPECT_EQ(made->PagesSnapshot().size(), 10u);
    EXPECT_EQ(made->CurrentPageId(), 1u);
    EXPECT_EQ(made->CoverIndex(), 1) << "cover 14 is out of range";
    EXPECT_EQ(made->Dpi(), 150);
    EXPECT_EQ(made->GetFolderNameUtf8().size(), 36u);
    EXPECT_FALSE(made->IsSaved()) << "the pages are still to be written";

    // The second list reads while the first still holds the journal with its pages unsaved. Name,
    // size, resolution, page count and creation time must therefore already be in the metadata
    // file.
    const std::unique_ptr<JournalList> next = LoadedList();
    ASSERT_EQ(next->CountJournals(), 1u);
    const std::shared_ptr<Journal> read = next->Journals().front();
    EXPECT_EQ(read->Name(), u"Studies");
    EXPECT_EQ(read->Width(), 1024);
    EXPECT_EQ(read->Height(), 768);
    EXPECT_EQ(read->Dpi(), 150);
    EXPECT_EQ(read->PagesSnapshot().size(), 10u);
    EXPECT_EQ(read->CreationTime(), made->CreationTime());
}

TEST_F(JournalListTest, AFailedCreationLeavesNoFolderBehind) {
    fs::create_directories(Journals());
    std::unique_ptr<JournalList> list = LoadedList();
    platform::StorageFaults full;
    // Storage behaves like a full disk from the first byte on, so writing the new journal's
    // metadata cannot succeed.
    full.writeErrno = ENOSPC;
    full.writeLimitBytes = 0;
    {
        // The faults last only for this block; the checks and the reload after it use normal
        // storage.
        platform::ScopedStorageFaults faults(full);
        EXPECT_EQ(list->CreateJournalAsync(u"Studies", 1024, 768, 96, 2, HubReference()).Get(), nullptr);
    }
    EXPECT_EQ(list->CountJournals(), 0u);
    EXPECT_TRUE(fs::is_empty(Journals()));
    // A folder left without readable metadata would turn up here as a damaged journal at the next
    // start.
    EXPECT_EQ(LoadedList()->FailedJournals().size(), 0u);
}

TEST_F(JournalListTest, RemovingAJournalEmptiesItsSlotAndRefusesWhileASaveRuns) {
    WriteJournal("a", u"A", 1'700'000'100);
    WriteJournal("b", u"B", 1'700'000'200);
    WriteJournal("c", u"C", 1'700'000'300);
    const std::unique_ptr<JournalList> list = LoadedList();
    ASSERT_EQ(list->CountJournals(), 3u);
    // The test keeps its own references, so the journals can still be asked about after the list
    // has dropped them.
    const auto a = list->GetJournalAt(0);
    const auto b = list->GetJournalAt(1);
    const auto c = list->GetJournalAt(2);
    EXPECT_EQ(list->GetJournalAt(3), nullptr);
    EXPECT_EQ(list->FindJournalByFolderName(u"b"), b);
    // Folder names are compared with case, whatever the file system does.
    EXPECT_EQ(list->FindJournalByFolderName(u"B"), nullptr);
    // The live journal before the given one is preferred.
    EXPECT_EQ(list->GetNeighbourJournal(b), a);

    b->SetSavingFlag(1);
    // Refusing leaves the list, the journal's deleted flag and its folder alone. Once the flag is
    // cleared, the journal could be removed.
    EXPECT_FALSE(list->RemoveJournal(b)) << "a save list is writing into its folder";
    EXPECT_EQ(list->CountJournals(), 3u);
    EXPECT_FALSE(b->IsDeleted());
    b->SetSavingFlag(0);

    ASSERT_TRUE(list->RemoveJournal(a));
    EXPECT_FALSE(list->RemoveJournal(a)) << "no longer listed";
    EXPECT_TRUE(a->IsDeleted());
    // Positions count live journals only: with a gone, b is at 0 and c moves from 2 to 1.
    EXPECT_EQ(list->IndexOf(c), 1);
    EXPECT_EQ(list->GetJournalAt(1), c);
    EXPECT_EQ(list->GetNeighbourJournal(b), c) << "nothing live before it";
    EXPECT_EQ(list->GetNeighbourJournal(a), b) << "a deleted journal: the first live other one";
    // RemoveJournal may return before the folder is gone. The loop polls every millisecond, up to
    // 2000 times, and ends as soon as the folder disappears; the check after it decides.
    for (int i = 0; i < 2000 && fs::exists(Journals() / "a"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(fs::exists(Journals() / "a"));
    EXPECT_TRUE(fs::exists(Journals() / "b" / kMetaDataFileName));

    ASSERT_TRUE(list->RemoveJournal(c));
    EXPECT_EQ(list->GetNeighbourJournal(b), nullptr) << "the only live journal";
}

TEST(DisplayDerivedPageSizeTest, FollowsTheDisplayWithinThePageLimits) {
    const struct {
        double rawWidth, rawHeight;
        float extent;
        // The largest page side the GPU allows. It is applied after the widening: 1280 x 1024
        // first becomes 1920 wide and is then cut to 1500.
        std::uint32_t max;
        std::int32_t width, height;
    } cases[] = {
        {1280, 1024, 0, 16384, 1920, 1024},    // 1.25: widened by the table
        {1280, 1024, 0, 1500, 1500, 1024},     // then limited by the GPU
        {2000, 2000, 0, 16384, 2000, 2000},    // square stays
        {1920, 1080, 0, 16384, 1920, 1080},    // 16:9 stays
        {1080, 1920, 0, 16384, 1920, 1024},    // portrait, height not in the table
        {2048, 1536, 0, 16384, 2048, 1536},    // exactly 4:3 stays
        {2047, 1536, 0, 16384, 2048, 1536},    // just below 4:3, height in the table
        {6000, 5000, 0, 16384, 4962, 4962},    // clamped, then square
        {1024.2, 700.5, 0, 16384, 1025, 701},  // rounded up
        {0, 0, 1500, 16384, 1500, 1500},       // no raw size: the one extent
        {0, 0, 500, 16384, 1024, 700},
    };
    for (const auto& c : cases) {
        // Shapes narrower than 4:3 that are not square get their width from a table by height:
        // 2047 / 1536 is about 1.3327, just under 1.3333, and becomes 2048. Without a raw size the
        // extent serves for both sides, and 500 is raised to 1024 by 700.
        const JournalPageSize size = DisplayDerivedPageSize(c.rawWidth, c.rawHeight, c.extent, c.max);
        EXPECT_EQ(size.width, c.width) << c.rawWidth << "x" << c.rawHeight << " extent " << c.extent;
        EXPECT_EQ(size.height, c.height) << c.rawWidth << "x" << c.rawHeight << " extent " << c.extent;
    }
}

TEST(JournalFolderKindTest, TheTextAfterTheLastDashDecides) {
    EXPECT_EQ(ClassifyJournalFolder("a-b-IMPORT"), JournalFolderKind::UnfinishedImport);
    // Without a dash there is no suffix, so a journal folder that is simply called IMPORT is not
    // deleted at start.
    EXPECT_EQ(ClassifyJournalFolder("IMPORT"), JournalFolderKind::Journal);
    EXPECT_EQ(ClassifyJournalFolder("x-CPY"), JournalFolderKind::Copy);
    // The suffix is compared with case. This matters because a folder classed as an unfinished
    // import is removed by the load.
    EXPECT_EQ(ClassifyJournalFolder("x-import"), JournalFolderKind::Journal);
    // Only the last dash counts: the suffix here is "2", and the IMPORT before it has no effect.
    EXPECT_EQ(ClassifyJournalFolder("x-IMPORT-2"), JournalFolderKind::Journal);
    EXPECT_EQ(ClassifyJournalFolder("x-"), JournalFolderKind::Journal);
}

}  // namespace
}  // namespace tamborelle
