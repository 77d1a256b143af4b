// The hub's background shader loading: the starter that runs it once per device (with
// the deferred-start listeners' work around it) and the loader that moves to the thread pool.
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
        for (const auto& action : hub->DeferredStartListeners().StartBegunActions()) {
            action();
        }
        co_await hub->LoadDeferredShadersAsync();
        for (const auto& continuation : hub->DeferredStartListeners().ShadersLoadedContinuations()) {
            co_await continuation(hub);
        }
        scope.Finish();
        if (!hub->Readiness().Is(GPUReadyFlag::CompositingReportDone)) {
            hub->ReportCompositingShaderFailures(CatalogueOf(*hub).CompositingReport(*hub));
            hub->Readiness().Exchange(GPUReadyFlag::CompositingReportDone, true);
        }
        if (!hub->Readiness().Is(GPUReadyFlag::DeferredReportDone)) {
            hub->ReportDeferredShaderFailures(CatalogueOf(*hub).DeferredReport());
            hub->Readiness().Exchange(GPUReadyFlag::DeferredReportDone, true);
        }
    } catch (const std::exception& failure) {
        // A failed load ends the start here; the scope still clears the in-progress flag.
        // A device released meanwhile (the program closing) is no failure.
        if (!hub->Device().DeviceWork().IsClosed()) {
            platform::DebugOutput::Printf("Background shader load failed: %s\n", failure.what());
        }
    }
}

platform::FireAndForget RunStartupInstalls(std::shared_ptr<GPUResources> hub, std::shared_ptr<void> viewer,
                                           bool skipPresets) {
    try {
        co_await platform::ResumeOnPool();
        for (const auto& step : hub->DeferredStartListeners().InstallSteps()) {
            co_await step(hub, viewer, skipPresets);
        }
    } catch (const std::exception& failure) {
        platform::DebugOutput::Printf("Start-up content install failed: %s\n", failure.what());
    } catch (...) {
        platform::DebugOutput::Printf("Start-up content install failed\n");
    }
    hub->Readiness().Exchange(GPUReadyFlag::StartupInstallsDone, true);
}

}  // namespace

void GPUResources::InstallStartupContentFireForget(std::shared_ptr<void> viewer, bool skipPresets) {
    if (!GPUCapable(*this) || readiness_.Is(GPUReadyFlag::StartupInstallsDone)) {
        return;
    }
    RunStartupInstalls(shared_from_this(), std::move(viewer), skipPresets);
}

void GPUResources::LoadDeferredShadersFireForget() {
    if (!GPUCapable(*this)) {
        return;
    }
    std::optional<DeferredStartScope> scope = DeferredStartScope::TryBegin(*this);
    if (!scope) {
        return;
    }
    device_.DeviceWork().Open();
    readiness_.Exchange(GPUReadyFlag::DeferredReportDone, false);
    readiness_.Exchange(GPUReadyFlag::CompositingStageDone, false);
    readiness_.Exchange(GPUReadyFlag::CompositingReportDone, false);
    RunDeferredStart(shared_from_this(), std::move(*scope));
}

platform::AsyncAction GPUResources::LoadDeferredShadersAsync() {
    std::shared_ptr<GPUResources> self = shared_from_this();
    if (self->Readiness().Exchange(GPUReadyFlag::DeferredShaderLoadRunning, true)) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    try {
        CatalogueOf(*self).LoadDeferredShaders(*self);
    } catch (...) {
        // A load cut short (the device went) must not block the next device's load.
        self->Readiness().Exchange(GPUReadyFlag::DeferredShaderLoadRunning, false);
        throw;
    }
}

}  // namespace tamborelle
