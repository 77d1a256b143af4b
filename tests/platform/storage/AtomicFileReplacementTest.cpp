// Replacing a file keeps the previous content through every failure: a failed
// write, a full disk, a failed sync, close or rename, and a save cut short.
#include "platform/storage/AtomicFileReplacement.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/FreeSpace.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/SystemErrors.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

std::string Contents(const std::filesystem::path& path) {
    std::string text(std::filesystem::file_size(path), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "<missing>";
    }
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

std::span<const std::byte> Bytes(const std::string& text) {
    return std::as_bytes(std::span(text));
}

class AtomicFileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(AtomicFileReplacement::Replace(path_, Bytes(previous_)), 0u); }

    void ExpectPreviousIntact() const {
        EXPECT_EQ(Contents(path_), previous_);
        EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path_)));
    }

    test::ScopedTempDir dir_;
    std::filesystem::path path_ = dir_ / "Journal.dat";
    std::string previous_ = std::string(10000, 'p');
    std::string next_ = std::string(20000, 'n');
};

TEST_F(AtomicFileReplacementTest, CommitReplacesAndLeavesNoTemporaryFile) {
    ASSERT_EQ(AtomicFileReplacement::Replace(path_, Bytes(next_)), 0u);
    EXPECT_EQ(Contents(path_), next_);
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path_)));
    EXPECT_EQ(TemporaryPathFor(path_), dir_ / "tempJournal.dat");
}

struct FaultCase {
    const char* name;
    StorageFaults faults;
    std::uint32_t expected;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplacementFaultTest : public AtomicFileReplacementTest,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReplacementFaultTest, FailureKeepsPreviousFile) {
    const auto& c = GetParam();
    std::uint32_t error;
    {
        ScopedStorageFaults faults(c.faults);
        error = AtomicFileReplacement::Replace(path_, Bytes(next_));
    }
    EXPECT_EQ(error, c.expected);
    ExpectPreviousIntact();
}

StorageFaults DiskFullAfter(std::uint64_t bytes) {
    StorageFaults f;
    f.writeErrno = ENOSPC;
    f.writeLimitBytes = bytes;
    return f;
}

StorageFaults WithField(int StorageFaults::*field, int value) {
    StorageFaults f;
    f.*field = value;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplacementFaultTest,
    ::testing::Values(
        FaultCase{"DiskFullMidway", DiskFullAfter(4096), SystemError::kHandleDiskFull},
        FaultCase{"DiskFullAtOnce", DiskFullAfter(0), SystemError::kHandleDiskFull},
        FaultCase{"WriteIOError", WithField(&StorageFaults::writeErrno, EIO), SystemError::kWriteFault},
        FaultCase{"SyncFails", WithField(&StorageFaults::syncErrno, EIO), SystemError::kWriteFault},
        FaultCase{"SyncDiskFull", WithField(&StorageFaults::syncErrno, ENOSPC), SystemError::kHandleDiskFull},
        FaultCase{"CloseFails", WithField(&StorageFaults::closeErrno, EIO), SystemError::kWriteFault},
        FaultCase{"RenameFails", WithField(&StorageFaults::renameErrno, EACCES), SystemError::kAccessDenied}),
    [](const auto& p) { return std::string(p.param.name); });

// A long save hands its data to the device as it goes; a device error found
// then fails the write itself, since a later sync would no longer report it.
TEST_F(AtomicFileReplacementTest, LongSaveReportsDeviceErrorsWhileWriting) {
    const std::string big(40u << 20, 'b');
    {
        AtomicFileReplacement replacement(path_);
        ASSERT_EQ(replacement.Open(), 0u);
        StorageFaults faults;
        faults.syncErrno = EIO;
        ScopedStorageFaults scoped(faults);
        EXPECT_EQ(replacement.Write(big.data(), big.size()).error, SystemError::kWriteFault);
    }
    ExpectPreviousIntact();
    ASSERT_EQ(AtomicFileReplacement::Replace(path_, Bytes(big)), 0u);
    EXPECT_EQ(Contents(path_), big);
}

TEST_F(AtomicFileReplacementTest, UncommittedReplacementIsAbandoned) {
    {
        AtomicFileReplacement replacement(path_);
        ASSERT_EQ(replacement.Open(), 0u);
        ASSERT_EQ(replacement.Write(next_.data(), next_.size()).error, 0u);
        EXPECT_TRUE(std::filesystem::exists(TemporaryPathFor(path_)));
    }
    ExpectPreviousIntact();
}

