/*
 * Works out how points are mirrored about a centre and which sector around it a stroke may paint
 * in. SetUp comes first: it picks the mirrors and the copy count, then has the reflection
 * coefficients and the copies derived from angle and centre. ComputeSector fixes the bounds from
 * the stroke's first point, and IsOutsideSector tests later points against them.
 */
#include "paint/ApplicatorSymmetry.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

// For an axis at angle t, c is cos 2t and s is sin 2t. Dividing by the squared length makes the
// axis length irrelevant, but it must not be zero. Axis (0, 10) at angle 0 gives c = -1 and s = 0,
// so Reflect negates dx and keeps dy.
void MirrorCoefficients(double x, double y, double angle, double& c, double& s) {
    if (angle != 0.0) {
        const double r = angle * kRadiansPerDegree;
        const double rx = x * std::cos(r) - y * std::sin(r);
        const double ry = x * std::sin(r) + y * std::cos(r);
        x = rx;
        y = ry;
    }
    const double lengthSquared = x * x + y * y;
    c = (x * x - y * y) / lengthSquared;
    s = 2.0 * x * y / lengthSquared;
}

DoublePoint Reflect(const DoublePoint& p, double cx, double cy, double c, double s) {
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    return {cx + c * dx + s * dy, cy + s * dx - c * dy};
}

}  // namespace

double DirectionAboutCenter(double dx, double dy) {
    // atan2(0, 0) is 0 and would come out as 90, so the centre itself is caught here.
    if (dx == 0.0 && dy == 0.0) {
        return 0.0;
    }
    return NormalizeAngleDegrees(std::atan2(dy, dx) * kDegreesPerRadian + 90.0);
}

void ApplicatorSymmetry::SetUp(const SymmetryParams& params) {
    if (params.enabled == 0) {
        return;
    }
    switch (params.kind) {
        case 0:
            mirrorFirst = true;
            copyCount = 2;
            break;
        case 1:
            mirrorSecond = true;
            copyCount = 2;
            break;
        case 2:
            mirrorFirst = mirrorSecond = true;
            copyCount = 4;
            break;
        case 3:
            radial = true;
            copyCount = std::clamp(params.rotationalCopyCount, 1, SymmetryParams::kMaxRotationalCount);
            break;
        case 4:
            kaleidoscope = true;
            copyCount = std::clamp(params.snowflakeCount, 2, 5);
            break;
        default:
            copyCount = 0;
            break;
    }
    limitToSector = params.limitToSector != 0;
    record = params;
    angle = params.angle;
    centerX = params.centerX;
    centerY = params.centerY;
    UpdateMirrorCoefficients();
}

void ApplicatorSymmetry::UpdateMirrorCoefficients() {
    if (mirrorFirst) {
        MirrorCoefficients(0.0, 10.0, angle, mirror1Cos, mirror1Sin);
    }
    if (mirrorSecond) {
        MirrorCoefficients(10.0, 0.0, angle, mirror2Cos, mirror2Sin);
    }
    // The record takes the new angle and centre before BuildTransforms runs on it; otherwise the
    // copies would stay where the symmetry was before.
    record.angle = static_cast<float>(angle);
    record.centerX = static_cast<float>(centerX);
    record.centerY = static_cast<float>(centerY);
    record.BuildTransforms(copies, 0.0f);
}

// Needs mirrorFirst to have been set up: with both coefficients still 0, any point would land on
// the centre.
DoublePoint ApplicatorSymmetry::ReflectAboutFirstMirror(const DoublePoint& p) const {
    return Reflect(p, centerX, centerY, mirror1Cos, mirror1Sin);
}

DoublePoint ApplicatorSymmetry::ReflectAboutSecondMirror(const DoublePoint& p) const {
    return Reflect(p, centerX, centerY, mirror2Cos, mirror2Sin);
}

// The two axes are perpendicular, so the result is a half turn: (dx, dy) about the centre becomes
// (-dx, -dy) at any symmetry angle.
DoublePoint ApplicatorSymmetry::ReflectThroughBothMirrors(const DoublePoint& p) const {
    return ReflectAboutSecondMirror(ReflectAboutFirstMirror(p));
}

void ApplicatorSymmetry::ComputeSector(const DoublePoint& start) {
    const double a = DirectionAboutCenter(start.x - centerX, start.y - centerY);
    // Measured from the turned symmetry, so the sector edges fall on fixed multiples; angle is
    // added back in first.
    const double e = NormalizeAngleDegrees(a - angle);
    double first = 0.0;
    double width = 0.0;
    if ((radial || kaleidoscope) && copyCount > 0) {
        width = 360.0 / copyCount;
        // With 5 copies the width is 72; e = 100 falls in the second sector, which starts at 72 +
        // angle.
        first = std::floor(e / width) * width + angle;
    } else if (mirrorSecond && !mirrorFirst) {
        // At angle 0, e = 300 gives -90, normalised to 270, and an end of 90: a sector that wraps
        // through 0.
        first = (e >= 90.0 && e < 270.0) ? angle + 90.0 : angle - 90.0;
        width = 180.0;
    } else if (mirrorFirst && mirrorSecond) {
        first = std::floor(e / 90.0) * 90.0 + angle;
        width = 90.0;
    } else if (mirrorFirst) {
        first = e < 180.0 ? angle : angle + 180.0;
        width = 180.0;
    }
    sectorStart = NormalizeAngleDegrees(first);
    sectorEnd = NormalizeAngleDegrees(sectorStart + width);
}

bool ApplicatorSymmetry::IsOutsideSector(const DoublePoint& p) const {
    // Without copies there is no sector (an unknown kind would otherwise give a
    // sector of width 0 and cull every dab).
    if (!limitToSector || !HasCopies()) {
        return false;
    }
    const double a = DirectionAboutCenter(p.x - centerX, p.y - centerY);
    if (sectorStart <= sectorEnd) {
        return !(sectorStart <= a && a < sectorEnd);
    }
    // For a sector from 270 to 90, direction 100 is outside, while 300 and 45 are inside.
    return a < sectorStart && a >= sectorEnd;
}

}  // namespace tamborelle
