// Rectangle helpers of the image operations.
#include "core/image/ImageRect.h"

#include <algorithm>

namespace tamborelle {

void IntersectRect(LongRect& rect, const LongRect& other) {
    if (rect.IsEmpty()) {
        return;
    }
    if (other.IsEmpty()) {
        rect = LongRect{};
        return;
    }
    // (0, 0, 10, 10) with (5, 5, 20, 8) gives (5, 5, 10, 8). Disjoint inputs give crossed edges,
    // which the next line replaces with the zero rectangle.
    LongRect result{std::max(rect.left, other.left), std::max(rect.top, other.top),
                    std::min(rect.right, other.right), std::min(rect.bottom, other.bottom)};
    rect = result.IsEmpty() ? LongRect{} : result;
}

bool BlockInside(const LongRect& area, int64_t x, int64_t y, int64_t width, int64_t height) {
    // Right and bottom are exclusive, so a block may end exactly on them.
    return width > 0 && height > 0 && x >= area.left && y >= area.top && x + width <= area.right &&
           y + height <= area.bottom;
}

}  // namespace tamborelle
