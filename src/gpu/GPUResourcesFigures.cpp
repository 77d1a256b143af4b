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

// Gathers processor, memory and format figures into capabilities_, and derives from them the
// limits, budgets and texts the rest of the hub asks for. The figures build on each other:
// DeriveDeviceLimits reads what ReadMemoryFigures stored, and LayerLimitsForImage reads results of
// both, so they must run in that order. Shader reports take another path: each group ends as one
// readiness flag, which AreStartupResourcesLoaded later combines with the launch state.
void GPUResources::ReadProcessorFigures() {
    // When the system gives no figures, the values already stored stay as they are.
    if (const std::optional<ProcessorFigures> figures = ReadProcessorFiguresFromSystem()) {
        capabilities_.SetLogicalProcessorCount(figures->LogicalProcessorCount);
        capabilities_.SetLastCoreIndex(figures->LastCoreIndex);
        capabilities_.SetProcessorCountDiffers(capabilities_.LogicalProcessorCount() !=
                                               capabilities_.LastCoreIndex());
    }
}

void GPUResources::ReadDeviceCapabilities() {
    // Cleared before the device check, so a hub without a device ends with these features off
    // instead of keeping an earlier device's answers.
    capabilities_.SetFullNonPow2TextureSupport(false);
    capabilities_.SetComputeShadersPlusRawAndStructuredBuffers(false);
    capabilities_.SetUnifiedMemoryArchitecture(false);
    ResetFormatSupport();
    if (device_.D3DDevice()) {
        const platform::GLMachineFigures figures = device_.D3DDevice()->Figures();
        // Every GL 4.5 context samples textures of any size; compute shaders and shader
        // storage buffers come with 4.3.
        capabilities_.SetFullNonPow2TextureSupport(true);
        // The minor version counts only within major version 4: 4.2 gives false, 4.3 gives true,
        // and 5.0 gives true although its minor version is below 3.
        capabilities_.SetComputeShadersPlusRawAndStructuredBuffers(
            figures.majorVersion > 4 || (figures.majorVersion == 4 && figures.minorVersion >= 3));
        capabilities_.SetUnifiedMemoryArchitecture(figures.unifiedMemory);
    }
    // Must come before the loop: ReadFormatSupport reads the shader model, and the compute flag
    // set above, to decide typedUnorderedAccess.
    capabilities_.SetShaderModel(ShaderModelForFeatureLevel(capabilities_.FeatureLevel()));
    for (const GPUPixelFormat format : kAllGPUPixelFormats) {
        const GPUFormatSupport support = ReadFormatSupport(format);
        capabilities_.UpdateFormatSupport([&](GPUCapabilityFigures::FormatSupportTable& table) {
            // The enum value is the table index, so each format in kAllGPUPixelFormats needs a
            // value inside the table.
            table[static_cast<std::size_t>(format)] = support;
        });
    }
    // Set without a device too: it tells that this pass has run, not that a device answered.
    capabilities_.SetCapabilitiesRead(true);
}

// Turns the device's answers about one format into the hub's support record. Without a device, or
// for a format the device does not support, the default record comes back.
GPUFormatSupport GPUResources::ReadFormatSupport(GPUPixelFormat format) const {
    GPUFormatSupport support;
    if (!device_.D3DDevice()) {
        return support;
    }
    // The code is handed over as the device's own format number. The static_assert above compares
    // only the counts, so reordering one table would still compile.
    const platform::GLFormatCapabilities caps =
        device_.D3DDevice()->FormatCapabilities(GPUPixelFormatCode(format));
    if (!caps.supported) {
        return support;
    }
    auto flag = [](bool value) { return static_cast<std::uint8_t>(value ? 1 : 0); };
    support.texture1D = flag(caps.texture1D);
    support.texture2D = flag(caps.texture2D);
    support.texture3D = flag(caps.texture3D);
    support.shaderLoad = flag(caps.fragmentTexture);
    // Filtering decides both shaderSample and shaderGather. A format that can be fetched but not
    // filtered has shaderLoad 1 and these two 0.
    support.shaderSample = flag(caps.filter);
    support.blendable = flag(caps.blendable);
    // Being a render target is not enough for display: the format must also be among the swap
    // chain's formats.
    support.display = flag(caps.renderTarget && std::ranges::find(device_.SwapChainFormats(), format) !=
                                                    device_.SwapChainFormats().end());
    support.shaderGather = flag(caps.filter);
    support.typedLoad = flag(caps.shaderImageLoad);
    support.typedStore = flag(caps.shaderImageStore);
    support.cpuReadable = flag(caps.readPixels);
    support.renderable = flag(caps.renderTarget);
    support.mipLevels = flag(caps.mipmap);
    // Needs both answers: a format may have mip levels that the device cannot generate itself.
    support.automaticMipGeneration = flag(caps.mipmap && caps.generateMipmap);
    // Stricter than typedStore, which needs image store alone: compute support, feature level 11_0
    // or higher and a shader model above 4 are required too. The level comparison relies on the
    // enumerators rising with the level.
    support.typedUnorderedAccess =
        flag(caps.shaderImageStore && capabilities_.ComputeShadersPlusRawAndStructuredBuffers() &&
             static_cast<std::uint32_t>(capabilities_.FeatureLevel()) >=
                 static_cast<std::uint32_t>(GPUFeatureLevel::Level11_0) &&
             capabilities_.ShaderModel() > 4);
    return support;
}

