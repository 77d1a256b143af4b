// Frame timing of the hub.
#include "gpu/GPUFrameClock.h"

#include <algorithm>

namespace tamborelle {

GPUFrameClock::GPUFrameClock() {
    timer_.Reset();
    lastVBlankCount_.store(timer_.lastVerticalBlankCount);
}

void GPUFrameClock::Start() {
    timer_.Reset();
    timer_.running = true;
    lastVBlankCount_.store(timer_.lastVerticalBlankCount);
}

void GPUFrameClock::Tick() {
    if (!timer_.running) {
        return;
    }
    const std::int64_t now = FrameTimer::ReadCounter();
    timer_.lastVerticalBlankCount = now;
    timer_.lastTickCount = now;
    // The atomic copy follows each change of the timer's count, because MicrosecondsSinceVBlank
    // reads the count from it on other threads.
    lastVBlankCount_.store(now);
}

std::int64_t GPUFrameClock::MicrosecondsSinceVBlank() const {
    const std::int64_t elapsed = FrameTimer::ReadCounter() - lastVBlankCount_.load();
    return elapsed <= 0 ? 0 : FrameTimer::CountsToMicroseconds(elapsed, timer_.ticksPerSecond);
}

// The clamp also keeps the budget positive: 60 Hz gives a period of 16666 and a budget of 11666
// microseconds, 120 Hz gives 8333 and 3333. A request for 144 Hz is stored as 120.
void GPUFrameClock::SetRefreshRate(double hz) {
    refreshRate_ = static_cast<float>(std::clamp(hz, 60.0, 120.0));
    framePeriodMicroseconds_ = static_cast<std::int64_t>(1'000'000.0f / refreshRate_);
    deferredWorkBudgetMicroseconds_ = framePeriodMicroseconds_ - 5000;
}

}  // namespace tamborelle
