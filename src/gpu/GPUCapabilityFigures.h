// The capability and memory part of the GPU hub: what the device and the machine
// offer (feature level, shader model, adapter, memory and processor figures, the
// per-format support table) and the limits derived from them (page size, layers per
// compositing pass, paint formats). Read at device creation by the hub
// (GPUResources::ReadDeviceCapabilities, ReadMemoryFigures, DeriveDeviceLimits);
// the budgets of GPUCapabilities.h are computed from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/image/GPUPixelFormat.h"
#include "gpu/GPUCapabilities.h"

namespace tamborelle {

// Holds the device and machine figures, together with the limits derived from them, as plain
// stored values. Each setter writes its own field and neither checks it nor recomputes a related
// one, so whoever changes an input such as the video memory must derive and store the dependent
// limits again. The format table and the adapter description can also be edited in place through a
// callback. There is no locking here, so a write must not overlap a read on another thread.
class GPUCapabilityFigures {
  public:
    using FormatSupportTable = std::array<GPUFormatSupport, kGPUPixelFormatCount>;

    bool CapabilitiesRead() const { return capabilitiesRead_; }
    // No other setter touches this flag, so storing figures does not by itself mark them as read;
    // the caller has to do that.
    void SetCapabilitiesRead(bool value) { capabilitiesRead_ = value; }
    GPUFeatureLevel FeatureLevel() const { return featureLevel_; }
    void SetFeatureLevel(GPUFeatureLevel value) { featureLevel_ = value; }
    // A reference to the stored record, so later changes show through it; copy it to keep an
    // earlier state.
    const GPUAdapterDescription& AdapterDescription() const { return adapterDescription_; }
    // Replaces the whole record; UpdateAdapterDescription changes single fields and leaves the
    // rest.
    void SetAdapterDescription(GPUAdapterDescription value) { adapterDescription_ = std::move(value); }
    bool Float16PaintCapable() const { return float16PaintCapable_; }
    void SetFloat16PaintCapable(bool value) { float16PaintCapable_ = value; }
    bool Unorm16PaintCapable() const { return unorm16PaintCapable_; }
    void SetUnorm16PaintCapable(bool value) { unorm16PaintCapable_ = value; }
    // Separate from the capable flag: DeriveDeviceLimits can report a format as capable and still
    // leave its use off when memory is short.
    bool UseFloat16PaintTextures() const { return useFloat16PaintTextures_; }
    void SetUseFloat16PaintTextures(bool value) { useFloat16PaintTextures_ = value; }
    bool UseUnorm16PaintTextures() const { return useUnorm16PaintTextures_; }
    void SetUseUnorm16PaintTextures(bool value) { useUnorm16PaintTextures_ = value; }
    bool IntegratedIntelGPU() const { return integratedIntelGPU_; }
    void SetIntegratedIntelGPU(bool value) { integratedIntelGPU_ = value; }
    std::uint32_t MaxPageDimension() const { return maxPageDimension_; }
    void SetMaxPageDimension(std::uint32_t value) { maxPageDimension_ = value; }
    std::uint32_t ShaderModel() const { return shaderModel_; }
    void SetShaderModel(std::uint32_t value) { shaderModel_ = value; }
    std::uint32_t LayersPerCompositingPass() const { return layersPerCompositingPass_; }
    void SetLayersPerCompositingPass(std::uint32_t value) { layersPerCompositingPass_ = value; }
    // Memory sizes in bytes.
    std::uint64_t UsableVideoMemory() const { return usableVideoMemory_; }
    void SetUsableVideoMemory(std::uint64_t value) { usableVideoMemory_ = value; }
    std::uint64_t SystemMemory() const { return systemMemory_; }
    void SetSystemMemory(std::uint64_t value) { systemMemory_ = value; }
    std::uint64_t VideoMemory() const { return videoMemory_; }
    void SetVideoMemory(std::uint64_t value) { videoMemory_ = value; }
    // DeriveMemoryFigures makes this equal to the video memory when the system offers no budget,
    // so equality does not show that a budget was reported.
    std::uint64_t VideoMemoryBudget() const { return videoMemoryBudget_; }
    void SetVideoMemoryBudget(std::uint64_t value) { videoMemoryBudget_ = value; }
    std::uint32_t LogicalProcessorCount() const { return logicalProcessorCount_; }
    void SetLogicalProcessorCount(std::uint32_t value) { logicalProcessorCount_ = value; }
    std::uint32_t LastCoreIndex() const { return lastCoreIndex_; }
    void SetLastCoreIndex(std::uint32_t value) { lastCoreIndex_ = value; }
    bool ProcessorCountDiffers() const { return processorCountDiffers_; }
    void SetProcessorCountDiffers(bool value) { processorCountDiffers_ = value; }
    bool FullNonPow2TextureSupport() const { return fullNonPow2TextureSupport_; }
    void SetFullNonPow2TextureSupport(bool value) { fullNonPow2TextureSupport_ = value; }
    bool ComputeShadersPlusRawAndStructuredBuffers() const {
        return computeShadersPlusRawAndStructuredBuffers_;
    }
    void SetComputeShadersPlusRawAndStructuredBuffers(bool value) {
        computeShadersPlusRawAndStructuredBuffers_ = value;
    }
    bool UnifiedMemoryArchitecture() const { return unifiedMemoryArchitecture_; }
    void SetUnifiedMemoryArchitecture(bool value) { unifiedMemoryArchitecture_ = value; }

