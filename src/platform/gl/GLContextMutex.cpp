// Context currency that follows a recursive lock.
#include "platform/gl/GLContextMutex.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/diagnostics/FailureReport.h"
#include "platform/gl/GLContextProvider.h"
#include "platform/gl/GLCurrencyCheck.h"
#include "platform/threading/ThreadIdentity.h"

namespace tamborelle::platform {

GLContextMutex::GLContextMutex(GLContextProvider& provider) : provider_(provider) {}

GLContextMutex::~GLContextMutex() = default;

void GLContextMutex::SetCurrencyHook(std::function<void()> hook) {
    hook_ = std::move(hook);
}

void GLContextMutex::lock() {
    mutex_.lock();
    if (depth_ == 0) {
        try {
            Acquired();
        } catch (...) {
            mutex_.unlock();
            throw;
        }
    }
    ++depth_;
}

bool GLContextMutex::try_lock() {
    if (!mutex_.try_lock()) {
        return false;
    }
    if (depth_ == 0) {
        try {
            Acquired();
        } catch (...) {
            mutex_.unlock();
            throw;
        }
    }
    ++depth_;
    return true;
}

void GLContextMutex::unlock() {
    if (depth_ == 1) {
        Releasing();
    }
    --depth_;
    mutex_.unlock();
}

bool GLContextMutex::IsHeldByCurrentThread() const noexcept {
    return owner_.load(std::memory_order_relaxed) == platform::CurrentThreadId();
}

std::uint32_t GLContextMutex::Depth() const noexcept {
    return IsHeldByCurrentThread() ? depth_ : 0;
}

void GLContextMutex::RequireCurrentHere([[maybe_unused]] const char* where) const {
#if defined(TAMBORELLE_LOCK_CHECKS)
    // Current here without the lock is still a broken rule: another thread
    // may take the lock and the context at any moment.
    glcheck::RequireCurrent(provider_.Handle(), IsHeldByCurrentThread() ? provider_.CurrentHere() : nullptr,
                            where);
#endif
}

void GLContextMutex::Acquired() {
    provider_.MakeCurrent();
    owner_.store(platform::CurrentThreadId(), std::memory_order_relaxed);
    if (hook_) {
        try {
            hook_();
        } catch (...) {
            owner_.store(std::thread::id(), std::memory_order_relaxed);
            provider_.ReleaseCurrent();
            throw;
        }
    }
}

void GLContextMutex::Releasing() noexcept {
    if (hook_) {
        try {
            hook_();
        } catch (...) {
            // Deleting objects must not keep the context from being released.
            ReportUnhandledException("Deleting GL objects before a context release",
                                     std::current_exception());
        }
    }
    // Makes this thread's commands reach the GPU before another thread, which
    // sees the same context next, relies on their results.
    glFlush();
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    provider_.ReleaseCurrent();
}

}  // namespace tamborelle::platform
