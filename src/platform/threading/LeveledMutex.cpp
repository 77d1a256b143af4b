// The per-thread list of held locks behind the lock-level checks.
#include "platform/threading/LeveledMutex.h"

#if defined(TAMBORELLE_LOCK_CHECKS)

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/threading/CheckAbort.h"

namespace tamborelle::platform {
namespace {

// Checks lock order with a thread-local list of holds. A leveled mutex calls BeforeAcquire, takes
// the real lock, then calls Acquired; unlocking calls Released first. A LockStep freezes the level
// to compare against while several locks are taken as one. Violations end in AbortWithFrames.
struct Hold {
    const void* mutex;
    LockLevel level;
};

struct ThreadLocks {
    std::vector<Hold> held;  // in the order taken
    int stepDepth = 0;
    std::optional<Hold> stepBase;  // the highest lock held when the outermost step opened
};

// Being per thread, it needs no lock of its own, and one thread's holds do not affect another's
// checks.
thread_local ThreadLocks t_locks;

std::string Describe(LockLevel level) {
    return "the " + std::string(LockLevelName(level)) + " (level " +
           std::to_string(static_cast<unsigned>(level)) + ")";
}

[[noreturn]] void Fail(const std::string& message) {
    lockcheck::AbortWithFrames("lock order violation", message);
}

// The highest held lock (the latest taken among equals); for a try, locks declared
// as taken together with `level` are left out.
std::optional<Hold> Highest(LockLevel level, Acquire how) {
    std::optional<Hold> highest;
    for (const Hold& hold : t_locks.held) {
        // Under a held image lock (900), a try for the GPU mutex (400) passes because the pair is
        // declared, while a blocking lock aborts.
        if (how == Acquire::Try && TakenTogether(level, hold.level)) {
            continue;
        }
        if (!highest || hold.level >= highest->level) {
            highest = hold;
        }
    }
    return highest;
}

void OpenStep(std::optional<Hold> base) {
    // Nested steps raise the depth but keep the outermost base.
    if (t_locks.stepDepth++ == 0) {
        t_locks.stepBase = base;
    }
}

}  // namespace

namespace lockcheck {

void BeforeAcquire(const void* mutex, LockLevel level, bool recursive, Acquire how) {
    // This comes before the level check, so a recursive mutex may be re-entered even under a
    // higher lock.
    for (const Hold& hold : t_locks.held) {
        if (hold.mutex == mutex) {
            if (recursive) {
                return;
            }
            Fail("taking " + Describe(level) + " again while holding it; it is not recursive");
        }
    }
    // With a journal (500) held, a step for two layers compares both with 500; without it the
    // second layer would meet the first at 800 and abort. An empty base admits every level.
    const std::optional<Hold> highest = t_locks.stepDepth > 0 ? t_locks.stepBase : Highest(level, how);
    if (!highest || level > highest->level) {
        return;
    }
    if (level == highest->level) {
        Fail("taking " + Describe(level) + " while holding another " + std::string(LockLevelName(level)) +
             "; two locks of one level are taken together in one step (TwoLock) or not at all");
    }
    Fail("taking " + Describe(level) + " while holding " + Describe(highest->level) + "; the " +
         std::string(LockLevelName(level)) + " must be taken before the " +
         std::string(LockLevelName(highest->level)));
}

void Acquired(const void* mutex, LockLevel level) {
    // A re-entry adds another entry, matching the one that its unlock removes.
    t_locks.held.push_back(Hold{mutex, level});
}

void Released(const void* mutex, LockLevel level) {
    // Searching from the newest entry lets locks be released in any order and drops the latest of
    // several re-entries.
    for (auto it = t_locks.held.rbegin(); it != t_locks.held.rend(); ++it) {
        if (it->mutex == mutex) {
            // The base of a reverse iterator lies one past its element, so the next iterator's
            // base points at the element itself.
            t_locks.held.erase(std::next(it).base());
            return;
        }
    }
    Fail("releasing " + Describe(level) + " that this thread does not hold");
}

std::size_t HeldCount() noexcept {
    return t_locks.held.size();
}

void AbortWithFrames(const char* heading, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", heading, message.c_str());
    // The frames go straight to the descriptor, bypassing stdio, so the message is flushed first
    // to stay ahead of them.
    std::fflush(stderr);
    // Where it happened: a violation seen once in the running program is
    // found again from these frames (addr2line of each offset).
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::abort();
}

}  // namespace lockcheck

LockStep::LockStep(LockLevel level, Acquire how) {
    OpenStep(Highest(level, how));
}

LockStep::LockStep(LockLevel a, LockLevel b) {
    if (!TakenTogether(a, b)) {
        Fail("taking " + Describe(a) + " and " + Describe(b) +
             " together, but they are not declared as taken together");
    }
    // A blocking search skips no holds, so passing a or b gives the same base.
    OpenStep(Highest(a, Acquire::Blocking));
}

LockStep::~LockStep() {
    if (--t_locks.stepDepth == 0) {
        t_locks.stepBase.reset();
    }
}

}  // namespace tamborelle::platform

#endif
