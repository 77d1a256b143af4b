// Rectangle conversions the stroke's GPU passes share.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "gpu/GPUVertexBuffer.h"

namespace tamborelle {

inline DoubleRect ToDouble(const LongRect& r) {
    return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
            static_cast<double>(r.bottom)};
}

// The whole pixels that hold r.
inline LongRect ToLong(const DoubleRect& r) {
    return {static_cast<std::int32_t>(std::floor(r.left)), static_cast<std::int32_t>(std::floor(r.top)),
            static_cast<std::int32_t>(std::ceil(r.right)), static_cast<std::int32_t>(std::ceil(r.bottom))};
}

inline LongRect ClipTo(const LongRect& r, std::int32_t width, std::int32_t height) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

// The two triangles of a pixel rectangle of a width x height target, in the
// strip's winding, with texture coordinates u (left, right) and v (top, bottom).
inline void AppendRectTriangles(std::vector<QuadVertex>& out, const LongRect& rect, double width,
                                double height, const std::array<float, 2>& u, const std::array<float, 2>& v) {
    const auto x = [width](std::int32_t p) { return static_cast<float>((p / width - 0.5) * 2.0); };
    const auto y = [height](std::int32_t p) { return static_cast<float>((p / height - 0.5) * -2.0); };
    const QuadVertex topLeft{x(rect.left), y(rect.top), 0.5f, 1.0f, u[0], v[0]};
    const QuadVertex topRight{x(rect.right), y(rect.top), 0.5f, 1.0f, u[1], v[0]};
    const QuadVertex bottomLeft{x(rect.left), y(rect.bottom), 0.5f, 1.0f, u[0], v[1]};
    const QuadVertex bottomRight{x(rect.right), y(rect.bottom), 0.5f, 1.0f, u[1], v[1]};
    out.insert(out.end(), {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
}

}  // namespace tamborelle
