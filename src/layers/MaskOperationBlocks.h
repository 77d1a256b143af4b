// The constant block of the region fill composite, laid out as the paint shaders read it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamborelle {

// 128 bytes: image size, the source weight at 28, the backdrop weight at 64, the dither
// value at 72 and the value range (255) at 76.
struct SeedFillCompositeBlock {
    float imageSize[2] = {};
    float unused0[5] = {};
    float firstWeight = 0;
    float unused1[8] = {};
    float secondWeight = 0;
    float unused2 = 0;
    float dither = 0;
    float valueRange = 0;
    float unused3[12] = {};
};

static_assert(sizeof(SeedFillCompositeBlock) == 128 && offsetof(SeedFillCompositeBlock, firstWeight) == 28 &&
              offsetof(SeedFillCompositeBlock, secondWeight) == 64 &&
              offsetof(SeedFillCompositeBlock, dither) == 72 &&
              offsetof(SeedFillCompositeBlock, valueRange) == 76);

SeedFillCompositeBlock MakeSeedFillCompositeBlock(std::int32_t width, std::int32_t height, float firstWeight,
                                                  float secondWeight, float dither);

}  // namespace tamborelle
