// The preset store: first run, the start-up load of a good, damaged or
// cut-short file, saves that fail halfway (full disk) or run back to back,
// imports with honest toasts, and exports over larger files.
#include <gtest/gtest.h>

#include <fstream>

#include "brushes/BrushPresetStore.h"
#include "brushes/BrushToolTypes.h"
#include "core/system/AppLaunchState.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/storage/StorageFaults.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Keeps each installed set with its leave flag, in call order, so a test can check how many
// installs there were, what they held and how touch and eraser were treated. The tests read
// installs straight after a load without waiting, so they count on the install having been made by
// the time the load call returns.
struct FakeViewer : BrushPresetInstaller {
    std::vector<std::pair<std::shared_ptr<PaintSpecPresets>, bool>> installs;
    int refreshes = 0;
    void ThreadSafeSetToolsFromPresets(std::shared_ptr<PaintSpecPresets> presets, bool leave) override {
        installs.emplace_back(std::move(presets), leave);
    }
    void MarkStrokePreviewOverlayCacheDirty() override { ++refreshes; }
};

// Stores both texts of each toast in order. The tests tell success from failure by these texts
// alone, so a change of wording in the store has to be made here too.
struct FakeToasts : BrushPresetToasts {
    std::vector<std::pair<std::u16string, std::u16string>> shown;
    void ShowToast(const std::u16string& first, const std::u16string& second) override {
        shown.emplace_back(first, second);
    }
};

// Answers with the path a test has put in open or save. Both start empty, and an empty value
// stands for a picker the user cancelled.
struct FakePicker : BrushPresetFilePicker {
    std::optional<std::filesystem::path> open, save;
    std::optional<std::filesystem::path> PickFileToOpen() override { return open; }
    std::optional<std::filesystem::path> PickFileToSave(const std::u16string&,
                                                        const std::u16string&) override {
        return save;
    }
};

// Builds one list for each pair, in the given order, with a single named preset in it. Pairs are
// not merged, so naming a tool twice would give two lists of that tool.
std::shared_ptr<PaintSpecPresets> SetOf(
    std::initializer_list<std::pair<std::uint32_t, const char16_t*>> lists) {
    auto set = std::make_shared<PaintSpecPresets>();
    for (auto [tool, name] : lists) {
        ToolPresetList list;
        list.ToolType = tool;
        auto spec = std::make_shared<PaintSpec>();
        spec->SetName(name);
        list.Presets.push_back(spec);
        set->Lists.push_back(list);
    }
    return set;
}

// Makes the parent folders first and truncates an existing file, so afterwards the file holds
// exactly these bytes. An empty vector leaves an empty file, which the import test uses.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, so comparing the result with bytes that are
// not empty also proves that the file exists.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tool type and first preset name of every list.
std::vector<std::pair<std::uint32_t, std::u16string>> Summary(const std::shared_ptr<PaintSpecPresets>& set) {
    std::vector<std::pair<std::uint32_t, std::u16string>> out;
    for (const auto& list : set->Lists) {
        // A list without presets is summed up with an empty name, because Presets[0] would be out
        // of range. The set itself must not be null, so the tests assert that before they call
        // this.
        out.emplace_back(list.ToolType, list.Presets.empty() ? u"" : list.Presets[0]->Name());
    }
    return out;
}

class BrushPresetStoreTest : public ::testing::Test {
  protected:
    BrushPresetStoreTest() {
        // The process-wide loaded flag and import queue start as in a fresh process.
        AppLaunchState::Instance().PresetsLoaded.store(0);
        while (PendingBrushPresetImports::TakeOldest()) {
        }
        // The package's factory presets: the brush, pencil, touch and eraser-button lists.
        WriteFile(
            package_ / "cannedpresets" / "defaultpresets.azb",
            BrushPresetArchive::WriteToBytes(*SetOf({{BrushToolType::kPaintBrush, u"factory brush"},
                                                     {BrushToolType::kPencil, u"factory pencil"},
                                                     {BrushToolType::kTouch, u"factory touch"},
                                                     {BrushToolType::kEraserButton, u"factory eraser"}}),
                                             BrushArchivePurpose::Save));
        // The local folder exists but has no Brushes.azb in it, so a test that writes nothing
        // begins as a first run.
        std::filesystem::create_directories(local_);
        // The services point at the fakes inside the fixture. Stores are locals of the test
        // bodies, so they are gone before the fakes are destroyed.
        services_ = {local_, package_, &viewer_, &toasts_, &picker_, nullptr};
    }

