// A dispatcher for tests: posted calls wait in a queue until the test pumps
// it. The interface thread is the thread that created the dispatcher.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/threading/Dispatcher.h"

namespace tamborelle::platform {

class TestDispatcher : public Dispatcher {
  public:
    TestDispatcher();

    void Post(DispatchPriority priority, std::function<void()> call) override;
    bool HasThreadAccess() const override;

    // Runs the next queued call (high priority first); false when none waits.
    // Exceptions from the call reach the caller.
    bool RunOne();
    // Runs queued calls, including those they post, until the queue is empty;
    // returns how many ran.
    std::size_t RunPending();
    // Pumps until done() is true, waiting for posts in between; false when the
    // timeout passes first.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

    std::size_t PendingCount() const;

  private:
    std::thread::id thread_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> high_;
    std::deque<std::function<void()>> normal_;
};

}  // namespace tamborelle::platform
