// What the GPU and the machine offer, and the limits the engine derives from it:
// page-size caps, layers per compositing pass, paint formats, undo depth and layer limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/image/GPUPixelFormat.h"

namespace tamborelle {

// Capability tiers, numbered as the stored figures and texts expect (major in the
// high nibble, minor in the next): 0x9100 is 9.1, 0xB000 is 11.0, 0xC000 is 12.0.
enum class GPUFeatureLevel : std::uint32_t {
    Level9_1 = 0x9100,
    Level9_2 = 0x9200,
    Level9_3 = 0x9300,
    Level10_0 = 0xA000,
    Level10_1 = 0xA100,
    Level11_0 = 0xB000,
    Level11_1 = 0xB100,
    Level12_0 = 0xC000,
    Level12_1 = 0xC100,
};

// The adapter as the machine describes it; memory sizes in bytes.
struct GPUAdapterDescription {
    std::string Description;
    std::uint32_t VendorId = 0;
    std::uint32_t DeviceId = 0;
    std::uint32_t SubSysId = 0;
    std::uint32_t Revision = 0;
    std::uint64_t DedicatedVideoMemory = 0;
    std::uint64_t DedicatedSystemMemory = 0;
    std::uint64_t SharedSystemMemory = 0;
};

// PCI vendor ids the budgets treat specially.
inline constexpr std::uint32_t kVendorIdSharedMemoryGPU = 0x8086;
inline constexpr std::uint32_t kVendorIdSharedMemoryGPUAlt = 0x8087;
inline constexpr std::uint32_t kVendorIdNoMultiLayerAtLevel10 = 0x10DE;
inline constexpr std::uint32_t kVendorIdNoMultiLayer = 0x4D4F4351;

constexpr bool IsSharedMemoryVendor(std::uint32_t vendorId) {
    return vendorId == kVendorIdSharedMemoryGPU || vendorId == kVendorIdSharedMemoryGPUAlt;
}

// a - b, or 0 when b is larger.
constexpr std::uint64_t SaturatingSubtract(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// The tier a GL version offers: 4.5 and above 11.0, 4.0 to 4.4 10.1, 3.3 10.0,
// anything older 9.3.
GPUFeatureLevel FeatureLevelForGLVersion(int major, int minor);

// 2, 3, 4 or 5.
std::uint32_t ShaderModelForFeatureLevel(GPUFeatureLevel level);

// The first figure of layers per compositing pass, from the machine's memory alone.
std::uint32_t LayersPerPassForSystemMemory(std::uint64_t systemMemory);

struct GPUMemoryFigures {
    bool IntegratedIntelGPU = false;
    std::uint64_t VideoMemory = 0;
    std::uint64_t VideoMemoryBudget = 0;
    std::uint64_t UsableVideoMemory = 0;
};

// Video memory, its budget and the part the program plans to use. osBudget is the
// system's memory budget for the process when it offers one.
GPUMemoryFigures DeriveMemoryFigures(const GPUAdapterDescription& adapter, bool unifiedMemory,
                                     std::optional<std::uint64_t> osBudget);

struct GPUDeviceLimits {
    bool Float16PaintCapable = false;
    bool Unorm16PaintCapable = false;
    bool UseFloat16PaintTextures = false;
    bool UseUnorm16PaintTextures = false;
    bool MultiLayerCompositingEnabled = false;
    std::uint32_t MaxPageDimension = 0;
    std::uint32_t LayersPerCompositingPass = 0;
};

struct GPUDeviceLimitInputs {
    GPUFeatureLevel FeatureLevel = GPUFeatureLevel::Level10_0;
    std::uint32_t VendorId = 0;
    std::uint64_t VideoMemory = 0;
    std::uint64_t VideoMemoryBudget = 0;
    std::uint64_t SystemMemory = 0;
};

GPUDeviceLimits DeriveDeviceLimits(const GPUDeviceLimitInputs& inputs);

// How many undo steps an image keeps. A zero-sized image counts as one byte.
std::uint64_t UndoDepthForImage(std::uint64_t systemMemory, std::uint32_t width, std::uint32_t height,
                                GPUPixelFormat format);

struct GPULayerBudgetInputs {
    std::uint64_t SystemMemory = 0;
    std::uint64_t UsableVideoMemory = 0;
    std::uint32_t LayersPerCompositingPass = 8;
    GPUFeatureLevel FeatureLevel = GPUFeatureLevel::Level10_0;
    bool UnifiedMemory = false;
};

// How many layers of this size a page may have (never below 2); residentLimit
// receives how many of them may be on the GPU at once (never below 1).
std::uint64_t LayerLimitsForImage(const GPULayerBudgetInputs& inputs, std::uint32_t width,
                                  std::uint32_t height, GPUPixelFormat format, std::uint32_t& residentLimit);

}  // namespace tamborelle
