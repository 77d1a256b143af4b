// Constant blocks: their contents from typed arguments, and their byte offsets as the
// shader files declare them (compiled on the headless GL device and introspected).
#include "gpu/ConstantBlocks.h"
#include "gpu/OverlayShaderBlocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "gpu/ShaderFileText.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLShaderReflection.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

TEST(ConstantBlocksTest, GridStepsWidenBelowThreePixels) {
    struct Case {
        double scale, step;
        float expected;
    };
    // The results depend on the product of scale and step: 2.0 x 0.5 gives the same as 1.0 x 1.0.
    // For products up to 1 the cases follow 3 minus the product, so 0.25 gives 2.75; from 1.4
    // upwards the product comes back unchanged. The cases do not pin down where between 1 and 1.4
    // the rule changes. The million is there to show that large steps have no upper limit in that
    // range.
    for (const Case c :
         {Case{1.0, 1.0, 2.0f}, Case{1.0, 0.5, 2.5f}, Case{1.0, 0.25, 2.75f}, Case{1.0, 1.4, 1.4f},
          Case{1.0, 1.6, 1.6f}, Case{2.0, 0.5, 2.0f}, Case{1.0, 1000000.0, 1000000.0f}}) {
        // EXPECT_FLOAT_EQ allows a few units in the last place, which 3 minus a product or a
        // double narrowed to float may need.
        EXPECT_FLOAT_EQ(MatteGridStep(c.scale, c.step), c.expected) << c.scale << " x " << c.step;
    }
}

// Runs each shape kind through MakeShapeMaskBlock and checks the code the shader branches on,
// along with the values derived from the corners and the angle.
TEST(ConstantBlocksTest, ShapeCodes) {
    struct Case {
        std::int32_t kind;
        double w, h;
        std::uint32_t code;
        float halfWidth, halfHeight;
    };
    // Kind 2 is the one whose code depends on the size: 10 x 20 gives code 1, but 10 x 10 gives 0,
    // the code kind 3 has even when its sides differ. Kinds 0, 1 and 4 share code 2. A new kind
    // needs a row here, and a size-dependent one needs two.
    for (const Case c : {Case{2, 10, 20, 1, 5, 10}, Case{2, 10, 10, 0, 5, 5}, Case{3, 10, 20, 0, 5, 10},
                         Case{0, 10, 20, 2, 5, 10}, Case{1, 10, 20, 2, 5, 10}, Case{4, 10, 20, 2, 5, 10}}) {
        // One corner is at the origin, so the other one is the size and the half extents are
        // simply w / 2 and h / 2. The remaining arguments are the same for all cases, and so are
        // the checks on them below.
        const ShapeMaskBlock b = MakeShapeMaskBlock(
            {c.kind, {5, 5}, {0, 0}, {c.w, c.h}, {100, 50}, {1, 2}, 1.0f, 0.5f, 90.0f, true});
        EXPECT_EQ(b.shapeCode, c.code) << c.kind;
        EXPECT_EQ(b.halfWidth, c.halfWidth) << c.kind;
        EXPECT_EQ(b.halfHeight, c.halfHeight) << c.kind;
        // The radius is half the width only for code 0 with equal sides, which gives 5. Every
        // other case expects the full 10, including kind 3 at 10 x 20, which has code 0 as well.
        // All cases have width 10, so the factor is applied to a constant.
        EXPECT_EQ(b.radius, 10.0f * (c.code == 0 && c.w == c.h ? 0.5f : 1.0f));
        // The 0.5 passed in is stored with 1 already added.
        EXPECT_FLOAT_EQ(b.value2PlusOne, 1.5f);
        // The angle is given in degrees. The cosine of 90 degrees computed from a rounded pi is
        // tiny but not exactly 0, and a comparison in units of the last place is useless next to
        // 0, hence the absolute tolerance.
        EXPECT_NEAR(b.cosAngle, 0.0f, 1e-7f);
        EXPECT_FLOAT_EQ(b.sinAngle, 1.0f);
        // The bool argument arrives as an unsigned integer 1.
        EXPECT_EQ(b.flag, 1u);
        EXPECT_EQ(b.origin[1], 2.0f);
    }
}

