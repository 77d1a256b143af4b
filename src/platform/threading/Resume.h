// Awaitables that move a coroutine to another thread: onto the thread pool,
// or onto the interface thread. A pool or dispatcher that drops the
// resumption unrun destroys the frame (QueuedResumption.h).
#pragma once

#include <coroutine>

#include "platform/threading/Dispatcher.h"
#include "platform/threading/QueuedResumption.h"
#include "platform/threading/ThreadPool.h"

namespace tamborelle::platform {

// co_await ResumeOnPool(): continue on a pool thread (the system pool unless
// another is given).
class ResumeOnPool {
  public:
    explicit ResumeOnPool(ThreadPool& pool = ThreadPool::System()) : pool_(&pool) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { pool_->Post(QueuedResumption(handle)); }
    void await_resume() const noexcept {}

  private:
    ThreadPool* pool_;
};

// co_await ResumeOnInterfaceThread(): continue on the interface thread; stays
// on it without a post when already there. Without an interface dispatcher the
// coroutine simply continues where it is.
class ResumeOnInterfaceThread {
  public:
    explicit ResumeOnInterfaceThread(DispatchPriority priority = DispatchPriority::Normal)
        : priority_(priority), dispatcher_(Dispatcher::Interface()) {}
    bool await_ready() const { return !dispatcher_ || dispatcher_->HasThreadAccess(); }
    void await_suspend(std::coroutine_handle<> handle) {
        // The frame waiting in the dispatcher's queue holds no reference to
        // it, or neither could ever go.
        const std::shared_ptr<Dispatcher> dispatcher = std::move(dispatcher_);
        dispatcher->Post(priority_, QueuedResumption(handle));
    }
    void await_resume() const noexcept {}

  private:
    DispatchPriority priority_;
    std::shared_ptr<Dispatcher> dispatcher_;
};

}  // namespace tamborelle::platform
