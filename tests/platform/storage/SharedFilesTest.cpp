// The files handed to other programs: names made safe from page titles, a
// taken name never replaced, the folder of one data folder only, emptied at
// the next start.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/storage/SharedFiles.h"
#include "platform/storage/StorageFolders.h"
#include "support/ScopedEnvironment.h"

namespace tamborelle::platform {
namespace {

namespace fs = std::filesystem;

TEST(SharedFilesTest, TitlesBecomeSafeStems) {
    struct Case {
        std::string title;
        std::string stem;
    };
    // Separators and control characters are dropped, not replaced, and dots and spaces are trimmed
    // at both ends: "../../x" shrinks to "....x", then to "x". An image extension goes as well,
    // but ".txt" stays. With ".png" just the leading dot is lost, and a title with nothing left
    // becomes "page".
    std::vector<Case> cases = {
        {"Harbour at dusk", "Harbour at dusk"},
        {"../../x", "x"},
        {"..", "page"},
        {"", "page"},
        {"a/b\\c", "abc"},
        {"tab\there\nnow\x7f", "tabherenow"},
        {" . hidden . ", "hidden"},
        {"....//....//etc", "etc"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"blue.png", "blue"},
        {"Scan 2.JPEG", "Scan 2"},
        {"notes.txt", "notes.txt"},
        {".png", "png"},
        {"x .tif", "x"},
    };
    cases.push_back({std::string(80, 'w'), std::string(kMaxStemBytes, 'w')});
    // Cut between characters: the two-byte letter at the edge goes whole.
    std::string edge(kMaxStemBytes - 1, 'w');
    // The title is one byte over the limit. A cut at exactly kMaxStemBytes would keep the first
    // byte of the letter and leave broken UTF-8, so the stem ends one byte short of the limit.
    cases.push_back({edge + "\xc3\xa9", edge});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string stem = SafeFileStem(c.title);
        EXPECT_EQ(stem, c.stem);
        EXPECT_LE(stem.size(), kMaxStemBytes);
        EXPECT_EQ(stem.find('/'), std::string::npos);
        EXPECT_EQ(stem.find(".."), std::string::npos);
    }
}

TEST(SharedFilesTest, ATakenNameIsNeverReplaced) {
    const test::ScopedEnvironment data("TAMBORELLE_DATA_DIR", (TemporaryFolder() / "shared-names").string());
    const fs::path folder = SharedFilesFolder();
    ASSERT_FALSE(folder.empty());
    // Files left by an earlier run would take "page.png" and shift the numbers expected below.
    PurgeSharedFiles();
    const std::vector<std::uint8_t> first{1, 2, 3};
    const std::vector<std::uint8_t> second{4, 5};
    const fs::path a = WriteNewFile(folder, "page", ".png", first);
    const fs::path b = WriteNewFile(folder, "page", ".png", second);
    EXPECT_EQ(a, folder / "page.png");
    EXPECT_EQ(b, folder / "page (2).png");
    // The differing sizes show that the second write left the first file's bytes alone.
    EXPECT_EQ(fs::file_size(a), 3u);
    EXPECT_EQ(fs::file_size(b), 2u);
    // An empty folder path and a folder that doesn't exist both give an empty path back.
    EXPECT_EQ(WriteNewFile({}, "page", ".png", first), fs::path());
    EXPECT_EQ(WriteNewFile(folder / "missing", "page", ".png", first), fs::path());
    PurgeSharedFiles();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(SharedFilesTest, EachDataFolderHasItsOwnFolder) {
    fs::path one;
    fs::path two;
    {
        const test::ScopedEnvironment data("TAMBORELLE_DATA_DIR",
                                           (TemporaryFolder() / "shared-one").string());
        one = SharedFilesFolder();
        std::ofstream(one / "kept.png") << "x";
    }
    {
        const test::ScopedEnvironment data("TAMBORELLE_DATA_DIR",
                                           (TemporaryFolder() / "shared-two").string());
        two = SharedFilesFolder();
        // The purge acts on the folder the variable selects at the time of the call, here the
        // second one, so "kept.png" in the first must survive.
        PurgeSharedFiles();
    }
    EXPECT_NE(one, two);
    EXPECT_TRUE(fs::exists(one / "kept.png")) << "another data folder's start leaves it";
    fs::remove_all(one);
    fs::remove_all(two);
}

}  // namespace
}  // namespace tamborelle::platform
