// The raw file reader: opening and its retries, byte order, exact and chunked
// reads, padded fields and damaged counts.
#include "core/files/FileReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFaults.h"
#include "support/TestEnvironment.h"

namespace tamborelle::TamborelleIO {
namespace {

using platform::ScopedStorageFaults;
using platform::StorageCalls;
using platform::StorageFaults;

// Each case writes a file into a temporary folder, opens a FileReader on it by path or as a
// storage file, and checks the values or the error. Failures are injected through
// ScopedStorageFaults, and StorageCalls reports the attempts and read sizes. Failed opens and
// short chunked reads raise TamborelleIOException with a storage code, whereas short value reads
// and system read faults raise PlatformError with a system number. A failed read closes the
// reader, but a padded count refused as damaged leaves it open with its position unchanged.
class FileReaderTest : public ::testing::Test {
  protected:
    std::filesystem::path Make(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir_ / name;
        // Replace returns 0 on success. Calling Make again with the same name replaces the earlier
        // file, which the chunk test relies on.
        EXPECT_EQ(platform::AtomicFileReplacement::Replace(path, std::as_bytes(std::span(bytes))), 0u);
        return path;
    }

    // Runs the callable and returns the storage code it raised, or -1 if it raised nothing.
    // Exceptions of unrelated types are not caught here and reach the test.
    template <class F>
    int IOCodeOf(F&& f) {
        try {
            f();
        } catch (const TamborelleIOException& e) {
            return e.Code();
        }
        return -1;
    }

    test::ScopedTempDir dir_;
};

TEST_F(FileReaderTest, ReadsValuesInItsByteOrder) {
    // The bytes are laid out as fields of 2, 4, 8 and 1 bytes, 15 in total. The first pair, 01 02,
    // reads as 0x0201 in little-endian order and 0x0102 in big-endian.
    const auto path = Make("values", {0x01, 0x02, 0x01, 0x02, 0x03, 0x04, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE});
    auto little = FileReader::Create(path, false);
    ASSERT_TRUE(little->Open());
    EXPECT_EQ(little->ReadUInt16(), 0x0201);
    EXPECT_EQ(little->ReadUInt32(), 0x04030201u);
    EXPECT_EQ(little->ReadUInt64(), 0x0807060504030201ull);
    EXPECT_EQ(little->ReadUInt8(), 0xEE);
    EXPECT_EQ(little->GetFileSize(), 15u);

    auto big = FileReader::Create(path, true);
    big->Open();
    EXPECT_EQ(big->ReadUInt16(), 0x0102);
    EXPECT_EQ(big->ReadUInt32(), 0x01020304u);
}

TEST_F(FileReaderTest, OpenFailuresAndTheirAttempts) {
    struct Case {
        const char* name;
        int err;
        int failures;
        int expectedCode;  // -1: opens
        int expectedAttempts;
    };
    // A hundred failures outlast the retries, which end after six attempts. With three failures
    // the fourth attempt succeeds, and with four the fifth does. Sharing violations and denied
    // access are retried; a read-only device or a device error ends the open at once.
    const Case cases[] = {
        {"sharing violation", EBUSY, 100, 17, 6},        {"access denied", EACCES, 100, 3, 6},
        {"access denied three times", EACCES, 3, -1, 4}, {"access denied four times", EACCES, 4, -1, 5},
        {"read-only device", EROFS, 100, 7, 1},          {"device error", EIO, 100, 4, 1},
    };
    const auto path = Make("locked", {1, 2, 3});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = FileReader::Create(path, false);
        StorageFaults faults;
        faults.openErrno = c.err;
        faults.openFailures = c.failures;
        // The faults are installed only after the file exists, and a fresh scope per case keeps
        // the attempt counts apart.
        ScopedStorageFaults scoped(faults);
        EXPECT_EQ(IOCodeOf([&] { reader->Open(); }), c.expectedCode);
        EXPECT_EQ(StorageCalls().openAttempts, c.expectedAttempts);
        EXPECT_EQ(reader->IsOpen(), c.expectedCode == -1);
    }
}

TEST_F(FileReaderTest, MissingFileStopsAtTheFirstAttempt) {
    // A default StorageFaults injects no error here; the scope serves to count the open calls.
    ScopedStorageFaults counting{StorageFaults{}};
    auto reader = FileReader::Create(dir_ / "absent", false);
    EXPECT_EQ(IOCodeOf([&] { reader->Open(); }), 9);
    EXPECT_EQ(StorageCalls().openAttempts, 1);

    auto fromFile = FileReader::Create(false);
    EXPECT_EQ(IOCodeOf([&] { fromFile->OpenStorageFile(dir_ / "absent"); }), 9);
    try {
        // OpenStorageFile has already failed with storage code 9. Open does not try again but
        // raises the remembered result as a PlatformError, which holds the system number 2
        // instead.
        fromFile->Open();  // reports the kept result again
        FAIL();
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), 2);
    }
}

TEST_F(FileReaderTest, StorageFileReaderReadsThroughItsHandle) {
    const auto path = Make("stored", {9, 8, 7});
    auto reader = FileReader::Create(false);
    reader->OpenStorageFile(path);
    // OpenStorageFile has done the opening, so Open only confirms it. The reader then works
    // through its handle and has no path to report.
    EXPECT_TRUE(reader->Open());
    EXPECT_TRUE(reader->Path().empty());
    EXPECT_EQ(reader->GetFileSize(), 3u);
    EXPECT_EQ(reader->ReadUInt8(), 9);
}

