// Deleting files, getting or creating subfolders and asking for free space.
#include "core/files/StorageOperations.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <fstream>
#include <functional>

#include "core/files/PlatformError.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/SystemErrors.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

using platform::SyncWait;

void Touch(const std::filesystem::path& path) {
    std::ofstream(path) << "x";
}

std::int32_t ResultOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& e) {
        return e.GetResultCode();
    }
    return 0;
}

class StorageOperationsTest : public ::testing::Test {
  protected:
    test::ScopedTempDir dir_;
};

TEST_F(StorageOperationsTest, DeleteAtPathRemovesTheFileAndIgnoresOnlyMissingOnes) {
    const auto file = dir_ / "page.bin";
    Touch(file);
    SyncWait(TamborelleIO::DeleteFileAtPathAsync(file.u16string()));
    EXPECT_FALSE(std::filesystem::exists(file));

    // Gone already, or its folder is gone: nothing to report.
    EXPECT_NO_THROW(SyncWait(TamborelleIO::DeleteFileAtPathAsync(file.u16string())));
    EXPECT_NO_THROW(SyncWait(TamborelleIO::DeleteFileAtPathAsync((dir_ / "none/page.bin").u16string())));
}

TEST_F(StorageOperationsTest, DeleteAtPathReportsAFileThatStays) {
    // A folder where the file should be cannot be unlinked (also for root).
    std::filesystem::create_directory(dir_ / "busy");
    Touch(dir_ / "busy/inside");
    const std::int32_t result =
        ResultOf([&] { SyncWait(TamborelleIO::DeleteFileAtPathAsync((dir_ / "busy").u16string())); });
    EXPECT_EQ(result, ResultFromSystemError(platform::SystemError::kAccessDenied));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "busy/inside"));
}

TEST_F(StorageOperationsTest, DeleteInFolder) {
    Touch(dir_ / "mask1");
    Touch(dir_ / "mask2");
    std::filesystem::create_directory(dir_ / "sub");
    Touch(dir_ / "sub/keep");

    SyncWait(TamborelleIO::DeleteFileInFolderAsync(dir_.Path(), u"mask1"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "mask1"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "mask2"));
    EXPECT_NO_THROW(SyncWait(TamborelleIO::DeleteFileInFolderAsync(dir_.Path(), u"mask1")));

    struct Case {
        std::u16string name;
        std::int32_t result;
    };
    const Case refused[] = {
        {u"sub", ResultFromSystemError(platform::SystemError::kAccessDenied)},  // a folder
        {u"", ResultFromSystemError(platform::SystemError::kInvalidParameter)},
        {u".", ResultFromSystemError(platform::SystemError::kInvalidParameter)},
        {u"..", ResultFromSystemError(platform::SystemError::kInvalidParameter)},
        {u"sub/keep", ResultFromSystemError(platform::SystemError::kInvalidParameter)},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(ResultOf([&] { SyncWait(TamborelleIO::DeleteFileInFolderAsync(dir_.Path(), c.name)); }),
                  c.result);
    }
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sub/keep"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "mask2"));

    // A folder that does not exist has no item of that name either.
    EXPECT_NO_THROW(SyncWait(TamborelleIO::DeleteFileInFolderAsync(dir_ / "missing", u"mask2")));
}

TEST_F(StorageOperationsTest, GetOrCreateSubfolder) {
    const auto created = SyncWait(TamborelleIO::GetOrCreateSubfolderAsync(dir_.Path(), u"FilesToImport"));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(*created, dir_ / "FilesToImport");
    EXPECT_TRUE(std::filesystem::is_directory(*created));

    Touch(dir_ / "FilesToImport/pending.png");
    const auto found = SyncWait(TamborelleIO::GetOrCreateSubfolderAsync(dir_.Path(), u"FilesToImport"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, *created);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "FilesToImport/pending.png"));  // the same folder, untouched

    Touch(dir_ / "plainfile");
    const std::u16string unavailable[] = {u"plainfile", u"", u".", u"..", u"a/b"};
    for (const std::u16string& name : unavailable) {
        EXPECT_FALSE(SyncWait(TamborelleIO::GetOrCreateSubfolderAsync(dir_.Path(), name)).has_value());
    }
    EXPECT_FALSE(SyncWait(TamborelleIO::GetOrCreateSubfolderAsync(dir_ / "missing", u"x")).has_value());
}

// Names are compared exactly. On a case-sensitive file system a folder whose
// name differs only in case is a different folder, so the wanted one is made
// beside it (rather than reporting the folder as unavailable).
TEST_F(StorageOperationsTest, SubfolderDifferingOnlyInCaseIsADifferentFolder) {
    std::filesystem::create_directory(dir_ / "filestoimport");
    Touch(dir_ / "filestoimport/other");
    const auto folder = SyncWait(TamborelleIO::GetOrCreateSubfolderAsync(dir_.Path(), u"FilesToImport"));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->filename(), "FilesToImport");
    EXPECT_TRUE(std::filesystem::is_empty(*folder));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "filestoimport/other"));
}

TEST_F(StorageOperationsTest, FreeSpaceIsTheUsersShareInSixtyFourBits) {
    struct statvfs info {};
    ASSERT_EQ(::statvfs(dir_.Path().c_str(), &info), 0);
    const std::uint64_t expected = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    const std::uint64_t reported = SyncWait(TamborelleIO::GetFreeSpaceAsync(dir_.Path()));
    // Other processes write meanwhile; a wrapped 32-bit figure would be far off.
    const std::uint64_t slack = 64ull << 20;
    EXPECT_LE(reported, expected + slack);
    EXPECT_GE(reported + slack, expected);
    EXPECT_GT(GetLocalFolderFreeSpace(), 0u);

    EXPECT_EQ(ResultOf([&] { SyncWait(TamborelleIO::GetFreeSpaceAsync(dir_ / "missing")); }),
              ResultFromSystemError(platform::SystemError::kFileNotFound));
}

}  // namespace
}  // namespace tamborelle
