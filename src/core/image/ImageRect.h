// Rectangle helpers of the image operations.
#pragma once

#include "core/geometry/LongRect.h"

namespace tamborelle {

// Narrows rect in place to its intersection with other. An empty rect is left as it is; an
// empty other, or an empty intersection, makes it (0, 0, 0, 0).
void IntersectRect(LongRect& rect, const LongRect& other);

// True when the pixel rectangle (x, y, x + width, y + height) lies inside area; false for a
// non-positive size. In 64 bits, so no corner computation can wrap.
bool BlockInside(const LongRect& area, int64_t x, int64_t y, int64_t width, int64_t height);

}  // namespace tamborelle
