// The 576-byte constant block the mask-shape fill shaders read (std140): the
// shape's geometry in target pixels, the premultiplied fill colour and the
// curve's control points; the tail is kept zero for later shape data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamborelle {

struct FrisketShapeGeometry {
    static constexpr std::size_t kBytes = 576;

    float targetSize[2] = {};   // 0
    float centre[2] = {};       // 8
    float halfSize[2] = {};     // 16: width, height of the record
    float angle = 0;            // 24: degrees
    float cosAngle = 0;         // 28
    float sinAngle = 0;         // 32
    std::uint32_t kind = 0;     // 36: the record's shape kind
    std::uint32_t outside = 0;  // 40: 1 keeps the outside of the shape
    std::uint32_t active = 0;   // 44
    float color[4] = {};        // 48: premultiplied red, green, blue, alpha
    float points[3][4] = {};    // 64: control points (x, y, 0, 0)
    std::uint32_t reserved[116] = {};

    // Every byte zero (an inactive shape).
    void Clear();
    friend bool operator==(const FrisketShapeGeometry&, const FrisketShapeGeometry&) = default;
};

static_assert(sizeof(FrisketShapeGeometry) == FrisketShapeGeometry::kBytes);
static_assert(offsetof(FrisketShapeGeometry, centre) == 8 && offsetof(FrisketShapeGeometry, halfSize) == 16 &&
              offsetof(FrisketShapeGeometry, angle) == 24 && offsetof(FrisketShapeGeometry, kind) == 36 &&
              offsetof(FrisketShapeGeometry, outside) == 40 && offsetof(FrisketShapeGeometry, active) == 44 &&
              offsetof(FrisketShapeGeometry, color) == 48 && offsetof(FrisketShapeGeometry, points) == 64 &&
              offsetof(FrisketShapeGeometry, reserved) == 112);

}  // namespace tamborelle
