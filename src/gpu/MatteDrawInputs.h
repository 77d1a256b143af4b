// What a matte draw (a texture over a colour or checkerboard) takes from its caller:
// background, outline masks and their record, display flags and magnification.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/color/TARGBColor.h"
#include "core/color/TRGB24Color.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/ConstantBlocks.h"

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
    // Pixel grids and the view scale, passed on to the matte block.
    MatteDisplayRecord display;
    // 0 and 1 draw magnified pixels as blocks with pixel grids; the others are
    // the display filters below.
    std::uint32_t magnification = 2;
};

// The display filters' magnification modes: linear, the nearest pixel, and a
// cubic (or sharper cubic) where the image is drawn larger than its pixels
// (linear where it is drawn smaller).
inline constexpr std::uint32_t kMatteLinear = 2;
inline constexpr std::uint32_t kMatteNearest = 3;
inline constexpr std::uint32_t kMatteCubic = 4;
inline constexpr std::uint32_t kMatteSharpCubic = 5;

// The mode of a display interpolation filter id: 5 the nearest pixel, 2 and 7
// cubic, 9 the sharper cubic, any other id (1) linear.
std::uint32_t MatteMagnificationForFilter(std::int32_t filter);

// G1 to G4 of a destination rectangle: C, (0, 1), H, B.
std::array<DoublePoint, 4> MatteRectanglePairs(const DoubleRect& destination);

}  // namespace tamborelle
