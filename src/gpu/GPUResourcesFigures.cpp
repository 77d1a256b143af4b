// The hub's capability, memory and processor figures, its budgets, its texts about
// the GPU and the shader failure reports that set the readiness flags.
#include <algorithm>

#include "core/system/AppLaunchState.h"
#include "core/system/DialogRequestQueue.h"
#include "gpu/GPUMachineFigures.h"
#include "gpu/GPUResources.h"
#include "platform/gl/GLDevice.h"
#include "platform/strings/LocalizedStrings.h"

namespace tamborelle {

// A pixel format code is the device's format number: the two tables list the same formats.
static_assert(kGPUPixelFormatCount == platform::kGLPixelFormatCount);

void GPUResources::ReadProcessorFigures() {
    if (const std::optional<ProcessorFigures> figures = ReadProcessorFiguresFromSystem()) {
        LogicalProcessorCount = figures->LogicalProcessorCount;
        LastCoreIndex = figures->LastCoreIndex;
        ProcessorCountDiffers = LogicalProcessorCount != LastCoreIndex;
    }
}

void GPUResources::ReadDeviceCapabilities() {
    FullNonPow2TextureSupport = false;
    ComputeShadersPlusRawAndStructuredBuffers = false;
    UnifiedMemoryArchitecture = false;
    ResetFormatSupport();
    if (D3DDevice) {
        const platform::GLMachineFigures figures = D3DDevice->Figures();
        // Every GL 4.5 context samples textures of any size; compute shaders and shader
        // storage buffers come with 4.3.
        FullNonPow2TextureSupport = true;
        ComputeShadersPlusRawAndStructuredBuffers =
            figures.majorVersion > 4 || (figures.majorVersion == 4 && figures.minorVersion >= 3);
        UnifiedMemoryArchitecture = figures.unifiedMemory;
    }
    ShaderModel = ShaderModelForFeatureLevel(FeatureLevel);
    for (const GPUPixelFormat format : kAllGPUPixelFormats) {
        FormatSupport[static_cast<std::size_t>(format)] = ReadFormatSupport(format);
    }
    CapabilitiesRead = true;
}

GPUFormatSupport GPUResources::ReadFormatSupport(GPUPixelFormat format) const {
    GPUFormatSupport support;
    if (!D3DDevice) {
        return support;
    }
    const platform::GLFormatCapabilities caps = D3DDevice->FormatCapabilities(GPUPixelFormatCode(format));
    if (!caps.supported) {
        return support;
    }
    auto flag = [](bool value) { return static_cast<std::uint8_t>(value ? 1 : 0); };
    support.texture1D = flag(caps.texture1D);
    support.texture2D = flag(caps.texture2D);
    support.texture3D = flag(caps.texture3D);
    support.shaderLoad = flag(caps.fragmentTexture);
    support.shaderSample = flag(caps.filter);
    support.blendable = flag(caps.blendable);
    support.display = flag(caps.renderTarget && std::find(SwapChainFormats.begin(), SwapChainFormats.end(),
                                                          format) != SwapChainFormats.end());
    support.shaderGather = flag(caps.filter);
    support.typedLoad = flag(caps.shaderImageLoad);
    support.typedStore = flag(caps.shaderImageStore);
    support.cpuReadable = flag(caps.readPixels);
    support.renderable = flag(caps.renderTarget);
    support.mipLevels = flag(caps.mipmap);
    support.automaticMipGeneration = flag(caps.mipmap && caps.generateMipmap);
    support.typedUnorderedAccess = flag(caps.shaderImageStore && ComputeShadersPlusRawAndStructuredBuffers &&
                                        static_cast<std::uint32_t>(FeatureLevel) >=
                                            static_cast<std::uint32_t>(GPUFeatureLevel::Level11_0) &&
                                        ShaderModel > 4);
    return support;
}

void GPUResources::ReadMemoryFigures() {
    IntegratedIntelGPU = false;
    VideoMemory = 0;
    VideoMemoryBudget = 0;
    SystemMemory = ReadSystemMemoryBytes();
    if (!D3DDevice) {
        return;
    }
    const platform::GLMachineFigures figures = D3DDevice->Figures();
    if (figures.systemMemoryBytes != 0) {
        SystemMemory = figures.systemMemoryBytes;
    }
    AdapterDescription = GPUAdapterDescription{};
    AdapterDescription.Description = figures.renderer;
    AdapterDescription.VendorId = figures.vendorId;
    // A GPU that shares system memory reports the shared figure, a discrete one its own.
    if (figures.unifiedMemory) {
        AdapterDescription.SharedSystemMemory = figures.videoMemoryBytes;
    } else {
        AdapterDescription.DedicatedVideoMemory = figures.videoMemoryBytes;
    }
    const GPUMemoryFigures memory =
        DeriveMemoryFigures(AdapterDescription, figures.unifiedMemory, std::nullopt);
    IntegratedIntelGPU = memory.IntegratedIntelGPU;
    VideoMemory = memory.VideoMemory;
    VideoMemoryBudget = memory.VideoMemoryBudget;
    UsableVideoMemory = memory.UsableVideoMemory;
}

void GPUResources::DeriveDeviceLimits() {
    const GPUDeviceLimits limits = ::tamborelle::DeriveDeviceLimits(GPUDeviceLimitInputs{
        FeatureLevel, AdapterDescription.VendorId, VideoMemory, VideoMemoryBudget, SystemMemory});
    Float16PaintCapable = limits.Float16PaintCapable;
    Unorm16PaintCapable = limits.Unorm16PaintCapable;
    UseFloat16PaintTextures = limits.UseFloat16PaintTextures;
    UseUnorm16PaintTextures = limits.UseUnorm16PaintTextures;
    MultiLayerCompositingEnabled = limits.MultiLayerCompositingEnabled;
    MaxPageDimension = limits.MaxPageDimension;
    LayersPerCompositingPass = limits.LayersPerCompositingPass;
}

std::uint64_t GPUResources::UndoDepthForImage(std::uint32_t width, std::uint32_t height,
                                              GPUPixelFormat format) const {
    return ::tamborelle::UndoDepthForImage(SystemMemory, width, height, format);
}

std::uint64_t GPUResources::LayerLimitsForImage(std::uint32_t width, std::uint32_t height,
                                                GPUPixelFormat format, std::uint32_t& residentLimit) const {
    return ::tamborelle::LayerLimitsForImage(
        GPULayerBudgetInputs{SystemMemory, UsableVideoMemory, LayersPerCompositingPass, FeatureLevel,
                             UnifiedMemoryArchitecture},
        width, height, format, residentLimit);
}

std::string GPUResources::GetGPUDebuggingInformation() const {
    return GPUDebuggingInformationText(
        GPUDebugFigures{ShaderModel, FeatureLevel, AdapterDescription, SystemMemory});
}

std::string GPUResources::FeatureLevelText() const {
    return ::tamborelle::FeatureLevelText(FeatureLevel);
}

std::string GPUResources::GPUMemoryText() const {
    return ::tamborelle::GPUMemoryText(VideoMemory);
}

void GPUResources::ApplyShaderReport(std::span<const ShaderReportEntry> group, std::atomic<bool>& flag) {
    if (!AnyShaderFailed(group)) {
        flag.exchange(true);
        return;
    }
    if (std::optional<ShaderFailureReport> report =
            BuildShaderFailureReport(group, GetGPUDebuggingInformation())) {
        PostDialogRequest(std::move(report->Title), std::move(report->Message), std::move(report->Body));
    }
    flag.exchange(false);
}

void GPUResources::ReportBasicShaderFailures(std::span<const ShaderReportEntry> group) {
    ApplyShaderReport(group, BasicShadersReady);
    AppLaunchState::Instance().GPUReady.exchange(BasicShadersReady.load() ? 1 : 0);
}

void GPUResources::ReportCompositingShaderFailures(std::span<const ShaderReportEntry> group) {
    ApplyShaderReport(group, CompositingShadersReady);
}

void GPUResources::ReportDeferredShaderFailures(std::span<const ShaderReportEntry> group) {
    ApplyShaderReport(group, DeferredShadersReady);
}

bool GPUResources::AreStartupResourcesLoaded() const {
    const AppLaunchState& launch = AppLaunchState::Instance();
    return launch.PapersLoaded.load() != 0 && launch.PresetsLoaded.load() != 0 &&
           launch.TipsLoaded.load() != 0 && DeferredShadersReady.load() && CompositingShadersReady.load() &&
           StartupInstallsDone.load() && BasicShadersReady.load();
}

bool GPUResources::IsManyCoreCPU() const {
    return ProcessorCountDiffers && LastCoreIndex > 4;
}

void GPUResources::ResetFormatSupport() {
    FormatSupport.fill(GPUFormatSupport{});
}

std::string GPUResources::GetResourceString(std::string_view key) const {
    return ResourceLoader != nullptr ? ResourceLoader->GetUtf8(key) : std::string();
}

}  // namespace tamborelle
