// The GPU mutex: recursive, and it carries the current device's GL context. The
// outermost lock also takes the device's context mutex (which makes the context
// current on the locking thread); the last unlock releases it. The mutex outlives
// devices: after a device loss the new device is attached under the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/threading/LeveledMutex.h"
#include "platform/threading/ThreadIdentity.h"

namespace tamborelle::platform {
class GLDevice;
}

namespace tamborelle {

class GPUDeviceMutex {
  public:
    static constexpr platform::LockLevel kLockLevel = platform::LockLevel::GPUDevice;

    GPUDeviceMutex() = default;
    GPUDeviceMutex(const GPUDeviceMutex&) = delete;
    GPUDeviceMutex& operator=(const GPUDeviceMutex&) = delete;

    // Lockable, so std::lock and the two-lock acquisition work with it.
    void lock();
    bool try_lock();
    void unlock();

    bool IsHeldByCurrentThread() const noexcept { return owner_.load() == platform::CurrentThreadId(); }

    // Replaces the device whose context the lock carries (null: none). The caller
    // holds the lock; the old device's context is released and the new one made
    // current for the rest of the caller's hold.
    void AttachDevice(std::shared_ptr<platform::GLDevice> device);
    std::shared_ptr<platform::GLDevice> AttachedDevice() const;

  private:
    void TakeContext();
    void ReleaseContext() noexcept;

    mutable platform::LeveledRecursiveMutex<platform::LockLevel::GPUDevice> mutex_;
    std::atomic<std::thread::id> owner_{};
    std::uint32_t depth_ = 0;                          // written only by the holder
    std::shared_ptr<platform::GLDevice> device_;       // changed only by the holder
    std::shared_ptr<platform::GLDevice> heldContext_;  // the device whose context mutex the holder has
};

}  // namespace tamborelle
