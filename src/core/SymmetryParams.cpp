// The copy transforms of a symmetry record.
#include "core/SymmetryParams.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

// Expands a symmetry record into the affine copies that a stroke or shape is repeated with, and
// repairs records whose values are out of range. BuildTransforms first fills the transforms for
// the kind about an unturned centre, then turns them by the figure's angle, and finally derives
// each copy's angle from the finished matrix. That order matters, since the angles must reflect
// the turn. Clamp is independent of it: BuildTransforms limits the counts itself and leaves the
// record unchanged.
void NoteChange(std::string& changed, const char* name) {
    // A substring search, so a new field name must not be contained in one noted earlier, or it
    // would go unreported.
    if (changed.find(name) == std::string::npos) {
        changed += changed.empty() ? name : std::string(", ") + name;
    }
}

void ClampCentre(float& v, float size, std::string& changed) {
    if (!std::isfinite(v)) {
        v = size > 0.0f ? size * 0.5f : 0.0f;
        NoteChange(changed, "centre");
    }
}

AffineMatrix RotationDegrees(double degrees, const DoublePoint& centre) {
    return RotationAboutPoint(degrees * kRadiansPerDegree, centre);
}

// The rotation followed by the mirror x -> 2 cx - x.
AffineMatrix MirroredAcrossVertical(const AffineMatrix& r, double cx) {
    // With row vectors, x' = x m11 + y m21 + dx, so 2 cx - x' negates m11 and m21. With cx 100, a
    // dx of 30 becomes 170.
    return {-r.m11, r.m12, -r.m21, r.m22, 2.0 * cx - r.dx, r.dy};
}

float ReduceDegrees(float v) {
    if (v >= 0.0f) {
        return std::fmod(v, 360.0f);
    }
    // For -30 this gives 360 - 30 = 330. For -360, or a tiny negative lost in rounding, it gives
    // 360, which the next line folds to 0.
    const float r = 360.0f - std::fmod(-v, 360.0f);
    return r == 360.0f ? 0.0f : r;
}

}  // namespace

float SymmetryCopyAngle(const AffineMatrix& transform, const DoublePoint& centre, float maskAngle) {
    // Follows a point one unit from the centre instead of reading the matrix, so mirrors and
    // rotations are handled alike. The identity gives the vector (0, 1), 90 degrees, plus 90 =
    // 180.
    const DoublePoint image = transform.TransformPoint({centre.x, centre.y + 1.0});
    const double vx = image.x - centre.x;
    const double vy = image.y - centre.y;
    double direction = 0.0;
    if (vx != 0.0 || vy != 0.0) {
        direction = NormalizeAngleDegrees(std::atan2(vy, vx) * kDegreesPerRadian + 90.0);
    }
    return ReduceDegrees(static_cast<float>(direction) - maskAngle);
}