void GPUResources::ReadMemoryFigures() {
    capabilities_.SetIntegratedIntelGPU(false);
    capabilities_.SetVideoMemory(0);
    capabilities_.SetVideoMemoryBudget(0);
    // Stored before the early return, so system memory is known without a device and
    // UndoDepthForImage has its input.
    capabilities_.SetSystemMemory(ReadSystemMemoryBytes());
    if (!device_.D3DDevice()) {
        return;
    }
    const platform::GLMachineFigures figures = device_.D3DDevice()->Figures();
    // The device's figure replaces the system's reading only when it is not 0; a 0 keeps the value
    // stored above.
    if (figures.systemMemoryBytes != 0) {
        capabilities_.SetSystemMemory(figures.systemMemoryBytes);
    }
    GPUAdapterDescription adapter;
    adapter.Description = figures.renderer;
    adapter.VendorId = figures.vendorId;
    // A GPU that shares system memory reports the shared figure, a discrete one its own.
    if (figures.unifiedMemory) {
        adapter.SharedSystemMemory = figures.videoMemoryBytes;
    } else {
        adapter.DedicatedVideoMemory = figures.videoMemoryBytes;
    }
    // Kept for later readers: DeriveDeviceLimits takes the vendor from it and the debugging text
    // shows it.
    capabilities_.SetAdapterDescription(adapter);
    const GPUMemoryFigures memory = DeriveMemoryFigures(adapter, figures.unifiedMemory, std::nullopt);
    capabilities_.SetIntegratedIntelGPU(memory.IntegratedIntelGPU);
    capabilities_.SetVideoMemory(memory.VideoMemory);
    capabilities_.SetVideoMemoryBudget(memory.VideoMemoryBudget);
    capabilities_.SetUsableVideoMemory(memory.UsableVideoMemory);
}

// Works from stored figures alone and does not ask the device. The leading :: selects the free
// function; without it the name would find this member, which takes no arguments.
void GPUResources::DeriveDeviceLimits() {
    const GPUDeviceLimits limits = ::tamborelle::DeriveDeviceLimits(GPUDeviceLimitInputs{
        capabilities_.FeatureLevel(), capabilities_.AdapterDescription().VendorId,
        capabilities_.VideoMemory(), capabilities_.VideoMemoryBudget(), capabilities_.SystemMemory()});
    capabilities_.SetFloat16PaintCapable(limits.Float16PaintCapable);
    capabilities_.SetUnorm16PaintCapable(limits.Unorm16PaintCapable);
    capabilities_.SetUseFloat16PaintTextures(limits.UseFloat16PaintTextures);
    capabilities_.SetUseUnorm16PaintTextures(limits.UseUnorm16PaintTextures);
    // This limit is kept as a readiness flag, while the others go to the capability figures.
    readiness_.Set(GPUReadyFlag::MultiLayerCompositingEnabled, limits.MultiLayerCompositingEnabled);
    capabilities_.SetMaxPageDimension(limits.MaxPageDimension);
    capabilities_.SetLayersPerCompositingPass(limits.LayersPerCompositingPass);
}

// Depends on system memory and the image only, so video memory has no influence on the undo depth.
std::uint64_t GPUResources::UndoDepthForImage(std::uint32_t width, std::uint32_t height,
                                              GPUPixelFormat format) const {
    return ::tamborelle::UndoDepthForImage(capabilities_.SystemMemory(), width, height, format);
}

