// The reverse Chaikin filter.
#include "core/geometry/PolylineDecimation.h"

namespace tamborelle {

std::size_t DecimatedPointCount(std::size_t n) {
    if (n <= 3)
        return n;
    // In integers: ceil(n x 0.5) in single precision rounds up past n / 2 for some
    // n >= 2^25, and the last interior point would then read beyond the list. Both
    // forms agree wherever single precision is exact (n <= 2^24).
    return (n + 1) / 2;
}

std::vector<DoublePoint> DecimatePolyline(std::span<const DoublePoint> points) {
    const std::size_t n = points.size();
    if (n <= 3)
        return {points.begin(), points.end()};
    const std::size_t c = DecimatedPointCount(n);
    std::vector<DoublePoint> result;
    result.reserve(c);
    result.push_back(points[0]);
    for (std::size_t k = 1; k + 2 <= c; ++k) {
        const DoublePoint& a = points[2 * k - 1];
        const DoublePoint& b = points[2 * k];
        const DoublePoint& d = points[2 * k + 1];
        const DoublePoint& e = points[2 * k + 2];
        result.push_back({-0.25 * a.x + 0.75 * b.x + 0.75 * d.x - 0.25 * e.x,
                          -0.25 * a.y + 0.75 * b.y + 0.75 * d.y - 0.25 * e.y});
    }
    result.push_back(points[n - 1]);
    return result;
}

}  // namespace tamborelle
