// The CPU form of the dab family's arithmetic (docs/painting.md): the
// reference the dab shaders are tested against, pixel by pixel, in float.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/DabBatchBlocks.h"

namespace tamborelle {

enum class DabOperation : std::int32_t { MaskAccumulate, SolidColor, Darker, DensityAdd, DensityBlend };

struct DabPixel {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// The Gaussian curve of the profile: 1 at the core's edge (u = 0), exactly 0
// at the outer radius (u = 1).
float GaussianProfileCurve(float u);
// The 256 profile entries, entry j holding the curve at j / 255.
std::vector<float> GaussianProfileTable();
// Optical density of one channel value, -log10 of it, capped at 3.
float OpticalDensity(float c);

// Lays the batch's dabs, in lane order, over pixels (row-major, width ×
// height, straight colour). An empty profile means the cone tip (1 − u).
void LayDabBatch(const DabConstants& block, DabOperation operation, std::span<const float> profile,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height);

}  // namespace tamborelle
