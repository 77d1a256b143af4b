// What a matte draw (a texture over a colour or checkerboard) takes from its caller:
// background, outline masks and their record, display flags and magnification.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/color/TARGBColor.h"
#include "core/color/TRGB24Color.h"
#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class GPUTexture2D;

// The background: the colour, or a checkerboard when the flag is set.
struct MatteBackground {
    TRGB24Color color;
    bool checkerboard = false;
};

// The striped outline of up to two masks: its colour and five flag bytes.
struct MatteOutline {
    TARGBColor color{1.0f, 0.6f, 0.0f, 0.0f};
    std::array<std::uint8_t, 5> flags{};
};

// Where the x-ray image shows (a point and two integers); the draws without x-ray
// pass the default record.
struct MatteXRay {
    DoublePoint point{1000000.0, 1000000.0};
    std::int32_t first = 0;
    std::int32_t second = 0;
};

struct MatteDrawInputs {
    std::shared_ptr<GPUTexture2D> firstOutline;
    std::shared_ptr<GPUTexture2D> secondOutline;
    MatteBackground background;
    bool mirrored = false;
    bool greyscale = false;
    MatteOutline outline;
    // 0 and 1 draw magnified pixels as blocks, 2 and above smooth.
    std::uint32_t magnification = 2;
};

// The constant block of the matte shaders (std140, pixel-shader slot 0, 128 bytes).
// The four pairs are, for a destination rectangle, its centre C, (0, 1), its half
// extents H and its bottom-right corner B, in that order for both backgrounds; for a
// destination quadrilateral its corners 0 to 3 (and quad is 1).
struct MatteConstantBlock {
    std::array<float, 2> textureSize;
    std::array<float, 2> targetSize;
    std::array<float, 4> background;  // opaque colour, or (cell width, cell height, 0, 0)
    std::array<float, 8> pairs;
    std::array<float, 4> outlineColor;  // r, g, b, a
    float valueRange;
    float greyscale;
    float magnification;
    float quad;
    std::array<std::int32_t, 4> outlineFlags;  // flag bytes 0 to 3
    std::array<float, 4> xray;                 // point x, y, first, second
};
static_assert(sizeof(MatteConstantBlock) == 128);

}  // namespace tamborelle