TEST_F(AtomicFileReplacementTest, SaveCutShortByProcessDeathKeepsPreviousFile) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileReplacement replacement(path_);
        if (replacement.Open() == 0) {
            replacement.Write(next_.data(), next_.size() / 2);
        }
        _exit(0);  // dies mid-save: no commit, no clean-up
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(Contents(path_), previous_);
    EXPECT_EQ(PathToRead(path_), path_);
    // A later save goes over the leftover temporary file.
    ASSERT_EQ(AtomicFileReplacement::Replace(path_, Bytes(next_)), 0u);
    EXPECT_EQ(Contents(path_), next_);
}

TEST_F(AtomicFileReplacementTest, ReaderFallsBackToTemporaryFileOnlyWhenFinalIsGone) {
    ASSERT_EQ(AtomicFileReplacement::Replace(TemporaryPathFor(path_), Bytes(next_)), 0u);
    EXPECT_EQ(PathToRead(path_), path_);
    std::filesystem::remove(path_);
    EXPECT_EQ(PathToRead(path_), TemporaryPathFor(path_));
    EXPECT_EQ(PathToRead(dir_ / "never"), dir_ / "never");
}

// Many files replaced under one deferral share one folder sync at its end; a
// commit point syncs the renames before its own, even when its rename fails.
TEST_F(AtomicFileReplacementTest, DeferredFolderSyncsCoverEveryRenameBeforeTheCommitPoint) {
    const test::ScopedTempDir other;
    ScopedStorageFaults counting(StorageFaults{});
    auto syncs = [] { return StorageCalls().folderSyncs; };
    {
        FolderSyncDeferral outer(dir_.Path());
        {
            FolderSyncDeferral inner(dir_.Path() / ".");  // the same folder spelt differently
            for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
                ASSERT_EQ(AtomicFileReplacement::Replace(dir_ / name, Bytes(next_)), 0u);
                EXPECT_EQ(Contents(dir_ / name), next_);
            }
            EXPECT_EQ(syncs(), 0);
            // Another folder is not deferred.
            ASSERT_EQ(AtomicFileReplacement::Replace(other / "elsewhere.dat", Bytes(next_)), 0u);
            EXPECT_EQ(syncs(), 1);
        }
        EXPECT_EQ(syncs(), 1) << "only the last deferral of a folder syncs it";

        // The commit point's rename fails, but the earlier renames were made durable before it was tried.
        {
            StorageFaults renameFails;
            renameFails.renameErrno = EIO;
            SetStorageFaults(renameFails);
            AtomicFileReplacement point(path_);
            point.MarkAsCommitPoint();
            ASSERT_EQ(point.Open(), 0u);
            ASSERT_EQ(point.Write(next_.data(), next_.size()).error, 0u);
            EXPECT_EQ(point.Commit(), SystemError::kWriteFault);
            EXPECT_EQ(syncs(), 1);
            ExpectPreviousIntact();
            SetStorageFaults(StorageFaults{});
        }
        // Nothing renamed since: ending the deferral needs no sync.
        EXPECT_EQ(outer.Finish(), 0u);
        EXPECT_EQ(syncs(), 0);

        // With no deferral open every commit syncs its folder again.
        ASSERT_EQ(AtomicFileReplacement::Replace(dir_ / "d.dat", Bytes(next_)), 0u);
        EXPECT_EQ(syncs(), 1);
    }
    EXPECT_EQ(syncs(), 1);
    {
        FolderSyncDeferral deferral(dir_.Path());
        ASSERT_EQ(AtomicFileReplacement::Replace(dir_ / "e.dat", Bytes(next_)), 0u);
        EXPECT_EQ(syncs(), 1);
    }
    EXPECT_EQ(syncs(), 2) << "a deferral that ends with a rename pending syncs the folder";
}

