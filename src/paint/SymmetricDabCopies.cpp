#include "paint/SymmetricDabCopies.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

int ComputeSymmetricDabCopies(const ApplicatorSymmetry& symmetry, const DoublePoint& position, float dabAngle,
                              SymmetricDabCopies& out) {
    // The reference point: 10 pixels from the dab along the tip's own −y axis,
    // turned with the tip as the dab shader turns it, so its direction from the
    // dab is the dab's angle. A copy's angle is the direction from the copied
    // dab to the copied reference: a rotation by a adds a, a mirror across a
    // line at f degrees gives 180 + 2f − angle.
    const double turn = static_cast<double>(dabAngle) * kRadiansPerDegree;
    const DoublePoint reference{position.x + 10.0 * std::sin(turn), position.y - 10.0 * std::cos(turn)};
    const int count = std::min(symmetry.copies.count, static_cast<int>(out.size()));
    for (int i = 0; i < count; ++i) {
        const AffineMatrix& t = symmetry.copies.transforms[static_cast<std::size_t>(i)];
        const DoublePoint p = t.TransformPoint(position);
        const DoublePoint r = t.TransformPoint(reference);
        out[static_cast<std::size_t>(i)] = {p,
                                            static_cast<float>(DirectionAboutCenter(r.x - p.x, r.y - p.y))};
    }
    return std::max(count, 0);
}

}  // namespace tamborelle
