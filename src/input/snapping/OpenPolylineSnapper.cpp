// Open polyline tracing and the quadratic curve snappers built on it.
#include "input/snapping/OpenPolylineSnapper.h"

#include <cmath>

#include "core/geometry/QuadraticBezierFlattener.h"

namespace tamborelle {

// Keeps a stroke on an open polyline and, when the pen jumps to another segment, emits the
// vertices passed on the way. Flatten turns a quadratic curve into vertices, and SetPolyline
// stores them together with the segment lengths that TracePath later indexes. Snap hands two
// callbacks to SnapAlongPath: one finds the nearest point, the other traces from the last snapped
// position to the new one. Both leave the segment reached in currentSegment_, which has to match
// the last snapped position for the next trace to start correctly.
void OpenPolylineSnapper::SetPolyline(std::vector<DoublePoint> vertices) {
    vertices_ = std::move(vertices);
    ComputeSegmentLengths();
}

void OpenPolylineSnapper::Translate(const DoublePoint& offset) {
    for (DoublePoint& v : vertices_) {
        v += offset;
    }
}

// Entry i is the length from vertex i to i + 1, and a closing 0 makes the list as long as the
// vertices: (0, 0), (3, 4), (3, 10) give 5, 6, 0.
void OpenPolylineSnapper::ComputeSegmentLengths() {
    segmentLengths_.clear();
    segmentLengths_.reserve(vertices_.size());
    for (std::size_t i = 0; i + 1 < vertices_.size(); ++i) {
        segmentLengths_.push_back(static_cast<float>(Distance(vertices_[i], vertices_[i + 1])));
    }
    if (!vertices_.empty()) {
        segmentLengths_.push_back(0.0f);
    }
}

void OpenPolylineSnapper::TracePath(const PointerSample& sample, std::vector<PointerSample>& list) {
    const NearestOnOutline nearest = FindNearestOnPolyline(sample.Data.Position);
    const DoublePoint q = nearest.point;
    const std::size_t e0 = currentSegment_;
    const std::size_t e1 = nearest.index;
    const auto len = [&](std::size_t i) { return static_cast<double>(segmentLengths_[i]); };
    // Forward, the way is the rest of the old segment, the whole segments between and the start of
    // the new one. With vertices at x = 0, 10, 20, 30, going from 4 to 23 makes 6 + 10 + 3 = 19,
    // so the vertices at 10 and 20 get the fractions 6/19 and 16/19.
    if (e1 > e0) {
        const double dNew = Distance(q, vertices_[e1]);
        const double dOld = Distance(LastSnapped(), vertices_[e0 + 1]);
        double length = dOld + dNew;
        for (std::size_t k = e0 + 1; k < e1; ++k) {
            length += len(k);
        }
        double r = dOld;
        // At zero the last position already sits on this vertex, and adding it would repeat the
        // point.
        if (dOld > 0) {
            list.push_back(PathVertexSample(sample, vertices_[e0 + 1], r / length));
        }
        for (std::size_t k = e0 + 2; k <= e1; ++k) {
            r += len(k - 1);
            list.push_back(PathVertexSample(sample, vertices_[k], r / length));
        }
    } else if (e1 < e0) {
        // Backward, the old segment is left through its start and the new one entered through its
        // end. From 23 to 4 on the same vertices this makes 3 + 10 + 6 = 19, with 20 at 3/19 and
        // 10 at 13/19.
        const double dOld = Distance(LastSnapped(), vertices_[e0]);
        double length = dOld + (len(e1) - Distance(q, vertices_[e1]));
        for (std::size_t k = e1 + 1; k < e0; ++k) {
            length += len(k);
        }
        double r = dOld;
        if (dOld > 0) {
            list.push_back(PathVertexSample(sample, vertices_[e0], r / length));
        }
        // The index is unsigned, but the bound is at least 1, so the loop ends before k could wrap
        // below zero.
        for (std::size_t k = e0 - 1; k >= e1 + 1; --k) {
            r += len(k);
            list.push_back(PathVertexSample(sample, vertices_[k], r / length));
        }
    }
    PointerSample last = sample;
    last.Data.Position = q;
    list.push_back(std::move(last));
    // The start of the next trace is replaced only now, since the code above still measures from
    // the old one.
    SetLastSnapped(q);
    currentSegment_ = static_cast<std::uint32_t>(e1);
}

void OpenPolylineSnapper::Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                               PointerEventConsumerRef& binding) {
    SnapAlongPath(
        sample, target, binding, CanSnap(), path_,
        [this](const PointerSampleData& payload) {
            if (!CanSnap()) {
                return payload.Position;
            }
            const NearestOnOutline nearest = FindNearestOnPolyline(payload.Position);
            currentSegment_ = nearest.index;
            return nearest.point;
        },
        [this](const PointerSample& s, std::vector<PointerSample>& list) { TracePath(s, list); });
}

void QuadraticBezierSnapper::Flatten(const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2,
                                     double viewScale) {
    controlPoints_ = {p0, p1, p2};
    viewScale_ = viewScale;
    std::vector<DoublePoint> vertices;
    QuadraticCurveFlattener flattener(vertices);
    // A scale of zero or less falls back to 1.0 instead of being divided by; a viewScale of 2
    // gives 0.5.
    flattener.SetApproximationScale(viewScale > 0 ? 1.0 / viewScale : 1.0);
    flattener.SetAngleTolerance(0.0);
    flattener.Flatten(p0, p1, p2);
    SetPolyline(std::move(vertices));
}

std::shared_ptr<QuadraticBezierSnapper> QuadraticBezierSnapper::Create(const DoublePoint& p0,
                                                                       const DoublePoint& p1,
                                                                       const DoublePoint& p2,
                                                                       double viewScale, ViewRef view) {
    // The constructor leaves the polyline empty, so CanSnap() is false until Flatten has run.
    auto s = std::make_shared<QuadraticBezierSnapper>(std::move(view));
    s->Flatten(p0, p1, p2, viewScale);
    return s;
}

std::shared_ptr<ParallelQuadraticBezierSnapper> ParallelQuadraticBezierSnapper::Create(
    const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2, double viewScale, ViewRef view) {
    auto s = std::make_shared<ParallelQuadraticBezierSnapper>(std::move(view));
    s->Flatten(p0, p1, p2, viewScale);
    return s;
}

void ParallelQuadraticBezierSnapper::Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                                          PointerEventConsumerRef& binding) {
    if (sample.Data.EventKind == PointerEventKind::Pressed) {
        const DoublePoint p = sample.Data.Position;
        DoublePoint foot;
        // The chord counts as an endless line here. With end points (0, 0) and (10, 0) and the pen
        // at (4, 3), the foot is (4, 0) and the curve moves by (0, 3).
        if (ProjectOntoLine(p, ControlPoints()[0], ControlPoints()[2], foot)) {
            Translate(p - foot);
        } else {
            Disable();  // no chord to move through the pen-down point
        }
    }
    // Runs after the move, so that the press is already snapped to the shifted curve.
    OpenPolylineSnapper::Snap(sample, target, binding);
}

}  // namespace tamborelle
