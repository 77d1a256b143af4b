// Filling the constant blocks.
#include "gpu/ConstantBlocks.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

// Taking the array by reference to exactly two floats makes the compiler reject a block field of
// any other length.
void Put(float (&to)[2], const DoublePoint& p) {
    to[0] = static_cast<float>(p.x);
    to[1] = static_cast<float>(p.y);
}

// The two sides are not symmetrical: the source passes its c where the destination passes its d.
void FillCurves(MatteBlock& b, const MatteInputs& in) {
    b.sourceB = in.source.b;
    b.sourceC = in.source.c;
    b.sourceA = in.source.a;
    b.sourceGamma = in.source.gamma;
    b.destinationB = in.destination.b;
    b.destinationD = in.destination.d;
    b.destinationA = in.destination.a;
    b.destinationGamma = in.destination.gamma;
    b.sourceCurveMode = in.sourceCurveMode;
    b.destinationCurveMode = in.destinationCurveMode;
}

// Fills what both matte blocks share. The backgrounds and the checker cell stay zero from the
// block's initialisers until the callers set them.
MatteBlock CommonMatteBlock(const MatteInputs& in) {
    MatteBlock b;
    const MatteDisplayRecord& d = in.display;
    // Grid colours go in premultiplied: red 0.8 at alpha 0.5 is stored as 0.4, and the default
    // alpha of 0 zeroes the whole colour.
    b.gridColor1[0] = d.gridColor1.red * d.gridAlpha1;
    b.gridColor1[1] = d.gridColor1.green * d.gridAlpha1;
    b.gridColor1[2] = d.gridColor1.blue * d.gridAlpha1;
    b.gridColor1[3] = d.gridAlpha1;
    b.gridColor2[0] = d.gridColor2.red * d.gridAlpha2;
    b.gridColor2[1] = d.gridColor2.green * d.gridAlpha2;
    b.gridColor2[2] = d.gridColor2.blue * d.gridAlpha2;
    b.gridColor2[3] = d.gridAlpha2;
    // These are the Rec. 709 luminance weights, while the background is greyed with MatteGrey's
    // own weights. Without greyscale all four stay zero.
    if (in.greyscale) {
        b.greyWeights[0] = 0.2126f;
        b.greyWeights[1] = 0.7152f;
        b.greyWeights[2] = 0.0722f;
        b.greyWeights[3] = 1.0f;
    }
    const TARGBColor& o = in.outline.color;
    b.outlineColor[0] = o.red * o.alpha;
    b.outlineColor[1] = o.green * o.alpha;
    b.outlineColor[2] = o.blue * o.alpha;
    b.outlineColor[3] = o.alpha;
    Put(b.textureSize, in.textureSize);
    Put(b.targetSize, in.targetSize);
    Put(b.g1, in.g1);
    Put(b.g2, in.g2);
    Put(b.g3, in.g3);
    Put(b.g4, in.g4);
    Put(b.xRayPoint, in.xRay.point);
    // The default step of 1,000,000 image pixels passes through unchanged at scale 1, since no
    // whole step fits in three pixels.
    b.gridStep1[0] = MatteGridStep(d.viewScale, d.gridStep1.x);
    b.gridStep1[1] = MatteGridStep(d.viewScale, d.gridStep1.y);
    b.gridStep2[0] = MatteGridStep(d.viewScale, d.gridStep2.x);
    b.gridStep2[1] = MatteGridStep(d.viewScale, d.gridStep2.y);
    b.gridValue1 = d.gridValue1;
    b.gridValue2 = d.gridValue2;
    b.xRayB = in.xRay.b;
    b.xRayA = in.xRay.a;
    b.viewScale = d.viewScale;
    b.randomValue = in.randomValue;
    b.valueRange = static_cast<float>(in.valueRange);
    FillCurves(b, in);
    b.magnificationMode = in.magnificationMode;
    // Any nonzero byte becomes exactly 1.
    for (std::size_t i = 0; i < 5; ++i) {
        b.outlineFlags[i] = in.outline.flags[i] != 0 ? 1u : 0u;
    }
    b.sourceStraight = in.sourceStraight ? 1u : 0u;
    return b;
}

