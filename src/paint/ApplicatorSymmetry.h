// The symmetry block of a paint applicator: which copies a stroke gets (one or
// two mirrors, radial or kaleidoscope), the mirror coefficients, and the sector
// a stroke may be confined to. Angles are degrees; a direction about the
// centre is atan2(dy, dx) + 90, normalised, so 0 points up (−y).
#pragma once

#include <cstdint>

#include "core/SymmetryParams.h"
#include "core/geometry/DoublePoint.h"

namespace tamborelle {

struct ApplicatorSymmetry {
    double angle = 0.0;  // degrees
    double centerX = 0.0;
    double centerY = 0.0;
    // Reflection about mirror k: x' = cx + ck dx + sk dy, y' = cy + sk dx − ck dy.
    double mirror1Cos = 0.0, mirror1Sin = 0.0;
    double mirror2Cos = 0.0, mirror2Sin = 0.0;
    double sectorStart = 0.0, sectorEnd = 0.0;  // degrees, [0, 360)
    std::int32_t copyCount = 0;                 // sectors, the stroke included
    // The record it was set up from (angle and centre follow MoveSymmetry) and
    // the copies it gives: where every dab's copies go.
    SymmetryParams record{};
    SymmetryCopies copies{};
    bool mirrorFirst = false;
    bool mirrorSecond = false;
    bool limitToSector = false;
    bool kaleidoscope = false;
    bool radial = false;

    // Nothing when params are not enabled. Kinds 0 first mirror (2 sectors),
    // 1 second mirror (2), 2 both (4), 3 radial (count clamped to 1..10; 1 has
    // no copies), 4 kaleidoscope (count clamped to 2..5); any other kind sets nothing.
    void SetUp(const SymmetryParams& params);
    // After angle or centre changed: the mirror coefficients and the copies.
    // The first mirror's axis is (0, 10) turned by the angle, the second's
    // (10, 0): at angle 0 the first flips left and right, the second top and bottom.
    void UpdateMirrorCoefficients();
    bool HasCopies() const { return copies.count > 0; }

    DoublePoint Center() const { return {centerX, centerY}; }
    DoublePoint ReflectAboutFirstMirror(const DoublePoint& p) const;
    DoublePoint ReflectAboutSecondMirror(const DoublePoint& p) const;
    // About the first mirror, then about the second.
    DoublePoint ReflectThroughBothMirrors(const DoublePoint& p) const;

    // Fixes the sector from the stroke's first point (only with limitToSector).
    void ComputeSector(const DoublePoint& start);
    // With limitToSector, whether a dab at p lies outside the stroke's sector
    // (start a, end b: inside when a <= angle < b, or, for a sector wrapping
    // through 0, when angle >= a or angle < b).
    bool IsOutsideSector(const DoublePoint& p) const;
};

// The direction of (dx, dy) about a centre: NormalizeAngleDegrees(atan2(dy, dx)
// in degrees + 90); 0 for a zero vector.
double DirectionAboutCenter(double dx, double dy);

}  // namespace tamborelle
