// The swatch list's storage: the start-up load (the user's file, the
// package's defaults, a damaged file kept aside), save, reset, the picked
// imports with the 200 cap, the export, and the pickers cancelled.
#include "io/ColorSwatchPalette.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "journal/JournalSaveSupport.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "support/RecordingToasts.h"
#include "support/ScriptedFilePicker.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Evenly spaced greys from black to white: Greys(5) has 0, 0.25, 0.5, 0.75 and 1. The max keeps
// the divisor at 1 for a single swatch, which is then black; a count of 0 gives an empty list.
std::vector<SingleColorSwatch> Greys(int count) {
    std::vector<SingleColorSwatch> swatches;
    for (int i = 0; i < count; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(std::max(count - 1, 1));
        swatches.emplace_back(TRGBColor(g, g, g), u"");
    }
    return swatches;
}

// Missing folders are created first, so a test can name a path in a folder that does not exist
// yet. The stream is a temporary, closed at the end of its statement, so the file is complete when
// the function returns.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as no bytes, so a comparison with expected content fails
// where the file is absent.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    return Bytes(bytes.begin(), bytes.end());
}

// Rounds to three decimals, so that small differences after a trip through the file do not count.
// Neighbours in Greys(40) are about 0.026 apart and stay distinct.
std::vector<float> Reds(const std::vector<SingleColorSwatch>& swatches) {
    std::vector<float> reds;
    for (const SingleColorSwatch& s : swatches) {
        reds.push_back(std::round(s.color.red * 1000.0f) / 1000.0f);
    }
    return reds;
}

class SwatchStorage : public ::testing::Test {
  protected:
    // Every test starts with an empty list, no local file and a package that holds defaults. Tests
    // about missing defaults have to remove them first.
    void SetUp() override {
        ColorSwatchPalette::ClearSwatches();
        SetJournalToastPoster(toasts_);
        // A package of 40 defaults.
        WriteFile(package_ / "cannedcolorswatches" / "TamborelleDefaultSwatches.aco",
                  EncodeColorSwatchFile(Greys(40)));
    }
    // The toast poster, the storage faults and the list are shared beyond the fixture. They are
    // put back here because a failed ASSERT leaves a test early, yet TearDown still runs.
    void TearDown() override {
        SetJournalToastPoster(nullptr);
        platform::ClearStorageFaults();
        ColorSwatchPalette::ClearSwatches();
    }
    // Waits for the load to end and passes its exception on, which the tests with EXPECT_THROW
    // rely on.
    void Load() { platform::SyncWait(ColorSwatchPalette::LoadSwatchesAsync(local_.Path(), package_.Path())); }
    fs::path LocalFile() const { return local_ / "colorSwatches.aco"; }

    // User data and package are separate folders, so a test can count what a save leaves in the
    // first without meeting the defaults.
    test::ScopedTempDir local_;
    test::ScopedTempDir package_;
    std::shared_ptr<test::RecordingToasts> toasts_ = std::make_shared<test::RecordingToasts>();
};

TEST_F(SwatchStorage, FirstStartLoadsTheDefaultsAndAnEmptyListStaysEmpty) {
    Load();
    EXPECT_EQ(Reds(ColorSwatchPalette::SnapshotSwatches()), Reds(Greys(40)));
    EXPECT_TRUE(ColorSwatchPalette::IsLoaded());

    // The user emptied the list: the next start keeps it empty.
    ColorSwatchPalette::ClearSwatches();
    platform::SyncWait(ColorSwatchPalette::SaveSwatchesAsync(local_.Path()));
    // An empty list still writes a file of four bytes. Because that file exists, the next load
    // does not fall back to the 40 defaults.
    EXPECT_EQ(ReadFile(LocalFile()), (Bytes{0, 2, 0, 0}));
    // Three swatches tell the outcomes apart: 0 would mean that the empty file replaced the list,
    // 40 that the defaults were loaded.
    ColorSwatchPalette::ReplaceSwatches(Greys(3));
    Load();
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), 3u) << "an empty file replaces nothing";
    EXPECT_TRUE(toasts_->Lines().empty());
}

TEST_F(SwatchStorage, WithoutLocalFileOrDefaultsTheLoadFailsAndTheListStays) {
    // The defaults are taken away in two steps, first the whole folder and then just the file. In
    // both cases the load throws and the two swatches held before remain; the reset is checked in
    // the second.
    fs::remove_all(package_ / "cannedcolorswatches");
    ColorSwatchPalette::ReplaceSwatches(Greys(2));
    EXPECT_THROW(Load(), std::runtime_error);
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), 2u);
    fs::create_directories(package_ / "cannedcolorswatches");
    EXPECT_THROW(Load(), std::runtime_error) << "a folder without the default file";
    EXPECT_THROW(platform::SyncWait(ColorSwatchPalette::ResetSwatchesAsync(package_.Path())),
                 std::runtime_error);
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), 2u);
}