    std::filesystem::path Store() const { return local_ / "Brushes.azb"; }
    // Reads the file through the archive reader and not through a store, so it shows what really
    // reached the disk.
    std::shared_ptr<PaintSpecPresets> StoredSet() const {
        return BrushPresetArchive::ReadFile(Store(), false, false).Presets;
    }

    // Must stay above local_ and package_: members are initialised in the order of their
    // declaration, and both paths are built from this folder.
    test::ScopedTempDir dir_;
    std::filesystem::path local_ = dir_ / "local";
    std::filesystem::path package_ = dir_ / "package";
    FakeViewer viewer_;
    FakeToasts toasts_;
    FakePicker picker_;
    BrushPresetStore::Services services_;
};

TEST_F(BrushPresetStoreTest, FirstRunInstallsTheFactoryPresetsWithTouchAndEraser) {
    BrushPresetStore store(services_);
    EXPECT_FALSE(BrushPresetsLoaded());
    store.LoadBrushPresetSettingsFromPrefsAsync(true);
    EXPECT_FALSE(BrushPresetsLoaded()) << "a skipped load leaves the flag";
    EXPECT_TRUE(viewer_.installs.empty());

    store.LoadBrushPresetSettingsFromPrefsAsync(false);
    EXPECT_TRUE(BrushPresetsLoaded());
    EXPECT_EQ(AppLaunchState::Instance().PresetsLoaded.load(), 1)
        << "the start-up readiness check reads this flag";
    ASSERT_EQ(viewer_.installs.size(), 1u);
    // False here means that the touch and eraser lists are to be installed as well, which is why
    // all four factory lists matter on the first run.
    EXPECT_FALSE(viewer_.installs[0].second);
    EXPECT_EQ(Summary(viewer_.installs[0].first).size(), 4u);

    store.InstallDefaultBrushPresetsAsync(true);
    ASSERT_EQ(viewer_.installs.size(), 2u);
    EXPECT_TRUE(viewer_.installs[1].second) << "restoring the defaults leaves touch and eraser";
}

TEST_F(BrushPresetStoreTest, SavedPresetsLoadAtTheNextStart) {
    {
        // The first store lives in a block of its own and is destroyed before the second one is
        // made, so the second can know the presets only from the file.
        BrushPresetStore store(services_);
        store.SaveBrushPresetSettingsToPrefsAsync(SetOf({{BrushToolType::kAirbrush, u"mine"}}));
        EXPECT_TRUE(store.WaitForSaves());
    }
    // BrushesB.azb is the temporary file a save writes before it takes the place of Brushes.azb.
    // After a good save it must be gone.
    EXPECT_FALSE(std::filesystem::exists(local_ / "BrushesB.azb"));
    BrushPresetStore store(services_);
    store.LoadBrushPresetSettingsFromPrefsAsync(false);
    ASSERT_EQ(viewer_.installs.size(), 1u);
    // Just the one saved list comes back. A sound store is not filled up with factory lists, even
    // when it has none for the brush or the pencil; that happens only after damage.
    EXPECT_EQ(Summary(viewer_.installs[0].first),
              (std::vector<std::pair<std::uint32_t, std::u16string>>{{BrushToolType::kAirbrush, u"mine"}}));
}

