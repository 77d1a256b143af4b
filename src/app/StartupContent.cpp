/*
 * Builds the tool state, its preset installer and the preset store in one shared block, then hangs
 * the start-up loads on the hub's listeners. SetStartupLoads only registers callbacks; the hub
 * runs them in stages, as its start begins, once its shaders have loaded and when its installs
 * run. The preset callback and the posted installs hold the shared block weakly, so neither keeps
 * it alive while it waits. Saving goes the other way, from the tools through the store to disk,
 * and only once the presets have reached the tools.
 */
#include "app/StartupContent.h"

#include <cstdio>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaperTexture.h"
#include "gpu/GPUResources.h"
#include "io/ColorSwatchPalette.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "platform/threading/Task.h"

namespace tamborelle {
namespace {

// The store is held (with the tools behind it) until the load has ended.
platform::AsyncAction LoadPresetsAsync(std::shared_ptr<BrushPresetStore> store, bool skip) {
    // Null when the owner went before the hub ran its installs; the step then ends without
    // loading.
    if (!store) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    store->LoadBrushPresetSettingsFromPrefsAsync(skip);
}

}  // namespace

// State lives on the heap, so the references handed out below keep pointing at the same members.
// The installer needs the tools and the store needs the installer, which fixes the order here;
// State declares the store last, so it is destroyed first.
StartupContent::StartupContent(std::filesystem::path packageFolder, std::filesystem::path localFolder,
                               ToolPresetInstaller::Poster post)
    : state_(std::make_shared<State>()) {
    state_->tools.CreateDefaultTools(std::make_shared<NullToolViewerLink>(),
                                     std::make_shared<NullToolGraphicsLink>());
    // A posted install runs only while the tools still exist.
    ToolPresetInstaller::Poster guarded;
    // An empty poster stays empty for the installer; wrapped, it would look usable and throw when
    // called.
    if (post) {
        guarded = [post = std::move(post), weak = std::weak_ptr<State>(state_)](std::function<void()> job) {
            post([weak, job = std::move(job)] {
                // The locked pointer also keeps the tools alive until the job has returned.
                if (const auto alive = weak.lock()) {
                    job();
                }
            });
        };
    }
    state_->installer = std::make_unique<ToolPresetInstaller>(state_->tools, nullptr, std::move(guarded));
    BrushPresetStore::Services services;
    services.localFolder = std::move(localFolder);
    services.packageFolder = std::move(packageFolder);
    services.installer = state_->installer.get();
    services.toasts = &state_->toasts;
    services.picker = &state_->chosen;
    state_->store = std::make_unique<BrushPresetStore>(std::move(services));
}

void StartupContent::SetStartupLoads(GPUResources& hub) {
    hub.DeferredStartListeners().WhenStartBegins([] { PaperTexture::FillBuiltInPaperList(); });
    // The colour swatches: the user's, else the package's defaults.
    hub.DeferredStartListeners().WhenStartBegins([] {
        // No start-up step waits for this load, which is why SaveColorSwatches has to ask whether
        // it has finished.
        platform::FireForget(
            ColorSwatchPalette::LoadSwatchesAsync(platform::LocalFolder(), platform::PackageFolder()),
            "colour swatch load");
    });
    hub.DeferredStartListeners().WhenShadersLoaded([](std::shared_ptr<GPUResources> owner) {
        return PaperTexture::LoadPaperTexturesAtStartupAsync(std::move(owner));
    });
    hub.DeferredStartListeners().WhenInstallsRun(
        [](std::shared_ptr<GPUResources> owner, std::shared_ptr<void>, bool) {
            return BaseBrushShape::LoadImageTipsAtStartupAsync(std::move(owner));
        });
    std::weak_ptr<State> weak = state_;
    hub.DeferredStartListeners().WhenInstallsRun(
        [weak](std::shared_ptr<GPUResources>, std::shared_ptr<void>, bool skipPresets) {
            const auto state = weak.lock();
            // The pointer names the store but shares ownership of the whole State, so the tools
            // and the installer stay alive with it during the load.
            return LoadPresetsAsync(
                state ? std::shared_ptr<BrushPresetStore>(state, state->store.get()) : nullptr, skipPresets);
        });
}

bool StartupContent::SaveColorSwatches() {
    // Before the load there is nothing of the user's in memory, and a save could replace their
    // file.
    if (!ColorSwatchPalette::IsLoaded()) {
        return true;
    }
    try {
        platform::SyncWait(ColorSwatchPalette::SaveSwatchesAsync(platform::LocalFolder()));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamborelle: %s\n", error.what());
        return false;
    }
}

bool StartupContent::SaveToolPresets() {
    // Loaded presets may still be waiting to be installed; a save at that point would write the
    // tools' earlier state over the file.
    if (!BrushPresetsLoaded() || state_->installer->InstallsPending()) {
        return true;
    }
    state_->tools.SaveAllToolPresets(*state_->store);
    return state_->store->WaitForSaves();
}

void StartupContent::InstallWhenDeviceReady(GPUResources& hub, bool skipPresets) {
    // Nothing is remembered when the device is not ready: the caller has to call again later.
    if (hub.Readiness().Is(GPUReadyFlag::DeviceReady)) {
        hub.InstallStartupContentFireForget(nullptr, skipPresets);
    }
}

}  // namespace tamborelle