TEST(ConstantBlocksTest, StripePeriodAndPhase) {
    // The period is a sixth of the first argument: 96 gives 16, 144 gives 24 and 120 gives 20.
    EXPECT_EQ(MakeStripeBlock(96.0f, 0.0).period, 16.0f);
    EXPECT_EQ(MakeStripeBlock(144.0f, 0.0).period, 24.0f);
    EXPECT_EQ(MakeStripeBlock(120.0f, 0.0).period, 20.0f);
    // The phase advances in whole steps, ten for each unit of the second argument, with the
    // fraction dropped: 12.5 becomes 12. It is then taken modulo the period, so 17.5 becomes 17
    // and wraps to 1.
    EXPECT_EQ(MakeStripeBlock(96.0f, 1.25).phase, 12.0f);
    EXPECT_EQ(MakeStripeBlock(96.0f, 1.75).phase, 1.0f);  // 17 wraps at 16
    const StripeBlock b = MakeStripeBlock(96.0f, 0.0);
    // The first index selects one of the four stripe colours, the second its channel. The two
    // checks touch different rows, so a swap of the indices would be caught.
    EXPECT_EQ(b.colors[3][0], 0.3f);
    EXPECT_EQ(b.colors[1][3], 1.0f);
}

// Fills one MatteInputs with values that can be told apart and follows them into the block, first
// over a checkerboard and then over a plain colour. The copy block and the view matrix are checked
// after that.
TEST(ConstantBlocksTest, MatteAndCopyContents) {
    MatteInputs in;
    in.textureSize = {640, 480};
    in.display.gridAlpha1 = 0.5f;
    in.display.gridColor1 = TRGBColor(1.0f, 0.5f, 0.0f);
    in.outline.color = TARGBColor(0.5f, 1.0f, 1.0f, 0.0f);
    // Mixes zeros with 1, 7 and 255 to show that any non-zero flag is stored as 1.
    in.outline.flags = {0, 7, 1, 0, 255};
    in.xRay = {{3, 4}, 11, 22};
    in.valueRange = 65535;
    const MatteBlock check =
        MakeMatteOverCheckBlock({8, 8}, TARGBColor(1, 0.75f, 0.75f, 0.75f), TARGBColor(1, 1, 1, 1), in);
    EXPECT_EQ(check.background1[0], 0.75f);
    EXPECT_EQ(check.background1[3], 1.0f);
    EXPECT_EQ(check.background2[2], 1.0f);
    EXPECT_EQ(check.checkerCell[0], 8.0f);
    // Grid and outline colours go in straight and are stored premultiplied: green 0.5 at alpha 0.5
    // becomes 0.25. Alpha itself stays 0.5.
    EXPECT_EQ(check.gridColor1[0], 0.5f);
    EXPECT_EQ(check.gridColor1[1], 0.25f);
    EXPECT_EQ(check.gridColor1[3], 0.5f);
    EXPECT_EQ(check.outlineColor[0], 0.5f);
    EXPECT_EQ(check.outlineColor[3], 0.5f);
    EXPECT_EQ(check.xRayA, 11);
    EXPECT_EQ(check.xRayB, 22);
    EXPECT_EQ(check.valueRange, 65535.0f);
    EXPECT_EQ(check.textureSize[1], 480.0f);
    const std::uint32_t flags[5] = {0, 1, 1, 0, 1};
    // Compares the five flags as 20 consecutive bytes, so they have to be 32-bit words without
    // gaps. The offset test below expects the same spacing of 4 bytes.
    EXPECT_EQ(std::memcmp(check.outlineFlags, flags, sizeof(flags)), 0);

    // The same inputs are used again, so everything set above is still in place and only the
    // background and the grey switch differ.
    in.greyscale = true;
    const MatteBlock color = MakeMatteOverColorBlock(TARGBColor(0.5f, 1.0f, 0.0f, 0.0f), in);
    // With greyscale on, the background colour is turned into its grey as well. The expected value
    // is computed from the full red of 1.0, so the 0.5 alpha of the argument must not have scaled
    // it.
    EXPECT_EQ(color.background1[0], MatteGrey(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(color.background1[3], 1.0f);  // over a colour the background is opaque
    // The second background and the cell size belong to the checkerboard, and the plain-colour
    // variant leaves them at 0.
    EXPECT_EQ(color.background2[0], 0.0f);
    EXPECT_EQ(color.greyWeights[1], 0.7152f);
    EXPECT_EQ(color.checkerCell[0], 0.0f);
    // The three weights add up to 1, so equal channels come back as they were, apart from
    // rounding.
    EXPECT_NEAR(MatteGrey(0.75f, 0.75f, 0.75f), 0.75f, 1e-6f);  // neutral stays grey

    RGBColorSpace srgb;
    srgb.kind = RGBColorSpace::kSRGB;
    srgb.SetTransferCurvePreset();
    // The 1 and the 0 passed next to the colour spaces end up as the curve modes of source and
    // destination. Source and destination differ on purpose, so an exchange of the two would show.
    const TextureCopyBlock copy = MakeTextureCopyBlock(srgb, 1, RGBColorSpace(), 0);
    EXPECT_EQ(copy.sourceB, srgb.b);
    EXPECT_EQ(copy.sourceC, srgb.c);
    EXPECT_EQ(copy.sourceA, srgb.a);
    EXPECT_EQ(copy.sourceGamma, srgb.gamma);
    EXPECT_EQ(copy.sourceCurveMode, 1u);
    EXPECT_EQ(copy.destinationCurveMode, 0u);

    // All sixteen values are different, so each one tells where it came from.
    const std::array<float, 16> m{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const ViewMatrixBlock v = MakeViewMatrixBlock(m);
    // The matrix is transposed on the way in: element 4 of the input, value 5, lands at index 1,
    // and element 1, value 2, at index 4. The last element is on the diagonal and keeps its place,
    // which shows that the whole array was filled.
    EXPECT_EQ(v.m[1], 5.0f);
    EXPECT_EQ(v.m[4], 2.0f);
    EXPECT_EQ(v.m[15], 16.0f);
}

// Needs a GL device because the offsets come from compiled shaders. The tests above are plain TEST
// cases and run on the CPU alone.
class ConstantBlockOffsetsTest : public test::GLTest {};

// The offsets each shader block declares must be the C++ layout's.
TEST_F(ConstantBlockOffsetsTest, ShaderBlocksMatchTheCppLayouts) {
    // One row of the table: a uniform block in one shader file and the C++ layout it has to agree
    // with. A file with several blocks has a row for each, and a C++ struct used by two shaders is
    // listed once per shader.
    struct Block {
        const char* file;
        const char* block;
        // The slot at which callers bind the buffer, as in the slot and buffer pairs the drawing
        // tests pass.
        std::int32_t binding;
        std::int32_t size;  // at least this many bytes of declared members
        // Keyed by the member name as GL introspection reports it, so an array appears under its
        // first element, as in CopyRow1[0]. The shader's names may differ from the C++ ones; only
        // the byte positions have to agree.
        std::map<std::string, std::size_t> offsets;
    };
    // The offsets come from offsetof, so renaming a C++ field breaks the build here, while moving
    // one makes the comparison fail. The two sides can drift apart because GLSL's std140 rules
    // place a vec4 on a 16-byte boundary, whereas a float[4] in C++ needs only 4. Where the shader
    // splits up what C++ holds as one array, the offset is added by hand: StripeColor2 lies 2 * 16
    // = 32 bytes into colors, OutlineFlag3 3 * 4 = 12 bytes into outlineFlags.
    const std::vector<Block> blocks = {
        {"InterpolatedCopyDX10.frag",
         "TextureCopyBlock",
         3,
         40,
         {{"SourceB", offsetof(TextureCopyBlock, sourceB)},
          {"SourceC", offsetof(TextureCopyBlock, sourceC)},
          {"SourceA", offsetof(TextureCopyBlock, sourceA)},
          {"SourceGamma", offsetof(TextureCopyBlock, sourceGamma)},
          {"DestinationB", offsetof(TextureCopyBlock, destinationB)},
          {"DestinationD", offsetof(TextureCopyBlock, destinationD)},
          {"DestinationA", offsetof(TextureCopyBlock, destinationA)},
          {"DestinationGamma", offsetof(TextureCopyBlock, destinationGamma)},
          {"SourceCurveMode", offsetof(TextureCopyBlock, sourceCurveMode)},
          {"DestinationCurveMode", offsetof(TextureCopyBlock, destinationCurveMode)}}},
        {"SubstituteColorCopyDX10.frag",
         "ColorBlock",
         0,
         16,
         {{"SubstituteColor", offsetof(ColorBlock, color)}}},
        {"RoundRectDX10.frag",
         "RoundRectBlock",
         0,
         60,
         {{"FillColor", offsetof(RoundRectBlock, color)},
          {"Centre", offsetof(RoundRectBlock, centre)},
          {"TargetSize", offsetof(RoundRectBlock, targetSize)},
          {"Origin", offsetof(RoundRectBlock, origin)},
          {"Corner1", offsetof(RoundRectBlock, corner1)},
          {"Corner2", offsetof(RoundRectBlock, corner2)},
          {"Value", offsetof(RoundRectBlock, value)}}},
        {"FatBitsSrcAgainstCheckWShapeWXRayPS.frag",
         "MatteBlock",
         0,
         268,
         {{"GridColor1", offsetof(MatteBlock, gridColor1)},
          {"GridColor2", offsetof(MatteBlock, gridColor2)},
          {"Background1", offsetof(MatteBlock, background1)},
          {"Background2", offsetof(MatteBlock, background2)},
          {"GreyWeights", offsetof(MatteBlock, greyWeights)},
          {"OutlineColor", offsetof(MatteBlock, outlineColor)},
          {"CheckerCell", offsetof(MatteBlock, checkerCell)},
          {"TextureSize", offsetof(MatteBlock, textureSize)},
          {"TargetSize", offsetof(MatteBlock, targetSize)},
          {"G1", offsetof(MatteBlock, g1)},
          {"G2", offsetof(MatteBlock, g2)},
          {"G3", offsetof(MatteBlock, g3)},
          {"G4", offsetof(MatteBlock, g4)},
          {"XRayPoint", offsetof(MatteBlock, xRayPoint)},
          {"GridStep1", offsetof(MatteBlock, gridStep1)},
          {"GridStep2", offsetof(MatteBlock, gridStep2)},
          {"GridValue1", offsetof(MatteBlock, gridValue1)},
          {"GridValue2", offsetof(MatteBlock, gridValue2)},
          {"XRayB", offsetof(MatteBlock, xRayB)},
          {"XRayA", offsetof(MatteBlock, xRayA)},
          {"ViewScale", offsetof(MatteBlock, viewScale)},
          {"RandomValue", offsetof(MatteBlock, randomValue)},
          {"ValueRange", offsetof(MatteBlock, valueRange)},
          {"SourceB", offsetof(MatteBlock, sourceB)},
          {"SourceC", offsetof(MatteBlock, sourceC)},
          {"SourceA", offsetof(MatteBlock, sourceA)},
          {"SourceGamma", offsetof(MatteBlock, sourceGamma)},
          {"DestinationB", offsetof(MatteBlock, destinationB)},
          {"DestinationD", offsetof(MatteBlock, destinationD)},
          {"DestinationA", offsetof(MatteBlock, destinationA)},
          {"DestinationGamma", offsetof(MatteBlock, destinationGamma)},
          {"SourceCurveMode", offsetof(MatteBlock, sourceCurveMode)},
          {"DestinationCurveMode", offsetof(MatteBlock, destinationCurveMode)},
          {"MagnificationMode", offsetof(MatteBlock, magnificationMode)},
          {"OutlineFlag0", offsetof(MatteBlock, outlineFlags) + 0},
          {"OutlineFlag1", offsetof(MatteBlock, outlineFlags) + 4},
          {"OutlineFlag2", offsetof(MatteBlock, outlineFlags) + 8},
          {"OutlineFlag3", offsetof(MatteBlock, outlineFlags) + 12},
          {"OutlineFlag4", offsetof(MatteBlock, outlineFlags) + 16},
          {"SourceStraight", offsetof(MatteBlock, sourceStraight)}}},
        {"FatBitsSrcAgainstCheckWShapeWXRayPS.frag",
         "ShapeMaskBlock",
         2,
         72,
         {{"ShapeTargetSize", offsetof(ShapeMaskBlock, targetSize)},
          {"ShapeOrigin", offsetof(ShapeMaskBlock, origin)},
          {"ShapeCentre", offsetof(ShapeMaskBlock, centre)},
          {"ShapeUnused", offsetof(ShapeMaskBlock, unused0)},
          {"ShapeRadius", offsetof(ShapeMaskBlock, radius)},
          {"ShapeAngle", offsetof(ShapeMaskBlock, angle)},
          {"ShapeCos", offsetof(ShapeMaskBlock, cosAngle)},
          {"ShapeSin", offsetof(ShapeMaskBlock, sinAngle)},
          {"ShapeValue2", offsetof(ShapeMaskBlock, value2PlusOne)},
          {"ShapeValue1", offsetof(ShapeMaskBlock, value1)},
          {"ShapeHalfWidth", offsetof(ShapeMaskBlock, halfWidth)},
          {"ShapeHalfHeight", offsetof(ShapeMaskBlock, halfHeight)},
          {"ShapeCode", offsetof(ShapeMaskBlock, shapeCode)},
          {"ShapeFlag", offsetof(ShapeMaskBlock, flag)}}},
        {"FatBitsSrcAgainstCheckWShapeWXRayPS.frag",
         "StripeBlock",
         4,
         72,
         {{"StripeColor0", offsetof(StripeBlock, colors) + 0},
          {"StripeColor1", offsetof(StripeBlock, colors) + 16},
          {"StripeColor2", offsetof(StripeBlock, colors) + 32},
          {"StripeColor3", offsetof(StripeBlock, colors) + 48},
          {"StripePhase", offsetof(StripeBlock, phase)},
          {"StripePeriod", offsetof(StripeBlock, period)}}},
        {"QuadVertexShader.vert", "VertexMatrix", 8, 64, {{"Transform", offsetof(ViewMatrixBlock, m)}}},
        {"SMAABlendingWeightCalculationDX10PS.frag",
         "SMAAMetricsBlock",
         0,
         16,
         {{"Metrics", offsetof(SMAAMetricsBlock, metrics)}}},
        {"SpinnerDX10.frag",
         "SpinnerBlock",
         0,
         36,
         {{"Centre", offsetof(SpinnerBlock, centre)},
          {"OutputSize", offsetof(SpinnerBlock, outputSize)},
          {"Unused", offsetof(SpinnerBlock, unused0)},
          {"InnerRadius", offsetof(SpinnerBlock, innerRadius)},
          {"OuterRadius", offsetof(SpinnerBlock, outerRadius)},
          {"Time", offsetof(SpinnerBlock, timeSeconds)}}},
        {"FilledFramedCircle.frag",
         "FilledCircleBlock",
         0,
         48,
         {{"FillColor", offsetof(FilledCircleBlock, fillColor)},
          {"FrameColor", offsetof(FilledCircleBlock, frameColor)},
          {"Centre", offsetof(FilledCircleBlock, centre)},
          {"Radius", offsetof(FilledCircleBlock, radius)},
          {"FrameWidth", offsetof(FilledCircleBlock, frameWidth)}}},
        {"PaperPotDX10PS.frag",
         "PotBlock",
         0,
         64,
         {{"WellColor", offsetof(PotBlock, wellColor)},
          {"MarkerColor", offsetof(PotBlock, markerColor)},
          {"Centre", offsetof(PotBlock, centre)},
          {"InnerRadius", offsetof(PotBlock, innerRadius)},
          {"OuterRadius", offsetof(PotBlock, outerRadius)},
          {"BoxSize", offsetof(PotBlock, boxSize)},
          {"BoxCorner", offsetof(PotBlock, boxCorner)}}},
        {"ColorPotDX10PS.frag",
         "PotBlock",
         0,
         64,
         {{"WellColor", offsetof(PotBlock, wellColor)},
          {"MarkerColor", offsetof(PotBlock, markerColor)},
          {"Centre", offsetof(PotBlock, centre)},
          {"InnerRadius", offsetof(PotBlock, innerRadius)},
          {"OuterRadius", offsetof(PotBlock, outerRadius)},
          {"BoxSize", offsetof(PotBlock, boxSize)},
          {"BoxCorner", offsetof(PotBlock, boxCorner)}}},
        {"PaperPotDX10PS.frag",
         "PaperBlock",
         1,
         40,
         {{"PaperSize", offsetof(PaperBlock, paperSize)},
          {"PaperOffset", offsetof(PaperBlock, offset)},
          {"SinAngle", offsetof(PaperBlock, sinAngle)},
          {"CosAngle", offsetof(PaperBlock, cosAngle)},
          {"Intensity", offsetof(PaperBlock, intensity)},
          {"Level", offsetof(PaperBlock, level)},
          {"Extra1", offsetof(PaperBlock, extra1)},
          {"Scale", offsetof(PaperBlock, scale)}}},
        {"ArcFillDX10.frag",
         "ArcFillBlock",
         0,
         56,
         {{"FillColor", offsetof(ArcFillBlock, color)},
          {"Centre", offsetof(ArcFillBlock, centre)},
          {"InnerRadius", offsetof(ArcFillBlock, innerRadius)},
          {"OuterRadius", offsetof(ArcFillBlock, outerRadius)},
          {"Direction1", offsetof(ArcFillBlock, direction1)},
          {"Direction2", offsetof(ArcFillBlock, direction2)},
          {"TargetSize", offsetof(ArcFillBlock, targetSize)}}},
        {"RoundLineFillDX10.frag",
         "RoundLineBlock",
         0,
         48,
         {{"FillColor", offsetof(RoundLineBlock, color)},
          {"Point1", offsetof(RoundLineBlock, point1)},
          {"Point2", offsetof(RoundLineBlock, point2)},
          {"Radius", offsetof(RoundLineBlock, radius)},
          {"TargetSize", offsetof(RoundLineBlock, targetSize)}}},
        {"CanvasNoiseDX10.frag",
         "CanvasNoiseBlock",
         0,
         36,
         {{"BackdropColor", offsetof(CanvasNoiseBlock, color)},
          {"TargetSize", offsetof(CanvasNoiseBlock, targetSize)},
          {"GrainOrigin", offsetof(CanvasNoiseBlock, grainOrigin)},
          {"GrainAmount", offsetof(CanvasNoiseBlock, grainAmount)}}},
        {"EdgeShadowDX10.frag",
         "EdgeShadowBlock",
         0,
         20,
         {{"ShadowColor", offsetof(EdgeShadowBlock, color)},
          {"Falloff", offsetof(EdgeShadowBlock, falloff)}}},
        {"ShadowCornerShaderDX10.frag",
         "ShadowCornerBlock",
         0,
         20,
         {{"Unused", offsetof(ShadowCornerBlock, unused0)}, {"Blur", offsetof(ShadowCornerBlock, blur)}}},
        {"ShapeOverlayEllipseDX10.frag",
         "ShapeOverlayBlock",
         0,
         532,
         {{"CopyRow1[0]", offsetof(ShapeOverlayGeometry, copyRow1)},
          {"CopyRow2[0]", offsetof(ShapeOverlayGeometry, copyRow2)},
          {"TintColor", offsetof(ShapeOverlayGeometry, tint)},
          {"Opacity", offsetof(ShapeOverlayGeometry, register19)},
          {"HandleColor", offsetof(ShapeOverlayGeometry, handleColor)},
          {"TargetSize", offsetof(ShapeOverlayGeometry, targetSize)},
          {"ShapePoints[0]", offsetof(ShapeOverlayGeometry, centre)},
          {"ShapeSize", offsetof(ShapeOverlayGeometry, unused25)},
          {"ShapeFlags", offsetof(ShapeOverlayGeometry, handleSize)},
          {"ShapeExtent", offsetof(ShapeOverlayGeometry, sinAngle)},
          {"CopyTrig[0]", offsetof(ShapeOverlayGeometry, copySin)},
          {"CopyTrigTail", offsetof(ShapeOverlayGeometry, copyCos) + 7 * 4},
          {"ShapeKind", offsetof(ShapeOverlayGeometry, kind)},
          {"CopyCount", offsetof(ShapeOverlayGeometry, copyCount)},
          {"SymmetryKind", offsetof(ShapeOverlayGeometry, symmetryKind)}}},
        {"DashedHairlineWithCircleDX10PS.frag",
         "AxisBlock",
         0,
         64,
         {{"AxisColor", offsetof(SymmetryAxisConstants, color)},
          {"AxisTarget", offsetof(SymmetryAxisConstants, targetSize)},
          {"AxisCentre", offsetof(SymmetryAxisConstants, centre)},
          {"AxisEnd", offsetof(SymmetryAxisConstants, endB)}}},
        {"TwoLinesWithSlightGlowDX10.frag",
         "ChevronBlock",
         0,
         44,
         {{"TargetSize", offsetof(ChevronConstants, targetSize)},
          {"LeftEnd", offsetof(ChevronConstants, leftEnd)},
          {"Apex", offsetof(ChevronConstants, apex)},
          {"ApexAgain", offsetof(ChevronConstants, apexAgain)},
          {"RightEnd", offsetof(ChevronConstants, rightEnd)},
          {"LineWidth", offsetof(ChevronConstants, lineWidth)}}},
        {"SixLinesWithContrastDX10.frag",
         "GlyphBlock",
         0,
         52,
         {{"GlyphColor", offsetof(LineGlyphConstants, color)},
          {"GlyphContrast", offsetof(LineGlyphConstants, contrast)},
          {"GlyphCentre", offsetof(LineGlyphConstants, centre)},
          {"GlyphRadius", offsetof(LineGlyphConstants, radius)},
          {"GlyphWidth", offsetof(LineGlyphConstants, lineWidth)},
          {"GlyphAngle", offsetof(LineGlyphConstants, angle)}}},
        {"PaperPreviewPSDX10.frag",
         "PreviewBlock",
         0,
         56,
         {{"PreviewColor", offsetof(PaperPreviewConstants, color)},
          {"PaperImageSize", offsetof(PaperPreviewConstants, imageSize)},
          {"PaperOffsets", offsetof(PaperPreviewConstants, offsets)},
          {"NativeTargetSize", offsetof(PaperPreviewConstants, nativeTargetSize)},
          {"Zero", offsetof(PaperPreviewConstants, zero)},
          {"PaperIntensity", offsetof(PaperPreviewConstants, intensity)},
          {"PaperLevel", offsetof(PaperPreviewConstants, level)}}},
        {"PaperPreviewPSDX10.frag",
         "PreviewTransformBlock",
         1,
         40,
         {{"PixelToPaper0", offsetof(PaperPreviewTransformConstants, m00)},
          {"PixelToPaper1", offsetof(PaperPreviewTransformConstants, tx)},
          {"PreviewScale", offsetof(PaperPreviewTransformConstants, scale)},
          {"PreviewScaleLog2", offsetof(PaperPreviewTransformConstants, scaleLog2)},
          {"PreviewOffsets", offsetof(PaperPreviewTransformConstants, offsets)}}},
    };
    for (const Block& expected : blocks) {
        // Names the file and the block in failure messages, which is needed because one file can
        // occur in several rows.
        SCOPED_TRACE(std::string(expected.file) + " " + expected.block);
        // The stage is taken from the file extension, and anything that is not .vert is compiled
        // as a pixel shader.
        const auto stage = std::string(expected.file).ends_with(".vert") ? platform::GLShaderStage::Vertex
                                                                         : platform::GLShaderStage::Pixel;
        auto shader = Compile(stage, test::ShaderFileText(expected.file));
        // An ASSERT ends the whole test, so after a shader that does not compile the remaining
        // rows are not checked. The EXPECT checks below let the loop go on.
        ASSERT_TRUE(shader);
        // The reflection queries use the GL context, so its mutex is held until the end of this
        // iteration. Compile has already returned by then, and the lock is released before the
        // next row compiles.
        std::lock_guard lock(Device().ContextMutex());
        const auto reflected = platform::ReflectUniformBlocks(*shader);
        const platform::GLUniformBlockInfo* found = nullptr;
        for (const auto& b : reflected) {
            // Keeps a pointer into the reflected vector, which therefore has to stay alive and
            // unchanged for the rest of the iteration. The loop binds by reference; a copy would
            // leave the pointer dangling.
            found = b.name == expected.block ? &b : found;
        }
        // Stops here when the shader has no block of that name, since every line below reads
        // through the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->binding, expected.binding);
        // Only a lower bound, because GL may round a block's size up: a block with 40 bytes of
        // members can be reported as 48.
        EXPECT_GE(found->dataSize, expected.size);
        // Together with the lookup below this makes the comparison work both ways. Equal counts
        // and a match for each reflected name mean that neither the shader nor the table has a
        // member the other lacks.
        EXPECT_EQ(found->members.size(), expected.offsets.size());
        for (const auto& member : found->members) {
            const auto it = expected.offsets.find(member.name);
            // An ASSERT and not an EXPECT, because the next line reads through the iterator, which
            // must not be end().
            ASSERT_NE(it, expected.offsets.end()) << member.name;
            EXPECT_EQ(static_cast<std::size_t>(member.offset), it->second) << member.name;
        }
    }
}

}  // namespace
}  // namespace tamborelle