TEST_F(BrushPresetStoreTest, ADamagedStoreIsKeptAsideAndTheToolsThatGotNothingGetTheFactoryLists) {
    auto mine = SetOf({{BrushToolType::kPaintBrush, u"my brush"},
                       {BrushToolType::kChalk, u"my chalk"},
                       {BrushToolType::kPencil, u"my pencil"}});
    const auto bytes = BrushPresetArchive::WriteToBytes(*mine, BrushArchivePurpose::Save);
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<std::uint32_t, std::u16string>> installed;
    };
    auto cut = bytes;
    // The last 8 bytes begin with the tip count, so they lie behind all presets. Taking off 100
    // more ends the file inside the last preset, while the brush and the chalk before it stay
    // whole.
    cut.resize(bytes.size() - 8 - 100);  // inside the pencil's record
    auto rejected = bytes;
    // Flipping the bits of the first byte spoils the header, so nothing at all can be recovered
    // from this file.
    rejected[0] ^= 0xFF;
    // Recovered lists come first, in file order, followed by the factory lists of the tools that
    // got nothing. In the cut file the brush is therefore not doubled, and the pencil comes from
    // the factory. With the rejected header the chalk disappears, since the factory file has no
    // chalk list.
    const Damage damages[] = {
        {"cut short",
         cut,
         {{BrushToolType::kPaintBrush, u"my brush"},
          {BrushToolType::kChalk, u"my chalk"},
          {BrushToolType::kPencil, u"factory pencil"},
          {BrushToolType::kTouch, u"factory touch"},
          {BrushToolType::kEraserButton, u"factory eraser"}}},
        {"rejected header",
         rejected,
         {{BrushToolType::kPaintBrush, u"factory brush"},
          {BrushToolType::kPencil, u"factory pencil"},
          {BrushToolType::kTouch, u"factory touch"},
          {BrushToolType::kEraserButton, u"factory eraser"}}},
    };
    // The second damaged file must not replace the first one kept aside.
    const char* asideNames[] = {"Brushes.damaged.azb", "Brushes.damaged-2.azb"};
    // Both rounds use the same folder without clearing it, so the second damaged file finds the
    // name Brushes.damaged.azb taken and has to get a numbered one.
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& damage = damages[k];
        SCOPED_TRACE(damage.what);
        viewer_.installs.clear();
        WriteFile(Store(), damage.bytes);
        BrushPresetStore store(services_);
        store.LoadBrushPresetSettingsFromPrefsAsync(false);
        EXPECT_TRUE(BrushPresetsLoaded());
        ASSERT_EQ(viewer_.installs.size(), 1u);
        EXPECT_EQ(Summary(viewer_.installs[0].first), damage.installed);
        // The load itself queues a save of the repaired set. Reading the files before that save is
        // done could still find the old state.
        ASSERT_TRUE(store.WaitForSaves());
        EXPECT_EQ(FileBytes(local_ / asideNames[k]), damage.bytes) << "the damaged file is kept whole";
        auto stored = StoredSet();
        ASSERT_TRUE(stored);
        EXPECT_EQ(Summary(stored), damage.installed) << "the store is sound again, after the install";
    }
    EXPECT_EQ(FileBytes(local_ / asideNames[0]), damages[0].bytes);

    // A damaged file that cannot be moved aside is not saved over.
    WriteFile(Store(), cut);
    viewer_.installs.clear();
    {
        BrushPresetStore store(services_);
        // Declared after the store and therefore lifted before the store is destroyed, so the load
        // and the wait both have to happen inside this block.
        platform::ScopedStorageFaults noRename({.renameErrno = EACCES});
        store.LoadBrushPresetSettingsFromPrefsAsync(false);
        // With renames failing, a queued save would fail too and make this false, as the rename
        // case of the next test does. True together with the unchanged bytes shows that no save
        // was tried.
        EXPECT_TRUE(store.WaitForSaves());
    }
    // The user still gets presets in this session, although the store on disk could not be
    // repaired.
    EXPECT_EQ(viewer_.installs.size(), 1u);
    EXPECT_EQ(FileBytes(Store()), cut);
}

TEST_F(BrushPresetStoreTest, AFailedSaveLeavesThePreviousPresets) {
    BrushPresetStore store(services_);
    store.SaveBrushPresetSettingsToPrefsAsync(SetOf({{BrushToolType::kPen, u"before"}}));
    ASSERT_TRUE(store.WaitForSaves());
    const auto before = FileBytes(Store());

    // Each entry breaks one step of a save: writing, syncing, renaming or opening. The limit of
    // 3000 bytes is sure to be hit, because the name field of a single preset record already takes
    // 4100 bytes.
    const platform::StorageFaults faults[] = {
        {.writeErrno = ENOSPC, .writeLimitBytes = 3000},
        {.syncErrno = EIO},
        {.renameErrno = EXDEV},
        {.openErrno = EACCES, .openFailures = 10},
    };
    for (const auto& fault : faults) {
        {
            platform::ScopedStorageFaults scoped(fault);
            store.SaveBrushPresetSettingsToPrefsAsync(SetOf({{BrushToolType::kPen, u"after"}}));
            // The wait must end while the fault is still in force. Otherwise the queued save could
            // run after the block and succeed.
            EXPECT_FALSE(store.WaitForSaves());
        }
        EXPECT_EQ(FileBytes(Store()), before);
        // A failed save also has to clear away its temporary file, whichever step went wrong.
        EXPECT_FALSE(std::filesystem::exists(local_ / "BrushesB.azb"));
    }
    viewer_.installs.clear();
    store.LoadBrushPresetSettingsFromPrefsAsync(false);
    ASSERT_EQ(viewer_.installs.size(), 1u);
    EXPECT_EQ(Summary(viewer_.installs[0].first)[0].second, u"before");
}