// The colour is stored straight, not multiplied by its alpha, and greying happens here on the CPU.
void PutBackground(float (&to)[4], const TARGBColor& c, bool greyscale, bool opaque) {
    float r = c.red, g = c.green, b = c.blue;
    if (greyscale) {
        r = g = b = MatteGrey(c.red, c.green, c.blue);
    }
    to[0] = r;
    to[1] = g;
    to[2] = b;
    to[3] = opaque ? 1.0f : c.alpha;
}

}  // namespace

TextureCopyBlock MakeTextureCopyBlock(const RGBColorSpace& source, std::uint32_t sourceCurveMode,
                                      const RGBColorSpace& destination, std::uint32_t destinationCurveMode) {
    TextureCopyBlock b;
    b.sourceB = source.b;
    b.sourceC = source.c;
    b.sourceA = source.a;
    b.sourceGamma = source.gamma;
    b.destinationB = destination.b;
    b.destinationD = destination.d;
    b.destinationA = destination.a;
    b.destinationGamma = destination.gamma;
    b.sourceCurveMode = sourceCurveMode;
    b.destinationCurveMode = destinationCurveMode;
    return b;
}

MaskBlock MakeMaskBlock(float value, const DoublePoint& a, const DoublePoint& b, bool flag1, bool flag2,
                        bool flag3) {
    MaskBlock m;
    Put(m.pointA, a);
    Put(m.pointB, b);
    m.value = value;
    m.flag1 = flag1 ? 1u : 0u;
    m.flag2 = flag2 ? 1u : 0u;
    m.flag3 = flag3 ? 1u : 0u;
    return m;
}

RoundRectBlock MakeRoundRectBlock(const RoundRectInputs& inputs) {
    // The names bind by position, so they must follow the member order of RoundRectInputs.
    // Swapping two of the neighbouring points there would still compile and silently exchange
    // their values.
    const auto& [color, opacity, centre, corner1, corner2, targetSize, origin, value] = inputs;
    RoundRectBlock b;
    b.color[0] = color.red * opacity;
    b.color[1] = color.green * opacity;
    b.color[2] = color.blue * opacity;
    b.color[3] = opacity;
    Put(b.centre, centre);
    Put(b.targetSize, targetSize);
    Put(b.origin, origin);
    Put(b.corner1, corner1);
    Put(b.corner2, corner2);
    b.value = value;
    return b;
}

ColorBlock MakeColorBlock(const TARGBColor& color) {
    ColorBlock b;
    b.color[0] = color.red;
    b.color[1] = color.green;
    b.color[2] = color.blue;
    b.color[3] = color.alpha;
    return b;
}

ViewMatrixBlock MakeViewMatrixBlock(const std::array<float, 16>& matrix) {
    ViewMatrixBlock b;
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            // Rows and columns trade places: the input's element 3 (row 0, column 3) lands at
            // index 12.
            b.m[i * 4 + j] = matrix[j * 4 + i];
        }
    }
    return b;
}

float MatteGridStep(double viewScale, double step) {
    const float s = static_cast<float>(viewScale * step);
    // k is how many whole steps fit in three pixels; from two up, the result is k - 1 steps. A
    // step of 0.75 gives k = 4 and 2.25, while 2.0 gives k = 1 and stays. Scale and step must be
    // above zero, as s is a divisor.
    const float k = std::floor(3.0f / s);
    return k > 1.0f ? (k - 1.0f) * s : s;
}

float MatteGrey(float red, float green, float blue) {
    // The weights add up to 1, so white stays white to within rounding.
    return (0.6094f * green + 0.3086f * red) + 0.0820f * blue;
}

MatteBlock MakeMatteOverColorBlock(const TARGBColor& background, const MatteInputs& inputs) {
    MatteBlock b = CommonMatteBlock(inputs);
    // The background is forced opaque whatever its alpha; the checker variant below keeps the
    // alpha of both its colours.
    PutBackground(b.background1, background, inputs.greyscale, true);
    return b;
}

