// Open polyline tracing and the quadratic curve snappers built on it.
#include "input/snapping/OpenPolylineSnapper.h"

#include <cmath>

#include "core/geometry/QuadraticBezierFlattener.h"

namespace tamborelle {

namespace {

inline double Distance(const DoublePoint& a, const DoublePoint& b) {
    return std::sqrt(LengthSquared(a - b));
}

}  // namespace

void OpenPolylineSnapper::ComputeSegmentLengths() {
    SegmentLengths.clear();
    SegmentLengths.reserve(Vertices.size());
    for (std::size_t i = 0; i + 1 < Vertices.size(); ++i) {
        SegmentLengths.push_back(static_cast<float>(Distance(Vertices[i], Vertices[i + 1])));
    }
    if (!Vertices.empty()) {
        SegmentLengths.push_back(0.0f);
    }
}

void OpenPolylineSnapper::TracePath(const PointerSample& sample, std::vector<PointerSample>& list) {
    const NearestOnOutline nearest = FindNearestOnPolyline(sample.Data.Position);
    const DoublePoint q = nearest.point;
    const std::size_t e0 = CurrentSegment;
    const std::size_t e1 = nearest.index;
    const auto len = [&](std::size_t i) { return static_cast<double>(SegmentLengths[i]); };
    if (e1 > e0) {
        const double dNew = Distance(q, Vertices[e1]);
        const double dOld = Distance(LastSnapped, Vertices[e0 + 1]);
        double length = dOld + dNew;
        for (std::size_t k = e0 + 1; k < e1; ++k) {
            length += len(k);
        }
        double r = dOld;
        if (dOld > 0) {
            list.push_back(PathVertexSample(sample, Vertices[e0 + 1], r / length));
        }
        for (std::size_t k = e0 + 2; k <= e1; ++k) {
            r += len(k - 1);
            list.push_back(PathVertexSample(sample, Vertices[k], r / length));
        }
    } else if (e1 < e0) {
        const double dOld = Distance(LastSnapped, Vertices[e0]);
        double length = dOld + (len(e1) - Distance(q, Vertices[e1]));
        for (std::size_t k = e1 + 1; k < e0; ++k) {
            length += len(k);
        }
        double r = dOld;
        if (dOld > 0) {
            list.push_back(PathVertexSample(sample, Vertices[e0], r / length));
        }
        for (std::size_t k = e0 - 1; k >= e1 + 1; --k) {
            r += len(k);
            list.push_back(PathVertexSample(sample, Vertices[k], r / length));
        }
    }
    PointerSample last = sample;
    last.Data.Position = q;
    list.push_back(std::move(last));
    LastSnapped = q;
    CurrentSegment = static_cast<std::uint32_t>(e1);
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
            CurrentSegment = nearest.index;
            return nearest.point;
        },
        [this](const PointerSample& s, std::vector<PointerSample>& list) { TracePath(s, list); });
}

void QuadraticBezierSnapper::Flatten(const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2,
                                     double viewScale) {
    ControlPoints = {p0, p1, p2};
    ViewScale = viewScale;
    QuadraticCurveFlattener flattener(Vertices);
    flattener.approximationScale = viewScale > 0 ? 1.0 / viewScale : 1.0;
    flattener.angleTolerance = 0.0;
    flattener.Flatten(p0, p1, p2);
    ComputeSegmentLengths();
}

std::shared_ptr<QuadraticBezierSnapper> QuadraticBezierSnapper::Create(const DoublePoint& p0,
                                                                       const DoublePoint& p1,
                                                                       const DoublePoint& p2,
                                                                       double viewScale, ViewRef view) {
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
        if (ProjectOntoLine(p, ControlPoints[0], ControlPoints[2], foot)) {
            const DoublePoint d = p - foot;
            for (DoublePoint& v : Vertices) {
                v += d;
            }
        } else {
            Disable();  // no chord to move through the pen-down point
        }
    }
    OpenPolylineSnapper::Snap(sample, target, binding);
}

}  // namespace tamborelle