    // One record per pixel format code; all zero until the device's formats are read.
    const FormatSupportTable& FormatSupport() const { return formatSupport_; }
    // Puts every record back to its initial state, so no support from an earlier read remains.
    void ResetFormatSupport() { formatSupport_.fill(GPUFormatSupport{}); }
    // Changes records in place (the capability read; tests that take a format away).
    void UpdateFormatSupport(const std::function<void(FormatSupportTable&)>& change) {
        // Runs at once on the live table: changes made before an exception stay, and an empty
        // function throws std::bad_function_call. The table reference should not be kept beyond
        // this object's lifetime.
        change(formatSupport_);
    }
    void UpdateAdapterDescription(const std::function<void(GPUAdapterDescription&)>& change) {
        // The same rules hold as for the format table, and figures already derived from the
        // adapter are left as they were.
        change(adapterDescription_);
    }

  private:
    bool capabilitiesRead_ = false;
    // The same starting level as in GPUDeviceLimitInputs and GPULayerBudgetInputs; it is a
    // placeholder until the device's level is stored, not a measured one.
    GPUFeatureLevel featureLevel_ = GPUFeatureLevel::Level10_0;
    GPUAdapterDescription adapterDescription_;
    bool float16PaintCapable_ = false;
    bool unorm16PaintCapable_ = false;
    bool useFloat16PaintTextures_ = false;
    bool useUnorm16PaintTextures_ = false;
    // Starts as true, unlike the field in GPUMemoryFigures, so the object reports an integrated
    // GPU until a value is stored.
    bool integratedIntelGPU_ = true;
    // Zero means not yet derived. DeriveDeviceLimits gives at least 1748, so a zero here shows
    // that its result has not been stored.
    std::uint32_t maxPageDimension_ = 0;
    std::uint32_t shaderModel_ = 0;
    // Matches the lowest result of LayersPerPassForSystemMemory, so the count is usable before any
    // memory figure is known.
    std::uint32_t layersPerCompositingPass_ = 8;
    // This and the three sizes below stay 0 until stored. Limits derived from them too early would
    // fall into the lowest memory rows.
    std::uint64_t usableVideoMemory_ = 0;
    std::uint64_t systemMemory_ = 0;
    std::uint64_t videoMemory_ = 0;
    std::uint64_t videoMemoryBudget_ = 0;
    std::uint32_t logicalProcessorCount_ = 1;
    std::uint32_t lastCoreIndex_ = 1;
    bool processorCountDiffers_ = true;
    bool fullNonPow2TextureSupport_ = false;
    bool computeShadersPlusRawAndStructuredBuffers_ = false;
    bool unifiedMemoryArchitecture_ = false;

    // The braces matter: they zero the records, which a plain declaration might leave
    // indeterminate.
    FormatSupportTable formatSupport_{};
};

}  // namespace tamborelle
