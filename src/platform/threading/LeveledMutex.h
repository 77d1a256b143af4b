// Mutexes that carry a level of the lock hierarchy (LockLevel.h). With
// TAMBORELLE_LOCK_CHECKS defined (debug and test builds) each thread keeps the
// levels it holds and aborts, naming both locks, when it takes a lock whose level
// is not above the highest one it holds. Allowed besides:
//   - re-entering a recursive mutex the thread already holds,
//   - taking a pair declared as taken together (TakenTogether) in one step, in
//     either order: through TwoLock, std::lock or std::scoped_lock.
// Without the definition the leveled types are the plain standard mutexes and
// LockStep is empty, so release builds pay nothing.
#pragma once

#include <cstddef>
#include <mutex>
#include <type_traits>

#include "platform/threading/LockLevel.h"

namespace tamborelle::platform {

#if defined(TAMBORELLE_LOCK_CHECKS)
inline constexpr bool kLockChecks = true;
#else
inline constexpr bool kLockChecks = false;
#endif

enum class Acquire { Blocking, Try };

#if defined(TAMBORELLE_LOCK_CHECKS)

namespace lockcheck {

// Aborts when taking `mutex` (at `level`) now breaks the order. A try may take a
// lock that is declared as taken together with one the thread holds, in either
// order: that is the second half of std::lock's two-lock step.
void BeforeAcquire(const void* mutex, LockLevel level, bool recursive, Acquire how);
void Acquired(const void* mutex, LockLevel level);
// Aborts when the thread does not hold `mutex`.
void Released(const void* mutex, LockLevel level);
// How many holds (re-entries counted) the calling thread has.
std::size_t HeldCount() noexcept;

}  // namespace lockcheck

// One acquisition made of several locks: every lock taken while the step is open
// is checked against the locks held when it opened, not against each other.
// Opened by TwoLock for a declared pair and by lockables that take a second,
// inner mutex as part of their own lock. Steps nest; the outermost one counts.
class LockStep {
  public:
    // A lockable at `level` taking its inner locks. For a try, held locks declared
    // as taken together with `level` do not count (see BeforeAcquire).
    LockStep(LockLevel level, Acquire how);
    // Two locks taken together: aborts unless the pair is declared.
    LockStep(LockLevel a, LockLevel b);
    ~LockStep();
    LockStep(const LockStep&) = delete;
    LockStep& operator=(const LockStep&) = delete;
};

// A lockable `M` (std::mutex, std::recursive_mutex, ...) checked at `DefaultLevel`,
// or at the level SetLockLevel gives one instance (a mask's image sits above the
// layer images, though both are images).
template <LockLevel DefaultLevel, typename M>
class Leveled {
  public:
    static constexpr LockLevel kLockLevel = DefaultLevel;
    static constexpr bool kRecursive =
        std::is_same_v<M, std::recursive_mutex> || std::is_same_v<M, std::recursive_timed_mutex>;

    Leveled() = default;
    Leveled(const Leveled&) = delete;
    Leveled& operator=(const Leveled&) = delete;

    void lock() {
        lockcheck::BeforeAcquire(this, level_, kRecursive, Acquire::Blocking);
        mutex_.lock();
        lockcheck::Acquired(this, level_);
    }
    bool try_lock() {
        lockcheck::BeforeAcquire(this, level_, kRecursive, Acquire::Try);
        if (!mutex_.try_lock()) {
            return false;
        }
        lockcheck::Acquired(this, level_);
        return true;
    }
    void unlock() {
        lockcheck::Released(this, level_);
        mutex_.unlock();
    }

    LockLevel Level() const noexcept { return level_; }
    // Before the mutex is first used.
    friend void SetLockLevel(Leveled& mutex, LockLevel level) noexcept { mutex.level_ = level; }

  private:
    M mutex_;
    LockLevel level_ = DefaultLevel;
};

#else

class LockStep {
  public:
    LockStep(LockLevel, Acquire) noexcept {}
    LockStep(LockLevel, LockLevel) noexcept {}
    LockStep(const LockStep&) = delete;
    LockStep& operator=(const LockStep&) = delete;
};

template <LockLevel Level, typename M>
using Leveled = M;

#endif

// Gives one mutex instance its own level (no-op for unleveled mutexes and
// without the checks).
template <typename M>
void SetLockLevel(M&, LockLevel) noexcept {}

template <LockLevel Level>
using LeveledMutex = Leveled<Level, std::mutex>;
template <LockLevel Level>
using LeveledRecursiveMutex = Leveled<Level, std::recursive_mutex>;
// A mutex that holds no other lock inside: with the checks, taking any lock
// while it is held aborts, since nothing lies above its level.
using LeafMutex = LeveledMutex<LockLevel::Leaf>;
using LeafRecursiveMutex = LeveledRecursiveMutex<LockLevel::Leaf>;

static_assert(kLockChecks || std::is_same_v<LeveledMutex<LockLevel::Image>, std::mutex>);
static_assert(kLockChecks || std::is_same_v<LeveledRecursiveMutex<LockLevel::Image>, std::recursive_mutex>);

// The level of a lockable type, when it has one (Leveled, or a class that declares
// `static constexpr LockLevel kLockLevel`).
template <typename M>
concept HasLockLevel = requires {
    { M::kLockLevel } -> std::convertible_to<LockLevel>;
};

}  // namespace tamborelle::platform
