// Filling the device objects' dynamic constant buffers before a draw: each preparation lays out its
// block, writes it on the caller's context only when it differs from the last one
// written, and returns the buffer to bind. Callers hold the GPU mutex.
#pragma once

#include <memory>

#include "core/color/RGBColorSpace.h"
#include "core/color/TARGBColor.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {

class GPUContext;
class GPUDevice;
class GPUResources;

// The copies of the last blocks written, so that an unchanged block is not written
// again. Fresh caches hold values no real block has, so the first use writes.
struct GPUConstantCaches {
    GPUConstantCaches();
    // Back to the sentinels (the device's buffers are gone).
    void Invalidate();

    TARGBColor LastColor;  // equals what ColorConstants holds
    ShapeMaskBlock LastShapeMaskBlock;
    StripeBlock LastStripeBlock;
    MatteBlock LastMatteOverColorBlock;
    MatteBlock LastMatteOverCheckBlock;
    TARGBColor CheckerColorA{1.0f, 0.75f, 0.75f, 0.75f};
    TARGBColor CheckerColorB{1.0f, 1.0f, 1.0f, 1.0f};
};

std::shared_ptr<GPUShaderConstantBuffer> PrepareTextureCopyConstants(
    GPUDevice& device, const RGBColorSpace& source, std::uint32_t sourceCurveMode,
    const RGBColorSpace& destination, std::uint32_t destinationCurveMode, GPUContext& context);
std::shared_ptr<GPUShaderConstantBuffer> PrepareMaskConstants(GPUDevice& device, float value,
                                                              const DoublePoint& a, const DoublePoint& b,
                                                              bool flag1, bool flag2, bool flag3,
                                                              GPUContext& context);
std::shared_ptr<GPUShaderConstantBuffer> PrepareRoundRectConstants(GPUDevice& device,
                                                                   const RoundRectInputs& inputs,
                                                                   GPUContext& context);
// Opaque white, black, green and blue come from their prebuilt buffers without a write.
std::shared_ptr<GPUShaderConstantBuffer> GetColorConstantBuffer(GPUDevice& device, const TARGBColor& color,
                                                                GPUContext& context);
std::shared_ptr<GPUShaderConstantBuffer> PrepareMatteOverColorConstants(GPUDevice& device,
                                                                        const TARGBColor& background,
                                                                        MatteInputs inputs,
                                                                        GPUContext& context);
std::shared_ptr<GPUShaderConstantBuffer> PrepareMatteOverCheckConstants(GPUDevice& device,
                                                                        const DoublePoint& checkerCell,
                                                                        MatteInputs inputs,
                                                                        GPUContext& context);
std::shared_ptr<GPUShaderConstantBuffer> PrepareShapeMaskConstants(GPUDevice& device,
                                                                   const ShapeMaskInputs& inputs,
                                                                   GPUContext& context);
// These two read the hub's display and clock (and readiness and capabilities) besides the device.
std::shared_ptr<GPUShaderConstantBuffer> PrepareStripeConstants(GPUResources& hub, GPUContext& context);
// The transposed display-orientation matrix into the view-matrix buffer (made when
// missing), once the basic shaders are ready on a capable device.
void UpdateViewMatrixConstants(GPUResources& hub);

}  // namespace tamborelle
