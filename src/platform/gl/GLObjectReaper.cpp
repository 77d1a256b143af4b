// Deferred deletion of GL objects released on threads without the context.
#include "platform/gl/GLObjectReaper.h"

#include <epoxy/gl.h>

#include <atomic>
#include <new>
#include <utility>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::platform {

// Collects GL names from any thread under a mutex and deletes them later, where the context is
// current. Queue appends to pending_, Drain swaps that list into draining_ and makes the GL calls
// with the mutex released, and Close turns later Queue calls into no-ops.
void GLObjectReaper::Queue(GLObjectKind kind, unsigned int name, std::uint64_t resourceId) noexcept {
    // Destructors may pass names that were never filled in, such as the stagingBuffer_ of a
    // texture without one.
    if (name == 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (closed_) {
        return;
    }
    try {
        pending_.push_back({kind, name, resourceId});
    } catch (const std::bad_alloc&) {
        // The object stays until the context is destroyed.
        DebugOutput::Write("A GL object deletion was dropped: out of memory\n");
    }
}

std::uint64_t GLObjectReaper::NextSerial() noexcept {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough because only the uniqueness of the number matters.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void GLObjectReaper::SetTextureListener(std::function<void(std::uint64_t)> listener) {
    std::lock_guard lock(mutex_);
    textureListener_ = std::move(listener);
}

void GLObjectReaper::Drain() {
    std::function<void(std::uint64_t)> listener;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return;
        }
        // Calls to Drain must not overlap, since draining_ is read below without the lock.
        // Swapping lets both vectors keep their capacity.
        draining_.swap(pending_);
        // The listener runs from a copy outside the mutex, so it can release resources that call
        // Queue without a deadlock.
        listener = textureListener_;
    }
    for (const Entry& entry : draining_) {
        switch (entry.kind) {
            case GLObjectKind::Texture:
                if (listener) {
                    listener(entry.resourceId);
                }
                glDeleteTextures(1, &entry.name);
                break;
            case GLObjectKind::Buffer:
                glDeleteBuffers(1, &entry.name);
                break;
            case GLObjectKind::Sampler:
                glDeleteSamplers(1, &entry.name);
                break;
            case GLObjectKind::Program:
                glDeleteProgram(entry.name);
                break;
        }
    }
    draining_.clear();
}

void GLObjectReaper::Close() noexcept {
    std::lock_guard lock(mutex_);
    closed_ = true;
    pending_.clear();
}

}  // namespace tamborelle::platform
