// Where the symmetric copies of one dab go and how each copy's tip turns so
// that it follows the mirrored or rotated stroke. The dab itself is not a copy;
// the copies come out in the order of the symmetry's transforms
// (SymmetryParams::BuildTransforms): the first mirror, the point copy, the
// second mirror; the radial rotations; the kaleidoscope's rotations, then its
// mirrored rotations.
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
