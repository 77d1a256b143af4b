// The content the program installs once per start: the papers and tips the hub
// loads in the background, and the brush presets it gives the tools (the user's
// "Brushes.azb", or the factory set when there is none). Owns the tool state
// and the preset store for the process.
#pragma once

#include <filesystem>
#include <memory>

#include "brushes/BrushPresetStore.h"
#include "tools/ToolPresetInstaller.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

class GPUResources;

class StartupContent {
  public:
    // The tools are built at once; post runs the preset installs on the
    // interface thread (see ToolPresetInstaller).
    StartupContent(std::filesystem::path packageFolder, std::filesystem::path localFolder,
                   ToolPresetInstaller::Poster post);
    StartupContent(const StartupContent&) = delete;
    StartupContent& operator=(const StartupContent&) = delete;

    // Before the hub creates its device resources: the hub's start-up loads of
    // papers, tips and presets come from here.
    void SetStartupLoads(GPUResources& hub);
    // Once the device is ready: starts the tip and preset installs in the
    // background; the hub's StartupInstallsDone is set when they have ended.
    void InstallWhenDeviceReady(GPUResources& hub, bool skipPresets = false);

    ToolStateBroker& Tools() { return state_->tools; }
    // The same tool state, shared with its owner (the journal viewer keeps it).
    std::shared_ptr<ToolStateBroker> SharedTools() const {
        return std::shared_ptr<ToolStateBroker>(state_, &state_->tools);
    }
    BrushPresetStore& Presets() { return *state_->store; }

  private:
    // Shared with the background install, which may outlive the owner.
    struct State {
        ToolStateBroker tools;
        std::unique_ptr<ToolPresetInstaller> installer;
        std::unique_ptr<BrushPresetStore> store;
    };
    std::shared_ptr<State> state_;
};

}  // namespace tamborelle