TEST_F(SwatchStorage, ADamagedLocalFileIsKeptAsideNamedAndTheDefaultsLoad) {
    const Bytes damaged{0, 2, 0, 5, 0, 0, 0xFF};
    WriteFile(LocalFile(), damaged);
    // The load does not throw here: damage to the user's file is reported by one toast, and the
    // defaults take its place. The bytes survive unchanged under the second name, and the first
    // name is free again for the next save.
    Load();
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), 40u);
    EXPECT_FALSE(fs::exists(LocalFile()));
    EXPECT_EQ(ReadFile(local_ / "colorSwatches.damaged.aco"), damaged);
    ASSERT_EQ(toasts_->Lines().size(), 1u);
    EXPECT_NE(toasts_->Lines()[0].find(u"colorSwatches.aco"), std::u16string::npos);
}

TEST_F(SwatchStorage, SaveWritesTheNewestListAndAFailedSaveKeepsTheOldFile) {
    ColorSwatchPalette::ReplaceSwatches(Greys(5));
    platform::SyncWait(ColorSwatchPalette::SaveSwatchesAsync(local_.Path()));
    ColorSwatchPalette::ReplaceSwatches(Greys(7));
    platform::SyncWait(ColorSwatchPalette::SaveSwatchesAsync(local_.Path()));
    EXPECT_EQ(ReadFile(LocalFile()), EncodeColorSwatchFile(Greys(7)));

    // Emptied first, so that the seven swatches found after the load can have come from nowhere
    // but the file.
    ColorSwatchPalette::ClearSwatches();
    Load();
    EXPECT_EQ(Reds(ColorSwatchPalette::SnapshotSwatches()), Reds(Greys(7)));

    // A full disk half-way: the earlier file is whole and the save says so.
    platform::StorageFaults faults;
    faults.writeErrno = ENOSPC;
    // The limit lies well inside the data for 30 swatches, so the write breaks off after it has
    // begun.
    faults.writeLimitBytes = 10;
    platform::SetStorageFaults(faults);
    ColorSwatchPalette::ReplaceSwatches(Greys(30));
    EXPECT_THROW(platform::SyncWait(ColorSwatchPalette::SaveSwatchesAsync(local_.Path())),
                 std::runtime_error);
    // Storage works normally again for the checks, which look at what the failed save left on
    // disk.
    platform::ClearStorageFaults();
    EXPECT_EQ(ReadFile(LocalFile()), EncodeColorSwatchFile(Greys(7)));
    // The single entry is the swatch file itself; anything left over from the failed write would
    // make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(local_.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(SwatchStorage, ResetReplacesTheWholeListAndWritesNothing) {
    // 150 swatches against 40 defaults: a reset that appended would end with 190, or with 200 at
    // the cap. Since nothing is written, the defaults last beyond this run only if a save follows.
    ColorSwatchPalette::ReplaceSwatches(Greys(150));
    platform::SyncWait(ColorSwatchPalette::ResetSwatchesAsync(package_.Path()));
    EXPECT_EQ(Reds(ColorSwatchPalette::SnapshotSwatches()), Reds(Greys(40)));
    EXPECT_FALSE(fs::exists(LocalFile()));
}

