// The constant block of the converting copy shaders: the transfer curves of the
// source and destination colour spaces, so that a copy decodes to linear light and
// encodes again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/color/RGBColorSpace.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUShaderConstantBuffer;

// std140 block at pixel-shader constant slot 3 (64 bytes), as the copy shaders
// declare it: source b, c, a, gamma; destination b, d, a, gamma; the two curve modes
// (0 linear light, 1 the parametric curve).
struct TextureCopyConstantBlock {
    float sourceB, sourceC, sourceA, sourceGamma;
    float destinationB, destinationD, destinationA, destinationGamma;
    std::uint32_t sourceCurveMode, destinationCurveMode;
    std::array<std::uint32_t, 6> unused;
};
static_assert(sizeof(TextureCopyConstantBlock) == 64);

// 0 for colour spaces whose values are linear light (or are copied as they are).
std::uint32_t TransferCurveMode(const RGBColorSpace& space);

TextureCopyConstantBlock MakeTextureCopyConstantBlock(const RGBColorSpace& source,
                                                      const RGBColorSpace& destination);

// Whether two colour spaces store values with the same transfer curve, so that a
// byte copy between them keeps their meaning.
bool SameTransferCurve(const RGBColorSpace& a, const RGBColorSpace& b);

// The hub's copy-constant buffer, rewritten for the pair (only when it changes).
std::shared_ptr<GPUShaderConstantBuffer> PrepareTextureCopyConstants(GPUResources& hub,
                                                                     const RGBColorSpace& source,
                                                                     const RGBColorSpace& destination,
                                                                     GPUContext& context);

}  // namespace tamborelle
