// The system thread pool: a fixed set of worker threads that run posted work
// items and the coroutines that resume on the pool.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tamborelle::platform {

class ThreadPool {
  public:
    explicit ThreadPool(std::size_t threadCount);
    ~ThreadPool();  // waits for the running items; items not started are dropped
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool, created on first use. It has at least four
    // threads because some work items (the render loop) run for a long time.
    static ThreadPool& System();

    void Post(std::function<void()> work);

    // Waits until every posted item has run and then stops the threads; no
    // item may be posted afterwards.
    void Join();

    std::size_t ThreadCount() const { return threadCount_; }

  private:
    class Impl;
    std::size_t threadCount_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tamborelle::platform
