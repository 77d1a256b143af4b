// Where the symmetric copies of one dab go and how each copy's tip turns so
// that it follows the mirrored or rotated stroke. The dab itself is copy 0;
// the copies come out in copy order 1, 2, ...: the first mirror, the second
// mirror, the point copy (both mirrors), the radial rotations, then the
// kaleidoscope's rotated and mirrored copies.
#pragma once

#include <array>

#include "core/geometry/DoublePoint.h"
#include "paint/ApplicatorSymmetry.h"

namespace tamborelle {

struct SymmetricDabCopy {
    DoublePoint position;
    float angle = 0.0f;  // the copy's dab angle, degrees in [0, 360)
};

using SymmetricDabCopies = std::array<SymmetricDabCopy, 9>;

// Fills out with the copies of a dab at position with the given dab angle
// (degrees); returns how many (0 to 9).
int ComputeSymmetricDabCopies(const ApplicatorSymmetry& symmetry, const DoublePoint& position, float dabAngle,
                              SymmetricDabCopies& out);

}  // namespace tamborelle
