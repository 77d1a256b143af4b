// The metadata file survives a killed save and a full disk: after either, the
// folder holds the previous file or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "core/files/DataReader.h"
#include "core/files/ErrorCodes.h"
#include "core/files/ReadWholeFile.h"
#include "journal/JournalMetaData.h"
#include "journal/MetaDataBytes.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle {
namespace {

// Builds complete metadata files in memory and checks that ReplaceMetaDataFile leaves one of them
// on disk byte for byte, however a save ends. One test kills child processes in the middle of
// saving; the other injects write, sync, close and rename errors within this process. Both first
// store a known file, then compare what the folder holds with the images built here. Pages are
// numbered from 1, so the id counter equals the highest id in use.
std::vector<std::uint8_t> MetaDataFile(const std::string& name, std::uint32_t pages) {
    test::Bytes b;
    test::MetaDataSpec spec;
    spec.name = name;
    spec.pageCount = pages;
    spec.pageIdCounter = pages;
    test::AppendHeader(b, spec);
    for (std::uint32_t i = 1; i <= pages; ++i) {
        test::RecordSpec record;
        record.pageId = i;
        test::AppendRecord(b, 10, record);
    }
    return b.data;
}

// Gives each test its own folder, named after the test. It is cleared before the test as well as
// after, so files left by a run that never reached TearDown cannot pass for a result.
class JournalMetaDataCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = platform::TemporaryFolder() /
                  ("crash-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::vector<std::uint8_t> OnDisk() const { return ReadWholeFile(folder_ / kMetaDataFileName); }
    std::filesystem::path folder_;
};

TEST_F(JournalMetaDataCrashTest, ASaveKilledAnywhereLeavesTheOldOrTheNewFile) {
    // The two images differ in name and page count, so a plain comparison tells which save the
    // disk holds.
    const std::vector<std::uint8_t> small = MetaDataFile("old", 1);
    const std::vector<std::uint8_t> large = MetaDataFile("new", 50);  // about 680 kB: a long write
    ASSERT_EQ(ReplaceMetaDataFile(folder_, small), 0);
    // Kill points span three times what a child takes to start and finish one
    // large save here, so slow builds (sanitizers, a busy machine) still meet
    // saves both in progress and finished.
    const auto started = std::chrono::steady_clock::now();
    const pid_t timed = fork();
    ASSERT_GE(timed, 0);
    if (timed == 0) {
        // _exit leaves the child at once, without running the exit handlers or flushing the stream
        // buffers it inherited from the test program.
        _exit(ReplaceMetaDataFile(folder_, large) == 0 ? 0 : 1);
    }
    int timedStatus = 0;
    waitpid(timed, &timedStatus, 0);
    ASSERT_TRUE(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0);
    const auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    // Puts the old file back after the timing run. Otherwise newSeen could count the file that run
    // wrote, though no later save had finished.
    ASSERT_EQ(ReplaceMetaDataFile(folder_, small), 0);
    std::mt19937 random(20261216);
    // The floor of 60,000 microseconds applies to fast saves: one of 5,000 gives 15,000 and is
    // raised to 60,000, while one of 30,000 gives a range up to 90,000.
    std::uniform_int_distribution<long long> delayMicroseconds(
        0, std::max<long long>(60000, 3 * oneSave.count()));
    int newSeen = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves one after another until killed; only file calls after the fork.
            for (int i = 0;; ++i) {
                // Starts with the large file and alternates, so each finished save changes the
                // content. The folder is not cleared between rounds, so a save also has to work
                // with whatever a killed one left there.
                ReplaceMetaDataFile(folder_, i % 2 == 0 ? large : small);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        // SIGKILL cannot be caught, so the child gets no chance to clean up.
        kill(child, SIGKILL);
        int status = 0;
        // kill only sends the signal; waiting for the child's end ensures that it writes nothing
        // more while the file is read.
        waitpid(child, &status, 0);
        const std::vector<std::uint8_t> now = OnDisk();
        ASSERT_TRUE(now == small || now == large) << "round " << round << ": " << now.size() << " bytes";
        newSeen += now == large ? 1 : 0;
        DataReader reader{std::span<const std::uint8_t>(now)};
        EXPECT_NO_THROW(ParseMetaDataHeader(reader, 8192)) << "round " << round;
    }
    EXPECT_GT(newSeen, 0) << "no save ever finished: the kills never met a save in progress";
}

TEST_F(JournalMetaDataCrashTest, AFullDiskAtAnyByteKeepsTheSavedFile) {
    const std::vector<std::uint8_t> saved = MetaDataFile("saved", 1);
    const std::vector<std::uint8_t> next = MetaDataFile("next", 3);
    ASSERT_EQ(ReplaceMetaDataFile(folder_, saved), 0);
    // The expected code is derived from ENOSPC through the error conversions, not written as a
    // number.
    const int diskFull =
        IOErrorCodeFromHRESULT(platform::SystemErrorFromErrno(ENOSPC, platform::FileAccess::Write));
    // The last limit lets through all but the final byte of the new file, so even a nearly
    // complete write must not replace the saved one.
    const std::uint64_t limits[] = {0, 1, 4235, 4236, 9000, next.size() - 1};
    for (const std::uint64_t limit : limits) {
        {
            // The faults last only for this inner block; the checks after it read the disk without
            // them.
            platform::StorageFaults faults;
            faults.writeErrno = ENOSPC;
            faults.writeLimitBytes = limit;
            platform::ScopedStorageFaults scope(faults);
            EXPECT_EQ(ReplaceMetaDataFile(folder_, next), diskFull) << "full after " << limit << " bytes";
        }
        EXPECT_EQ(OnDisk(), saved) << "full after " << limit << " bytes";
        EXPECT_FALSE(std::filesystem::exists(folder_ / kMetaDataTemporaryFileName));
    }
    // Failures after the last write: the sync, the close, the rename.
    const struct {
        const char* what;
        // A pointer to member lets one loop set a different fault in each case.
        int platform::StorageFaults::*field;
    } later[] = {{"sync", &platform::StorageFaults::syncErrno},
                 {"close", &platform::StorageFaults::closeErrno},
                 {"rename", &platform::StorageFaults::renameErrno}};
    for (const auto& c : later) {
        platform::StorageFaults faults;
        faults.*c.field = EIO;
        {
            platform::ScopedStorageFaults scope(faults);
            // Any nonzero result will do here, unlike the full disk above, which must give its
            // exact code.
            EXPECT_NE(ReplaceMetaDataFile(folder_, next), 0) << c.what;
        }
        EXPECT_EQ(OnDisk(), saved) << c.what;
    }
    // With no faults set the same save goes through, so none of the failed attempts left anything
    // that blocks the next.
    EXPECT_EQ(ReplaceMetaDataFile(folder_, next), 0);
    EXPECT_EQ(OnDisk(), next);
}

}  // namespace
}  // namespace tamborelle
