// The in-progress flag of the deferred start, held by a scope.
#include "gpu/DeferredStartScope.h"

#include "gpu/GPUResources.h"

namespace tamborelle {

std::optional<DeferredStartScope> DeferredStartScope::TryBegin(GPUResources& hub) {
    if (hub.DeferredStartDone.load() || hub.DeferredStartInProgress.exchange(true)) {
        return std::nullopt;
    }
    return DeferredStartScope(hub);
}

DeferredStartScope::DeferredStartScope(DeferredStartScope&& other) noexcept : hub_(other.hub_) {
    other.hub_ = nullptr;
}

DeferredStartScope::~DeferredStartScope() {
    if (hub_ != nullptr) {
        hub_->DeferredStartInProgress.exchange(false);
    }
}

void DeferredStartScope::Finish() {
    if (hub_ != nullptr) {
        hub_->DeferredStartDone.exchange(true);
    }
}

}  // namespace tamborelle
