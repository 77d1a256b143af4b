// The raw file writer: retries, little-endian values, chunked writes, and the
// rule that a failed or unfinished save leaves the previous file as it was.
#include "core/files/FileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/files/PlatformError.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/TamborelleExceptions.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFaults.h"
#include "support/TestEnvironment.h"

namespace tamborelle::TamborelleIO {
namespace {

using platform::ScopedStorageFaults;
using platform::StorageCalls;
using platform::StorageFaults;
using Bytes = std::vector<std::uint8_t>;

// A FileWriter collects a save in a temporary file and moves it over the target only in Close. A
// fault before that point, or a writer destroyed without Close, must therefore leave the old file
// unchanged and no temporary file behind. The tests write a known pattern, arm a fault at one
// stage of opening, writing, syncing, closing or renaming, and then compare the file on disk. Open
// errors carry storage codes, while errors from Write and Close carry raw system numbers.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    return bytes;
}

class FileWriterTest : public ::testing::Test {
  protected:
    // Runs a complete save, Close included, so that a finished file exists before any fault is
    // armed. Call it before ScopedStorageFaults, or the fault would hit this save instead.
    void WritePrevious() {
        FileWriter writer(path_);
        writer.Open();
        writer.Write(previous_.size(), 4096, previous_.data());
        writer.Close();
    }

    // Checks both halves of the promise: the old content is the same byte for byte, and the
    // temporary file is gone.
    void ExpectPreviousIntact() const {
        EXPECT_EQ(ReadWholeFile(path_), previous_);
        EXPECT_FALSE(std::filesystem::exists(platform::TemporaryPathFor(path_)));
    }

    test::ScopedTempDir dir_;
    // Members are initialised in declaration order, so dir_ has to stay above this line.
    std::filesystem::path path_ = dir_ / "Tip.dat";
    Bytes previous_ = Pattern(50000);
    // Longer than previous_, so the two contents cannot be confused, and large enough to need five
    // chunks of 65536 bytes.
    Bytes next_ = Pattern(300000);
};

TEST_F(FileWriterTest, WritesValuesLittleEndianAndBlocksInChunks) {
    FileWriter writer(path_);
    ASSERT_TRUE(writer.Open());
    writer.WriteUInt8(0xAB);
    writer.WriteUInt32(0x01020304u);
    {
        // Counting starts after the five bytes of the single values, so the expected total is
        // exactly the two blocks, 600000 bytes.
        ScopedStorageFaults counting{StorageFaults{}};
        writer.Write(next_.size(), 0, next_.data());  // a zero chunk still makes progress
        writer.Write(next_.size(), 65536, next_.data());
        EXPECT_EQ(StorageCalls().bytesWritten, 2 * next_.size());
    }
    EXPECT_FALSE(std::filesystem::exists(path_));  // not in place before Close
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());

    Bytes expected{0xAB, 4, 3, 2, 1};
    expected.insert(expected.end(), next_.begin(), next_.end());
    expected.insert(expected.end(), next_.begin(), next_.end());
    EXPECT_EQ(ReadWholeFile(path_), expected);
    EXPECT_FALSE(std::filesystem::exists(platform::TemporaryPathFor(path_)));
}

TEST_F(FileWriterTest, OpenRetriesOnlyWhatMayPass) {
    struct Case {
        const char* name;
        int err;
        int failures;
        int expectedCode;  // -1: opens
        int expectedAttempts;
    };
    // As with the reader, open gives up after six attempts, and two failures mean success on the
    // third. A full disk while opening is storage code 21 and is not retried.
    const Case cases[] = {
        {"sharing violation", EBUSY, 100, 17, 6}, {"sharing violation twice", EBUSY, 2, -1, 3},
        {"access denied", EACCES, 100, 3, 6},     {"disk full", ENOSPC, 100, 21, 1},
        {"read-only device", EROFS, 100, 7, 1},   {"interrupted then denied", EACCES, 1, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorageFaults faults;
        faults.openErrno = c.err;
        faults.openFailures = c.failures;
        ScopedStorageFaults scoped(faults);
        FileWriter writer(path_);
        int code = -1;
        try {
            writer.Open();
        } catch (const TamborelleIOException& e) {
            code = e.Code();
        }
        EXPECT_EQ(code, c.expectedCode);
        EXPECT_EQ(StorageCalls().openAttempts, c.expectedAttempts);
    }
}

TEST_F(FileWriterTest, MissingFolderStopsAtTheFirstAttempt) {
    ScopedStorageFaults counting{StorageFaults{}};
    FileWriter writer(dir_.Path() / "no-folder" / "file");
    try {
        writer.Open();
        FAIL();
    } catch (const TamborelleIOException& e) {
        // A missing folder has its own code, 10, where a missing file gives 9. The writer does not
        // create the folder, and waiting would not help, so one attempt is enough.
        EXPECT_EQ(e.Code(), 10);
    }
    EXPECT_EQ(StorageCalls().openAttempts, 1);
}

TEST_F(FileWriterTest, FailedWriteOfANewFileLeavesNoFile) {
    FileWriter writer(path_);
    writer.Open();
    StorageFaults faults;
    faults.writeErrno = EIO;
    faults.writeLimitBytes = 1000;
    // The writer is already open, so the fault hits the block write and not the open.
    ScopedStorageFaults scoped(faults);
    try {
        writer.Write(next_.size(), 4096, next_.data());
        FAIL();
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), 29);  // write fault, the raw system number
    }
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path_));
    // The writer is still in scope here, so the failed write itself, and not the destructor, has
    // closed and removed the temporary file.
    EXPECT_FALSE(std::filesystem::exists(platform::TemporaryPathFor(path_)));
    EXPECT_THROW(writer.WriteUInt8(1), PlatformError);
}

