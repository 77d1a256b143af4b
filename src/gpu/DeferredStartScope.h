// Guards one run of the deferred start (background shader loading and the listeners'
// work around it): it refuses to begin while a run is in progress or has finished,
// and clears the in-progress flag on every way out of the run, so a failed run never
// blocks the rebuild of a lost device.
#pragma once

#include <optional>

namespace tamborelle {

class GPUResources;

class DeferredStartScope {
  public:
    // A scope with the in-progress flag set, or nothing when a run is in progress or done.
    static std::optional<DeferredStartScope> TryBegin(GPUResources& hub);

    DeferredStartScope(DeferredStartScope&& other) noexcept;
    DeferredStartScope& operator=(DeferredStartScope&&) = delete;
    DeferredStartScope(const DeferredStartScope&) = delete;
    ~DeferredStartScope();

    // Marks the run finished (DeferredStartDone) before the scope ends.
    void Finish();

  private:
    explicit DeferredStartScope(GPUResources& hub) : hub_(&hub) {}

    GPUResources* hub_;
};

}  // namespace tamborelle
