// The debugger-output sink: stderr (when enabled) plus the registered captures.
#include "platform/diagnostics/DebugOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/diagnostics/DebugOutputCapture.h"

namespace tamborelle::platform {
namespace {

// 0 = not decided yet, 1 = off, 2 = on.
std::atomic<int> g_stderrState{0};

// Registered captures. A capture unregisters itself in its destructor under
// this lock, so Write never reaches a destroyed capture. Recursive because an
// observer may write debug output itself.
struct CaptureRegistry {
    std::recursive_mutex mutex;
    std::vector<DebugOutputCapture*> captures;
};

CaptureRegistry& Registry() {
    static CaptureRegistry registry;
    return registry;
}

}  // namespace

bool DebugOutput::IsEnabledValue(const char* value) noexcept {
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

bool DebugOutput::IsStderrEnabled() noexcept {
    int state = g_stderrState.load(std::memory_order_acquire);
    if (state == 0) {
        const int decided = IsEnabledValue(std::getenv("TAMBORELLE_DEBUG_OUTPUT")) ? 2 : 1;
        g_stderrState.compare_exchange_strong(state, decided, std::memory_order_acq_rel);
        state = g_stderrState.load(std::memory_order_acquire);
    }
    return state == 2;
}

void DebugOutput::SetStderrEnabled(bool enabled) noexcept {
    g_stderrState.store(enabled ? 2 : 1, std::memory_order_release);
}

void DebugOutput::Write(std::string_view text) noexcept {
    if (IsStderrEnabled() && !text.empty()) {
        // One fwrite per message: stdio locks the stream, so lines from
        // different threads do not interleave.
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    try {
        CaptureRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        // By index: an observer may itself write (recursive lock).
        for (std::size_t i = 0; i < registry.captures.size(); ++i) {
            registry.captures[i]->Receive(text);
        }
    } catch (...) {
        // Diagnostics must never disturb the caller: the captures miss this
        // text, and standard error says so.
        std::fputs("tamborelle: a debug-output capture missed a line\n", stderr);
    }
}

void DebugOutput::Printf(const char* format, ...) noexcept {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(copy);
        Write(std::string_view(small, static_cast<std::size_t>(length)));
        return;
    }
    try {
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, copy);
        large.resize(static_cast<std::size_t>(length));
        va_end(copy);
        Write(large);
    } catch (...) {
        va_end(copy);
    }
}

void DebugOutput::Register(DebugOutputCapture* capture) {
    CaptureRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.captures.push_back(capture);
}

void DebugOutput::Unregister(DebugOutputCapture* capture) noexcept {
    CaptureRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.captures, capture);
}

}  // namespace tamborelle::platform
