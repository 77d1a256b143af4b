// Whole-file reads, the shader loader over them, and folder entries.
#include "core/files/ReadWholeFile.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/files/PlatformError.h"
#include "core/files/ShaderFileLoader.h"
#include "core/files/StorageFileEntry.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFolders.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Runs whole-file reads against real files in temporary folders, then the shader loader and the
// folder entry that go with them. Make is the shared first step: it creates the parent folders and
// writes the bytes through AtomicFileReplacement, where 0 means success. The shader test compares
// the loader's result with a direct ReadWholeFile of the same file, while the entry test works on
// a path alone and needs no file.
void Make(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(platform::AtomicFileReplacement::Replace(path, std::as_bytes(std::span(bytes))), 0u);
}

TEST(ReadWholeFileTest, ContentEmptyAndMissing) {
    test::ScopedTempDir dir;
    Make(dir / "empty", {});
    Make(dir / "three", {1, 2, 3});
    EXPECT_TRUE(ReadWholeFile(dir / "empty").empty());
    EXPECT_EQ(ReadWholeFile(dir / "three"), (std::vector<std::uint8_t>{1, 2, 3}));
    try {
        ReadWholeFile(dir / "absent");
        FAIL();
    } catch (const PlatformError& e) {
        // This is the HRESULT form of Win32 error 2, file not found: 0x80070000 with the error
        // code in the low 16 bits.
        EXPECT_EQ(static_cast<std::uint32_t>(e.GetResultCode()), 0x80070002u);
    }
}

TEST(ReadWholeFileTest, ShaderFilesComeFromThePackageFolder) {
    test::ScopedTempDir dir;
    Make(dir.Path() / "shaders" / "Copy.frag", {'v', '1'});
    const ShaderFileLoader loader(dir.Path());
    // The backslash has to act as a folder separator even where the platform's own separator is a
    // slash.
    EXPECT_EQ(loader.ReadShaderFile("shaders\\Copy.frag"), (std::vector<std::uint8_t>{'v', '1'}));
    EXPECT_THROW(loader.ReadShaderFile("shaders\\Missing.frag"), PlatformError);
    // Without a folder the loader reads the running program's package.
    const auto packaged = ReadWholeFile(platform::PackageFolder() / "shaders" / "ArcFillDX10.frag");
    EXPECT_FALSE(packaged.empty());
    EXPECT_EQ(ShaderFileLoader().ReadShaderFile("shaders\\ArcFillDX10.frag"), packaged);
}

TEST(ReadWholeFileTest, EntryNamesItsFile) {
    StorageFileEntry entry;
    // Set beforehand so that the last check can tell a reset by Assign from a flag that was false
    // all along.
    entry.BigEndian = true;
    entry.Assign("/tips/Pinsel-\u00e9.tip");
    EXPECT_EQ(entry.Path, std::filesystem::path("/tips/Pinsel-\u00e9.tip"));
    EXPECT_EQ(entry.Name, u"Pinsel-\u00e9.tip");
    EXPECT_FALSE(entry.BigEndian);
}

}  // namespace
}  // namespace tamborelle
