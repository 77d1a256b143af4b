/*
 * Adds up how long each stage takes and writes a summary line to the debug output about once a
 * second. Add does both jobs: it updates the shared totals under a mutex and, when the interval
 * has passed, formats and resets them. There is no timer, so nothing is written while no durations
 * arrive.
 */
#include "platform/diagnostics/StageTrace.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::platform {
namespace {

// Indexed by Stage, so the order must follow the enum; too few names would leave null entries.
constexpr std::array<const char*, static_cast<std::size_t>(StageTrace::Stage::Count)> kNames{
    "deferred-drain", "frame-draw", "frame-present", "blank-wait", "present-to-take", "take-to-shown"};

struct Totals {
    std::uint64_t count = 0;
    std::int64_t sumMicroseconds = 0;
    std::int64_t longestMicroseconds = 0;
};

struct Trace {
    std::mutex mutex;
    std::array<Totals, kNames.size()> totals{};
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

Trace& TheTrace() {
    static Trace trace;
    return trace;
}

}  // namespace

bool StageTrace::Enabled() noexcept {
    // The environment is read once, on first use; later changes have no effect.
    static const bool enabled = DebugOutput::IsEnabledValue(std::getenv("TAMBORELLE_STAGE_TRACE"));
    return enabled;
}

void StageTrace::Add(Stage stage, std::chrono::steady_clock::duration duration) noexcept {
    // Count is not a stage, and rejecting it and anything above keeps the array index in range.
    if (!Enabled() || stage >= Stage::Count) {
        return;
    }
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    Trace& trace = TheTrace();
    std::string line;
    {
        std::lock_guard lock(trace.mutex);
        Totals& totals = trace.totals[static_cast<std::size_t>(stage)];
        ++totals.count;
        totals.sumMicroseconds += microseconds;
        totals.longestMicroseconds = std::max<std::int64_t>(totals.longestMicroseconds, microseconds);
        const auto now = std::chrono::steady_clock::now();
        if (now - trace.since < std::chrono::seconds(1)) {
            return;
        }
        trace.since = now;
        try {
            line = "stages:";
            for (std::size_t i = 0; i < kNames.size(); ++i) {
                const Totals& t = trace.totals[i];
                if (t.count == 0) {
                    continue;
                }
                // Four samples totalling 12340 us, the longest 5900, print as "4x 3.000/5ms": the
                // average is cut to tenths of a millisecond, the longest to whole ones.
                line += " " + std::string(kNames[i]) + " " + std::to_string(t.count) + "x " +
                        std::to_string(t.sumMicroseconds / static_cast<std::int64_t>(t.count) / 100 / 10.0)
                            .substr(0, 5) +
                        "/" + std::to_string(t.longestMicroseconds / 1000) + "ms";
            }
            line += "\n";
        } catch (...) {
            line.clear();
        }
        trace.totals = {};
    }
    if (!line.empty()) {
        // Written after the lock is released, so a capture's observer that calls Add does not
        // deadlock.
        DebugOutput::Write(line);
    }
}

}  // namespace tamborelle::platform
