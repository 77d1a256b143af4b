// CPU references of selection mask edits: the coverage of a marquee shape at a
// pixel centre and the merge of old and new coverage by operation code, in the
// single precision the mask shaders use.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/geometry/LongRect.h"

namespace tamborelle::test {

// Kinds 0 rectangle and 1 square fill their rectangle, 2 and 3 the inscribed ellipse.
inline float MarqueeCoverageAt(std::int32_t kind, const LongRect& r, int x, int y) {
    const float hw = static_cast<float>(r.right - r.left) * 0.5f;
    const float hh = static_cast<float>(r.bottom - r.top) * 0.5f;
    if (hw <= 0.0f || hh <= 0.0f) {
        return 0.0f;
    }
    const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(r.left + r.right) * 0.5f;
    const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(r.top + r.bottom) * 0.5f;
    if (kind == 0 || kind == 1) {
        return std::fabs(dx) < hw && std::fabs(dy) < hh ? 1.0f : 0.0f;
    }
    const float qx = dx / hw;
    const float qy = dy / hh;
    return qx * qx + qy * qy <= 1.0f ? 1.0f : 0.0f;
}

// Codes 1 combine, 2 intersect, 3 subtract, 4 outside, 5 exclusive or, others replace.
inline float MergeCoverage(std::int32_t code, float old, float shape) {
    switch (code) {
        case 1:
            return std::max(old, shape);
        case 2:
            return std::min(old, shape);
        case 3:
            return old * (1.0f - shape);
        case 4:
            return shape * (1.0f - old);
        case 5:
            return old + shape - 2.0f * old * shape;
        default:
            return shape;
    }
}

inline std::uint8_t CoverageByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace tamborelle::test
