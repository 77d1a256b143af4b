// Whoever keeps GPU objects of its own (texture registries, render caches) hears of
// device loss and re-creation through this list: on loss it drops every GPU object,
// on re-creation it may make them again. A registration lasts as long as its handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tamborelle {

class GPUDeviceListener {
  public:
    virtual ~GPUDeviceListener() = default;
    // The device is going: drop every GPU object made on it (CPU copies stay).
    virtual void OnDeviceLost() = 0;
    // A new device and its shared objects exist.
    virtual void OnDeviceRestored() {}
};

class GPUDeviceListenerList;

// Unregisters on destruction; movable, not copyable. Safe to outlive the list.
class GPUDeviceListenerRegistration {
  public:
    GPUDeviceListenerRegistration() = default;
    GPUDeviceListenerRegistration(GPUDeviceListenerRegistration&& other) noexcept;
    GPUDeviceListenerRegistration& operator=(GPUDeviceListenerRegistration&& other) noexcept;
    GPUDeviceListenerRegistration(const GPUDeviceListenerRegistration&) = delete;
    GPUDeviceListenerRegistration& operator=(const GPUDeviceListenerRegistration&) = delete;
    ~GPUDeviceListenerRegistration() { Reset(); }

    // Unregisters now; the listener hears nothing more once this returns.
    void Reset();
    bool Registered() const { return id_ != 0; }

  private:
    friend class GPUDeviceListenerList;
    struct Shared;
    GPUDeviceListenerRegistration(std::weak_ptr<Shared> shared, std::uint64_t id)
        : shared_(std::move(shared)), id_(id) {}

    std::weak_ptr<Shared> shared_;
    std::uint64_t id_ = 0;
};

class GPUDeviceListenerList {
  public:
    GPUDeviceListenerList();
    GPUDeviceListenerList(const GPUDeviceListenerList&) = delete;
    GPUDeviceListenerList& operator=(const GPUDeviceListenerList&) = delete;

    // The listener must outlive the returned handle.
    [[nodiscard]] GPUDeviceListenerRegistration Register(GPUDeviceListener& listener);
    // In registration order. A listener may unregister itself or others meanwhile;
    // one unregistered before its turn is skipped.
    void NotifyDeviceLost();
    void NotifyDeviceRestored();
    std::size_t Count() const;

  private:
    template <typename Call>
    void Notify(Call call);

    std::shared_ptr<GPUDeviceListenerRegistration::Shared> shared_;
};

}  // namespace tamborelle
