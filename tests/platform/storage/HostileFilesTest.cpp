// What the file calls do with names that are not plain files: a FIFO never
// blocks an open, a planted symbolic link is never written through, a file
// larger than its bound is refused before anything is allocated, and a
// temporary name taken by a link or a stale file still gives a fresh file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/SystemErrors.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the call on a thread of its own; a call that blocks fails the test
// instead of hanging it (the thread is left behind, blocked on the FIFO).
template <typename Call>
auto WithinSeconds(Call call) {
    auto done = std::make_shared<std::promise<decltype(call())>>();
    auto result = done->get_future();
    std::thread([done, call] { done->set_value(call()); }).detach();
    EXPECT_EQ(result.wait_for(10s), std::future_status::ready) << "the call blocked";
    return result.get();
}

TEST(HostileFilesTest, ReadingRefusesWhatIsNotARegularFileWithoutBlocking) {
    test::ScopedTempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    Write(dir / "outside", "outside");
    fs::create_symlink(dir / "outside", dir / "link");

    EXPECT_EQ(WithinSeconds([&] { return OpenFileForReading(dir / "fifo").error; }),
              SystemError::kAccessDenied);
    EXPECT_EQ(OpenFileForReading(dir / "folder").error, SystemError::kAccessDenied);
    EXPECT_EQ(OpenFileForReading(dir / "link", Links::Refuse).error, SystemError::kBadPathName);
    EXPECT_EQ(OpenFileForReading(dir / "link").error, 0u);  // only where links are refused
    EXPECT_EQ(WithinSeconds([&] { return ReadBoundedFile(dir / "fifo", 100).error; }),
              SystemError::kAccessDenied);
}

TEST(HostileFilesTest, WritingNeverFollowsALinkNorBlocksOnAFifo) {
    test::ScopedTempDir dir;
    Write(dir / "outside", "outside");
    fs::create_symlink(dir / "outside", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

    EXPECT_EQ(CreateNewFileForWriting(dir / "link").error, SystemError::kFileExists);
    EXPECT_EQ(WithinSeconds([&] { return CreateNewFileForWriting(dir / "fifo").error; }),
              SystemError::kFileExists);
    EXPECT_EQ(Read(dir / "outside"), "outside");

    // A temporary name: the link goes, the file written is a new one of its own.
    OpenResult fresh = CreateFreshFileForWriting(dir / "link");
    ASSERT_EQ(fresh.error, 0u);
    ASSERT_EQ(WriteToFile(fresh.file, "new", 3).error, 0u);
    CloseFile(fresh.file);
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(Read(dir / "link"), "new");
    EXPECT_EQ(Read(dir / "outside"), "outside");
}

// Every replacement goes through its temporary name: a link planted there (to
// a file outside, or dangling) or a stale file of that name is replaced by the
// new content and never written through.
TEST(HostileFilesTest, ALinkAtATemporaryNameLeavesTheOutsideFileUntouched) {
    test::ScopedTempDir dir;
    fs::create_directory(dir / "elsewhere");
    const fs::path outside = dir.Path() / "elsewhere" / "precious";
    Write(outside, "precious");
    const fs::path target = dir / "7_3.raw";
    Write(target, "old");
    const struct {
        const char* name;
        fs::path temporary;
        bool custom;
    } cases[] = {
        {"default temporary name", TemporaryPathFor(target), false},
        {"temporary name of the caller's", dir / "CustomTemp.raw", true},
    };
    for (const auto& c : cases) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dangling ? ", dangling link" : ", link to a file"));
            fs::remove(c.temporary);
            fs::create_symlink(dangling ? dir / "elsewhere" / "absent" : outside, c.temporary);
            AtomicFileReplacement replacement =
                c.custom ? AtomicFileReplacement(target, c.temporary) : AtomicFileReplacement(target);
            ASSERT_EQ(replacement.Open(), 0u);
            ASSERT_EQ(replacement.Write("fresh", 5).error, 0u);
            ASSERT_EQ(replacement.Commit(), 0u);
            EXPECT_EQ(Read(outside), "precious");
            EXPECT_FALSE(fs::exists(dir / "elsewhere" / "absent"));
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(Read(target), "fresh");
            EXPECT_FALSE(fs::exists(fs::symlink_status(c.temporary)));
        }
    }
}

TEST(HostileFilesTest, AWholeFileReadChecksItsBoundBeforeAllocating) {
    test::ScopedTempDir dir;
    // Sparse: 3 GB of size, no blocks on the disk.
    { std::ofstream(dir / "huge", std::ios::binary) << "x"; }
    fs::resize_file(dir / "huge", 3'000'000'000ull);
    const WholeFileResult huge = ReadBoundedFile(dir / "huge", 1u << 20);
    EXPECT_EQ(huge.error, SystemError::kFileTooLarge);
    EXPECT_TRUE(huge.bytes.empty());

    Write(dir / "small", "12345");
    EXPECT_EQ(ReadBoundedFile(dir / "small", 5).bytes, (std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}));
    EXPECT_EQ(ReadBoundedFile(dir / "small", 4).error, SystemError::kFileTooLarge);
}

// A save-intent record is read back only up to its bound: a huge one is left
// alone (nothing renamed, nothing allocated) and reported.
TEST(HostileFilesTest, AHugeSaveIntentRecordIsRefused) {
    test::ScopedTempDir dir;
    { std::ofstream(dir / kSaveIntentFileName, std::ios::binary) << "TMBSAVE1"; }
    fs::resize_file(dir / kSaveIntentFileName, 3'000'000'000ull);
    EXPECT_EQ(RecoverInterruptedSave(dir.Path()), SystemError::kFileTooLarge);
    EXPECT_EQ(fs::file_size(dir / kSaveIntentFileName), 3'000'000'000ull);
}

TEST(HostileFilesTest, InspectionTellsWhatANameIs) {
    test::ScopedTempDir dir;
    Write(dir / "file", "abc");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const struct {
        const char* name;
        FileKind kind;
    } cases[] = {{"file", FileKind::Regular},
                 {"folder", FileKind::Folder},
                 {"link", FileKind::Link},
                 {"fifo", FileKind::Fifo},
                 {"absent", FileKind::Missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InspectFile(dir / c.name).kind, c.kind);
    }
    const FileInspection file = InspectFile(dir / "file");
    EXPECT_EQ(file.size, 3u);
    EXPECT_TRUE(file.readable);
}

}  // namespace
}  // namespace tamborelle::platform
