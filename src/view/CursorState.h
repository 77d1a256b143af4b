// CursorState: every cursor the canvas view draws itself (brush outlines, the
// dropper loupe, the tool cursor images and the stabilizer leash), described on
// the interface thread and handed whole to the render thread. The rebuild turns
// the described cursors into the rectangles and shader constant blocks the
// render thread draws with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/color/TRGBColor.h"
#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

class GPUCPUTexture2D;

// Kind bits of CursorState::kinds.
namespace CursorKind {
inline constexpr std::uint8_t kLeash = 0x01;
inline constexpr std::uint8_t kPolyEraser = 0x02;
inline constexpr std::uint8_t kHand = 0x04;
inline constexpr std::uint8_t kCentreOutline = 0x08;
inline constexpr std::uint8_t kPenOutline = 0x10;
inline constexpr std::uint8_t kLoupe = 0x20;
inline constexpr std::uint8_t kRotate = 0x40;
inline constexpr std::uint8_t kZoom = 0x80;
}  // namespace CursorKind

// Constant block of the brush-outline shader (slot 0, 192 bytes). Positions in
// target pixels. The 17 outline points start at byte 24, which no std140 vec2
// array can express; the shader reads the block as vec4[12].
struct BrushOutlineBlock {
    float centre[2] = {};
    float targetSize[2] = {};
    float zero[2] = {};
    float points[17][2] = {};
    float radius = 0;
    float roundness = 1;
    float third = 0;
    float cosAngle = 1, sinAngle = 0;
    float angleDegrees = 0;
    std::uint32_t unused[2] = {};
    friend bool operator==(const BrushOutlineBlock&, const BrushOutlineBlock&) = default;
};
static_assert(sizeof(BrushOutlineBlock) == 192 && offsetof(BrushOutlineBlock, targetSize) == 8 &&
              offsetof(BrushOutlineBlock, zero) == 16 && offsetof(BrushOutlineBlock, points) == 24 &&
              offsetof(BrushOutlineBlock, radius) == 160 && offsetof(BrushOutlineBlock, roundness) == 164 &&
              offsetof(BrushOutlineBlock, third) == 168 && offsetof(BrushOutlineBlock, cosAngle) == 172 &&
              offsetof(BrushOutlineBlock, sinAngle) == 176 &&
              offsetof(BrushOutlineBlock, angleDegrees) == 180);

// Constant block of the loupe ring shader (slot 0, 64 bytes, std140).
struct LoupeRingBlock {
    std::uint32_t unused0[4] = {};
    float color[4] = {};
    float centre[2] = {};
    float innerRadius = 0, outerRadius = 0;
    float targetSize[2] = {};
    float zero = 0;
    std::uint32_t unused1 = 0;
    friend bool operator==(const LoupeRingBlock&, const LoupeRingBlock&) = default;
};
static_assert(sizeof(LoupeRingBlock) == 64 && offsetof(LoupeRingBlock, color) == 16 &&
              offsetof(LoupeRingBlock, centre) == 32 && offsetof(LoupeRingBlock, innerRadius) == 40 &&
              offsetof(LoupeRingBlock, outerRadius) == 44 && offsetof(LoupeRingBlock, targetSize) == 48 &&
              offsetof(LoupeRingBlock, zero) == 56);

// What a brush tool tells the cursor about its brush.
struct BrushOutlineShape {
    float diameter = 0;   // page pixels
    float roundness = 1;  // minor / major
    float third = 0;      // passed through to the shader
    float angleDegrees = 0;
};

struct CursorState {
    DoubleRect zoomCursorRect;
    DoubleRect rotateCursorRect;
    DoubleRect loupeRect;
    DoubleRect penOutlineRect;
    DoubleRect centreOutlineRect;
    DoubleRect handCursorRect;
    DoubleRect eraserIconRect;
    DoubleQuad rotateCursorQuad{};
    // The stabilizer's leash: the pen end, then the brush end (view DIPs).
    std::array<DoublePoint, 2> leash{};
    // The leash's ends and length in target pixels (after the output's pixel
    // transform), which the render thread draws the rope between.
    std::array<DoublePoint, 2> leashPixels{};
    double leashLengthPixels = 0.0;
    // The quads the outline and loupe shaders fill, one per kind, so that
    // outlines and the loupe shown together each keep their own place.
    DoubleRect penDrawRect;
    DoubleRect centreDrawRect;
    DoubleRect loupeDrawRect;
    // The pen outline's centre as shown (target pixels, before the output's
    // pixel transform); kept apart from the block so that rebuilds do not move it.
    DoublePoint penCentre;
    std::shared_ptr<GPUCPUTexture2D> cursorImage;
    // The images of the rotate, hand and poly-eraser cursors, taken from the
    // hub's cache on the interface thread (the render thread draws them under
    // the view's mutex, where the cache's lock may not be taken).
    std::shared_ptr<GPUCPUTexture2D> rotateImage;
    std::shared_ptr<GPUCPUTexture2D> handImage;
    std::shared_ptr<GPUCPUTexture2D> eraserImage;
    BrushOutlineBlock centreOutlineConstants;
    BrushOutlineBlock penOutlineConstants;
    LoupeRingBlock loupeConstants;
    TRGBColor loupeColour{1.0f, 1.0f, 1.0f};
    float brushDiameter = 0;
    float brushAngle = 0;
    float roundness = 1;
    float third = 0;
    float labelZoom = 1.0f;
    float labelRotation = 0;
    float leashLength = 100.0f;
    bool outlineEnabled = false;
    bool updated = false;
    bool anythingToDraw = false;
    std::uint8_t kinds = 0;

    bool Has(std::uint8_t kind) const { return (kinds & kind) != 0; }
    void Raise(std::uint8_t kind) { kinds = static_cast<std::uint8_t>(kinds | kind); }
    void Clear(std::uint8_t kind) { kinds = static_cast<std::uint8_t>(kinds & ~kind); }
};

// What the rebuild reads of the view and the output.
struct CursorRebuildInputs {
    float zoom = 1.0f;
    float rotation = 0.0f;  // canvas rotation, degrees
    bool mirrored = false;
    DoubleRect viewRect;  // DIPs
    float dpi = 96.0f;
    // The output's orientation transform in pixels (identity unrotated).
    AffineMatrix pixelTransform;
    std::uint32_t displayRotation = 0;  // 0, 90, 180 or 270
    std::array<double, 2> targetSize{};
    DoublePoint lastPointer;  // view DIPs
    bool outlineEnabled = false;
    float leashLengthMm = 100.0f;
};

// Rebuilds the rectangles and blocks of every raised kind; sets updated and
// anythingToDraw.
void RebuildCursorState(CursorState& state, const CursorRebuildInputs& in);

// The rectangle widened outwards to whole pixels and grown by margin on every side.
DoubleRect WholePixelRectGrownBy(const DoubleRect& rect, double margin);

}  // namespace tamborelle