int SymmetryParams::BuildTransforms(SymmetryCopies& out, float maskAngle) const {
    // Early returns leave older transforms and angles in out, so only the first count entries may
    // be used.
    out.count = 0;
    out.kind = kind;
    if (enabled == 0) {
        return 0;
    }
    const DoublePoint c = Center();
    const double cx = c.x;
    const double cy = c.y;
    auto& t = out.transforms;
    int count = 0;
    switch (kind) {
        case kHorizontal:
            t[0] = {-1.0, 0.0, 0.0, 1.0, 2.0 * cx, 0.0};
            count = 1;
            break;
        case kVertical:
            t[0] = {1.0, 0.0, 0.0, -1.0, 0.0, 2.0 * cy};
            count = 1;
            break;
        case kMirrorBoth:
            t[0] = {-1.0, 0.0, 0.0, 1.0, 2.0 * cx, 0.0};
            t[1] = {-1.0, 0.0, 0.0, -1.0, 2.0 * cx, 2.0 * cy};
            t[2] = {1.0, 0.0, 0.0, -1.0, 0.0, 2.0 * cy};
            count = 3;
            break;
        case kRotational: {
            // A damaged record or a spoken command may carry any count: at most
            // ten sectors, so never more copies than the arrays hold.
            const std::int32_t n = std::clamp(rotationalCopyCount, 1, kMaxRotationalCount);
            const float step = 360.0f / static_cast<float>(n);
            float turned = 0.0f;
            // Starts at 1 because the original is no copy: a count of 1 yields none, and 10 yields
            // nine.
            for (int k = 1; k < n; ++k) {
                turned += step;
                t[static_cast<std::size_t>(count++)] =
                    RotationDegrees(360.0 - static_cast<double>(turned), c);
            }
            break;
        }
        case kSnowflake: {
            // Used unclamped, since the branches below cover any value: 1 or less acts as 2 and 6
            // or more as 5.
            const std::int32_t m = snowflakeCount;
            float step = 72.0f;
            int rotations = 4;
            int total = 9;
            if (m <= 1) {
                step = 180.0f;
                rotations = 1;
                total = 3;
            } else if (m <= 5) {
                step = 360.0f / static_cast<float>(m);
                rotations = m - 1;
                total = 2 * m - 1;
            }
            float turned = 0.0f;
            for (int k = 1; k <= rotations; ++k) {
                turned += step;
                t[static_cast<std::size_t>(count++)] =
                    RotationDegrees(360.0 - static_cast<double>(turned), c);
            }
            turned = 0.0f;
            // Adds one mirrored copy per arm. For 3 arms the rotations are 240 and 120, and the
            // mirrored ones 240, 120 and 0, five in all. The last is the plain mirror of the
            // original.
            while (count < total) {
                turned += step;
                t[static_cast<std::size_t>(count++)] =
                    MirroredAcrossVertical(RotationDegrees(360.0 - static_cast<double>(turned), c), cx);
            }
            break;
        }
        default:
            return 0;
    }
    if (angle != 0.0f) {
        // Turns the mirror axes by the figure's angle; rotations stay rotations.
        const AffineMatrix r1 = RotationDegrees(360.0 - static_cast<double>(angle), c);
        const AffineMatrix r2 = RotationDegrees(static_cast<double>(angle), c);
        for (int i = 0; i < count; ++i) {
            // r1 and r2 undo each other, so the figure is not turned as a whole. Swapping them
            // would tilt the mirror axes the other way.
            t[static_cast<std::size_t>(i)] = r1 * t[static_cast<std::size_t>(i)] * r2;
        }
    }
    for (int i = 0; i < count; ++i) {
        const float a = SymmetryCopyAngle(t[static_cast<std::size_t>(i)], c, maskAngle);
        // The point copy is not reduced again: with a mask angle of 30 and no turn, a is 330 and
        // -150 is stored.
        out.angles[static_cast<std::size_t>(i)] = (kind == kMirrorBoth && i == 1) ? 180.0f - a : a;
    }
    out.count = count;
    return count;
}

std::string SymmetryParams::Clamp(float pageWidth, float pageHeight) {
    std::string changed;
    if (rotationalCopyCount < 1 || rotationalCopyCount > kMaxRotationalCount) {
        rotationalCopyCount = std::clamp(rotationalCopyCount, 1, kMaxRotationalCount);
        NoteChange(changed, "rotational count");
    }
    // Counts of 0 and of 6 to 10 are kept as stored, although BuildTransforms paints them as 2 and
    // 5 arms.
    if (snowflakeCount < 0 || snowflakeCount > kMaxSnowflakeCount) {
        snowflakeCount = std::clamp(snowflakeCount, 0, kMaxSnowflakeCount);
        NoteChange(changed, "snowflake count");
    }
    if (kind < kHorizontal || kind > kSnowflake) {
        kind = kHorizontal;
        NoteChange(changed, "kind");
    }
    if (!std::isfinite(angle)) {
        angle = 0.0f;
        NoteChange(changed, "angle");
    }
    // Both coordinates report under one name: two NaNs on an 800 x 600 page become 400 and 300,
    // and "centre" appears once.
    ClampCentre(centerX, pageWidth, changed);
    ClampCentre(centerY, pageHeight, changed);
    return changed;
}

}  // namespace tamborelle
