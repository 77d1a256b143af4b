// Filling the constant blocks of the region fill composite.
#include "layers/MaskOperationBlocks.h"

namespace tamborelle {

SeedFillCompositeBlock MakeSeedFillCompositeBlock(std::int32_t width, std::int32_t height, float firstWeight,
                                                  float secondWeight, float dither) {
    SeedFillCompositeBlock b;
    b.imageSize[0] = static_cast<float>(width);
    b.imageSize[1] = static_cast<float>(height);
    b.firstWeight = firstWeight;
    b.secondWeight = secondWeight;
    b.dither = dither;
    b.valueRange = 255.0f;
    return b;
}

}  // namespace tamborelle
