// The page's user grid: major line spacing in a unit, subdivisions into minor
// lines, the colours and line values of both kinds of line, and which lines
// show. UserGridGeometry is what the canvas drawing and the grid snapping read:
// the spacings in page pixels.
#pragma once

#include <cstdint>

#include "core/color/TRGBColor.h"

namespace tamborelle {

struct UserGridParams {
    // Units of the spacing.
    static constexpr std::uint32_t kPixels = 0;
    static constexpr std::uint32_t kMillimetres = 1;
    static constexpr std::uint32_t kInches = 2;
    static constexpr std::uint32_t kPageWidthFraction = 3;

    double spacingX = 50.0;
    double spacingY = 50.0;
    TRGBColor majorColor{0.8f, 0.0f, 0.0f};
    float majorLineA = 1.0f;
    float majorLineB = 1.0f;
    // Minor lines per major cell along each axis; 0 draws none.
    double subdivisionsX = 2.0;
    double subdivisionsY = 2.0;
    TRGBColor minorColor{0.0f, 0.0f, 0.4f};
    float minorLineA = 0.8f;
    float minorLineB = 0.7f;
    std::uint32_t unit = kMillimetres;
    std::uint8_t visible = 0;
    std::uint8_t verticalLines = 1;
    std::uint8_t horizontalLines = 1;
    // The vertical spacing follows the horizontal one.
    std::uint8_t square = 0;

    bool operator==(const UserGridParams&) const = default;
};

struct UserGridGeometry {
    // Spacing that draws no line.
    static constexpr double kNoLines = 1'000'000.0;
    // Finer grids than this many page pixels are not drawn.
    static constexpr double kMinimumSpacing = 1.0;
    // At most this many minor cells per major cell.
    static constexpr double kMaximumSubdivisions = 256.0;

    TRGBColor majorColor;
    TRGBColor minorColor;
    float majorLineA = 0.0f;
    float majorLineB = 0.0f;
    float minorLineA = 0.0f;
    float minorLineB = 0.0f;
    double spacingX = kNoLines;
    double spacingY = kNoLines;
    double minorSpacingX = kNoLines;
    double minorSpacingY = kNoLines;
};

// The grid in page pixels for a page of the given width and resolution. A
// spacing that is not a finite number of at least kMinimumSpacing pixels makes
// no grid at all (every spacing kNoLines, every line value 0); a subdivision
// count that is not finite or below 1 gives that axis no minor lines; larger
// counts are cut to kMaximumSubdivisions.
UserGridGeometry ComputeUserGridGeometry(const UserGridParams& grid, std::int32_t dpi,
                                         std::int32_t pageWidth);

}  // namespace tamborelle
