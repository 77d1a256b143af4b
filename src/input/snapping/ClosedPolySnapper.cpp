// Nearest-edge search and corner tracing of the closed polygon snapper.
#include "input/snapping/ClosedPolySnapper.h"

#include <cmath>
#include <limits>

namespace tamborelle {

namespace {

// The nearest point of segment a-b to p and its squared distance; a for a
// segment shorter than 1e-8 in both axes.
inline DoublePoint SegmentFoot(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const double abx = b.x - a.x;
    const double aby = b.y - a.y;
    // Past this test one difference is at least 1e-8, so the division below has no zero divisor.
    if (std::fabs(abx) < 1e-8 && std::fabs(aby) < 1e-8) {
        return a;
    }
    // t places the perpendicular foot along the segment, 0 at a and 1 at b; clamping moves a foot
    // beyond an end onto that end. For a = (0,0), b = (10,0) and p = (13,4), t is 1.3, becomes 1,
    // and the result is (10,0).
    double t = ((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return {a.x + abx * t, a.y + aby * t};
}

}  // namespace

NearestOnOutline FindNearestOnPath(const std::vector<DoublePoint>& vertices, const DoublePoint& p,
                                   bool closed) {
    const std::size_t n = vertices.size();
    // With n = 0 an open path would wrap the unsigned n - 1, one reason for the two-vertex
    // minimum.
    const std::size_t segments = closed ? n : n - 1;
    // The last segment is the first candidate, so it wins a tie.
    NearestOnOutline best;
    best.index = static_cast<std::uint32_t>(segments - 1);
    best.point = SegmentFoot(p, vertices[segments - 1], vertices[segments % n]);
    double bestD2 = LengthSquared(p - best.point);
    const DoublePoint* v = vertices.data();
    // The closing edge is not visited here. The last segment of an open path is measured again,
    // which changes nothing because only a strictly smaller distance replaces the best.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const DoublePoint c = SegmentFoot(p, v[i], v[i + 1]);
        const double d2 = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
        if (d2 < bestD2) {
            bestD2 = d2;
            best.point = c;
            best.index = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

// Replaces the outline and the lengths derived from it together. currentEdge_ is left alone, so it
// refers to the old outline until a later search stores a new edge.
void ClosedPolySnapper::SetPolygon(std::vector<DoublePoint> vertices, bool equalEdges) {
    vertices_ = std::move(vertices);
    equalEdges_ = equalEdges;
    edgeLengths_.clear();
    edgeLengths_.reserve(vertices_.size());
    perimeter_ = 0.0f;
    uniformEdgeLength_ = 0.0f;
    const std::size_t n = vertices_.size();
    if (n < 2) {
        return;
    }
    const float uniform = static_cast<float>(Distance(vertices_[1], vertices_[0]));
    for (std::size_t i = 0; i < n; ++i) {
        // Entry i is the edge from vertex i to the next, the last one wrapping to vertex 0. With
        // equalEdges only the first edge is measured and stands for the rest.
        const float length =
            equalEdges ? uniform : static_cast<float>(Distance(vertices_[i], vertices_[(i + 1) % n]));
        edgeLengths_.push_back(length);
        perimeter_ += length;
    }
    uniformEdgeLength_ = equalEdges ? uniform : 0.0f;
}

DoublePoint ClosedPolySnapper::NearestOutlinePoint(const PointerSampleData& payload) {
    if (!CanSnap()) {
        return payload.Position;
    }
    const NearestOnOutline nearest = FindNearestOnPolygon(payload.Position);
    currentEdge_ = nearest.index;
    return nearest.point;
}

// Needs an outline set with equalEdges; otherwise uniformEdgeLength_ is 0 and the whole edges
// passed would add nothing to the distance.
void ClosedPolySnapper::TracePathUniform(const PointerSample& sample, std::vector<PointerSample>& list) {
    Trace(sample, list, true);
}

void ClosedPolySnapper::TracePath(const PointerSample& sample, std::vector<PointerSample>& list) {
    Trace(sample, list, false);
}

void ClosedPolySnapper::Trace(const PointerSample& sample, std::vector<PointerSample>& list, bool uniform) {
    const std::size_t n = vertices_.size();
    const NearestOnOutline nearest = FindNearestOnPolygon(sample.Data.Position);
    const DoublePoint q = nearest.point;
    const std::size_t e0 = currentEdge_;
    const std::size_t e1 = nearest.index;
    const auto len = [&](std::size_t i) {
        return static_cast<double>(uniform ? uniformEdgeLength_ : edgeLengths_[i % n]);
    };
    if (e1 != e0) {
        const double dNew = Distance(q, vertices_[e1]);
        const double dOld = Distance(LastSnapped(), vertices_[(e0 + 1) % n]);
        // Unwraps the new edge so that indices rise from e0. On a square of side 10, going from
        // edge 3 to edge 0 gives e1u = 4; with dOld = 3 and dNew = 2, forward is 5 and corner 0 is
        // added at 3 / 5 = 0.6.
        const std::size_t e1u = e1 >= e0 ? e1 : e1 + n;
        double forward = dOld + dNew;
        for (std::size_t k = e0 + 1; k < e1u; ++k) {
            forward += len(k);
        }
        const double perimeter = perimeter_;
        if (perimeter * 0.5 >= forward) {
            double r = dOld;
            // A previous position already on the corner adds no second sample there.
            if (dOld > 0) {
                list.push_back(PathVertexSample(sample, vertices_[(e0 + 1) % n], r / forward));
            }
            for (std::size_t k = e0 + 2; k <= e1u; ++k) {
                r += len(k - 1);
                list.push_back(PathVertexSample(sample, vertices_[k % n], r / forward));
            }
        } else {
            const double backward = perimeter - forward;
            double r = len(e0) - dOld;
            // Unwraps the old edge instead, so that indices fall towards e1. As e1 differs from
            // e0, k0 is at least e1 + 1, and the loop below ends at e1 without wrapping below
            // zero.
            const std::size_t k0 = e1 <= e0 ? e0 : e0 + n;
            if (r > 0) {
                list.push_back(PathVertexSample(sample, vertices_[k0 % n], r / backward));
            }
            for (std::size_t k = k0 - 1; k >= e1 + 1; --k) {
                r += len(k);
                list.push_back(PathVertexSample(sample, vertices_[k % n], r / backward));
            }
        }
        currentEdge_ = static_cast<std::uint32_t>(e1);
    }
    PointerSample last = sample;
    last.Data.Position = q;
    list.push_back(std::move(last));
    // Stored last, since dOld above is measured from the previous snapped position.
    SetLastSnapped(q);
}

void ClosedPolySnapper::Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                             PointerEventConsumerRef& binding) {
    SnapPolygon(sample, target, binding);
}

void ClosedPolySnapper::SnapPolygon(const PointerSample& sample, PointerEventConsumerRef& target,
                                    PointerEventConsumerRef& binding) {
    SnapAlongPath(
        sample, target, binding, CanSnap(), path_,
        [this](const PointerSampleData& payload) { return NearestOutlinePoint(payload); },
        [this](const PointerSample& s, std::vector<PointerSample>& list) {
            if (equalEdges_) {
                TracePathUniform(s, list);
            } else {
                TracePath(s, list);
            }
        });
}

}  // namespace tamborelle