TEST_F(FileReaderTest, ShortReadsCloseTheReaderAndRaise) {
    const auto path = Make("short", {1, 2});
    auto reader = FileReader::Create(path, false);
    reader->Open();
    try {
        // Two bytes cannot fill a 32-bit value, which gives the system number for end of file.
        reader->ReadUInt32();
        FAIL();
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), 38);  // end of file
    }
    EXPECT_FALSE(reader->IsOpen());
    // A byte read fails too, because the short read closed the reader.
    EXPECT_THROW(reader->ReadUInt8(), PlatformError);
}

TEST_F(FileReaderTest, FailedReadReportsTheSystemError) {
    const auto path = Make("faulty", std::vector<std::uint8_t>(100, 1));
    auto reader = FileReader::Create(path, false);
    reader->Open();
    StorageFaults faults;
    faults.readErrno = EIO;
    faults.readLimitBytes = 10;
    // Armed after Open, so that the read is what meets the fault.
    ScopedStorageFaults scoped(faults);
    std::vector<std::uint8_t> buffer(100);
    try {
        reader->ReadChunked(100, 10, buffer.data());
        FAIL();
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), 30);  // read fault
    }
    EXPECT_FALSE(reader->IsOpen());
}

TEST_F(FileReaderTest, ChunkedReadOfAShortFileRaisesCode20) {
    const auto path = Make("six", {1, 2, 3, 4, 5, 6});
    auto reader = FileReader::Create(path, false);
    reader->Open();
    std::vector<std::uint8_t> buffer(10);
    // Only 6 of the 10 bytes exist. A chunked read reports this as storage code 20, unlike the
    // single-value read above, which raises a PlatformError with 38.
    EXPECT_EQ(IOCodeOf([&] { reader->ReadChunked(10, 1, buffer.data()); }), 20);
    EXPECT_FALSE(reader->IsOpen());
}

TEST_F(FileReaderTest, ChunkedReadPiecesAreWholeGranules) {
    struct Case {
        std::uint32_t granule;
        std::size_t total;
        std::size_t piece;
    };
    // A piece is the largest whole number of granules within 262144 bytes: 87 granules of 3000
    // make 261000, so 522000 bytes take two pieces. A granule above that limit is read whole, as
    // with 300000. A granule of 0 sets no alignment and gives the full 262144, and a total of 1000
    // simply caps the piece.
    for (const auto& c : {Case{3000, 522000, 261000}, Case{300000, 600000, 300000}, Case{1, 1000, 1000},
                          Case{0, 300000, 262144}}) {
        std::vector<std::uint8_t> bytes(c.total);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The pattern repeats every 256 bytes. As 261000 is not a multiple of 256, a second
            // piece stored at the wrong offset would not match.
            bytes[i] = static_cast<std::uint8_t>(i * 7);
        }
        const auto path = Make("chunks", bytes);
        auto reader = FileReader::Create(path, false);
        reader->Open();
        std::vector<std::uint8_t> back(c.total);
        ScopedStorageFaults counting{StorageFaults{}};
        reader->ReadChunked(c.total, c.granule, back.data());
        EXPECT_EQ(back, bytes);
        EXPECT_EQ(StorageCalls().largestRead, c.piece) << "granule " << c.granule;
    }
}

TEST_F(FileReaderTest, PaddedFieldsConsumeTheWholeField) {
    // Three fields of 4096 bytes are followed by one byte at offset 12288, which marks where the
    // next value starts.
    std::vector<std::uint8_t> bytes(3 * 4096 + 1, 0);
    for (int i = 0; i < 5; ++i) {
        // Only the low byte of each UTF-16 unit is set; the high bytes are already zero.
        bytes[2 * i] = static_cast<std::uint8_t>("hello"[i]);
    }
    for (std::size_t i = 4096; i < 2 * 4096; i += 2) {
        bytes[i] = 'x';
    }
    bytes.back() = 0x5A;
    const auto path = Make("fields", bytes);
    auto reader = FileReader::Create(path, false);
    reader->Open();
    // The count is in bytes, so 10 gives five letters, yet the position advances by 4096. A count
    // of 4096 fills the field with 2048 units, and a count of 0 still skips a whole field.
    EXPECT_EQ(reader->ReadPaddedUTF16String(10), u"hello");
    EXPECT_EQ(reader->ReadPaddedUTF16String(4096), std::u16string(2048, u'x'));
    EXPECT_EQ(reader->ReadPaddedUTF16String(0), u"");
    EXPECT_EQ(reader->ReadUInt8(), 0x5A);
}

TEST_F(FileReaderTest, DamagedCountsAreRejectedBeforeReading) {
    const auto path = Make("damaged", std::vector<std::uint8_t>(8200, 0x41));
    auto reader = FileReader::Create(path, false);
    reader->Open();
    // 4097 and 0x7FFFFFFE exceed the field. 9 would fit but is odd, and UTF-16 text has an even
    // number of bytes.
    for (const std::uint32_t count : {4097u, 0x7FFFFFFEu, 9u}) {
        try {
            reader->ReadPaddedUTF16String(count);
            ADD_FAILURE() << count;
        } catch (const TamborelleImportException& e) {
            EXPECT_EQ(e.Code(), 2);
        }
    }
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_EQ(reader->ReadUInt8(), 0x41);  // nothing was consumed
    // A plain text count beyond the end of the file is refused without allocating it.
    EXPECT_THROW(reader->ReadUTF16String(0xFFFFFFFEu), PlatformError);
    // Unlike the refused padded counts, this failure closes the reader.
    EXPECT_FALSE(reader->IsOpen());
}

}  // namespace
}  // namespace tamborelle::TamborelleIO
