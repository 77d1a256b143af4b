// The process-wide record of simulated storage failures.
#include "platform/storage/StorageFaults.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tamborelle::platform {
namespace {

// Whether any fault is set. Kept apart from the state so that the check every
// read and write makes is one load: the state holds a condition variable, which
// makes its first use go through a guarded initialisation.
constinit std::atomic<bool> gActive{false};

// Shared by the functions below and guarded by mutex, which is also the mutex the waits on changed
// use. Callers test gActive first and lock only when it is true, then read the faults again under
// the lock, because a clear can land between the two steps.
struct FaultState {
    std::mutex mutex;
    std::condition_variable changed;  // a write stalled, or the stalled writes were let go
    int stalled = 0;                  // writes stalled now
    StorageFaults faults;
    StorageCallCounts counts;
};

// Upper bound of one stall in WriteFault. When it runs out the write goes on to the remaining
// checks, as if it had been released.
constexpr auto kLongestHold = std::chrono::minutes(1);

// Built on first use, and the language makes that initialisation thread-safe, so no caller depends
// on the order in which static objects are set up.
FaultState& State() {
    static FaultState state;
    return state;
}

// Relaxed is enough because the flag only decides whether to take the mutex, and the mutex orders
// the data. A thread that still reads true after a clear finds default faults, which let the call
// through.
bool Active() {
    return gActive.load(std::memory_order_relaxed);
}

// Applies a byte limit: shortens count to what is left, or fails once nothing is.
int LimitTransfer(int err, std::uint64_t limit, std::uint64_t done, std::size_t& count) {
    // No errno means no limit, whatever limit holds. Without this test the default limit of 0
    // would stop the first transfer.
    if (err == 0) {
        return 0;
    }
    if (done >= limit) {
        return err;
    }
    // With limit 10, done 8 and count 5, left is 2: count becomes 2 and the call succeeds short.
    // Once those 2 bytes are counted, done is 10 and the next call fails.
    const std::uint64_t left = limit - done;
    if (count > left) {
        count = static_cast<std::size_t>(left);
    }
    return 0;
}

// Whether the path lies inside the faults' folder, when they name one.
bool InScope(const StorageFaults& faults, const std::filesystem::path& path) {
    if (faults.onlyUnder.empty()) {
        return true;
    }
    const std::filesystem::path inside =
        path.lexically_normal().lexically_relative(faults.onlyUnder.lexically_normal());
    // Compared by path components, not by text. Under /a/b, /a/b/c gives "c" and is inside, while
    // /a/bc gives "../bc" and is outside. The result is empty when no relative path exists, as
    // between an absolute and a relative path, and that counts as outside.
    return !inside.empty() && *inside.begin() != "..";
}

// The member pointer picks which errno to read, so sync and close share one locked lookup. Nothing
// is used up: the fault repeats until the faults are replaced or cleared.
int FixedFault(int StorageFaults::*field) {
    if (!Active()) {
        return 0;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.faults.*field;
}

}  // namespace

void SetStorageFaults(const StorageFaults& faults) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.faults = faults;
    state.counts = {};
    gActive.store(true);
}

void ClearStorageFaults() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.faults = {};
    gActive.store(false);
    // Stalled writes test holdWrites, which the reset has just made false, so they wake and go on.
    // The counts are kept and can still be read until the next SetStorageFaults.
    state.changed.notify_all();
}

StorageCallCounts StorageCalls() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.counts;
}

bool WaitForHeldWrite(std::chrono::milliseconds timeout) {
    auto& state = State();
    std::unique_lock lock(state.mutex);
    // The predicate is tested before waiting, so a write that stalled before this call is seen at
    // once and no wake-up can be missed.
    return state.changed.wait_for(lock, timeout, [&] { return state.stalled > 0; });
}

void ReleaseHeldWrites() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Only the hold is lifted. The other faults stay active, and a released write still meets them
    // in WriteFault.
    state.faults.holdWrites = false;
    state.changed.notify_all();
}

namespace detail {

int OpenFault(const std::filesystem::path& path) {
    if (!Active()) {
        return 0;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    ++state.counts.openAttempts;
    // Attempts outside the folder are counted above but do not use up a failure. With openFailures
    // 2, the first two opens in scope fail and the third goes through.
    if (state.faults.openFailures > 0 && state.faults.openErrno != 0 && InScope(state.faults, path)) {
        --state.faults.openFailures;
        return state.faults.openErrno;
    }
    return 0;
}

int WriteFault(std::size_t& count) {
    if (!Active()) {
        return 0;
    }
    auto& state = State();
    std::unique_lock lock(state.mutex);
    if (state.faults.holdWrites) {
        ++state.counts.heldWrites;
        ++state.stalled;
        // Tests waiting in WaitForHeldWrite and writes waiting here share one condition variable,
        // so notify_all is needed: waking a single waiter could pick the wrong kind.
        state.changed.notify_all();
        // The wait gives up the mutex while it sleeps, which is what lets ReleaseHeldWrites take
        // it and change the flag.
        state.changed.wait_for(lock, kLongestHold, [&] { return !state.faults.holdWrites; });
        --state.stalled;
    }
    if (state.faults.failOnlyWriteCall) {
        if (state.counts.writeCalls == *state.faults.failOnlyWriteCall) {
            // The failed call is counted too. With failOnlyWriteCall 1, call 0 passes, call 1
            // fails and moves the counter to 2, so the next one passes; without the increment
            // every later write would fail.
            ++state.counts.writeCalls;
            return state.faults.writeErrno;
        }
        ++state.counts.writeCalls;
        return 0;
    }
    if (state.faults.writeCallLimit) {
        // A refused call is not counted, so the counter stays at the limit and later writes keep
        // failing. With a limit of 2, calls 0 and 1 pass and the third is refused.
        if (state.counts.writeCalls >= *state.faults.writeCallLimit) {
            return state.faults.writeErrno;
        }
        ++state.counts.writeCalls;
        return 0;
    }
    // bytesWritten moves only through CountWritten, so the limit depends on the bytes being
    // reported after each write.
    const int fault = LimitTransfer(state.faults.writeErrno, state.faults.writeLimitBytes,
                                    state.counts.bytesWritten, count);
    state.counts.writeCalls += fault == 0 ? 1 : 0;
    return fault;
}

int ReadFault(std::size_t& count) {
    if (!Active()) {
        return 0;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return LimitTransfer(state.faults.readErrno, state.faults.readLimitBytes, state.counts.bytesRead, count);
}

void CountWritten(std::size_t bytes) {
    if (Active()) {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        state.counts.bytesWritten += bytes;
    }
}

void CountRead(std::size_t asked, std::size_t bytes) {
    if (Active()) {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        state.counts.bytesRead += bytes;
        ++state.counts.readCalls;
        state.counts.largestRead = std::max(state.counts.largestRead, asked);
    }
}

int SyncFault() {
    return FixedFault(&StorageFaults::syncErrno);
}
int CloseFault() {
    return FixedFault(&StorageFaults::closeErrno);
}
int RenameFault(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!Active()) {
        return 0;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // One end inside the folder is enough, so a move into it or out of it fails as well.
    return InScope(state.faults, from) || InScope(state.faults, to) ? state.faults.renameErrno : 0;
}

void CountFolderSync() {
    if (Active()) {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        ++state.counts.folderSyncs;
    }
}

std::optional<std::uint64_t> FreeSpaceFault() {
    if (!Active()) {
        return std::nullopt;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.faults.freeBytes;
}

}  // namespace detail
}  // namespace tamborelle::platform
