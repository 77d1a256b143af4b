// What a matte draw (a texture over a colour or checkerboard) takes from its caller:
// background, outline masks and their record, display flags and magnification.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/color/RGBColorSpace.h"
#include "core/color/TARGBColor.h"
#include "core/color/TRGB24Color.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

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

// The constant block of the matte shaders (std140, pixel-shader slot 0, 320 bytes),
// as the shader files declare it. G1 to G4 are, for a destination rectangle, its
// centre C, (0, 1), its half extents H and its bottom-right corner B, in that order
// for the colour and the checkerboard alike; for a quadrilateral its corners 0 to 3.
struct MatteConstantBlock {
    std::array<float, 4> gridColor1, gridColor2;
    std::array<float, 4> background1, background2;
    std::array<float, 4> greyWeights;
    std::array<float, 4> outlineColor;
    std::array<float, 2> checkerCell, textureSize, targetSize;
    std::array<float, 2> g1, g2, g3, g4;
    std::array<float, 2> xRayPoint;
    std::array<float, 2> gridStep1, gridStep2;
    std::uint32_t gridValue1, gridValue2;
    std::int32_t xRayB, xRayA;
    float viewScale, randomValue, valueRange;
    float sourceB, sourceC, sourceA, sourceGamma;
    float destinationB, destinationD, destinationA, destinationGamma;
    std::uint32_t sourceCurveMode, destinationCurveMode, magnificationMode;
    std::array<std::uint32_t, 5> outlineFlags;
    std::array<std::uint32_t, 13> unused;
};
static_assert(sizeof(MatteConstantBlock) == 320);

// G1 to G4 of a destination rectangle: C, (0, 1), H, B.
std::array<DoublePoint, 4> MatteRectanglePairs(const DoubleRect& destination);

// The block for one draw; the colour space is the texture's (converted to itself).
MatteConstantBlock MakeMatteConstantBlock(const MatteDrawInputs& inputs, const MatteOutline& outline,
                                          const std::array<double, 2>& textureSize,
                                          const std::array<double, 2>& targetSize,
                                          const std::array<DoublePoint, 4>& pairs, std::uint32_t valueRange,
                                          const RGBColorSpace& colorSpace, const MatteXRay& xray);

}  // namespace tamborelle
