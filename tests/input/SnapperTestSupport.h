// Driving a snapper through a stroke and measuring where its output lies,
// shared by the snapper and snapping consumer tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "input/InputTestSupport.h"
#include "input/snapping/PointerEventSnapper.h"

namespace tamborelle::test {

inline PointerSample SnapSample(PointerEventKind kind, double x, double y, std::uint64_t t = 0,
                                float pressure = 0.5f) {
    PointerSample s = Sample(kind, x, y, pressure, kind != PointerEventKind::Released, CapPressure, t);
    s.Data.DeviceKind = PointerDeviceKind::Pen;
    return s;
}

struct SnapRun {
    std::shared_ptr<RecordingConsumer> target = std::make_shared<RecordingConsumer>();
    // Every position handed on, in order, and the consumer calls as letters.
    std::vector<DoublePoint> out;
    std::string events;
};

// Press at path[0], moves through the middle, release at the end. With
// intermediate set the moves go in as the points of a batch.
inline SnapRun DriveSnapper(PointerEventSnapper& snapper, const std::vector<DoublePoint>& path,
                            bool intermediate = false) {
    SnapRun run;
    PointerEventConsumerRef target = run.target;
    PointerEventConsumerRef binding;
    const auto kindAt = [&](std::size_t i) {
        if (i == 0) {
            return PointerEventKind::Pressed;
        }
        if (i + 1 == path.size()) {
            return PointerEventKind::Released;
        }
        return intermediate ? PointerEventKind::IntermediateMove : PointerEventKind::ContactMove;
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        snapper.Snap(
            SnapSample(kindAt(i), path[i].x, path[i].y, 1000 * i, 0.2f + 0.1f * static_cast<float>(i % 5)),
            target, binding);
    }
    for (const PointerSample& s : run.target->singles) {
        run.out.push_back(s.Data.Position);
    }
    run.events = run.target->events;
    return run;
}

inline double DistanceToSegment(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    const double len2 = LengthSquared(ab);
    double t = len2 > 0 ? Dot(p - a, ab) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::sqrt(LengthSquared(p - (a + ab * t)));
}

inline double DistanceToLine(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    return std::fabs(ab.x * (p.y - a.y) - ab.y * (p.x - a.x)) / std::sqrt(LengthSquared(ab));
}

inline double DistanceToPath(const DoublePoint& p, const std::vector<DoublePoint>& v, bool closed) {
    double best = std::numeric_limits<double>::infinity();
    const std::size_t segments = closed ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        best = std::min(best, DistanceToSegment(p, v[i], v[(i + 1) % v.size()]));
    }
    return best;
}

}  // namespace tamborelle::test
