// Histogram equalisation towards a bell-shaped tone distribution (mean 0.5,
// standard deviation 1/6), as paper textures are given, and the inverse error
// function it rests on.
#pragma once

#include <cstdint>
#include <span>

namespace tamborelle {

// Single precision, with fused multiply-adds; odd in x, NaN beyond [-1, 1].
float InverseErf(float x);

// forwardMap takes each tone to its equalised tone; inverseMap takes 1024
// equalised levels back to the first tone above them (255 when none is).
void BuildGaussianEqualizationMaps(std::span<const uint32_t, 256> histogram,
                                   std::span<uint8_t, 256> forwardMap, std::span<uint8_t, 1024> inverseMap);

}  // namespace tamborelle
