// The in-progress flag of the deferred start, held by a scope.
#include "gpu/DeferredStartScope.h"

#include "gpu/GPUResources.h"

namespace tamborelle {

// Keeps deferred starts from overlapping through two readiness flags: TryBegin raises the
// in-progress flag, Finish records completion, and the destructor of the scope that still holds
// the hub lowers the in-progress flag.
std::optional<DeferredStartScope> DeferredStartScope::TryBegin(GPUResources& hub) {
    if (hub.Readiness().Is(GPUReadyFlag::DeferredStartDone) ||
        hub.Readiness().Exchange(GPUReadyFlag::DeferredStartInProgress, true)) {
        return std::nullopt;
    }
    return DeferredStartScope(hub);
}

DeferredStartScope::DeferredStartScope(DeferredStartScope&& other) noexcept : hub_(other.hub_) {
    // The emptied source must not lower the flag when it is destroyed.
    other.hub_ = nullptr;
}

DeferredStartScope::~DeferredStartScope() {
    if (hub_ != nullptr) {
        hub_->Readiness().Exchange(GPUReadyFlag::DeferredStartInProgress, false);
    }
}

void DeferredStartScope::Finish() {
    if (hub_ != nullptr) {
        hub_->Readiness().Exchange(GPUReadyFlag::DeferredStartDone, true);
    }
}

}  // namespace tamborelle
