// A suspended coroutine handed to a queue (the interface dispatcher's or a
// thread pool's) as the call that resumes it. The call resumes it once; when
// the queue drops the call unrun instead (a dispatcher or a pool that goes
// first, at the program's end or a test's), the last copy destroys the frame,
// so neither it nor what it holds is left behind. A task's frame destroyed so
// completes its task as cancelled (Task.h), which tells its own awaiters.
#pragma once

#include <coroutine>
#include <memory>
#include <utility>

namespace tamborelle::platform {

class QueuedResumption {
  public:
    explicit QueuedResumption(std::coroutine_handle<> handle) : owner_(std::make_shared<Owner>(handle)) {}

    // Resumes the coroutine (once: a second call of a copy does nothing).
    void operator()() const { owner_->Resume(); }
    // The coroutine goes on without the queue after all (the wait ended
    // before it began): no copy resumes or destroys it any more.
    void Release() const { owner_->handle = nullptr; }

  private:
    struct Owner {
        explicit Owner(std::coroutine_handle<> h) : handle(h) {}
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        ~Owner() {
            if (handle) {
                handle.destroy();
            }
        }
        void Resume() {
            if (const std::coroutine_handle<> h = std::exchange(handle, nullptr)) {
                h.resume();
            }
        }
        std::coroutine_handle<> handle;
    };
    std::shared_ptr<Owner> owner_;
};

}  // namespace tamborelle::platform
