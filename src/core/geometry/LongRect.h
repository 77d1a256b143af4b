// LongRect: the integer rectangle of pixel areas; right and bottom
// are exclusive, so a non-empty rect covers columns left..right-1, rows top..bottom-1.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tamborelle {

struct LongRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    // In 64 bits: a rect spanning the whole int32 range must not overflow.
    constexpr int64_t Width() const { return int64_t{right} - left; }
    constexpr int64_t Height() const { return int64_t{bottom} - top; }
    constexpr bool Contains(int32_t x, int32_t y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
    friend constexpr bool operator==(const LongRect&, const LongRect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
constexpr LongRect UnionOfRects(const LongRect& a, const LongRect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace tamborelle
