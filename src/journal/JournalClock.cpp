/*
 * Reads the monotonic and the wall clock in whole seconds, for use as the journal clock's
 * defaults.
 */
#include "journal/JournalClock.h"

#include <time.h>

#include "core/files/PlatformError.h"

namespace tamborelle {

std::int64_t MonotonicWholeSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        throw PlatformError(kResultFail);
    }
    // The nanoseconds are dropped: 12.9 seconds gives 12.
    return static_cast<std::int64_t>(now.tv_sec);
}

std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

JournalClock JournalClock::System() {
    // The members' default values already are the real clocks.
    return JournalClock{};
}

}  // namespace tamborelle
