// The process-wide gate between GL contexts on the software rasterizer.
#include "platform/gl/GLDriverGate.h"

#include <atomic>
#include <mutex>

namespace tamborelle::platform {
namespace {

// Starts open, and the code here only ever closes it, so one software-rendered device closes it
// for the whole process.
std::atomic<bool> g_gateClosed{false};

std::recursive_mutex& GateMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

void GLDriverGate::ConfigureFor(std::string_view renderer) noexcept {
    if (renderer.find("llvmpipe") != std::string_view::npos) {
        g_gateClosed.store(true);
    }
}

bool GLDriverGate::Closed() noexcept {
    return g_gateClosed.load();
}

// Callers must go by the returned value, not by Closed(): the gate may close after an Enter that
// locked nothing.
bool GLDriverGate::Enter() {
    if (!g_gateClosed.load()) {
        return false;
    }
    GateMutex().lock();
    return true;
}

void GLDriverGate::Leave() noexcept {
    GateMutex().unlock();
}

}  // namespace tamborelle::platform
