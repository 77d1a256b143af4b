// The launch-state flags the GPU start-up shares with the application shell, and the
// process-wide start-up loaded flags of the tips, papers and presets.
#pragma once

#include <atomic>
#include <cstdint>

namespace tamborelle {

struct AppLaunchState {
    // Started cold as a share target (never on this platform, but kept settable).
    std::atomic<std::uint8_t> ColdShareLaunch{0};
    // Cleared for a GPU that is not capable; set by the basic-shader report.
    std::atomic<std::uint8_t> GPUReady{0};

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
