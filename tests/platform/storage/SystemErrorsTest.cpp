// The errno table and the system numbers the file calls report.
#include "platform/storage/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/storage/FileCalls.h"
#include "platform/storage/StorageFaults.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

// One errno value with the system number expected after a failed read and after a failed write.
// The two differ only for ENOSPC, EDQUOT and EIO.
struct ErrnoCase {
    int errnoValue;
    std::uint32_t onRead;
    std::uint32_t onWrite;
};
// GoogleTest finds this overload by argument type and uses it to show the parameter; without it a
// failure would print the struct as raw bytes.
void PrintTo(const ErrnoCase& c, std::ostream* os) {
    *os << "errno " << c.errnoValue;
}

class ErrnoTableTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoTableTest, MapsBothDirections) {
    const auto& c = GetParam();
    EXPECT_EQ(SystemErrorFromErrno(c.errnoValue, FileAccess::Read), c.onRead) << c.errnoValue;
    EXPECT_EQ(SystemErrorFromErrno(c.errnoValue, FileAccess::Write), c.onWrite) << c.errnoValue;
}

// The first row pins success: errno 0 must stay 0 in both directions. EIO shows why the direction
// is passed in, giving 30 for a read and 29 for a write. Several errno values may share one
// number, as EACCES, EPERM and EISDIR do with 5, so the mapping cannot be reversed.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrnoTableTest,
    ::testing::Values(ErrnoCase{0, 0, 0}, ErrnoCase{ENOENT, 2, 2}, ErrnoCase{ENOTDIR, 3, 3},
                      ErrnoCase{ENAMETOOLONG, 161, 161}, ErrnoCase{ELOOP, 161, 161}, ErrnoCase{EACCES, 5, 5},
                      ErrnoCase{EPERM, 5, 5}, ErrnoCase{EISDIR, 5, 5}, ErrnoCase{EBUSY, 32, 32},
                      ErrnoCase{ETXTBSY, 32, 32}, ErrnoCase{EAGAIN, 33, 33}, ErrnoCase{ENOSPC, 112, 39},
                      ErrnoCase{EDQUOT, 112, 39}, ErrnoCase{EROFS, 19, 19}, ErrnoCase{EIO, 30, 29},
                      ErrnoCase{ESPIPE, 25, 25}, ErrnoCase{EMFILE, 4, 4}, ErrnoCase{ENFILE, 4, 4},
                      ErrnoCase{ENOMEM, 8, 8}, ErrnoCase{EEXIST, 80, 80}, ErrnoCase{EINVAL, 87, 87},
                      ErrnoCase{EBADF, 6, 6}, ErrnoCase{ENXIO, 21, 21}, ErrnoCase{ENODEV, 21, 21},
                      ErrnoCase{EPROTO, 31, 31}));

TEST(FileCallsTest, MissingFileAndMissingFolderAreToldApart) {
    test::ScopedTempDir dir;
    EXPECT_EQ(OpenFileForReading(dir / "absent").error, SystemError::kFileNotFound);
    // The system reports ENOENT here just as for the missing file above, so errno alone cannot
    // separate the two; the result also depends on whether the parent folder exists.
    EXPECT_EQ(OpenFileForReading(dir.Path() / "no-folder" / "absent").error, SystemError::kPathNotFound);
    EXPECT_EQ(CreateFreshFileForWriting(dir.Path() / "no-folder" / "new").error, SystemError::kPathNotFound);
    // On Linux a plain read-only open of a folder succeeds, so a folder has to be recognised as
    // such to be refused.
    EXPECT_EQ(OpenFileForReading(dir.Path()).error, SystemError::kAccessDenied);
    EXPECT_EQ(DeleteFileAt(dir / "absent"), SystemError::kFileNotFound);
    EXPECT_EQ(FileSizeAt(dir / "absent").error, SystemError::kFileNotFound);
}

TEST(FileCallsTest, WriteReadSizeRoundTrip) {
    test::ScopedTempDir dir;
    const auto path = dir / "f";
    auto created = CreateFreshFileForWriting(path);
    // Stops the test here, as the steps below need an open file.
    ASSERT_EQ(created.error, 0u);
    const char text[] = "hello, file";
    // sizeof counts the terminating zero, so 12 bytes are written for 11 characters. The zero
    // comes back with the data and ends the string compared at the end.
    EXPECT_EQ(WriteToFile(created.file, text, sizeof text).bytes, sizeof text);
    EXPECT_EQ(SyncFile(created.file), 0u);
    EXPECT_EQ(CloseFile(created.file), 0u);
    EXPECT_FALSE(created.file.IsOpen());

    auto opened = OpenFileForReading(path);
    ASSERT_EQ(opened.error, 0u);
    EXPECT_EQ(FileSizeOf(opened.file).size, sizeof text);
    EXPECT_EQ(FileSizeAt(path).size, sizeof text);
    char back[64] = {};
    // Asks for 64 bytes of a 12-byte file: reaching the end early is no error and shows only in
    // the byte count.
    const auto got = ReadFully(opened.file, back, sizeof back);
    EXPECT_EQ(got.bytes, sizeof text);
    EXPECT_EQ(got.error, 0u);
    EXPECT_STREQ(back, text);
}

TEST(FileCallsTest, ANewFileNeverReplacesAnExistingOne) {
    test::ScopedTempDir dir;
    const auto path = dir / "kept";
    auto first = CreateNewFileForWriting(path);
    ASSERT_EQ(first.error, 0u);
    EXPECT_EQ(WriteToFile(first.file, "abc", 3).bytes, 3u);
    EXPECT_EQ(CloseFile(first.file), 0u);
    EXPECT_EQ(CreateNewFileForWriting(path).error, SystemError::kFileExists);
    // The size is checked as well as the error, because a refused create that had already
    // truncated the file would leave 0 bytes.
    EXPECT_EQ(FileSizeAt(path).size, 3u);
}

// A stalled device: the write stores nothing until the test lets it go, then all of it.
TEST(FileCallsTest, AHeldWriteStoresNothingUntilReleased) {
    test::ScopedTempDir dir;
    const auto path = dir / "held";
    auto created = CreateFreshFileForWriting(path);
    ASSERT_EQ(created.error, 0u);
    StorageFaults faults;
    faults.holdWrites = true;
    ScopedStorageFaults held(faults);
    // No write has begun, so a wait of zero length returns false at once.
    EXPECT_FALSE(WaitForHeldWrite(std::chrono::milliseconds(0)));
    // Filled in by the writer thread and read only after join, which orders the two accesses
    // without a lock.
    TransferResult written{};
    std::thread writer([&] { written = WriteToFile(created.file, "abcdef", 6); });
    // The size check below means something only once the write has arrived and is being held;
    // before that, 0 bytes could just mean that the thread had not started.
    ASSERT_TRUE(WaitForHeldWrite(std::chrono::seconds(30)));
    EXPECT_EQ(FileSizeAt(path).size, 0u);
    // Has to come before join, which would otherwise wait for a write that is still held.
    ReleaseHeldWrites();
    writer.join();
    EXPECT_EQ(written.bytes, 6u);
    EXPECT_EQ(written.error, 0u);
    EXPECT_EQ(FileSizeAt(path).size, 6u);
    EXPECT_EQ(StorageCalls().heldWrites, 1);
    EXPECT_EQ(CloseFile(created.file), 0u);
}

}  // namespace
}  // namespace tamborelle::platform
