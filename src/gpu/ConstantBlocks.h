// The byte layouts of the constant blocks the pixel shaders read (std140 uniform blocks
// in assets/shaders), and the functions that fill them from typed arguments. The
// layouts are a contract with the shader files, checked field by field below and
// against the offsets GL reports in the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/color/RGBColorSpace.h"
#include "core/color/TARGBColor.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"

namespace tamborelle {

struct TextureCopyBlock {
    float sourceB = 0, sourceC = 0, sourceA = 0, sourceGamma = 0;
    float destinationB = 0, destinationD = 0, destinationA = 0, destinationGamma = 0;
    std::uint32_t sourceCurveMode = 0, destinationCurveMode = 0;
    std::uint32_t unused[6] = {};
};

struct MaskBlock {
    float pointA[2] = {}, pointB[2] = {};
    float value = 0;
    std::uint32_t flag1 = 0, flag2 = 0, flag3 = 0;
    std::uint32_t unused[8] = {};
};

struct RoundRectBlock {
    float color[4] = {};  // red, green, blue times the opacity, then the opacity
    float centre[2] = {}, targetSize[2] = {}, origin[2] = {}, corner1[2] = {}, corner2[2] = {};
    std::uint32_t value = 0;
    std::uint32_t unused = 0;
};

struct ColorBlock {
    float color[4] = {};  // red, green, blue, alpha
    std::uint32_t unused[12] = {};
};

struct ViewMatrixBlock {
    float m[16] = {};
};

struct MatteBlock {
    float gridColor1[4] = {}, gridColor2[4] = {};
    float background1[4] = {}, background2[4] = {};
    float greyWeights[4] = {};
    float outlineColor[4] = {};
    float checkerCell[2] = {}, textureSize[2] = {}, targetSize[2] = {};
    float g1[2] = {}, g2[2] = {}, g3[2] = {}, g4[2] = {};
    float xRayPoint[2] = {};
    float gridStep1[2] = {}, gridStep2[2] = {};
    std::uint32_t gridValue1 = 0, gridValue2 = 0;
    std::int32_t xRayB = 0, xRayA = 0;
    float viewScale = 0, randomValue = 0, valueRange = 0;
    float sourceB = 0, sourceC = 0, sourceA = 0, sourceGamma = 0;
    float destinationB = 0, destinationD = 0, destinationA = 0, destinationGamma = 0;
    std::uint32_t sourceCurveMode = 0, destinationCurveMode = 0, magnificationMode = 0;
    std::uint32_t outlineFlags[5] = {};
    // 1 when the image's colour is straight (not multiplied by its alpha).
    std::uint32_t sourceStraight = 0;
    std::uint32_t unused[12] = {};
};

struct ShapeMaskBlock {
    float targetSize[2] = {}, origin[2] = {}, centre[2] = {};
    float unused0[2] = {};
    float radius = 0, angle = 0, cosAngle = 0, sinAngle = 0;
    float value2PlusOne = 0, value1 = 0, halfWidth = 0, halfHeight = 0;
    std::uint32_t shapeCode = 0, flag = 0;
    std::uint32_t unused[14] = {};
};

struct StripeBlock {
    float colors[4][4] = {};
    float phase = 0, period = 0;
    std::uint32_t unused[14] = {};
};

static_assert(sizeof(TextureCopyBlock) == 64 && offsetof(TextureCopyBlock, destinationB) == 16 &&
              offsetof(TextureCopyBlock, sourceCurveMode) == 32 &&
              offsetof(TextureCopyBlock, destinationCurveMode) == 36);
static_assert(sizeof(MaskBlock) == 64 && offsetof(MaskBlock, pointB) == 8 &&
              offsetof(MaskBlock, value) == 16 && offsetof(MaskBlock, flag1) == 20 &&
              offsetof(MaskBlock, flag3) == 28);
static_assert(sizeof(RoundRectBlock) == 64 && offsetof(RoundRectBlock, centre) == 16 &&
              offsetof(RoundRectBlock, targetSize) == 24 && offsetof(RoundRectBlock, origin) == 32 &&
              offsetof(RoundRectBlock, corner1) == 40 && offsetof(RoundRectBlock, corner2) == 48 &&
              offsetof(RoundRectBlock, value) == 56);
static_assert(sizeof(ColorBlock) == 64 && sizeof(ViewMatrixBlock) == 64);
static_assert(sizeof(MatteBlock) == 320 && offsetof(MatteBlock, gridColor2) == 16 &&
              offsetof(MatteBlock, background1) == 32 && offsetof(MatteBlock, background2) == 48 &&
              offsetof(MatteBlock, greyWeights) == 64 && offsetof(MatteBlock, outlineColor) == 80 &&
              offsetof(MatteBlock, checkerCell) == 96 && offsetof(MatteBlock, textureSize) == 104 &&
              offsetof(MatteBlock, targetSize) == 112 && offsetof(MatteBlock, g1) == 120 &&
              offsetof(MatteBlock, g2) == 128 && offsetof(MatteBlock, g3) == 136 &&
              offsetof(MatteBlock, g4) == 144 && offsetof(MatteBlock, xRayPoint) == 152 &&
              offsetof(MatteBlock, gridStep1) == 160 && offsetof(MatteBlock, gridStep2) == 168 &&
              offsetof(MatteBlock, gridValue1) == 176 && offsetof(MatteBlock, gridValue2) == 180 &&
              offsetof(MatteBlock, xRayB) == 184 && offsetof(MatteBlock, xRayA) == 188 &&
              offsetof(MatteBlock, viewScale) == 192 && offsetof(MatteBlock, randomValue) == 196 &&
              offsetof(MatteBlock, valueRange) == 200 && offsetof(MatteBlock, sourceB) == 204 &&
              offsetof(MatteBlock, sourceGamma) == 216 && offsetof(MatteBlock, destinationB) == 220 &&
              offsetof(MatteBlock, destinationGamma) == 232 && offsetof(MatteBlock, sourceCurveMode) == 236 &&
              offsetof(MatteBlock, destinationCurveMode) == 240 &&
              offsetof(MatteBlock, magnificationMode) == 244 && offsetof(MatteBlock, outlineFlags) == 248 &&
              offsetof(MatteBlock, sourceStraight) == 268 && offsetof(MatteBlock, unused) == 272);
static_assert(sizeof(ShapeMaskBlock) == 128 && offsetof(ShapeMaskBlock, origin) == 8 &&
              offsetof(ShapeMaskBlock, centre) == 16 && offsetof(ShapeMaskBlock, radius) == 32 &&
              offsetof(ShapeMaskBlock, angle) == 36 && offsetof(ShapeMaskBlock, cosAngle) == 40 &&
              offsetof(ShapeMaskBlock, sinAngle) == 44 && offsetof(ShapeMaskBlock, value2PlusOne) == 48 &&
              offsetof(ShapeMaskBlock, value1) == 52 && offsetof(ShapeMaskBlock, halfWidth) == 56 &&
              offsetof(ShapeMaskBlock, halfHeight) == 60 && offsetof(ShapeMaskBlock, shapeCode) == 64 &&
              offsetof(ShapeMaskBlock, flag) == 68);
static_assert(sizeof(StripeBlock) == 128 && offsetof(StripeBlock, phase) == 64 &&
              offsetof(StripeBlock, period) == 68);

// The edge-smoothing passes: the target's texel size and its size in pixels.
struct SMAAMetricsBlock {
    float metrics[4] = {};  // 1 / width, 1 / height, width, height
};
static_assert(sizeof(SMAAMetricsBlock) == 16 && offsetof(SMAAMetricsBlock, metrics) == 0);

// The matte draws' display inputs: pixel grids and magnification.
struct MatteDisplayRecord {
    DoublePoint gridStep1{1000000.0, 1000000.0};  // image pixels
    DoublePoint gridStep2{1000000.0, 1000000.0};
    float gridAlpha1 = 0.0f;
    std::uint32_t gridValue1 = 0;
    float gridAlpha2 = 0.0f;
    std::uint32_t gridValue2 = 0;
    float viewScale = 1.0f;  // target pixels per image pixel
    TRGBColor gridColor1;
    TRGBColor gridColor2;
};

struct MatteXRayRecord {
    DoublePoint point;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

struct MatteOutlineRecord {
    TARGBColor color;
    std::array<std::uint8_t, 5> flags{};
};

// A rounded rectangle: its colour (scaled by the opacity), centre, corners, the target's
// size and the origin, all in target pixels.
struct RoundRectInputs {
    TRGBColor color;
    float opacity = 1.0f;
    DoublePoint centre;
    DoublePoint corner1;
    DoublePoint corner2;
    DoublePoint targetSize;
    DoublePoint origin;
    std::uint32_t value = 0;
};

// A shape drawn into a mask: kind 2 is an ellipse (a circle when its sides are equal),
// kind 3 a circle, any other kind a rectangle; the angle is in degrees.
struct ShapeMaskInputs {
    std::int32_t kind = 0;
    DoublePoint centre;
    DoublePoint corner1;
    DoublePoint corner2;
    DoublePoint targetSize;
    DoublePoint origin;
    float value1 = 1.0f;
    float value2 = 0.0f;
    float angle = 0.0f;
    bool flag = false;
};

// What the two matte blocks share beyond their background.
struct MatteInputs {
    DoublePoint textureSize;
    DoublePoint targetSize;
    DoublePoint g1, g2, g3, g4;
    MatteDisplayRecord display;
    MatteXRayRecord xRay;
    MatteOutlineRecord outline;
    std::uint32_t valueRange = 255;
    bool greyscale = false;
    RGBColorSpace source;
    std::uint32_t sourceCurveMode = 0;
    RGBColorSpace destination;
    std::uint32_t destinationCurveMode = 0;
    std::uint32_t magnificationMode = 0;
    float randomValue = 0.0f;  // 0 .. 1, drawn anew for every block
    // The image holds straight colour (the page composite and layers) rather than
    // premultiplied colour (their premultiplied clones).
    bool sourceStraight = false;
};

TextureCopyBlock MakeTextureCopyBlock(const RGBColorSpace& source, std::uint32_t sourceCurveMode,
                                      const RGBColorSpace& destination, std::uint32_t destinationCurveMode);
MaskBlock MakeMaskBlock(float value, const DoublePoint& a, const DoublePoint& b, bool flag1, bool flag2,
                        bool flag3);
RoundRectBlock MakeRoundRectBlock(const RoundRectInputs& inputs);
ColorBlock MakeColorBlock(const TARGBColor& color);
// The transpose of a row-major 4x4 matrix.
ViewMatrixBlock MakeViewMatrixBlock(const std::array<float, 16>& matrix);

// A grid step in target pixels: steps closer than three pixels widen to the next whole
// multiple that is not (1.0 at scale 1 becomes 2.0, 0.25 becomes 2.75, 1.6 stays).
float MatteGridStep(double viewScale, double step);
// The grey of a colour with the display weights, in single precision.
float MatteGrey(float red, float green, float blue);
MatteBlock MakeMatteOverColorBlock(const TARGBColor& background, const MatteInputs& inputs);
MatteBlock MakeMatteOverCheckBlock(const DoublePoint& checkerCell, const TARGBColor& checkerA,
                                   const TARGBColor& checkerB, const MatteInputs& inputs);

ShapeMaskBlock MakeShapeMaskBlock(const ShapeMaskInputs& inputs);
// The marching-stripe colours, with a period of 16 device-independent pixels rounded up
// to whole pixels and a phase that advances ten pixels a second.
StripeBlock MakeStripeBlock(float logicalDpi, double nowSeconds);
SMAAMetricsBlock MakeSMAAMetricsBlock(std::uint32_t width, std::uint32_t height);

// The blocks of the interface-shape and canvas-backdrop shaders (constant slot 0 unless
// said). Positions and sizes are in target pixels; colours marked premultiplied carry
// red, green and blue already multiplied by alpha.

// The busy spinner: a ring between the two radii with an arc that turns with the time.
struct SpinnerBlock {
    float centre[2] = {}, outputSize[2] = {};
    float unused0[2] = {};
    float innerRadius = 0, outerRadius = 0;
    float timeSeconds = 0;
    std::uint32_t unused[7] = {};
};

// A disc whose outer band of the frame width shows the frame colour (both premultiplied).
struct FilledCircleBlock {
    float fillColor[4] = {}, frameColor[4] = {};
    float centre[2] = {};
    float radius = 0, frameWidth = 0;
    std::uint32_t unused[4] = {};
};

// A colour or paper well: the well colour (straight), the marker ring's colour (zero when
// the well is not current), and the geometry in the quad's box (texture coordinate times
// the box size).
struct PotBlock {
    float wellColor[4] = {}, markerColor[4] = {};
    float centre[2] = {};
    float innerRadius = 0, outerRadius = 0;
    float boxSize[2] = {}, boxCorner[2] = {};
};

// The paper's placement for the paper well (slot 1): 16 floats, of which the well reads
// the image size, offset, turn and scale.
struct PaperBlock {
    float paperSize[2] = {}, offset[2] = {};
    float sinAngle = 0, cosAngle = 1, intensity = 0, level = 0;
    float extra1 = 0, scale = 1, extent = 0, scaleLog2 = 0;
    float mode = 0, extra2 = 0, extra3 = 0, constantFlag = 0;
};

// The part of a ring that runs clockwise on screen from the first direction to the second
// (the whole ring when they are equal), in a premultiplied colour.
struct ArcFillBlock {
    float color[4] = {};
    float centre[2] = {};
    float innerRadius = 0, outerRadius = 0;
    float direction1[2] = {}, direction2[2] = {};
    float targetSize[2] = {};
    std::uint32_t unused[2] = {};
};

// A capsule: every pixel within the radius of the segment between two points.
struct RoundLineBlock {
    float color[4] = {};
    float point1[2] = {}, point2[2] = {};
    float radius = 0;
    std::uint32_t unused0 = 0;
    float targetSize[2] = {};
    std::uint32_t unused[4] = {};
};

// The canvas backdrop: its colour with a fixed grain anchored at a pixel, each pixel's
// value scaled by up to half the grain amount either way.
struct CanvasNoiseBlock {
    float color[4] = {};
    float targetSize[2] = {}, grainOrigin[2] = {};
    float grainAmount = 0;
    std::uint32_t unused[7] = {};
};

// A soft shadow along an edge: the colour (premultiplied) fades as (1 - x) to the power.
struct EdgeShadowBlock {
    float color[4] = {};
    float falloff = 1;
    std::uint32_t unused[11] = {};
};

// The shadow round a page corner: its width in pixels.
struct ShadowCornerBlock {
    std::uint32_t unused0[4] = {};
    float blur = 0;
    std::uint32_t unused[11] = {};
};

static_assert(sizeof(SpinnerBlock) == 64 && offsetof(SpinnerBlock, outputSize) == 8 &&
              offsetof(SpinnerBlock, innerRadius) == 24 && offsetof(SpinnerBlock, outerRadius) == 28 &&
              offsetof(SpinnerBlock, timeSeconds) == 32);
static_assert(sizeof(FilledCircleBlock) == 64 && offsetof(FilledCircleBlock, frameColor) == 16 &&
              offsetof(FilledCircleBlock, centre) == 32 && offsetof(FilledCircleBlock, radius) == 40 &&
              offsetof(FilledCircleBlock, frameWidth) == 44);
static_assert(sizeof(PotBlock) == 64 && offsetof(PotBlock, markerColor) == 16 &&
              offsetof(PotBlock, centre) == 32 && offsetof(PotBlock, innerRadius) == 40 &&
              offsetof(PotBlock, outerRadius) == 44 && offsetof(PotBlock, boxSize) == 48 &&
              offsetof(PotBlock, boxCorner) == 56);
static_assert(sizeof(PaperBlock) == 64 && offsetof(PaperBlock, offset) == 8 &&
              offsetof(PaperBlock, sinAngle) == 16 && offsetof(PaperBlock, cosAngle) == 20 &&
              offsetof(PaperBlock, scale) == 36);
static_assert(sizeof(ArcFillBlock) == 64 && offsetof(ArcFillBlock, centre) == 16 &&
              offsetof(ArcFillBlock, innerRadius) == 24 && offsetof(ArcFillBlock, outerRadius) == 28 &&
              offsetof(ArcFillBlock, direction1) == 32 && offsetof(ArcFillBlock, direction2) == 40 &&
              offsetof(ArcFillBlock, targetSize) == 48);
static_assert(sizeof(RoundLineBlock) == 64 && offsetof(RoundLineBlock, point1) == 16 &&
              offsetof(RoundLineBlock, point2) == 24 && offsetof(RoundLineBlock, radius) == 32 &&
              offsetof(RoundLineBlock, targetSize) == 40);
static_assert(sizeof(CanvasNoiseBlock) == 64 && offsetof(CanvasNoiseBlock, targetSize) == 16 &&
              offsetof(CanvasNoiseBlock, grainOrigin) == 24 && offsetof(CanvasNoiseBlock, grainAmount) == 32);
static_assert(sizeof(EdgeShadowBlock) == 64 && offsetof(EdgeShadowBlock, falloff) == 16);
static_assert(sizeof(ShadowCornerBlock) == 64 && offsetof(ShadowCornerBlock, blur) == 16);

}  // namespace tamborelle
