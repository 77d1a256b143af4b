// A page image's pixels on the CPU, as the flat exports and the clipboard copy
// take them: read back from the GPU, flattened over the page colour.
#pragma once

#include <cstdint>
#include <vector>

#include "core/color/TRGB24Color.h"

namespace tamborelle {

class GPUContext;
class GPUTexture2D;

// The texture's pixels as premultiplied RGBA rows without padding; empty when
// its format is not an 8-bit colour one. Under the GPU mutex.
std::vector<std::uint8_t> ReadBackRGBA(GPUTexture2D& texture, GPUContext& context);

// Puts the colour behind premultiplied pixels; every pixel becomes opaque.
void FlattenPixels(std::vector<std::uint8_t>& pixels, const TRGB24Color& color);

// Premultiplied RGBA to straight RGBA in place (a = 0 gives 0, 0, 0, 0).
void UnpremultiplyPixels(std::vector<std::uint8_t>& pixels);

}  // namespace tamborelle
