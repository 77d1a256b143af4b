/*
 * Combines the per-copy rectangles of a painting operation index by index or into one bound, with
 * empty rectangles skipped throughout so that they add neither area nor extent.
 */
#include "paint/DirtyRegion.h"

namespace tamborelle {

// Overlaps count repeatedly: two identical 10 by 10 rectangles give 200, though Bounds() covers
// only 100.
double DirtyRegion::SummedArea() const {
    double area = 0.0;
    for (const DoubleRect& r : rects) {
        if (!r.IsEmpty()) {
            area += r.Width() * r.Height();
        }
    }
    return area;
}

void DirtyRegion::UnionWith(const DirtyRegion& other) {
    for (int i = 0; i < kRectCount; ++i) {
        const DoubleRect& o = other.rects[static_cast<std::size_t>(i)];
        if (!o.IsEmpty()) {
            rects[static_cast<std::size_t>(i)].Union(o);
        }
    }
}

DoubleRect DirtyRegion::Bounds() const {
    DoubleRect bounds;
    for (const DoubleRect& r : rects) {
        if (!r.IsEmpty()) {
            bounds.Union(r);
        }
    }
    return bounds;
}

bool DirtyRegion::IsEmpty() const {
    for (const DoubleRect& r : rects) {
        if (!r.IsEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace tamborelle
