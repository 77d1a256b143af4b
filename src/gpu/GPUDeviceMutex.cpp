// The GPU mutex and the context it carries.
#include "gpu/GPUDeviceMutex.h"

#include <stdexcept>

#include "core/Error.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/ThreadIdentity.h"

namespace tamborelle {

void GPUDeviceMutex::lock() {
    mutex_.lock();
    if (depth_ == 0) {
        try {
            TakeContext();
        } catch (...) {
            mutex_.unlock();
            throw;
        }
        owner_.store(platform::CurrentThreadId());
    }
    ++depth_;
}

bool GPUDeviceMutex::try_lock() {
    // The context mutex taken inside is part of this acquisition: in a two-lock
    // step it may come after the other half, as this mutex itself may.
    platform::LockStep step(kLockLevel, platform::Acquire::Try);
    if (!mutex_.try_lock()) {
        return false;
    }
    if (depth_ == 0) {
        try {
            TakeContext();
        } catch (...) {
            mutex_.unlock();
            throw;
        }
        owner_.store(platform::CurrentThreadId());
    }
    ++depth_;
    return true;
}

void GPUDeviceMutex::unlock() {
    if (--depth_ == 0) {
        owner_.store(std::thread::id{});
        ReleaseContext();
    }
    mutex_.unlock();
}

void GPUDeviceMutex::AttachDevice(std::shared_ptr<platform::GLDevice> device) {
    if (!IsHeldByCurrentThread()) {
        throw UsageError("GPUDeviceMutex::AttachDevice without holding the lock");
    }
    ReleaseContext();
    device_ = std::move(device);
    TakeContext();
}

std::shared_ptr<platform::GLDevice> GPUDeviceMutex::AttachedDevice() const {
    std::lock_guard lock(mutex_);
    return device_;
}

void GPUDeviceMutex::TakeContext() {
    if (device_) {
        device_->ContextMutex().lock();
        heldContext_ = device_;
    }
}

void GPUDeviceMutex::ReleaseContext() noexcept {
    if (heldContext_) {
        heldContext_->ContextMutex().unlock();
        heldContext_.reset();
    }
}

}  // namespace tamborelle
