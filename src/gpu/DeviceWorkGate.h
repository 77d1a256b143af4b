// A gate for background work that uses the GPU device without the GPU mutex (the
// deferred shader compiles run on the thread pool so the frames go on meanwhile).
// Releasing the device closes the gate and waits for the work inside to leave, so
// the device is never destroyed under a compile; work that finds the gate closed
// stops. The next run on a new device opens it again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tamborelle {

class DeviceWorkGate {
  public:
    // One piece of work inside the gate; false when the gate was closed.
    class Pass {
      public:
        explicit Pass(DeviceWorkGate& gate) : gate_(gate), entered_(gate.Enter()) {}
        ~Pass() {
            if (entered_) {
                gate_.Leave();
            }
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const noexcept { return entered_; }

      private:
        DeviceWorkGate& gate_;
        bool entered_;
    };

    void Open() {
        std::lock_guard lock(mutex_);
        closed_ = false;
    }
    // Closes the gate; with wait, returns once no work is inside.
    void Close(bool wait) {
        std::unique_lock lock(mutex_);
        closed_ = true;
        if (wait) {
            left_.wait(lock, [this] { return inside_ == 0; });
        }
    }
    bool IsClosed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

  private:
    bool Enter() {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return false;
        }
        ++inside_;
        return true;
    }
    void Leave() {
        std::lock_guard lock(mutex_);
        if (--inside_ == 0) {
            left_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable left_;
    std::uint32_t inside_ = 0;
    bool closed_ = false;
};

}  // namespace tamborelle
