// Non-zero polygon filling by horizontal bands.
#include "gpu/PolygonFill.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {
namespace {

// Cuts a closed outline into horizontal bands inside which no edge starts, ends or crosses
// another, so the edges of a band keep one left-to-right order. Each band is swept from left to
// right while the winding is summed, and a stretch where it is not zero becomes a trapezoid of two
// triangles. Neighbouring bands use the same stored height, and XAt gives an edge the same x there
// for both.
struct Edge {
    DoublePoint top;
    DoublePoint bottom;
    int winding;  // +1 downward in the outline's order, -1 upward

    double XAt(double y) const {
        // Returning the end point itself keeps vertices exact, and it leaves only heights strictly
        // between the ends for the division below, so the divisor is never zero.
        if (y <= top.y) {
            return top.x;
        }
        if (y >= bottom.y) {
            return bottom.x;
        }
        return top.x + (bottom.x - top.x) * (y - top.y) / (bottom.y - top.y);
    }
};

// The height at which two edges cross strictly inside both, if they do.
bool CrossingHeight(const Edge& a, const Edge& b, double& y) {
    const double low = std::max(a.top.y, b.top.y);
    const double high = std::min(a.bottom.y, b.bottom.y);
    if (!(low < high)) {
        return false;
    }
    const double d0 = a.XAt(low) - b.XAt(low);
    const double d1 = a.XAt(high) - b.XAt(high);
    // The gap between the edges must change sign; a touch at low or high needs no entry, as those
    // are vertex heights already. For (0,0)-(4,4) and (4,0)-(0,4), d0 is -4 and d1 is 4, so y is 0
    // + 4 * -4 / -8 = 2.
    if ((d0 < 0.0 && d1 > 0.0) || (d0 > 0.0 && d1 < 0.0)) {
        y = low + (high - low) * d0 / (d0 - d1);
        return y > low && y < high;
    }
    return false;
}

}  // namespace

std::vector<DoublePoint> TriangulateNonZero(std::span<const DoublePoint> polygon) {
    std::vector<DoublePoint> triangles;
    if (polygon.size() < 3) {
        return triangles;
    }
    std::vector<Edge> edges;
    std::vector<double> heights;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const DoublePoint a = polygon[i];
        const DoublePoint b = polygon[(i + 1) % polygon.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) {
            return {};
        }
        heights.push_back(a.y);
        if (a.y == b.y) {
            continue;  // horizontal edges bound no band
        }
        edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            double y = 0.0;
            if (CrossingHeight(edges[i], edges[j], y)) {
                heights.push_back(y);
            }
        }
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

    struct Crossing {
        double middle;
        const Edge* edge;
    };
    std::vector<Crossing> active;
    for (std::size_t band = 0; band + 1 < heights.size(); ++band) {
        const double y0 = heights[band];
        const double y1 = heights[band + 1];
        const double middle = (y0 + y1) * 0.5;
        active.clear();
        for (const Edge& edge : edges) {
            // All vertex heights are band limits, so an edge either spans the whole band or misses
            // it.
            if (edge.top.y <= y0 && edge.bottom.y >= y1) {
                active.push_back({edge.XAt(middle), &edge});
            }
        }
        std::sort(active.begin(), active.end(),
                  [](const Crossing& a, const Crossing& b) { return a.middle < b.middle; });
        int winding = 0;
        const Edge* spanStart = nullptr;
        for (const Crossing& crossing : active) {
            const int before = winding;
            winding += crossing.edge->winding;
            // A span opens when the winding leaves zero and closes when it returns, so a run of 0,
            // 1, 2, 1, 0 gives one trapezoid, not three.
            if (before == 0 && winding != 0) {
                spanStart = crossing.edge;
            } else if (before != 0 && winding == 0 && spanStart != nullptr) {
                const DoublePoint topLeft{spanStart->XAt(y0), y0};
                const DoublePoint bottomLeft{spanStart->XAt(y1), y1};
                const DoublePoint topRight{crossing.edge->XAt(y0), y0};
                const DoublePoint bottomRight{crossing.edge->XAt(y1), y1};
                triangles.insert(triangles.end(), {topLeft, topRight, bottomLeft});
                triangles.insert(triangles.end(), {topRight, bottomRight, bottomLeft});
            }
        }
    }
    return triangles;
}

}  // namespace tamborelle
