// The user grid in page pixels, with the stored values checked before any division.
#include "journal/UserGridParams.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {
namespace {

constexpr double kInchesPerMillimetre = 0.03937008;

// A unit number without a case is read as pixels. With kMillimetres, 50 at 254 dpi comes to about
// 500 pixels.
double SpacingInPixels(double spacing, std::uint32_t unit, std::int32_t dpi, std::int32_t pageWidth) {
    switch (unit) {
        case UserGridParams::kMillimetres:
            return spacing * kInchesPerMillimetre * dpi;
        case UserGridParams::kInches:
            return spacing * dpi;
        case UserGridParams::kPageWidthFraction:
            return spacing * pageWidth;
        default:
            return spacing;
    }
}

bool UsableSpacing(double pixels) {
    return std::isfinite(pixels) && pixels >= UserGridGeometry::kMinimumSpacing;
}

double MinorSpacing(double spacing, double subdivisions) {
    // The finiteness test also stops a NaN, which would pass the comparison with 1.0 and reach the
    // division. A count of 2 on a 500 pixel spacing gives 250.
    if (!std::isfinite(subdivisions) || subdivisions < 1.0) {
        return UserGridGeometry::kNoLines;
    }
    return spacing / std::min(subdivisions, UserGridGeometry::kMaximumSubdivisions);
}

}  // namespace

UserGridGeometry ComputeUserGridGeometry(const UserGridParams& grid, std::int32_t dpi,
                                         std::int32_t pageWidth) {
    UserGridGeometry g;
    g.majorColor = grid.majorColor;
    g.minorColor = grid.minorColor;
    g.majorLineA = grid.majorLineA;
    g.majorLineB = grid.majorLineB;
    g.minorLineA = grid.minorLineA;
    g.minorLineB = grid.minorLineB;

    double x = SpacingInPixels(grid.spacingX, grid.unit, dpi, pageWidth);
    double y = SpacingInPixels(grid.spacingY, grid.unit, dpi, pageWidth);
    double minorX = MinorSpacing(x, grid.subdivisionsX);
    double minorY = MinorSpacing(y, grid.subdivisionsY);
    // Copying after both axes are computed makes spacingY and subdivisionsY irrelevant for a
    // square grid, including to the usability test below.
    if (grid.square) {
        y = x;
        minorY = minorX;
    }
    // Returning here leaves the four spacings at their kNoLines defaults; the colours are already
    // copied. One bad axis drops both.
    if (!UsableSpacing(x) || !UsableSpacing(y)) {
        // A stored grid that cannot be drawn is no grid.
        g.majorLineA = g.minorLineA = 0.0f;
        g.majorLineB = g.minorLineB = 0.0f;
        return g;
    }
    g.spacingX = x;
    g.spacingY = y;
    g.minorSpacingX = minorX;
    g.minorSpacingY = minorY;
    // Switching off one direction clears its major and minor spacing together and leaves the line
    // values, which both directions share.
    if (!grid.verticalLines) {
        g.spacingX = g.minorSpacingX = UserGridGeometry::kNoLines;
    }
    if (!grid.horizontalLines) {
        g.spacingY = g.minorSpacingY = UserGridGeometry::kNoLines;
    }
    // A hidden grid keeps its computed spacings; only the two A values become zero.
    if (!grid.visible) {
        g.majorLineA = 0.0f;
        g.minorLineA = 0.0f;
    }
    return g;
}

}  // namespace tamborelle
