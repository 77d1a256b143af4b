// The content the program installs once per start: the papers that load with the
// hub's background start, the tips and the brush presets it gives the tools (the
// user's "Brushes.azb", or the factory set when there is none). Owns the tool
// state and the preset store for the process.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "brushes/BrushPresetStore.h"
#include "tools/JournalPresetToasts.h"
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

    // Before the hub creates its device resources: joins the papers to the hub's
    // background start, the built-in paper list filled as it begins and the paper
    // files loaded once the deferred shaders have (the start is done after them),
    // and gives the hub's start-up installs their steps: the tips, then the presets.
    void SetStartupLoads(GPUResources& hub);
    // Once the device is ready: the hub's start-up installs (once per hub, on a
    // capable device; skipPresets is handed to the preset load); the hub's
    // StartupInstallsDone is set when they have ended, whether they succeeded or not.
    void InstallWhenDeviceReady(GPUResources& hub, bool skipPresets = false);

    // Saves the tools' presets to "Brushes.azb" and waits for the save; false
    // when it failed. Until the start-up load (or an installation of presets)
    // has reached the tools, nothing is saved and the answer is true: the
    // tools do not hold the user's presets yet, and the file keeps them.
    // The colour swatches into the local folder once they were loaded;
    // false when the file could not be written.
    static bool SaveColorSwatches();
    bool SaveToolPresets();

    ToolStateBroker& Tools() { return state_->tools; }
    // The same tool state, shared with its owner (the journal viewer keeps it).
    std::shared_ptr<ToolStateBroker> SharedTools() const {
        return std::shared_ptr<ToolStateBroker>(state_, &state_->tools);
    }
    BrushPresetStore& Presets() { return *state_->store; }
    // The file the store's next import or export uses (chosen by the
    // interface's own dialog before it calls the store); taken once.
    void ChoosePresetFile(std::filesystem::path file) { state_->chosen.Choose(std::move(file)); }

  private:
    class ChosenPresetFile final : public BrushPresetFilePicker {
      public:
        void Choose(std::filesystem::path file) { file_ = std::move(file); }
        std::optional<std::filesystem::path> PickFileToOpen() override { return Take(); }
        std::optional<std::filesystem::path> PickFileToSave(const std::u16string&,
                                                            const std::u16string&) override {
            return Take();
        }

      private:
        std::optional<std::filesystem::path> Take() { return std::exchange(file_, std::nullopt); }
        std::optional<std::filesystem::path> file_;
    };
    // Shared with the background install, which may outlive the owner.
    struct State {
        ChosenPresetFile chosen;
        ToolStateBroker tools;
        std::unique_ptr<ToolPresetInstaller> installer;
        // The store's imports and exports tell their outcome in the window.
        JournalPresetToasts toasts;
        std::unique_ptr<BrushPresetStore> store;
    };
    std::shared_ptr<State> state_;
};

}  // namespace tamborelle
