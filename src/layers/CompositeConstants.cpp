// Filling the compositing constant block: the per-pass shared fields and the
// words the chunked passes leave behind.
#include "layers/CompositeConstants.h"

#include "core/image/ImageFormatTables.h"

namespace tamborelle {

float CompositeValueRange(GPUPixelFormat format) {
    return static_cast<float>(GPUPixelFormatValueRange(format));
}

void FillSharedCompositeFields(CompositeConstants& block, const RGBColorSpace& colorSpace,
                               GPUPixelFormat format, float randomValue) {
    const std::int32_t curve = ShaderCurveModeForTransferKind(colorSpace.kind);
    block.curveMode = curve;
    block.curveModeAgain = curve;
    block.transferBCAGamma = {colorSpace.b, colorSpace.c, colorSpace.a, colorSpace.gamma};
    block.transferBDAGamma = {colorSpace.b, colorSpace.d, colorSpace.a, colorSpace.gamma};
    block.randomValue = randomValue;
    block.valueRange = CompositeValueRange(format);
}

void WriteChunkConstants(CompositeConstants& block) {
    // Offsets 304..332 are words 4..11 of the block at 288; 336..348 words 12..15.
    for (std::size_t i = 4; i < 12; ++i) {
        block.reserved288[i] = 1.0f;
    }
    block.reserved288[12] = 0.0f;
    block.reserved288[13] = 0.0f;
    block.reserved288[14] = 0.0f;
    block.reserved288[15] = 1.0f;
    block.reserved464 = {0.05f, 0.6f, 1.6f, 1.0f, 0.0f};
}

}  // namespace tamborelle
