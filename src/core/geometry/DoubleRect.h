// DoubleRect: the rectangle of page and pixel coordinates, with the
// small value operations that overlays, tools, views and GPU code share.
#pragma once

#include <span>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {

struct DoubleRect {
    double left = 0.0;    // smallest x
    double top = 0.0;     // smallest y
    double right = 0.0;   // exclusive
    double bottom = 0.0;  // exclusive

    // Empty (no area at all) when left >= right or top >= bottom.
    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    constexpr double Width() const { return right - left; }
    constexpr double Height() const { return bottom - top; }
    constexpr DoublePoint Center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Half-open containment: left <= x < right, top <= y < bottom.
    constexpr bool Contains(const DoublePoint& p) const {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }

    // An empty rect becomes a 0.001 square at p; a non-empty one grows to reach p
    // (a point equal to right or bottom does not grow it).
    constexpr void IncludePoint(const DoublePoint& p) {
        if (IsEmpty()) {
            *this = {p.x, p.y, p.x + 0.001, p.y + 0.001};
            return;
        }
        if (p.y > bottom)
            bottom = p.y;
        if (p.y < top)
            top = p.y;
        if (p.x < left)
            left = p.x;
        if (p.x > right)
            right = p.x;
    }

    // An empty rect takes o's values (even an empty o); an empty o changes nothing.
    constexpr void Union(const DoubleRect& o) {
        if (IsEmpty()) {
            *this = o;
            return;
        }
        if (o.IsEmpty())
            return;
        if (o.left < left)
            left = o.left;
        if (o.top < top)
            top = o.top;
        if (o.right > right)
            right = o.right;
        if (o.bottom > bottom)
            bottom = o.bottom;
    }

    // Moves the rect, keeping its size, into b; one larger than b ends with its
    // right and bottom edges on b's.
    constexpr void ShiftInto(const DoubleRect& b) {
        if (b.left > left) {
            right += b.left - left;
            left = b.left;
        }
        if (right > b.right) {
            left -= right - b.right;
            right = b.right;
        }
        if (b.top > top) {
            bottom += b.top - top;
            top = b.top;
        }
        if (bottom > b.bottom) {
            top -= bottom - b.bottom;
            bottom = b.bottom;
        }
    }

    // Covering integer rect: floor of left/top, ceil of right/bottom; an empty rect
    // gives an empty one at floor(left), floor(top). Values beyond int32 saturate,
    // not-a-number gives 0.
    LongRect ToLongRect() const;

    // Cohen–Sutherland clipping against the closed rect [left, right] x [top, bottom].
    // True with p1, p2 on the clipped segment; false with both restored.
    bool ClipSegment(DoublePoint& p1, DoublePoint& p2) const;

    // Shrinks (never grows) about the top-left corner to fit b, then centres in b.
    void FitAndCenterIn(const DoubleRect& b);

    // Corners TL, TR, BR, BL, rotated about the centre by angleDegrees when it is not 0.
    void GetRotatedCorners(float angleDegrees, DoubleQuad& out) const;

    // Bounds of the points with right and bottom grown by 1 (the pixels they lie in);
    // fewer than two points give the zero rect.
    static DoubleRect BoundsOfPoints(std::span<const DoublePoint> points);

    // IncludePoint of the four points from the zero rect: never empty.
    static DoubleRect BoundsOfQuad(const DoubleQuad& quad);

    friend constexpr bool operator==(const DoubleRect&, const DoubleRect&) = default;
};

// The other name DoubleRect::BoundsOfQuad goes by.
inline DoubleRect BoundingRectOfCorners(const DoubleQuad& corners) {
    return DoubleRect::BoundsOfQuad(corners);
}

}  // namespace tamborelle