// Two files and a commit point replaced in one transaction of the folder.
class FolderSaveTransactionTest : public AtomicFileReplacementTest {
  protected:
    void SetUp() override {
        AtomicFileReplacementTest::SetUp();
        ASSERT_EQ(AtomicFileReplacement::Replace(second_, Bytes(previous_)), 0u);
        ASSERT_EQ(AtomicFileReplacement::Replace(point_, Bytes(previous_)), 0u);
    }
    static void Commit(const std::filesystem::path& path, const std::string& text, bool commitPoint) {
        AtomicFileReplacement file(path);
        ASSERT_EQ(file.Open(), 0u);
        ASSERT_EQ(file.Write(text.data(), text.size()).error, 0u);
        if (commitPoint) {
            file.MarkAsCommitPoint();
        }
        ASSERT_EQ(file.Commit(), 0u);
    }
    // The three committed in one transaction whose renames fail: the record stays.
    void CommitAllWithFailingRenames() {
        FolderSaveTransaction transaction(dir_.Path());
        Commit(path_, next_, false);
        Commit(second_, next_, false);
        Commit(point_, next_, true);
        ScopedStorageFaults faults({.renameErrno = EIO});
        EXPECT_NE(transaction.Finish(), 0u);
    }
    std::vector<std::string> Finals() const { return {Contents(path_), Contents(second_), Contents(point_)}; }
    std::filesystem::path Intent() const { return dir_ / kSaveIntentFileName; }

    std::filesystem::path second_ = dir_ / "Second.dat";
    std::filesystem::path point_ = dir_ / "Describes.dat";
};

TEST_F(FolderSaveTransactionTest, CommitsRenameOnlyWhenTheLastTransactionEnds) {
    auto outer = std::make_unique<FolderSaveTransaction>(dir_.Path());
    {
        FolderSaveTransaction inner(dir_ / ".");  // the same folder spelled otherwise
        Commit(path_, next_, false);
        Commit(point_, next_, true);
    }
    Commit(second_, next_, false);
    EXPECT_EQ(Finals(), std::vector<std::string>(3, previous_));
    outer.reset();
    EXPECT_EQ(Finals(), std::vector<std::string>(3, next_));
    EXPECT_FALSE(std::filesystem::exists(Intent()));
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path_)));
    // With no transaction open a commit renames at once.
    Commit(path_, previous_, false);
    EXPECT_EQ(Contents(path_), previous_);
}

TEST_F(FolderSaveTransactionTest, AWholeRecordIsRolledForwardAndACutOneBack) {
    CommitAllWithFailingRenames();
    ASSERT_TRUE(std::filesystem::exists(Intent()));
    EXPECT_EQ(Finals(), std::vector<std::string>(3, previous_));
    const std::uintmax_t whole = std::filesystem::file_size(Intent());
    for (const std::uintmax_t cut : {whole - 1, std::uintmax_t{12}, std::uintmax_t{0}}) {
        SCOPED_TRACE("record cut to " + std::to_string(cut) + " bytes");
        std::filesystem::resize_file(Intent(), cut);
        EXPECT_EQ(RecoverInterruptedSave(dir_.Path()), 0u);
        EXPECT_EQ(Finals(), std::vector<std::string>(3, previous_));
        EXPECT_FALSE(std::filesystem::exists(Intent()));
        CommitAllWithFailingRenames();
    }
    // One rename already made before the crash: the rest follow.
    ASSERT_EQ(RenameFile(TemporaryPathFor(second_), second_), 0u);
    EXPECT_EQ(RecoverInterruptedSave(dir_.Path()), 0u);
    EXPECT_EQ(Finals(), std::vector<std::string>(3, next_));
    EXPECT_FALSE(std::filesystem::exists(Intent()));
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(point_)));
    EXPECT_EQ(RecoverInterruptedSave(dir_.Path()), 0u);  // nothing left to do
}

