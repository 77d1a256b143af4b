// DirtyRegion: what one painting operation changed, as ten rectangles: index 0
// is the stroke itself, 1 to 9 its symmetric copies. A fixed record, so
// reporting a dab allocates nothing.
#pragma once

#include <array>

#include "core/geometry/DoubleRect.h"

namespace tamborelle {

struct DirtyRegion {
    static constexpr int kRectCount = 10;
    std::array<DoubleRect, kRectCount> rects{};

    // All forty numbers 0.
    void Clear() { rects.fill(DoubleRect{}); }
    // Sum of the rectangles' areas; empty ones count 0.
    double SummedArea() const;
    // Index by index: a non-empty rectangle of other is copied into an empty one
    // here, or widens a non-empty one to the bounding rectangle of both.
    void UnionWith(const DirtyRegion& other);
    // The bounding rectangle of all ten (empty when all are).
    DoubleRect Bounds() const;
    bool IsEmpty() const;

    friend bool operator==(const DirtyRegion&, const DirtyRegion&) = default;
};

}  // namespace tamborelle
