// Simulated storage failures for tests: a full disk, a failing device, a file
// that stays locked, a volume with little space left, a device that stalls.
// The file calls and the free-space call consult them; nothing outside tests
// sets them, and while none are set the check is one relaxed atomic load.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamborelle::platform {

struct StorageFaults {
    // The next openFailures file opens fail with openErrno.
    int openErrno = 0;
    int openFailures = 0;
    // Once writeLimitBytes bytes have been written (over all files), writes
    // store what still fits and then fail with writeErrno.
    int writeErrno = 0;
    std::uint64_t writeLimitBytes = 0;
    // When set, in place of the byte limit: the writes after this many write
    // calls (over all files) fail with writeErrno, whatever their size.
    std::optional<int> writeCallLimit = std::nullopt;
    // When set, in place of both: only the write call of this number (from
    // 0, over all files) fails with writeErrno; those before and after go through.
    std::optional<int> failOnlyWriteCall = std::nullopt;
    // Reads fail with readErrno once readLimitBytes bytes have been read.
    int readErrno = 0;
    std::uint64_t readLimitBytes = 0;
    // Syncing a file (fsync or write-behind), closing a written file and
    // renaming fail with these.
    int syncErrno = 0;
    int closeErrno = 0;
    int renameErrno = 0;
    // The free-space call answers this many bytes available, on any volume.
    std::optional<std::uint64_t> freeBytes = std::nullopt;
    // Every write stalls, storing nothing yet, until ReleaseHeldWrites (or
    // ClearStorageFaults); a write held longer than a minute goes on by itself,
    // so a test that forgets to release cannot hang.
    bool holdWrites = false;
    // When set, the open and rename faults hit only paths inside this folder
    // (one journal of several failing); the other faults hit every file.
    std::filesystem::path onlyUnder = {};
};

// What the file calls did while faults were set.
struct StorageCallCounts {
    int openAttempts = 0;
    std::uint64_t bytesWritten = 0;
    int writeCalls = 0;  // write calls let through (and the one failOnlyWriteCall failed)
    std::uint64_t bytesRead = 0;
    int readCalls = 0;
    std::size_t largestRead = 0;  // the largest count asked of one read
    int folderSyncs = 0;
    int heldWrites = 0;  // writes that stalled on holdWrites
};

void SetStorageFaults(const StorageFaults& faults);  // also resets the counts
void ClearStorageFaults();
StorageCallCounts StorageCalls();
// True once a write is stalled on holdWrites, false when none is within the timeout.
bool WaitForHeldWrite(std::chrono::milliseconds timeout);
// Lets the stalled writes, and every later one, go on.
void ReleaseHeldWrites();

// Sets faults for one scope.
class ScopedStorageFaults {
  public:
    explicit ScopedStorageFaults(const StorageFaults& faults) { SetStorageFaults(faults); }
    ~ScopedStorageFaults() { ClearStorageFaults(); }
    ScopedStorageFaults(const ScopedStorageFaults&) = delete;
    ScopedStorageFaults& operator=(const ScopedStorageFaults&) = delete;
};

namespace detail {
// Each returns 0 to go ahead or the errno to fail with. Read and write may
// shorten the count to what the simulated device still takes.
int OpenFault(const std::filesystem::path& path);
int WriteFault(std::size_t& count);
int ReadFault(std::size_t& count);
void CountWritten(std::size_t bytes);
void CountRead(std::size_t asked, std::size_t bytes);
int SyncFault();
int CloseFault();
int RenameFault(const std::filesystem::path& from, const std::filesystem::path& to);
void CountFolderSync();
// The faked free space, empty to measure the volume.
std::optional<std::uint64_t> FreeSpaceFault();
}  // namespace detail

}  // namespace tamborelle::platform