// A save cut before its record was whole leaves its temporary files; the next
// opening of the folder removes those beside a final file and nothing else.
TEST_F(FolderSaveTransactionTest, TheTemporaryFilesOfACutSaveAreRemovedBesideTheirFinalFiles) {
    CommitAllWithFailingRenames();
    std::filesystem::resize_file(Intent(), 0);
    ASSERT_EQ(RecoverInterruptedSave(dir_.Path()), 0u);
    ASSERT_TRUE(std::filesystem::exists(TemporaryPathFor(point_)));
    const auto write = [](const std::filesystem::path& path) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("left", f);
        std::fclose(f);
    };
    // A temporary file of the caller's naming, with and without its final file.
    write(dir_ / "Meta.mta");
    write(dir_ / "MetaTemp.mta");
    write(dir_ / "OtherTemp.mta");
    // What stays: a temporary file with no final file (a reader's stand-in),
    // and a link and a folder of temporary names.
    write(dir_ / "tempOrphan.dat");
    std::filesystem::create_symlink(dir_ / "Meta.mta", dir_ / "tempMeta.mta");
    std::filesystem::create_directory(dir_ / "tempMeta.mta.d");
    write(dir_ / "Meta.mta.d");

    const TemporaryName named[] = {{"MetaTemp.mta", "Meta.mta"}, {"OtherTemp.mta", "Other.mta"}};
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir_.Path(), named), 4u);
    for (const auto& gone : {TemporaryPathFor(path_), TemporaryPathFor(second_), TemporaryPathFor(point_),
                             dir_ / "MetaTemp.mta"}) {
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    }
    for (const auto& kept : {dir_ / "OtherTemp.mta", dir_ / "tempOrphan.dat", dir_ / "tempMeta.mta.d"}) {
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "tempMeta.mta"));
    EXPECT_EQ(Finals(), std::vector<std::string>(3, previous_));
    EXPECT_EQ(Contents(dir_ / "Meta.mta"), "left");
}

TEST_F(FolderSaveTransactionTest, AFullDiskForTheRecordStillPutsEveryFileInPlace) {
    FolderSaveTransaction transaction(dir_.Path());
    Commit(path_, next_, false);
    Commit(point_, next_, true);
    ScopedStorageFaults full({.writeErrno = ENOSPC, .writeLimitBytes = 0});
    EXPECT_EQ(transaction.Finish(), 0u);
    EXPECT_EQ(transaction.RecordError(), SystemError::kHandleDiskFull) << "the unprotected save is told";
    EXPECT_EQ(Contents(path_), next_);
    EXPECT_EQ(Contents(point_), next_);
    EXPECT_FALSE(std::filesystem::exists(Intent()));
}

// The renames stop at the first that fails: what follows it (the file that
// describes the others last of all) stays as it was until the record is rolled forward.
TEST_F(FolderSaveTransactionTest, ARenameThatFailsStopsTheRestUntilTheRecordRollsThemForward) {
    {
        FolderSaveTransaction transaction(dir_.Path());
        Commit(path_, next_, false);
        Commit(second_, next_, false);
        Commit(point_, next_, true);
        ScopedStorageFaults faults({.renameErrno = EIO, .onlyUnder = TemporaryPathFor(second_)});
        EXPECT_NE(transaction.Finish(), 0u);
        EXPECT_EQ(transaction.RecordError(), 0u);
    }
    EXPECT_EQ(Finals(), (std::vector<std::string>{next_, previous_, previous_}));
    ASSERT_TRUE(std::filesystem::exists(Intent()));
    EXPECT_EQ(RecoverInterruptedSave(dir_.Path()), 0u);
    EXPECT_EQ(Finals(), std::vector<std::string>(3, next_));
    EXPECT_FALSE(std::filesystem::exists(Intent()));
}

// A transaction given up, by itself or by one nested in it: nothing is put in
// place and nothing of it is left in the folder.
TEST_F(FolderSaveTransactionTest, AnAbandonedTransactionPutsNothingInPlace) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "abandoned by a nested transaction" : "abandoned by itself");
        {
            FolderSaveTransaction transaction(dir_.Path());
            Commit(path_, next_, false);
            {
                FolderSaveTransaction inner(dir_.Path());
                Commit(second_, next_, false);
                if (nested) {
                    inner.Abandon();
                }
            }
            Commit(point_, next_, true);
            if (!nested) {
                transaction.Abandon();
            }
            EXPECT_EQ(transaction.Finish(), 0u);
        }
        EXPECT_EQ(Finals(), std::vector<std::string>(3, previous_));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                                std::filesystem::directory_iterator()),
                  3)
            << "a temporary file or the record was left";
    }
}

TEST(FreeSpaceTest, ReportsSixtyFourBitCountOrError) {
    test::ScopedTempDir dir;
    const auto space = FreeSpaceAt(dir.Path());
    EXPECT_EQ(space.error, 0u);
    EXPECT_GT(space.bytes, 0u);
    EXPECT_EQ(FreeSpaceAt(dir.Path() / "missing").error, SystemError::kFileNotFound);
}

}  // namespace
}  // namespace tamborelle::platform