TEST_F(SwatchStorage, ImportAppendsUpToTwoHundredAndLeavesNoCopy) {
    const test::ScopedTempDir user;
    const fs::path five = user / "Five.aco";
    WriteFile(five, EncodeColorSwatchFile(Greys(5)));
    // Entries are counted and compared with an earlier count, because the temporary folder may
    // hold things that do not belong to this test.
    const auto temporaryEntries = [] {
        return std::distance(fs::directory_iterator(platform::TemporaryFolder()), fs::directory_iterator());
    };
    const auto before = temporaryEntries();
    struct Case {
        int held;
        std::size_t appended;
    };
    // The case with nothing held must come first. Greys(0) is an empty list and replaces nothing,
    // so it relies on SetUp having cleared the swatches. With 199 held there is room for one of
    // the five, with 200 for none.
    for (const Case c : {Case{0, 5}, Case{199, 1}, Case{200, 0}}) {
        ColorSwatchPalette::ReplaceSwatches(Greys(c.held));
        EXPECT_EQ(platform::SyncWait(ColorSwatchPalette::ImportSwatchFileAsync(five)), c.appended) << c.held;
        EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), c.held + c.appended) << c.held;
        EXPECT_EQ(temporaryEntries(), before) << "the copy is removed";
    }
    // The existing swatches stay in front; the first of the file follows.
    ColorSwatchPalette::ReplaceSwatches({SingleColorSwatch(TRGBColor(0.5f, 0, 0), u"mine")});
    platform::SyncWait(ColorSwatchPalette::ImportSwatchFileAsync(five));
    const auto list = ColorSwatchPalette::SnapshotSwatches();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].name, u"mine");
    EXPECT_EQ(list[1].color.red, 0.0f);
    EXPECT_TRUE(fs::exists(five)) << "the user's file is only read";
    // This covers the imports above too: swatches left out because of the cap cause no toast.
    EXPECT_TRUE(toasts_->Lines().empty());
}

TEST_F(SwatchStorage, AFileWithNothingReadableIsNamedAndChangesNothing) {
    const test::ScopedTempDir user;
    const fs::path lab = user / "Lab only.aco";
    WriteFile(lab, Bytes{0, 1, 0, 1, 0, 7, 0, 1, 0, 2, 0, 3, 0, 4});
    ColorSwatchPalette::ReplaceSwatches(Greys(3));
    // The result is 0 as it is for a full list, but here the user gets a toast with the file's
    // name.
    EXPECT_EQ(platform::SyncWait(ColorSwatchPalette::ImportSwatchFileAsync(lab)), 0u);
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), 3u);
    ASSERT_EQ(toasts_->Lines().size(), 1u);
    EXPECT_NE(toasts_->Lines()[0].find(u"Lab only.aco"), std::u16string::npos);
}

TEST_F(SwatchStorage, ThePickersAskForSwatchFilesAndACancelChangesNothing) {
    platform::ScriptedFilePicker picker;
    ColorSwatchPalette::ReplaceSwatches(Greys(4));
    // There is no task to wait for, so the test follows the export through the request that
    // reached the picker. The ASSERT on the count ends the test before Last() is used without a
    // request.
    ColorSwatchPalette::ExportSwatchesFireForget(picker);
    ASSERT_EQ(picker.Count(), 1u);
    EXPECT_EQ(picker.Last().mode, platform::FilePickerMode::Save);
    EXPECT_EQ(picker.Last().suggestedName, u"ColorSwatch");
    ASSERT_EQ(picker.Last().filters.size(), 1u);
    EXPECT_EQ(picker.Last().filters[0].extensions, std::vector<std::u16string>{u".aco"});
    picker.Cancel();

    ColorSwatchPalette::ImportSwatches(picker);
    // The count includes the export request, so 2 means that the import asked exactly once.
    ASSERT_EQ(picker.Count(), 2u);
    EXPECT_EQ(picker.Last().mode, platform::FilePickerMode::OpenOne);
    picker.Cancel();
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().size(), 4u);
    EXPECT_TRUE(toasts_->Lines().empty());
}

TEST_F(SwatchStorage, ExportWritesTheListOrSaysItCouldNot) {
    const test::ScopedTempDir user;
    const fs::path target = user / "Mine.aco";
    // The target already has 100 bytes, so an export that wrote over them without cutting the file
    // would leave a tail.
    WriteFile(target, Bytes(100, 0xAB));
    EXPECT_TRUE(platform::SyncWait(ColorSwatchPalette::ExportSwatchesAsync(Greys(2), target)));
    EXPECT_EQ(ReadFile(target), EncodeColorSwatchFile(Greys(2))) << "no trailing bytes of the older file";
    // The swatches are passed in, not taken from the held list, and an empty export is valid: it
    // replaces the file with the four-byte empty one.
    EXPECT_TRUE(platform::SyncWait(ColorSwatchPalette::ExportSwatchesAsync({}, target)));
    EXPECT_EQ(ReadFile(target), (Bytes{0, 2, 0, 0}));

    // The export does not create a missing folder. It answers false instead of throwing.
    EXPECT_FALSE(
        platform::SyncWait(ColorSwatchPalette::ExportSwatchesAsync(Greys(2), user / "no such" / "x.aco")));
    const auto lines = toasts_->Lines();
    // Each of the two successful exports posted a toast as well, so the failure is the third line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find(u"x.aco could not be written"), std::u16string::npos);
}

}  // namespace
}  // namespace tamborelle
