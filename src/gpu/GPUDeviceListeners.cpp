// The device listener list: registrations by id under one mutex, notification outside it.
#include "gpu/GPUDeviceListeners.h"

#include <algorithm>
#include <utility>

#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

// Each handle pairs a weak reference to this block with an id, and the list owns the block, so a
// handle that outlives the list finds nothing to erase. Registering, unregistering, counting and
// notifying all lock the one mutex, and it stays locked while listeners run. Notification works
// from a copy of the ids and looks each one up again before its call, because a listener may
// change the vector from inside its own call.
struct GPUDeviceListenerRegistration::Shared {
    // Held while a listener runs, so that an unregistration on another thread waits for
    // the call to end; recursive, so that a listener may unregister from its own call.
    platform::LeveledRecursiveMutex<platform::LockLevel::DeviceListeners> mutex;
    std::vector<std::pair<std::uint64_t, GPUDeviceListener*>> listeners;
    std::uint64_t nextId = 1;
};

GPUDeviceListenerRegistration::GPUDeviceListenerRegistration(GPUDeviceListenerRegistration&& other) noexcept
    : shared_(std::move(other.shared_)), id_(std::exchange(other.id_, 0)) {}

GPUDeviceListenerRegistration& GPUDeviceListenerRegistration::operator=(
    GPUDeviceListenerRegistration&& other) noexcept {
    if (this != &other) {
        // Ends the registration this handle still holds; overwriting the id first would leave that
        // listener in the list with no handle to remove it.
        Reset();
        shared_ = std::move(other.shared_);
        // Zero marks the source as empty, so its destructor does not unregister what has moved
        // here.
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void GPUDeviceListenerRegistration::Reset() {
    if (id_ == 0) {
        return;
    }
    if (const std::shared_ptr<Shared> shared = shared_.lock()) {
        std::lock_guard lock(shared->mutex);
        std::erase_if(shared->listeners, [this](const auto& entry) { return entry.first == id_; });
    }
    shared_.reset();
    id_ = 0;
}

GPUDeviceListenerList::GPUDeviceListenerList()
    : shared_(std::make_shared<GPUDeviceListenerRegistration::Shared>()) {}

GPUDeviceListenerRegistration GPUDeviceListenerList::Register(GPUDeviceListener& listener) {
    std::lock_guard lock(shared_->mutex);
    // Ids start at 1 because 0 means unregistered, and they only count up, so an old id cannot
    // match a later listener.
    const std::uint64_t id = shared_->nextId++;
    shared_->listeners.emplace_back(id, &listener);
    return GPUDeviceListenerRegistration(shared_, id);
}

template <typename Call>
void GPUDeviceListenerList::Notify(Call call) {
    std::lock_guard lock(shared_->mutex);
    std::vector<std::uint64_t> ids;
    ids.reserve(shared_->listeners.size());
    for (const auto& [id, listener] : shared_->listeners) {
        ids.push_back(id);
    }
    // A listener added during this loop is not in the copied ids and first hears the next
    // notification.
    for (const std::uint64_t id : ids) {
        const auto found =
            std::ranges::find(shared_->listeners, id, &std::pair<std::uint64_t, GPUDeviceListener*>::first);
        if (found != shared_->listeners.end()) {
            call(*found->second);
        }
    }
}

void GPUDeviceListenerList::NotifyDeviceLost() {
    Notify([](GPUDeviceListener& listener) { listener.OnDeviceLost(); });
}

void GPUDeviceListenerList::NotifyDeviceRestored() {
    Notify([](GPUDeviceListener& listener) { listener.OnDeviceRestored(); });
}

std::size_t GPUDeviceListenerList::Count() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->listeners.size();
}

}  // namespace tamborelle