// One injected fault with the system number it must surface as. failsOnClose tells whether the
// error has to come from Close or already from a write.
struct SaveFault {
    const char* name;
    StorageFaults faults;
    std::int32_t expected;
    bool failsOnClose;
};
void PrintTo(const SaveFault& c, std::ostream* os) {
    *os << c.name;
}

// The member pointer selects which errno to set. The limit is used only together with writeErrno
// and is ignored for the other stages.
StorageFaults Faults(int StorageFaults::*field, int err, std::uint64_t limit = 0) {
    StorageFaults f;
    f.*field = err;
    if (field == &StorageFaults::writeErrno) {
        f.writeLimitBytes = limit;
    }
    return f;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time, next to the one from FileWriterTest.
class FileWriterFaultTest : public FileWriterTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FileWriterFaultTest, PreviousFileSurvives) {
    WritePrevious();
    const auto& c = GetParam();
    FileWriter writer(path_);
    writer.Open();
    // Armed after the previous file is complete and the new writer is open, so only the rest of
    // the new save can fail.
    ScopedStorageFaults scoped(c.faults);
    std::int32_t code = 0;
    bool thrownByClose = false;
    try {
        writer.WriteUInt32(7);
        writer.Write(next_.size(), 65536, next_.data());
        // Set just before Close and cleared just after it, so the flag stays true only if Close
        // itself threw.
        thrownByClose = true;
        writer.Close();
        thrownByClose = false;
    } catch (const PlatformError& e) {
        code = e.GetResultCode();
    }
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(thrownByClose, c.failsOnClose);
    EXPECT_FALSE(writer.IsOpen());
    ExpectPreviousIntact();
}

// Disk full and exceeded quota both surface as 39, and a device error as 29 whether it occurs in
// writing, syncing or closing. For the sync, close and rename faults the writes have all
// succeeded, so Close is the last chance to report the loss.
INSTANTIATE_TEST_SUITE_P(
    Faults, FileWriterFaultTest,
    ::testing::Values(SaveFault{"DiskFullMidway", Faults(&StorageFaults::writeErrno, ENOSPC, 100000), 39,
                                false},
                      SaveFault{"QuotaAtOnce", Faults(&StorageFaults::writeErrno, EDQUOT, 0), 39, false},
                      SaveFault{"WriteFault", Faults(&StorageFaults::writeErrno, EIO, 2), 29, false},
                      // Data that only fails to reach the disk at the sync must not count as saved.
                      SaveFault{"SyncFault", Faults(&StorageFaults::syncErrno, EIO), 29, true},
                      SaveFault{"SyncDiskFull", Faults(&StorageFaults::syncErrno, ENOSPC), 39, true},
                      SaveFault{"CloseFault", Faults(&StorageFaults::closeErrno, EIO), 29, true},
                      SaveFault{"RenameDenied", Faults(&StorageFaults::renameErrno, EACCES), 5, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileWriterTest, UnfinishedSaveIsAbandoned) {
    WritePrevious();
    {
        FileWriter writer(path_);
        writer.Open();
        writer.Write(next_.size(), 65536, next_.data());
        // Leaves scope without Close, as when an exception ends the save.
    }
    ExpectPreviousIntact();

    FileWriter writer(path_);
    writer.Open();
    writer.WriteUInt8(1);
    // The first call discards the temporary file and returns true; the second finds nothing to
    // delete. Close must then neither throw nor put the discarded data in place of the old file.
    EXPECT_TRUE(writer.DeleteFile());
    EXPECT_FALSE(writer.DeleteFile());
    writer.Close();  // nothing left to close
    ExpectPreviousIntact();
}

TEST_F(FileWriterTest, StorageFileWriterReplacesTheFile) {
    WritePrevious();
    FileWriter writer;
    writer.OpenStorageFile(path_);
    EXPECT_TRUE(writer.Open());
    // The chunk is larger than the whole block, so the block is not divided.
    writer.Write(next_.size(), 31744000, next_.data());
    writer.Close();
    EXPECT_EQ(ReadWholeFile(path_), next_);

    FileWriter failing;
    StorageFaults faults;
    faults.openErrno = EROFS;
    // One failure is enough, because a read-only device is not retried.
    faults.openFailures = 1;
    ScopedStorageFaults scoped(faults);
    EXPECT_THROW(failing.OpenStorageFile(path_), TamborelleIOException);
    try {
        // The first error was a TamborelleIOException; the repeated one is a PlatformError with
        // the system number 19.
        failing.Open();  // reports the kept result again
        FAIL();
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), 19);
    }
}

}  // namespace
}  // namespace tamborelle::TamborelleIO
