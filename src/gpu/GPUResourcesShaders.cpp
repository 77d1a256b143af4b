// The hub's background shader loading: the starter that runs it once per device and the
// loader that moves to the thread pool.
#include "gpu/DeferredStartScope.h"
#include "gpu/GPUResources.h"
#include "gpu/ShaderCatalogue.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

platform::FireAndForget RunDeferredStart(std::shared_ptr<GPUResources> hub, DeferredStartScope scope) {
    try {
        co_await hub->LoadDeferredShadersAsync();
        scope.Finish();
        if (!hub->CompositingReportDone.load()) {
            hub->ReportCompositingShaderFailures(CatalogueOf(*hub).CompositingReport(*hub));
            hub->CompositingReportDone.exchange(true);
        }
        if (!hub->DeferredReportDone.load()) {
            hub->ReportDeferredShaderFailures(CatalogueOf(*hub).DeferredReport());
            hub->DeferredReportDone.exchange(true);
        }
    } catch (const std::exception& failure) {
        // A failed load ends the start here; the scope still clears the in-progress flag.
        platform::DebugOutput::Printf("Background shader load failed: %s\n", failure.what());
    }
}

}  // namespace

void GPUResources::LoadDeferredShadersFireForget() {
    if (!GPUCapable(*this)) {
        return;
    }
    std::optional<DeferredStartScope> scope = DeferredStartScope::TryBegin(*this);
    if (!scope) {
        return;
    }
    DeferredReportDone.exchange(false);
    CompositingStageDone.exchange(false);
    CompositingReportDone.exchange(false);
    RunDeferredStart(shared_from_this(), std::move(*scope));
}

platform::AsyncAction GPUResources::LoadDeferredShadersAsync() {
    std::shared_ptr<GPUResources> self = shared_from_this();
    if (self->DeferredShaderLoadRunning.exchange(true)) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    CatalogueOf(*self).LoadDeferredShaders(*self);
}

}  // namespace tamborelle
