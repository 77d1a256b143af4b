// The hub's frame clock: the timer whose last vertical blank the deferred GPU work
// measures its budget from, the refresh rate with the frame period and that budget,
// and the queue of deferred GPU work the render loop drains.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/system/FrameTimer.h"
#include "platform/threading/CallableQueue.h"

namespace tamborelle {

class GPUFrameClock {
  public:
    // How long a thread waiting for deferred GPU work (the loop for work still to
    // come, a painter for its work to have run) sleeps between two looks: at most
    // a millisecond late, against frames of 15 ms and more. A yield would keep the
    // waiter running: on a software rasterizer it takes a core from the threads
    // that draw the frame it waits for.
    static constexpr std::chrono::microseconds kDeferredWorkPoll{1000};

    // The timer is reset, not running.
    GPUFrameClock();

    // Resets the timer and starts it.
    void Start();
    // A vertical blank now: its count becomes the last tick and vertical blank while
    // the timer runs.
    void Tick();
    // Microseconds since the last vertical blank (0 if the clock went back); any thread.
    std::int64_t MicrosecondsSinceVBlank() const;
    double NowSeconds() const { return timer_.NowSeconds(); }
    const FrameTimer& Timer() const { return timer_; }

    // Clamped to 60 .. 120 Hz; the period follows, and the budget is the period less 5 ms.
    void SetRefreshRate(double hz);
    float RefreshRate() const { return refreshRate_; }
    std::int64_t FramePeriodMicroseconds() const { return framePeriodMicroseconds_; }
    std::int64_t DeferredWorkBudgetMicroseconds() const { return deferredWorkBudgetMicroseconds_; }
    std::uint32_t MaxFrameLatency() const { return maxFrameLatency_; }
    void SetMaxFrameLatency(std::uint32_t frames) { maxFrameLatency_ = frames; }

    // Safe for many producers and consumers.
    platform::CallableQueue& DeferredGPUWork() { return deferredGPUWork_; }

  private:
    // Written by Start and Tick only.
    FrameTimer timer_;
    // The timer's last vertical-blank count, for readers on other threads.
    std::atomic<std::int64_t> lastVBlankCount_{0};
    float refreshRate_ = 60.0f;
    std::int64_t framePeriodMicroseconds_ = 16666;
    std::int64_t deferredWorkBudgetMicroseconds_ = 11666;
    std::uint32_t maxFrameLatency_ = 1;
    platform::CallableQueue deferredGPUWork_;
};

}  // namespace tamborelle
