// The launch-state flags the GPU start-up shares with the application shell, and the
// process-wide start-up loaded flags of the tips, papers and presets.
#pragma once

#include <atomic>
#include <cstdint>

namespace tamborelle {

struct AppLaunchState {
    // Started cold as a share target (never on this platform, but kept settable).
    std::atomic<std::uint8_t> ColdShareLaunch{0};
    // Cleared for a GPU that is not capable; set by the basic-shader report
    // (the start-up shaders are loaded: the window's keys may act).
    std::atomic<std::uint8_t> GPUReady{0};

    // The main window, from its first event on: shown (not minimised or
    // hidden) and active. Written on the interface thread.
    std::atomic<std::uint8_t> WindowVisible{0};
    std::atomic<std::uint8_t> WindowActive{0};
    // The clipboard changed while the window was not active: checked at the next activation.
    std::atomic<std::uint8_t> ClipboardCheckPending{0};

    // Set while the tip or paper start-up load runs.
    std::atomic<std::uint8_t> TipsLoading{0};
    std::atomic<std::uint8_t> PapersLoading{0};
    // Set by exchange at the end of each start-up load.
    std::atomic<std::uint8_t> TipsLoaded{0};
    std::atomic<std::uint8_t> PapersLoaded{0};
    std::atomic<std::uint8_t> PresetsLoaded{0};

    static AppLaunchState& Instance();
};

}  // namespace tamborelle