TEST_F(BrushPresetStoreTest, SavesRunOneAfterTheOtherFromAnEmptyFile) {
    // A leftover temporary file longer than any archive must not leave its tail.
    WriteFile(local_ / "BrushesB.azb", std::vector<std::uint8_t>(200000, 0xAB));
    BrushPresetStore store(services_);
    std::shared_ptr<PaintSpecPresets> last;
    // Round k saves a set of k + 1 presets, so the archives grow from one preset to twelve. If
    // saves overlapped or finished in another order, the file would not match the last set.
    for (int k = 0; k < 12; ++k) {
        last = SetOf({{BrushToolType::kMarker, k % 2 ? u"odd" : u"even"}});
        for (int extra = 0; extra < k; ++extra) {
            last->Lists[0].Presets.push_back(std::make_shared<PaintSpec>());
        }
        // The set is filled before it is handed over and not changed afterwards, since the save
        // may read it while the loop goes on.
        store.SaveBrushPresetSettingsToPrefsAsync(last);
    }
    ASSERT_TRUE(store.WaitForSaves());
    EXPECT_EQ(FileBytes(Store()), BrushPresetArchive::WriteToBytes(*last, BrushArchivePurpose::Save));
}

TEST_F(BrushPresetStoreTest, ImportQueuesASetAndSaysSoOnlyWhenThereIsOne) {
    BrushPresetStore store(services_);
    const auto good = local_ / "shared.azb";
    WriteFile(good, BrushPresetArchive::WriteToBytes(*SetOf({{BrushToolType::kNib, u"gift"}}),
                                                     BrushArchivePurpose::Export));
    // Two ways to be no archive: eight bytes with a wrong header, and a file with nothing in it.
    // Both must end in the same toast.
    const auto foreign = local_ / "foreign.azb";
    WriteFile(foreign, std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0});
    const auto empty = local_ / "empty.azb";
    WriteFile(empty, {});

    store.ImportBrushPresetsFromFileAsync(good, false, true);
    EXPECT_FALSE(std::filesystem::exists(good)) << "deleted after a complete read";
    ASSERT_EQ(PendingBrushPresetImports::Count(), 1u);
    for (const auto& file : {foreign, empty}) {
        picker_.open = file;
        store.ImportBrushPresetsWithPickerFireForget(true);
        // Only a file that was read completely may be deleted. One that was refused stays where
        // the user had it.
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    // An empty choice plays the cancelled picker. It is the fourth import call but must not add a
    // fourth toast.
    picker_.open.reset();
    store.ImportBrushPresetsWithPickerFireForget(true);

    EXPECT_EQ(PendingBrushPresetImports::Count(), 1u);
    ASSERT_EQ(toasts_.shown.size(), 3u) << "a cancelled picker shows nothing";
    EXPECT_EQ(toasts_.shown[0].first, u"Success");
    for (int k : {1, 2}) {
        EXPECT_EQ(toasts_.shown[static_cast<std::size_t>(k)].second, u"File format is corrupt");
    }
    // Four import calls were made, and each asks for at least one refresh, even the refused and
    // the cancelled ones.
    EXPECT_GE(viewer_.refreshes, 4);
    auto queued = PendingBrushPresetImports::TakeOldest();
    ASSERT_TRUE(queued);
    EXPECT_FALSE(queued->Append);
    EXPECT_EQ(Summary(queued)[0].second, u"gift");
    // Taking a set removes it from the queue, so the second call finds nothing.
    EXPECT_FALSE(PendingBrushPresetImports::TakeOldest());
}

