// The constant block of the converting copy shaders: the transfer curves of the
// source and destination colour spaces, so that a copy decodes to linear light and
// encodes again.
#pragma once

#include <array>
#include <memory>

#include "core/color/RGBColorSpace.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUShaderConstantBuffer;

// std140 block at pixel-shader constant slot 3 (64 bytes): per side, the curve
// (gamma, a, b, c) and (d, identity flag, 0, 0).
struct TextureCopyConstantBlock {
    std::array<float, 4> sourceCurve;
    std::array<float, 4> sourceLimits;
    std::array<float, 4> destinationCurve;
    std::array<float, 4> destinationLimits;
};
static_assert(sizeof(TextureCopyConstantBlock) == 64);

TextureCopyConstantBlock MakeTextureCopyConstantBlock(const RGBColorSpace& source, const RGBColorSpace& destination);

// Whether two colour spaces store values with the same transfer curve, so that a
// byte copy between them keeps their meaning.
bool SameTransferCurve(const RGBColorSpace& a, const RGBColorSpace& b);

// The hub's copy-constant buffer, rewritten for the pair (only when it changes).
std::shared_ptr<GPUShaderConstantBuffer> PrepareTextureCopyConstants(GPUResources& hub, const RGBColorSpace& source,
                                                                     const RGBColorSpace& destination,
                                                                     GPUContext& context);

}  // namespace tamborelle