MatteBlock MakeMatteOverCheckBlock(const DoublePoint& checkerCell, const TARGBColor& checkerA,
                                   const TARGBColor& checkerB, const MatteInputs& inputs) {
    MatteBlock b = CommonMatteBlock(inputs);
    PutBackground(b.background1, checkerA, inputs.greyscale, false);
    PutBackground(b.background2, checkerB, inputs.greyscale, false);
    Put(b.checkerCell, checkerCell);
    return b;
}

ShapeMaskBlock MakeShapeMaskBlock(const ShapeMaskInputs& inputs) {
    // As with the rounded rectangle, these names bind by the member order of ShapeMaskInputs.
    const auto& [kind, centre, corner1, corner2, targetSize, origin, value1, value2, angle, flag] = inputs;
    ShapeMaskBlock b;
    // The differences are signed, so corner2 must lie right of and below corner1 for the half
    // sizes to be positive.
    const float w = static_cast<float>(corner2.x - corner1.x);
    const float h = static_cast<float>(corner2.y - corner1.y);
    float halfWidth = w * 0.5f;
    float halfHeight = h * 0.5f;
    // Code 2 is a rectangle, 1 an ellipse and 0 a circle.
    std::uint32_t code = 2;
    if (kind == 2) {
        code = 1;
        // At ordinary pixel sizes this tolerance is far below float spacing, so the sides must be
        // equal as floats. Kind 2 at 100 by 100 becomes a circle with halves of 50; at 100 by 60
        // it stays an ellipse with halves of 50 and 30.
        if (std::fabs(w - h) < 1e-12f) {
            code = 0;
            halfWidth = halfHeight = std::max(halfWidth, halfHeight);
        }
    } else if (kind == 3) {
        // Kind 3 is a circle even with unequal sides: 100 by 60 gets radius 50, though its halves
        // stay 50 and 30.
        code = 0;
    }
    Put(b.targetSize, targetSize);
    Put(b.origin, origin);
    Put(b.centre, centre);
    b.radius = std::max(halfWidth, halfHeight);
    b.angle = angle;
    // The factor is pi / 180. The block carries the angle in degrees beside its cosine and sine.
    const double radians = static_cast<double>(angle) * 0.017453292519943295;
    b.cosAngle = static_cast<float>(std::cos(radians));
    b.sinAngle = static_cast<float>(std::sin(radians));
    b.value2PlusOne = value2 + 1.0f;
    b.value1 = value1;
    b.halfWidth = halfWidth;
    b.halfHeight = halfHeight;
    b.shapeCode = code;
    b.flag = flag ? 1u : 0u;
    return b;
}

SMAAMetricsBlock MakeSMAAMetricsBlock(std::uint32_t width, std::uint32_t height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A target of 800 by 400 gives 0.00125, 0.0025, 800 and 400; neither side may be zero.
    return SMAAMetricsBlock{{1.0f / w, 1.0f / h, w, h}};
}

StripeBlock MakeStripeBlock(float logicalDpi, double nowSeconds) {
    StripeBlock b;
    const float colors[4][4] = {{1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            b.colors[i][j] = colors[i][j];
        }
    }
    // 96 DPI gives 16 pixels, 120 gives 20, and 100 gives 16.67, rounded up to 17.
    b.period = std::ceil(logicalDpi / 96.0f * 16.0f);
    const auto periodSteps = static_cast<std::uint64_t>(b.period);
    const double scaled = nowSeconds * 10.0;
    // A negative time maps to 0, because converting a negative double to an unsigned integer is
    // undefined.
    const std::uint64_t t = scaled > 0.0 ? static_cast<std::uint64_t>(scaled) : 0;
    // The remainder is taken on integers, so the phase stays exact however long the clock has run:
    // 12.34 seconds gives 123 steps, which at a period of 16 is phase 11. The test avoids dividing
    // by a zero period.
    b.phase = periodSteps > 0 ? static_cast<float>(t % periodSteps) : 0.0f;
    return b;
}

}  // namespace tamborelle
