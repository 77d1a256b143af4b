// The constant blocks of the on-canvas overlay shaders (std140 uniform blocks in
// assets/shaders): the mask shape as the canvas shows it, the transform outline, the
// symmetry axes, the chrome chevron, the line glyphs and the paper preview. The layouts
// are a contract with the shader files, checked field by field below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamborelle {

// The shape block (36 registers of four 32-bit values): the screen block of the mask
// shape overlay (ShapeOverlay*DX10.frag, slot 0), positions in target pixels, and the
// same layout in page pixels for the mask pass (layers/ShapeGeometryBlock.h).
struct ShapeOverlayGeometry {
    static constexpr std::size_t kBytes = 576;

    float copyRow1[9][4] = {};      // registers 0-8: m11, m21, m31 of symmetric copy i
    float copyRow2[9][4] = {};      // registers 9-17: m12, m22, m32 of symmetric copy i
    float tint[4] = {};             // 18: premultiplied
    float register19[3] = {};       // 19.xyz: nothing
    float opacity = 0;              // 19.w
    float handleColor[4] = {};      // 20: premultiplied, zero while editing is off
    float targetSize[2] = {};       // 21.xy
    float zero21[2] = {};           // 21.zw
    float centre[2] = {};           // 22.xy
    float points[5][2] = {};        // 22.zw to 24.zw: P0 to P4, the kind's points
    float unused25[2] = {};         // 25.xy: the screen block's feather handle, or 0
    float width = 0;                // 25.z
    float height = 0;               // 25.w
    float handleSize = 0;           // 26.x: handle radius in pixels
    float outside = 0;              // 26.y: 1 for outside clipping (the mask pass: 1 inside)
    float angle = 0;                // 26.z: degrees
    float cosAngle = 1;             // 26.w
    float sinAngle = 0;             // 27.x
    float featherPlusOne = 1;       // 27.y
    float halfSize[2] = {};         // 27.zw
    float copySin[9] = {};          // 28.x to 30.x
    float copyCos[9] = {};          // 30.y to 32.y
    std::int32_t kind = 0;          // 32.z
    std::int32_t copyCount = 0;     // 32.w
    std::int32_t symmetryKind = 0;  // 33.x
    std::int32_t zero33[3] = {};    // 33.yzw
    float unused34[2][4] = {};      // 34, 35
};

static_assert(sizeof(ShapeOverlayGeometry) == ShapeOverlayGeometry::kBytes);
static_assert(offsetof(ShapeOverlayGeometry, tint) == 18 * 16 &&
              offsetof(ShapeOverlayGeometry, opacity) == 19 * 16 + 12 &&
              offsetof(ShapeOverlayGeometry, handleColor) == 20 * 16 &&
              offsetof(ShapeOverlayGeometry, targetSize) == 21 * 16 &&
              offsetof(ShapeOverlayGeometry, centre) == 22 * 16 &&
              offsetof(ShapeOverlayGeometry, points) == 22 * 16 + 8 &&
              offsetof(ShapeOverlayGeometry, width) == 25 * 16 + 8 &&
              offsetof(ShapeOverlayGeometry, handleSize) == 26 * 16 &&
              offsetof(ShapeOverlayGeometry, sinAngle) == 27 * 16 &&
              offsetof(ShapeOverlayGeometry, halfSize) == 27 * 16 + 8 &&
              offsetof(ShapeOverlayGeometry, copySin) == 112 * 4 &&
              offsetof(ShapeOverlayGeometry, copyCos) == 121 * 4 &&
              offsetof(ShapeOverlayGeometry, kind) == 130 * 4 &&
              offsetof(ShapeOverlayGeometry, symmetryKind) == 132 * 4);

