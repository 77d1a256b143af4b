// The pickers' name rules and the private copy of a picked file.
#include "platform/storage/FilePicker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/storage/StorageFolders.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

namespace fs = std::filesystem;

TEST(FilePickerNames, ASaveTargetKeepsAKnownExtensionAndGetsTheFirstOtherwise) {
    const std::vector<FilePickerFilter> filters{{u"Journal archive", {u".vqj"}},
                                                {u"Other", {u".abc", u".de"}}};
    struct Case {
        const char* typed;
        const char* target;
    };
    // An extension counts as known whatever its case, and the typed spelling stays: "Mine.VQJ" is
    // left alone. An unknown one is kept as part of the name with the first filter's ".vqj" added
    // behind it, so "v1.2" becomes "v1.2.vqj". A name that is only ".vqj" has no extension in
    // std::filesystem terms and gets one too.
    const Case cases[] = {{"/d/Mine", "/d/Mine.vqj"},         {"/d/Mine.vqj", "/d/Mine.vqj"},
                          {"/d/Mine.VQJ", "/d/Mine.VQJ"},     {"/d/Mine.De", "/d/Mine.De"},
                          {"/d/Mine.png", "/d/Mine.png.vqj"}, {"/d/v1.2", "/d/v1.2.vqj"},
                          {"/d/.vqj", "/d/.vqj.vqj"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SaveTargetWithExtension(c.typed, filters), fs::path(c.target)) << c.typed;
    }
    // With no filters there is no first extension to add, so the path comes back unchanged.
    EXPECT_EQ(SaveTargetWithExtension("/d/Mine", {}), fs::path("/d/Mine"));
    EXPECT_FALSE(MatchesPickerFilters("/d/Mine", filters));
    EXPECT_TRUE(MatchesPickerFilters("/d/x.ABC", filters));
}

TEST(TemporaryFileCopy, CopiesUnderAFreeNameAndRemovesTheCopyOnly) {
    const test::ScopedTempDir user;
    const fs::path picked = user / "Swatches.aco";
    std::ofstream(picked) << "bytes";
    // A file of that name in the temporary folder already.
    const fs::path taken = TemporaryFolder() / "Swatches.aco";
    std::ofstream(taken) << "someone else's";
    // Declared outside the block so that the path can still be checked once the copy's destructor
    // has run.
    fs::path copyPath;
    {
        const TemporaryFileCopy copy(picked);
        ASSERT_TRUE(copy.Made());
        copyPath = copy.Path();
        EXPECT_EQ(copyPath.parent_path(), TemporaryFolder());
        EXPECT_EQ(copyPath.filename(), "Swatches (2).aco");
        std::ifstream in(copyPath);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "bytes");
    }
    EXPECT_FALSE(fs::exists(copyPath));
    EXPECT_TRUE(fs::exists(taken));
    EXPECT_TRUE(fs::exists(picked));
    // This file lies outside the scoped directory, which therefore won't clear it away.
    fs::remove(taken);

    // A source that doesn't exist leaves Made() false and no file at Path().
    const TemporaryFileCopy missing(user / "gone.aco");
    EXPECT_FALSE(missing.Made());
    EXPECT_FALSE(fs::exists(missing.Path()));
}

}  // namespace
}  // namespace tamborelle::platform
