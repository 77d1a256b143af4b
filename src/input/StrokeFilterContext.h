// What a stroke's filter chain needs of the canvas view for each sample: the
// previous and current view-to-page transforms, the canvas rotation before and
// now, the page width and whether the view is mirrored.
#pragma once

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

// 2x3 affine map, row-vector layout: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct AffineTransform2D {
    double m11 = 1.0, m12 = 0.0;
    double m21 = 0.0, m22 = 1.0;
    double dx = 0.0, dy = 0.0;

    constexpr DoublePoint Apply(const DoublePoint& p) const {
        return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
    }
};

struct StrokeFilterContext {
    AffineTransform2D previousViewToPage;
    AffineTransform2D currentViewToPage;
    double previousRotation = 0.0;    // degrees
    double currentRotation = 0.0;     // degrees
    double rotationDifference = 0.0;  // shortest signed current - previous
    double pageWidth = 0.0;           // page pixels
    bool mirrored = false;
};

}  // namespace tamborelle
