// The readiness part of the GPU hub: the flags the device start, the shader loads and
// the start-up installs raise and clear, each a single byte read and written whole
// from any thread (sequentially consistent, as every caller relies on).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tamborelle {

enum class GPUReadyFlag : std::uint8_t {
    BasicShadersReady,
    StartupInstallsDone,
    DeferredStartInProgress,
    DeferredShaderLoadRunning,
    CompositingStageDone,
    CompositingShadersReady,
    CompositingReportDone,
    DeviceReady,
    DeferredStartDone,
    DeferredShadersReady,
    DeferredReportDone,
    // Set by the capability read and cleared by the background shader load while the
    // render thread composites.
    MultiLayerCompositingEnabled,
    ShortStackCompositingLoaded,
    FullStackCompositingLoaded,
};
inline constexpr std::size_t kGPUReadyFlagCount = 14;

class GPUReadiness {
  public:
    bool Is(GPUReadyFlag flag) const { return At(flag).load(); }
    void Set(GPUReadyFlag flag, bool value) { At(flag).store(value); }
    // Sets the flag and answers what it was.
    bool Exchange(GPUReadyFlag flag, bool value) { return At(flag).exchange(value); }

  private:
    std::atomic<bool>& At(GPUReadyFlag flag) { return flags_[static_cast<std::size_t>(flag)]; }
    const std::atomic<bool>& At(GPUReadyFlag flag) const { return flags_[static_cast<std::size_t>(flag)]; }

    std::array<std::atomic<bool>, kGPUReadyFlagCount> flags_{};
};

static_assert(static_cast<std::size_t>(GPUReadyFlag::FullStackCompositingLoaded) + 1 == kGPUReadyFlagCount);

}  // namespace tamborelle
