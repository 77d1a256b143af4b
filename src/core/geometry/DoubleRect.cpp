// The non-inline operations of DoubleRect: conversion, clipping, fitting, bounds.
#include "core/geometry/DoubleRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

// A cast of a value outside int32 would be undefined: such values saturate, and
// not-a-number becomes 0.
int32_t SaturateToInt32(double whole) {
    if (std::isnan(whole))
        return 0;
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(whole);
}

enum : unsigned { kLeftBit = 1, kRightBit = 2, kBottomBit = 4, kTopBit = 8 };

unsigned OutCode(const DoubleRect& r, const DoublePoint& p) {
    unsigned code = 0;
    if (p.x < r.left)
        code |= kLeftBit;
    if (p.x > r.right)
        code |= kRightBit;
    if (p.y > r.bottom)
        code |= kBottomBit;
    if (p.y < r.top)
        code |= kTopBit;
    return code;
}

}  // namespace

LongRect DoubleRect::ToLongRect() const {
    const int32_t l = SaturateToInt32(std::floor(left));
    const int32_t t = SaturateToInt32(std::floor(top));
    if (IsEmpty())
        return {l, t, l, t};
    return {l, t, SaturateToInt32(std::ceil(right)), SaturateToInt32(std::ceil(bottom))};
}

bool DoubleRect::ClipSegment(DoublePoint& p1, DoublePoint& p2) const {
    const DoublePoint entry1 = p1, entry2 = p2;
    unsigned code1 = OutCode(*this, p1);
    unsigned code2 = OutCode(*this, p2);
    while ((code1 | code2) != 0) {
        if ((code1 & code2) != 0) {
            p1 = entry1;
            p2 = entry2;
            return false;
        }
        const bool moveFirst = code1 != 0;
        const unsigned code = moveFirst ? code1 : code2;
        const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
        DoublePoint crossing;
        if (code & kTopBit) {
            crossing = {x1 + (x2 - x1) * (top - y1) / (y2 - y1), top};
        } else if (code & kBottomBit) {
            crossing = {x1 + (x2 - x1) * (bottom - y1) / (y2 - y1), bottom};
        } else if (code & kRightBit) {
            crossing = {right, y1 + (y2 - y1) * (right - x1) / (x2 - x1)};
        } else {
            crossing = {left, y1 + (y2 - y1) * (left - x1) / (x2 - x1)};
        }
        // The crossing lies between the two end points. Rounding can put it a unit
        // outside them, and at a corner that bounced an end point between the two
        // borders forever; kept between them, a point once inside a border stays so.
        if (code & (kTopBit | kBottomBit)) {
            crossing.x = std::clamp(crossing.x, std::min(x1, x2), std::max(x1, x2));
        } else {
            crossing.y = std::clamp(crossing.y, std::min(y1, y2), std::max(y1, y2));
        }
        if (moveFirst) {
            p1 = crossing;
            code1 = OutCode(*this, p1);
        } else {
            p2 = crossing;
            code2 = OutCode(*this, p2);
        }
    }
    return true;
}

void DoubleRect::FitAndCenterIn(const DoubleRect& b) {
    const double width = Width();
    const double height = Height();
    double s = std::fmin(b.Height() / height, b.Width() / width);
    // min(s, 1) alone lets 0/0 (a zero-size rect in zero-size bounds) give
    // not-a-number corners and a negative size turn the rect inside out: a scale
    // that is not a number keeps the size, a negative one shrinks it to nothing.
    if (!(s < 1))
        s = 1;
    if (s < 0)
        s = 0;
    right = left + s * width;
    bottom = top + s * height;
    const double moveX = (b.left + b.right) / 2 - (left + right) / 2;
    const double moveY = (b.top + b.bottom) / 2 - (top + bottom) / 2;
    left += moveX;
    right += moveX;
    top += moveY;
    bottom += moveY;
}

void DoubleRect::GetRotatedCorners(float angleDegrees, DoubleQuad& out) const {
    out = {DoublePoint{left, top}, DoublePoint{right, top}, DoublePoint{right, bottom},
           DoublePoint{left, bottom}};
    if (angleDegrees == 0)
        return;
    const DoublePoint c = Center();
    for (DoublePoint& corner : out)
        RotatePointAboutCenter(corner, static_cast<double>(angleDegrees), c);
}

DoubleRect DoubleRect::BoundsOfPoints(std::span<const DoublePoint> points) {
    if (points.size() < 2)
        return {};
    DoubleRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const DoublePoint& p : points) {
        if (p.x < r.left)
            r.left = p.x;
        if (p.y < r.top)
            r.top = p.y;
        if (p.x > r.right)
            r.right = p.x;
        if (p.y > r.bottom)
            r.bottom = p.y;
    }
    r.right += 1;
    r.bottom += 1;
    return r;
}

DoubleRect DoubleRect::BoundsOfQuad(const DoubleQuad& quad) {
    DoubleRect r{};
    for (const DoublePoint& p : quad)
        r.IncludePoint(p);
    return r;
}

}  // namespace tamborelle
