// The page's mask shape (frisket): a shape lying on the page that limits fills
// and paint to its inside or outside while it is active.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/StencilParams.h"
#include "core/SymmetryParams.h"
#include "core/color/TARGBColor.h"
#include "gpu/OverlayShaderBlocks.h"
#include "layers/FrisketShapeGeometry.h"

namespace tamborelle {

struct FrisketParams {
    // Shape kinds, shared with the stencil record.
    static constexpr std::int32_t kInfiniteLine = 0;
    static constexpr std::int32_t kLine = 1;
    static constexpr std::int32_t kCurve = 2;
    static constexpr std::int32_t kSquare = 3;
    static constexpr std::int32_t kTriangle = 4;
    static constexpr std::int32_t kCircle = 5;
    static constexpr std::int32_t kEllipse = 6;
    static constexpr std::int32_t kRectangle = 7;

    float angle = 0.0f;  // degrees
    float centreX = 0.0f;
    float centreY = 0.0f;
    // Radius, half-length or circumradius by kind; height is the second half-extent.
    float width = 100.0f;
    float height = 66.6f;
    double points[3][2] = {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}};
    std::int32_t kind = kLine;
    // 0 limits to the inside of the shape, 1 to its outside.
    std::int32_t clipMode = 0;
    bool applySymmetry = false;
    // The shape is shown and limits edits.
    bool visible = false;
    // Width of the soft edge, page pixels, 0 to 800.
    float feather = 10.0f;

    void SetDefaults() { *this = FrisketParams{}; }

    // Brings a damaged record (from a command, a gesture or memory) back into
    // range: an unknown kind becomes the circle, the clipping side other than 1
    // the inside; width and height go to [3, maxSize] (a NaN to their defaults;
    // maxSize 0 leaves them unclamped above); the angle to [0, 360) (a NaN to 0);
    // the feather to [0, 800] (a NaN to 10); a centre or control point that is
    // not finite to 0. A value that is not finite counts as a NaN. Returns the fields that changed, comma
    // separated, or nothing; each change is named in the debug output with what.
    std::string Clamp(float maxSize, std::string_view what);

    // False, leaving out untouched, when the shape is not active. Otherwise fills
    // out for a target of targetSize (width, height) pixels and the premultiplied
    // colour, sets changed when out differs from previous (it is never cleared
    // here) and returns true. The stencil does not shape the mask; it is taken so
    // that every caller passes the page's pair of records.
    bool BuildShapeConstants(const StencilParams& stencil, FrisketShapeGeometry& out,
                             const FrisketShapeGeometry& previous, const std::array<double, 2>& targetSize,
                             const TARGBColor& premultipliedColor, bool& changed) const;

    // The shape block of the mask pass (BuildShapeGeometryBlock): false, leaving out
    // untouched, when not visible. Page pixels; the symmetry's copies when
    // applySymmetry is set and the page's symmetry is on. With compare set, dirty
    // becomes set when out differs from previous (it is never cleared here).
    bool BuildShapeGeometry(const SymmetryParams& symmetry, ShapeOverlayGeometry& out,
                            const ShapeOverlayGeometry& previous, const std::array<double, 2>& targetSize,
                            const TARGBColor& color, bool& dirty, bool compare) const;
};

}  // namespace tamborelle
