// What a stroke's filter chain needs of the canvas view for each sample: the
// previous and current view-to-page transforms, the canvas rotation before and
// now, the page width and whether the view is mirrored.
#pragma once

#include "core/geometry/AffineMatrix.h"

namespace tamborelle {

struct StrokeFilterContext {
    AffineMatrix previousViewToPage;
    AffineMatrix currentViewToPage;
    double previousRotation = 0.0;    // degrees
    double currentRotation = 0.0;     // degrees
    double rotationDifference = 0.0;  // shortest signed current - previous
    double pageWidth = 0.0;           // page pixels
    bool mirrored = false;
};

}  // namespace tamborelle