// What a damaged tip section raises that is no standard exception; the
// archive reader lets only those through.
struct ThrowingSections : BrushArchiveTextureSections {
    // Not derived from std::exception, so a handler for standard exceptions does not catch it.
    // Only a catch-all on the import path can.
    struct Damage {};
    void WriteTipRecords(DataWriter&, const std::vector<Uuid>&) override {}
    void WritePaperRecords(DataWriter&, const std::vector<Uuid>&) override {}
    void ReadTipRecords(DataReader&, std::uint32_t) override { throw Damage{}; }
    void ReadPaperRecords(DataReader&, std::uint32_t) override { throw Damage{}; }
};

TEST_F(BrushPresetStoreTest, AnImportWhoseReadingThrowsTellsTheUserAndQueuesNothing) {
    ThrowingSections sections;
    // Set before the store is built from services_. The object is declared ahead of the store and
    // so outlives it.
    services_.sections = &sections;
    BrushPresetStore store(services_);
    const auto file = local_ / "shared.azb";
    auto bytes = BrushPresetArchive::WriteToBytes(*SetOf({{BrushToolType::kNib, u"gift"}}),
                                                  BrushArchivePurpose::Export);
    // The set uses no tips, so the count was 0. Its lowest byte is stored first, and setting that
    // one byte makes it 1.
    bytes[bytes.size() - 8] = 1;  // the tip count: one record follows, whose reader throws
    WriteFile(file, bytes);

    platform::DebugOutputCapture capture;
    store.ImportBrushPresetsFromFileAsync(file, false, true);

    EXPECT_EQ(PendingBrushPresetImports::Count(), 0u);
    EXPECT_TRUE(std::filesystem::exists(file)) << "kept: it was not read completely";
    ASSERT_EQ(toasts_.shown.size(), 1u);
    EXPECT_EQ(toasts_.shown[0].first, u"Import Failed");
    EXPECT_EQ(toasts_.shown[0].second, u"File format is corrupt");
    EXPECT_TRUE(capture.Contains("Importing a preset archive: unhandled exception"));
    // The refresh comes exactly once even though reading threw, so it does not depend on the
    // import succeeding.
    EXPECT_EQ(viewer_.refreshes, 1);
}

TEST_F(BrushPresetStoreTest, ExportReplacesTheWholeFileAndNamesIt) {
    BrushPresetStore store(services_);
    const auto target = local_ / "Export Me.azb";
    // Far longer than the export of one preset, so old bytes left behind the new ones would show
    // in the comparison.
    WriteFile(target, std::vector<std::uint8_t>(300000, 0xCD));
    const auto set = SetOf({{BrushToolType::kPencil, u"out"}});

    picker_.save = target;
    store.ExportBrushPresetsToFileFireForget(set, u"All Tool Presets", u"Brush Preset File");
    EXPECT_EQ(FileBytes(target), BrushPresetArchive::WriteToBytes(*set, BrushArchivePurpose::Export));
    ASSERT_EQ(toasts_.shown.size(), 1u);
    EXPECT_EQ(toasts_.shown[0].first, u"Brush Preset Export to Export Me.azb successful.");

    picker_.save.reset();
    store.ExportBrushPresetsToFileFireForget(set, u"All Tool Presets", u"Brush Preset File");
    // Without a chosen path the toast falls back to the name that was passed in. Unlike a
    // cancelled import, a cancelled export does report a failure.
    EXPECT_EQ(toasts_.shown.back().first, u"Brush Preset Export to All Tool Presets failed.");

    const auto before = FileBytes(target);
    picker_.save = target;
    {
        // One preset record is over 4100 bytes long, so a limit of 100 stops the export near its
        // start, when a file written in place would already have lost its old content.
        platform::ScopedStorageFaults full({.writeErrno = ENOSPC, .writeLimitBytes = 100});
        store.ExportBrushPresetsToFileFireForget(SetOf({{BrushToolType::kPen, u"x"}}), u"x", u"y");
    }
    EXPECT_EQ(toasts_.shown.back().first, u"Brush Preset Export to Export Me.azb failed.");
    EXPECT_EQ(FileBytes(target), before) << "a failed export leaves the old file";
}

}  // namespace
}  // namespace tamborelle
