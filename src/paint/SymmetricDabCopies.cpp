#include "paint/SymmetricDabCopies.h"

#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

double DirectionOf(const DoublePoint& from, const DoublePoint& to) {
    return DirectionAboutCenter(to.x - from.x, to.y - from.y);
}

}  // namespace

int ComputeSymmetricDabCopies(const ApplicatorSymmetry& symmetry, const DoublePoint& position, float dabAngle,
                              SymmetricDabCopies& out) {
    int count = 0;
    const double angle0 = dabAngle;
    // The reference point: 10 pixels from the dab along the tip's own −y axis,
    // turned with the tip as the dab shader turns it (by +angle, the same sense
    // as the radial copies' rotation), so its direction from the dab is the
    // dab's angle. A mirrored or rotated copy's angle is the direction of its
    // mirrored or rotated reference: a rotation by a adds a, a mirror across a
    // line at f degrees gives 180 + 2f − angle.
    const double turn = angle0 * kRadiansPerDegree;
    const DoublePoint reference{position.x + 10.0 * std::sin(turn), position.y - 10.0 * std::cos(turn)};
    auto add = [&](const DoublePoint& p, const DoublePoint& r) {
        if (count < static_cast<int>(out.size())) {
            out[static_cast<std::size_t>(count++)] = {p, static_cast<float>(DirectionOf(p, r))};
        }
    };

    if (symmetry.mirrorFirst) {
        add(symmetry.ReflectAboutFirstMirror(position), symmetry.ReflectAboutFirstMirror(reference));
    }
    if (symmetry.mirrorSecond) {
        add(symmetry.ReflectAboutSecondMirror(position), symmetry.ReflectAboutSecondMirror(reference));
    }
    if (symmetry.mirrorFirst && symmetry.mirrorSecond) {
        add(symmetry.ReflectThroughBothMirrors(position), symmetry.ReflectThroughBothMirrors(reference));
    }
    const DoublePoint c = symmetry.Center();
    const int n = symmetry.copyCount;
    if (symmetry.radial && n > 1) {
        const double dx = position.x - c.x;
        const double dy = position.y - c.y;
        for (int k = 1; k < n && count < static_cast<int>(out.size()); ++k) {
            const double a = k * 360.0 / n;
            const double r = a * kRadiansPerDegree;
            const DoublePoint p{c.x + dx * std::cos(r) - dy * std::sin(r),
                                c.y + dx * std::sin(r) + dy * std::cos(r)};
            out[static_cast<std::size_t>(count++)] = {p,
                                                      static_cast<float>(NormalizeAngleDegrees(angle0 + a))};
        }
    }
    if (symmetry.kaleidoscope && n > 1) {
        const double d = std::hypot(position.x - c.x, position.y - c.y);
        const double t = std::atan2(position.y - c.y, position.x - c.x);
        const double dr = std::hypot(reference.x - c.x, reference.y - c.y);
        const double tr = std::atan2(reference.y - c.y, reference.x - c.x);
        for (int i = 0; i < n; ++i) {
            const double s = i * 360.0 / n * kRadiansPerDegree;
            if (i > 0) {
                add({c.x + d * std::cos(s + t), c.y + d * std::sin(s + t)},
                    {c.x + dr * std::cos(s + tr), c.y + dr * std::sin(s + tr)});
            }
            add({c.x - d * std::cos(s - t), c.y - d * std::sin(s - t)},
                {c.x - dr * std::cos(s - tr), c.y - dr * std::sin(s - tr)});
        }
    }
    return count;
}

}  // namespace tamborelle