// Gives two limits: one as the return value, the other through residentLimit, which is passed on
// by reference.
std::uint64_t GPUResources::LayerLimitsForImage(std::uint32_t width, std::uint32_t height,
                                                GPUPixelFormat format, std::uint32_t& residentLimit) const {
    return ::tamborelle::LayerLimitsForImage(
        GPULayerBudgetInputs{capabilities_.SystemMemory(), capabilities_.UsableVideoMemory(),
                             capabilities_.LayersPerCompositingPass(), capabilities_.FeatureLevel(),
                             capabilities_.UnifiedMemoryArchitecture()},
        width, height, format, residentLimit);
}

std::string GPUResources::GetGPUDebuggingInformation() const {
    return GPUDebuggingInformationText(
        GPUDebugFigures{capabilities_.ShaderModel(), capabilities_.FeatureLevel(),
                        capabilities_.AdapterDescription(), capabilities_.SystemMemory()});
}

std::string GPUResources::FeatureLevelText() const {
    return ::tamborelle::FeatureLevelText(capabilities_.FeatureLevel());
}

std::string GPUResources::GPUMemoryText() const {
    return ::tamborelle::GPUMemoryText(capabilities_.VideoMemory());
}

// Sets the flag when no shader in the group failed; otherwise posts a dialog and clears it. A
// later clean report for the same group therefore turns the flag on again.
void GPUResources::ApplyShaderReport(std::span<const ShaderReportEntry> group, GPUReadyFlag flag) {
    if (!AnyShaderFailed(group)) {
        readiness_.Exchange(flag, true);
        return;
    }
    // The report is optional: without one no dialog is posted, but the flag is still cleared
    // below.
    if (std::optional<ShaderFailureReport> report =
            BuildShaderFailureReport(group, GetGPUDebuggingInformation())) {
        PostDialogRequest(std::move(report->Title), std::move(report->Message), std::move(report->Body));
    }
    readiness_.Exchange(flag, false);
}

void GPUResources::ReportBasicShaderFailures(std::span<const ShaderReportEntry> group) {
    ApplyShaderReport(group, GPUReadyFlag::BasicShadersReady);
    // Reads the flag back after the report, so the launch state's 1 or 0 agrees with the hub. The
    // other two reports change only the hub's own flag.
    AppLaunchState::Instance().GPUReady.exchange(readiness_.Is(GPUReadyFlag::BasicShadersReady) ? 1 : 0);
}

void GPUResources::ReportCompositingShaderFailures(std::span<const ShaderReportEntry> group) {
    ApplyShaderReport(group, GPUReadyFlag::CompositingShadersReady);
}

void GPUResources::ReportDeferredShaderFailures(std::span<const ShaderReportEntry> group) {
    ApplyShaderReport(group, GPUReadyFlag::DeferredShadersReady);
}

// True only when three launch counters are nonzero and four readiness flags are set.
// StartupInstallsDone is set even after an install step throws, so a failed install does not hold
// this back, whereas a failed shader group does.
bool GPUResources::AreStartupResourcesLoaded() const {
    const AppLaunchState& launch = AppLaunchState::Instance();
    return launch.PapersLoaded.load() != 0 && launch.PresetsLoaded.load() != 0 &&
           launch.TipsLoaded.load() != 0 && readiness_.Is(GPUReadyFlag::DeferredShadersReady) &&
           readiness_.Is(GPUReadyFlag::CompositingShadersReady) &&
           readiness_.Is(GPUReadyFlag::StartupInstallsDone) && readiness_.Is(GPUReadyFlag::BasicShadersReady);
}

bool GPUResources::IsManyCoreCPU() const {
    // The bound is strict: a last core index of 4 gives false, and 5 gives true if the counts
    // differ.
    return capabilities_.ProcessorCountDiffers() && capabilities_.LastCoreIndex() > 4;
}

void GPUResources::ResetFormatSupport() {
    capabilities_.ResetFormatSupport();
}

std::string GPUResources::GetResourceString(std::string_view key) const {
    // Without a loader the text is empty, so callers need no null check of their own.
    return resourceLoader_ != nullptr ? resourceLoader_->GetUtf8(key) : std::string();
}

}  // namespace tamborelle
