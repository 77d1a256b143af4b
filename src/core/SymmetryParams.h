// The symmetry settings of a page (radial, kaleidoscope and mirror painting) and
// the one builder of the copy transforms that painting, the mask shape and the
// symmetry axes all use. A default-made record is the main page's starting
// state: symmetry off.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoublePoint.h"

namespace tamborelle {

// The copies of one symmetry record: transforms (row vectors, (x, y) -> (x m11 +
// y m21 + dx, x m12 + y m22 + dy)) and the angle of each copy, degrees in [0, 360)
// (the mirror-both point copy excepted, see BuildTransforms).
struct SymmetryCopies {
    static constexpr int kMaxCopies = 10;
    std::array<AffineMatrix, kMaxCopies> transforms{};  // identity
    std::array<float, kMaxCopies> angles{};
    std::int32_t count = 0;
    std::int32_t kind = 0;
};

struct SymmetryParams {
    // Kinds.
    static constexpr std::int32_t kHorizontal = 0;  // x -> 2 cx - x
    static constexpr std::int32_t kVertical = 1;    // y -> 2 cy - y
    static constexpr std::int32_t kMirrorBoth = 2;  // both mirrors and the point copy
    static constexpr std::int32_t kRotational = 3;  // rotationalCopyCount sectors
    static constexpr std::int32_t kSnowflake = 4;   // snowflakeCount arms, mirrored
    // rotationalCopyCount is used within [1, 10]; snowflakeCount as 2 when 1 or
    // less, as 5 when 6 or more. Never more than nine copies come out.
    static constexpr std::int32_t kMaxRotationalCount = 10;
    // The most the snowflake count is stored as (painting uses at most 5).
    static constexpr std::int32_t kMaxSnowflakeCount = 10;

    std::int32_t rotationalCopyCount = 4;
    std::int32_t snowflakeCount = 5;  // kaleidoscope copies
    float angle = 0.0f;               // degrees
    float centerX = 100.0f;           // page pixels
    float centerY = 100.0f;
    std::int32_t kind = 0;  // 0 to 4
    std::uint8_t limitToSector = 0;
    std::uint8_t enabled = 0;

    DoublePoint Center() const { return {static_cast<double>(centerX), static_cast<double>(centerY)}; }

    // Fills out (kind always; count 0 when not enabled or for an unknown kind) and
    // returns the copy count. The stroke or shape itself is not a copy. Mirrors
    // are turned by angle about the centre; rotations go by multiples of
    // 360 / count the other way round (count 4: 270, 180, 90 degrees). Copy i's
    // angle is SymmetryCopyAngle of its transform with maskAngle; the mirror-both
    // point copy stores 180 minus that value.
    int BuildTransforms(SymmetryCopies& out, float maskAngle) const;

    // Brings a damaged record back into the ranges painting and the axes
    // take: the rotational count to [1, 10], the snowflake count to [0, 10], an
    // unknown kind to horizontal, an angle that is not finite to 0, a centre
    // coordinate that is not finite to the middle of the page of pageWidth x
    // pageHeight pixels. A centre off the page and any angle stay: they paint
    // as they are. Returns the fields that changed, comma separated, or nothing.
    std::string Clamp(float pageWidth, float pageHeight);

    bool operator==(const SymmetryParams&) const = default;
};

// The direction of the image of (cx, cy + 1) seen from the centre, minus
// maskAngle, in [0, 360) (float arithmetic). Identity with mask angle 0 gives 180.
float SymmetryCopyAngle(const AffineMatrix& transform, const DoublePoint& centre, float maskAngle);

}  // namespace tamborelle