// The transform outline (QuadOverlayDX10.frag, slot 0), 128 bytes.
struct TransformConstants {
    float color[4] = {};              // 0: straight red, green, blue, alpha
    std::int32_t targetSize[2] = {};  // 16
    std::uint32_t zero[2] = {};       // 24
    float centre[2] = {};             // 32
    // 40: middles of the left, top, right and bottom edges, then the top-left,
    // top-right, bottom-right and bottom-left corners.
    float handles[8][2] = {};
    float handleHalfSize = 0;  // 104: 0 hides the handles
    float halfWidth = 0;       // 108
    float halfHeight = 0;      // 112
    float angle = 0;           // 116: degrees
    float cosAngle = 1;        // 120
    float sinAngle = 0;        // 124
};

static_assert(sizeof(TransformConstants) == 128);
static_assert(offsetof(TransformConstants, handles) == 40 &&
              offsetof(TransformConstants, handleHalfSize) == 104 &&
              offsetof(TransformConstants, cosAngle) == 120);

// One symmetry axis (the hairline shaders, slot 0), 64 bytes.
struct SymmetryAxisConstants {
    float color[4] = {};       // 0: premultiplied
    float targetSize[2] = {};  // 16
    float unused1[2] = {};     // 24
    float centre[2] = {};      // 32
    float endA[2] = {};        // 40
    float endB[2] = {};        // 48
    float handleHalfSize = 0;  // 56
    float unused3 = 0;         // 60
};

static_assert(sizeof(SymmetryAxisConstants) == 64 && offsetof(SymmetryAxisConstants, endB) == 48);

// The chrome tab's chevron (TwoLinesWithSlightGlowDX10.frag, slot 0), 64 bytes.
struct ChevronConstants {
    float targetSize[2] = {};  // 0
    float leftEnd[2] = {};     // 8
    float apex[2] = {};        // 16
    float apexAgain[2] = {};   // 24
    float rightEnd[2] = {};    // 32
    float lineWidth = 1;       // 40
    float reserved[5] = {};    // 44
};

static_assert(sizeof(ChevronConstants) == 64 && offsetof(ChevronConstants, lineWidth) == 40);

// The line glyphs with contrast (GoAwayXDX10.frag, SixLinesWithContrastDX10.frag, slot 0).
struct LineGlyphConstants {
    float color[4] = {};     // 0: premultiplied
    float contrast[4] = {};  // 16: premultiplied edge colour
    float centre[2] = {};    // 32
    float radius = 0;        // 40: centre to stroke end
    float lineWidth = 1;     // 44
    float angle = 0;         // 48: degrees, clockwise on screen
    float reserved[3] = {};  // 52
};

static_assert(sizeof(LineGlyphConstants) == 64 && offsetof(LineGlyphConstants, angle) == 48);

// The paper preview (PaperPreviewPSDX10.frag): slot 0.
struct PaperPreviewConstants {
    float color[4] = {0.25f, 0, 0, 0.25f};  // 0: premultiplied
    float imageSize[2] = {};                // 16: the paper image's width and height
    float offsets[2] = {};                  // 24
    float nativeTargetSize[2] = {};         // 32
    float zero[2] = {};                     // 40
    float intensity = 0;                    // 48: negated for an inverted paper
    float level = 0;                        // 52
    float unused[2] = {};                   // 56
};

// Slot 1: target pixels to the paper's turned page frame, (x, y) -> (x m00 + y m10 + tx,
// x m01 + y m11 + ty), then the paper's scale and its offsets (fractions of the image).
struct PaperPreviewTransformConstants {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;  // 0
    float scale = 1;                                           // 24
    float scaleLog2 = 0;                                       // 28
    float offsets[2] = {};                                     // 32
    float unused[6] = {};                                      // 40
};

static_assert(sizeof(PaperPreviewConstants) == 64 && offsetof(PaperPreviewConstants, intensity) == 48);
static_assert(sizeof(PaperPreviewTransformConstants) == 64 &&
              offsetof(PaperPreviewTransformConstants, offsets) == 32);

}  // namespace tamborelle
