// CPU references of selection mask edits: the coverage of a marquee shape at a
// pixel centre and the merge of old and new coverage by operation code, in the
// single precision the mask shaders use.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/geometry/LongRect.h"

namespace tamborelle::test {

// The coverage the mask shaders give a marquee shape (0 rectangle, 1 square, 2 ellipse,
// 3 circle of the larger half size; an ellipse with equal sides is a circle) at a pixel
// centre: a ramp across the outline as wide as the edge value, plus one pixel unless the
// edges are hard.
inline float ShapeCoverageAt(std::int32_t kind, const LongRect& r, float edge, bool hard, double px,
                             double py) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double hw = (r.right - r.left) / 2.0, hh = (r.bottom - r.top) / 2.0;
    const double qx = px - cx, qy = py - cy;
    double d;
    if (kind == 3 || (kind == 2 && std::fabs(hw - hh) < 1e-12)) {
        d = std::max(hw, hh) - std::hypot(qx, qy);
    } else if (kind == 2) {
        const double k = std::hypot(qx / hw, qy / hh);
        const double g = std::hypot(qx / (hw * hw), qy / (hh * hh));
        d = g > 0.0 ? -k * (k - 1.0) / g : std::min(hw, hh);
    } else {
        d = std::min(hw - std::fabs(qx), hh - std::fabs(qy));
    }
    const double e = static_cast<double>(edge);
    const double ramp = hard ? e : e + 1.0;
    return ramp > 0.0 ? static_cast<float>(std::clamp(d / ramp + 0.5, 0.0, 1.0)) : (d > 0.0 ? 1.0f : 0.0f);
}

// The same for the marquee edits, which pass no soft edge and hard edges for rectangles.
inline float MarqueeCoverageAt(std::int32_t kind, const LongRect& r, int x, int y) {
    return ShapeCoverageAt(kind, r, 0.0f, kind == 0, x + 0.5, y + 0.5);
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
