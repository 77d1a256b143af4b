// The brush ring's arithmetic (bands, arcs, needle, frame, readout texts, the
// parameters offered) against hand-worked values, the shader block's std140
// offsets as GL reports them, and the ring shader drawn on the headless GPU
// against a CPU reference of the same block.
#include "dial/BrushRingLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "brushes/ResponseCurve.h"
#include "dial/RadialRingOverlay.h"
#include "gpu/FullQuadShaderTest.h"
#include "platform/gl/GLShaderReflection.h"

namespace tamborelle {
namespace {
namespace brush_ring {

// Works from plain arithmetic up to drawn pixels. The first tests call the layout functions with
// chosen inputs and compare texts, offered kinds, radii, arcs and the painted box with values
// worked out beside them. LayOutBrushRing yields both double-precision radii and the float block
// that the shader reads, so the geometry tests check the two against each other. The shader tests
// then check the block's offsets in GL and draw that block, comparing the picture with Reference,
// a second evaluation in doubles. The band, arc and slider arrays are ordered differently by kind,
// so a slot number from one must not be used in another.
constexpr double kPi = 3.14159265358979323846;
// Pixels per millimetre at 96 dpi, about 3.78; a 4 mm band is thus about 15.1 pixels wide.
constexpr double kMm = 96.0 / 25.4;

// Turns a readout into plain chars so gtest can compare and print it. The degree sign becomes
// "deg"; other characters are simply cast, so they have to be ASCII.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (const char16_t c : s) {
        out += c == u'\u00b0' ? std::string("deg") : std::string(1, static_cast<char>(c));
    }
    return out;
}

TEST(BrushRingReadout, ValuesAreTruncatedToTenthsWithTheKindsUnit) {
    struct Case {
        int kind;
        double value;
        const char* line;
    };
    // Percent kinds take a fraction, so 0.999 gives 99.9% and 32.0 gives 3200.0%. The last row
    // keeps its minus sign although the whole part is zero.
    const Case cases[] = {
        {kBrushDiameter, 12.34, "Diameter: 12.3"},
        {kBrushDiameter, 12.39, "Diameter: 12.3"},  // truncated, not rounded
        {kBrushDiameter, 12.3f, "Diameter: 12.3"},  // the float a hair below 12.3
        {kBrushFlow, 0.5, "Flow: 50.0%"},
        {kBrushTipAngle, 90.0, "Tip Angle: 90.0deg"},
        {kBrushTipOpacity, 0.999, "Tip Opacity: 99.9%"},
        {kBrushSpacing, 32.0, "Spacing: 3200.0%"},
        {kBrushResaturation, 0.0, "Resaturation: 0.0%"},
        {kBrushTipAngle, -0.5, "Tip Angle: -0.5deg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Narrow(BrushReadoutLine(c.kind, c.value)), c.line);
    }
    EXPECT_EQ(Narrow(BrushReadoutWidestLine(kBrushDiameter)), "Diameter: 1024.0");
    EXPECT_EQ(Narrow(BrushReadoutWidestLine(kBrushScattering)), "Scattering: 1000.0%");
    EXPECT_EQ(Narrow(BrushReadoutWidestLine(kBrushTipAngle)), "Tip Angle: 360.0deg");
    // Kinds run from 0 to 11, so 12 is the first number past the end and yields an empty line.
    EXPECT_TRUE(BrushReadoutLine(12, 1.0).empty());
}

TEST(BrushRingParameters, AtMostFourOfferedInDisplayOrderAndTheNextComesAround) {
    std::array<bool, 12> eligible{};
    for (const int k : {0, 1, 3, 5, 6, 8}) {  // six supported kinds
        eligible[static_cast<std::size_t>(k)] = true;
    }
    std::array<int, 12> order = BrushDisplayOrderFrom(0);
    std::array<bool, 12> offered = OfferBrushParameters(order, eligible);
    // Captures offered by reference, so a later call sees the array as reassigned in the loop
    // below.
    const auto offeredKinds = [&] {
        std::vector<int> kinds;
        for (int k = 0; k < 12; ++k) {
            if (offered[static_cast<std::size_t>(k)]) {
                kinds.push_back(k);
            }
        }
        return kinds;
    };
    EXPECT_EQ(offeredKinds(), (std::vector<int>{0, 1, 3, 5}));
    // Stepping on brings the later ones in: from 5 the order is 5, 6, ... 4.
    const std::vector<int> expectedNext{1, 3, 5, 6};
    int current = 0;
    // Choosing a kind rebuilds the order from it and offers again, so the offered set moves along
    // with the current kind. From 5 the first four eligible kinds are 5, 6, 8, 0, which makes 6
    // the next; from 6 they are 6, 8, 0, 1, the set checked after the loop.
    for (const int want : expectedNext) {
        current = NextOfferedBrushParameter(current, offered).value_or(-1);
        EXPECT_EQ(current, want);
        order = BrushDisplayOrderFrom(current);
        offered = OfferBrushParameters(order, eligible);
    }
    EXPECT_EQ(offeredKinds(), (std::vector<int>{0, 1, 6, 8}));
    // The order wraps after 11: from 10 it runs 10, 11, 0.
    EXPECT_EQ(BrushDisplayOrderFrom(10)[2], 0);
    // With nothing offered the search ends without a result instead of returning the current kind.
    EXPECT_FALSE(NextOfferedBrushParameter(0, {}).has_value());
}

TEST(BrushRingParameters, StepSizeIsTheSegmentsStepWithTheEndsClamped) {
    ResponseCurve curve;
    // A curve without segments has no step to give and answers zero.
    EXPECT_EQ(BrushParameterStepSize(curve, 1.0f), 0.0f);
    curve.AddSegment(0.0f, 0.5f, 1.0f, 10.0f, 0.1f);
    curve.AddSegment(0.5f, 1.0f, 10.0f, 100.0f, 2.0f);
    // The shared end 10 belongs to the upper segment, hence 0.1 at 9.99 but 2.0 at 10. Values
    // outside the curve take the nearest end's step: 0 gives 0.1 and 500 gives 2.0.
    const std::pair<float, float> cases[] = {{0.0f, 0.1f},  {1.0f, 0.1f},   {9.99f, 0.1f},
                                             {10.0f, 2.0f}, {100.0f, 2.0f}, {500.0f, 2.0f}};
    for (const auto& [value, step] : cases) {
        EXPECT_EQ(BrushParameterStepSize(curve, value), step) << value;
    }
}

// Common input for the geometry tests: kinds 0, 1, 4 and 6 around (300, 200) with their sliders
// halfway. The 40-pixel hole is set in both modes, but the free layout keeps its own 14 mm hole.
BrushRingInputs FourBands(bool anchored) {
    BrushRingInputs in;
    for (const int k : {0, 1, 4, 6}) {
        in.offered[static_cast<std::size_t>(k)] = true;
    }
    in.centreDips = {300.0, 200.0};
    in.anchored = anchored;
    in.anchoredHolePixels = 40.0;
    in.sliders.fill(0.5f);
    return in;
}

TEST(BrushRingGeometry, FreeAndAnchoredBandsFromTheHoleOutward) {
    struct Case {
        const char* name;
        bool anchored;
        double hole, outermostWidth, spacing;
    };
    const Case cases[] = {{"free", false, 14.0 * kMm, 4.0 * kMm, 14.0 * kMm},
                          {"anchored", true, 40.0, 6.0 * kMm, 20.0 * kMm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrushRingLayout l = LayOutBrushRing(FourBands(c.anchored));
        EXPECT_EQ(l.offeredCount, 4);
        EXPECT_NEAR(l.holeRadius, c.hole, 1e-9);
        // Display order 0, 1, ..., 11: kind 6 innermost, then 4, 1, and 0 outermost.
        const int insideOut[] = {6, 4, 1, 0};
        double r = c.hole;
        // Walks outward with r as the running edge, so a gap or overlap between neighbouring bands
        // fails. Free, the walk goes from 14 mm through four 4 mm bands to 30 mm, about 113.4
        // pixels.
        for (const int k : insideOut) {
            const double width = k == 0 ? c.outermostWidth : 4.0 * kMm;
            EXPECT_NEAR(l.inner[static_cast<std::size_t>(k)], r, 1e-9) << k;
            EXPECT_NEAR(l.outer[static_cast<std::size_t>(k)], r + width, 1e-9) << k;
            r += width;
        }
        // Kind 2 is not offered, and its radius holds the marker value instead of a real one.
        EXPECT_EQ(l.inner[2], kNoBand);
        EXPECT_NEAR(l.outerRadius, r, 1e-9);
        EXPECT_NEAR(l.outerSize, r + 2.0 * kMm, 1e-9);
        EXPECT_NEAR(l.readoutSpacing, c.spacing, 1e-9);
        EXPECT_NEAR(l.framePixels.left, 300.0 - r, 1e-9);
        // Both edges are rounded outward before two more pixels are added. In the free case the
        // ring spans 186.6 to 413.4, so the width is 414 - 186 + 2 = 230.
        EXPECT_EQ(l.textureWidth, static_cast<int>(std::ceil(300.0 + r) - std::floor(300.0 - r) + 2.0));
        // The readout's anchor right of the centre, beside the outermost band.
        const double d = (l.inner[0] + l.outer[0]) / 2.0 + c.spacing / 2.0;
        // Block members are floats, so they get a wider tolerance than the double radii above.
        // Free, the anchor lies 28 + 7 = 35 mm from the centre, at x of about 432.3.
        EXPECT_NEAR(l.block.readoutAnchor[0], 300.0 + d, 1e-3);
        EXPECT_NEAR(l.block.readoutAnchor[1], 200.0, 1e-3);
        // The block's band slots: kind 0 first, kind 6 third, kind 1 fourth.
        EXPECT_FLOAT_EQ(l.block.bands[0][0], static_cast<float>(l.inner[0]));
        // Slots do not follow the kind numbers, so reading bands[6] for kind 6 would compare a
        // different band.
        EXPECT_FLOAT_EQ(l.block.bands[2][1], static_cast<float>(l.outer[6]));
        EXPECT_FLOAT_EQ(l.block.bands[3][0], static_cast<float>(l.inner[1]));
        EXPECT_FLOAT_EQ(l.block.holeRadius, static_cast<float>(c.hole));
    }
}

TEST(BrushRingGeometry, ArcsPutTheValueOnTheReadoutSide) {
    // Slider 1: the arc starts at the readout side; 0: it ends there.
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        for (const float v : {0.0f, 1.0f}) {
            BrushRingInputs in = FourBands(false);
            in.leftHanded = left;
            in.sliders.fill(v);
            const BrushRingLayout l = LayOutBrushRing(in);
            const BrushRingArc& arc = l.block.arcs[0];  // kind 0
            const double readoutSide = left ? 180.0 : 0.0;
            // The arc's ends are stored as sine and cosine; atan2 recovers the angle of the end
            // that meets the readout side for this slider.
            const double at =
                v == 1.0f ? std::atan2(arc.startSin, arc.startCos) : std::atan2(arc.endSin, arc.endCos);
            // The left side can leave atan2 as 180 or -180, hence the normalization before
            // comparing.
            EXPECT_NEAR(NormalizeRingAngle(at * 180.0 / kPi), readoutSide, 1e-3) << v;
            // The gap: the band width and 20 pixels of the middle line.
            const double r0 = l.inner[0], r1 = l.outer[0];
            // Circumference of the band's middle line, 2 pi times (r0 + r1) / 2. For kind 0 it is
            // about 664.9 pixels; the gap is 15.1 + 20, so the arc covers about 0.947 of the turn.
            const double c = (r0 + r1) * kPi;
            EXPECT_NEAR(l.block.arcFractions[0], (c - (r1 - r0 + 20.0)) / c, 1e-6);
            EXPECT_NEAR(arc.endTurn - arc.startTurn, l.block.arcFractions[0], 1e-6);
            EXPECT_NEAR(l.block.baseTurn, left ? 0.75 : 0.25, 1e-6);
            // The factor flips the sign by hand, so one comparison expects the anchor left of 300
            // for the left hand and right of it for the right hand.
            EXPECT_LT((static_cast<double>(l.block.readoutAnchor[0]) - 300.0) * (left ? 1 : -1), 0.0);
        }
    }
    // The tip angle's needle: slider 0.25 with base 90 points at 360 x 0.75 + 90 = 0 (up).
    BrushRingInputs in = FourBands(false);
    in.offered[kBrushTipAngle] = true;
    in.offered[kBrushStrokeOpacity] = false;
    in.sliders[kBrushTipAngle] = 0.25f;
    const BrushRingLayout l = LayOutBrushRing(in);
    // Pointing up, the needle keeps the centre's x and runs from the band's inner edge to its
    // outer edge, with y growing downward.
    EXPECT_NEAR(l.block.needleOuter[0], 300.0, 1e-3);
    EXPECT_NEAR(l.block.needleOuter[1], 200.0 - l.outer[kBrushTipAngle], 1e-3);
    EXPECT_NEAR(l.block.needleInner[1], 200.0 - l.inner[kBrushTipAngle], 1e-3);
}

TEST(BrushRingReadoutBox, BoxBesideTheAnchorAndTextColourByTheControls) {
    // Right-handed: left edge 0.2 spacings left of the anchor; left-handed: right edge right of it.
    const DoubleRect right = RingReadoutBox(80.0, 12.0, {100.0, 100.0}, {200.0, 100.0}, 50.0, 1.0);
    // The left edge is 200 - 0.2 x 50 = 190, and the 80-pixel text gets 20 more pixels of width.
    EXPECT_DOUBLE_EQ(right.left, 190.0);
    EXPECT_DOUBLE_EQ(right.Width(), 100.0);
    EXPECT_DOUBLE_EQ(right.Center().y, 100.0);
    const DoubleRect left = RingReadoutBox(80.0, 12.0, {100.0, 100.0}, {0.0, 100.0}, 50.0, 2.0);
    EXPECT_DOUBLE_EQ(left.right, 5.0);
    EXPECT_DOUBLE_EQ(left.Height(), 32.0);
    // In this pair the first component decides: 0.69 is not enough even with the others at full,
    // while 0.7 is enough with the others at zero. A weighted brightness would order the two the
    // other way.
    EXPECT_FALSE(RingReadoutTextIsBlack({0.69f, 1.0f, 1.0f}));
    EXPECT_TRUE(RingReadoutTextIsBlack({0.7f, 0.0f, 0.0f}));
    // The pop: nothing at the show, over one after a fraction, settled at one.
    EXPECT_DOUBLE_EQ(RingPopScale(0.0), 0.0);
    EXPECT_GT(RingPopScale(0.15), 1.0);
    EXPECT_NEAR(RingPopScale(1.0), 1.0, 1e-3);
}

TEST(BrushRingReadoutBox, ThePaintedBoxIsTurnedByADegreeAtEightTenths) {
    const DoubleRect box{20.0, 20.0, 120.0, 50.0};
    const DoublePoint centre{0.0, 35.0};
    const DoubleRect area{0.0, 0.0, 140.0, 70.0};
    const platform::Canvas2DPixelBuffer pixels = PaintRingReadoutBox(box, centre, {1.0f, 0.5f, 0.0f}, area);
    ASSERT_EQ(pixels.width, 140);
    // Bytes in a row are blue, green, red, alpha, so alpha is at +3 and red at +2.
    const auto alpha = [&](int x, int y) { return pixels.Row(y)[x * 4 + 3]; };
    const auto red = [&](int x, int y) { return pixels.Row(y)[x * 4 + 2]; };
    EXPECT_EQ(alpha(70, 35), 204);  // 0.8 opacity inside
    EXPECT_EQ(red(70, 35), 204);    // premultiplied
    // Green is premultiplied as well: 0.5 x 0.8 x 255 = 102.
    EXPECT_EQ(pixels.Row(35)[70 * 4 + 1], 102);
    EXPECT_EQ(alpha(70, 10), 0);
    // Turned clockwise about the centre: at x = 115 the top edge is ~1.9 pixels lower.
    const double dropAt115 = std::tan(kPi / 180.0) * 115.0;
    // The truncated edge row is 22, so rows 21 and 23 are probed and the partly covered row
    // between them is left out.
    EXPECT_EQ(alpha(115, static_cast<int>(20.0 + dropAt115) - 1), 0);
    EXPECT_EQ(alpha(115, static_cast<int>(20.0 + dropAt115) + 1), 204);
    // Near the pivot the edge has dropped by less than half a pixel, so row 21 is already fully
    // inside.
    EXPECT_EQ(alpha(25, 21), 204);
}

// The block's members as GL lays them out, against the offsets the ring's
// block must have (its table, written out here, not taken from the struct).
class BrushRingShader : public test::FullQuadShaderTest {};

// Maps member names to byte offsets. The arrays leave no holes: twelve bands of 8 bytes fill 40 to
// 136, eleven arcs of 24 bytes reach 400, the fractions run from 452 to 496 and the sliders from
// there to 544.
std::map<std::string, std::size_t> ExpectedOffsets() {
    std::map<std::string, std::size_t> offsets{
        {"RingTint", 0},        {"BrushColor", 16},      {"RingCentre", 32},   {"RingTextureSize", 400},
        {"ReadoutAnchor", 408}, {"BaseAngle", 416},      {"NeedleOuter", 424}, {"NeedleInner", 432},
        {"PaperSize", 440},     {"ReadoutSpacing", 448}, {"BaseTurn", 544},    {"HoleRadius", 548}};
    // The list index is the slot and its entry the kind, so kind 6 in slot 2 sits at 40 + 16 = 56.
    const int bandKinds[] = {0, 5, 6, 1, 2, 3, 7, 9, 8, 4, 10, 11};
    for (int i = 0; i < 12; ++i) {
        offsets["Band" + std::to_string(bandKinds[i])] = 40 + 8 * static_cast<std::size_t>(i);
    }
    // Kind 3 has no arc, so from kind 7 onward the arc slots are one lower than the band slots.
    const int arcKinds[] = {0, 5, 6, 1, 2, 7, 9, 8, 4, 10, 11};
    for (int i = 0; i < 11; ++i) {
        const std::string k = std::to_string(arcKinds[i]);
        const std::size_t at = 136 + 24 * static_cast<std::size_t>(i);
        offsets["Arc" + k + "Start"] = at;
        offsets["Arc" + k + "End"] = at + 8;
        offsets["Arc" + k + "Turns"] = at + 16;
        offsets["Fraction" + k] = 452 + 4 * static_cast<std::size_t>(i);
    }
    // Here 9 comes before 7, unlike in the band list: Slider9 is at 520 and Slider7 at 524.
    const int sliderKinds[] = {0, 5, 6, 1, 2, 3, 9, 7, 8, 4, 10, 11};
    for (int i = 0; i < 12; ++i) {
        offsets["Slider" + std::to_string(sliderKinds[i])] = 496 + 4 * static_cast<std::size_t>(i);
    }
    return offsets;
}

TEST_F(BrushRingShader, BlockOffsetsAreTheRingsTable) {
    auto shader = Compile(platform::GLShaderStage::Pixel, test::ShaderFileText("BrushUberRingDX10PS.frag"));
    ASSERT_TRUE(shader);
    // Held to the end of the test, so the reflection's GL queries run under the context mutex.
    std::lock_guard lock(Device().ContextMutex());
    const auto blocks = platform::ReflectUniformBlocks(*shader);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name, "BrushRingBlock");
    EXPECT_EQ(blocks[0].binding, 0);
    EXPECT_LE(blocks[0].dataSize, static_cast<std::int32_t>(BrushRingBlock::kBytes));
    const std::map<std::string, std::size_t> expected = ExpectedOffsets();
    // Equal counts together with the lookup below catch both a missing and an extra member.
    EXPECT_EQ(blocks[0].members.size(), expected.size());
    for (const auto& member : blocks[0].members) {
        const auto it = expected.find(member.name);
        // Has to stop the test on failure, since the next line dereferences the iterator.
        ASSERT_NE(it, expected.end()) << member.name;
        EXPECT_EQ(static_cast<std::size_t>(member.offset), it->second) << member.name;
    }
}

// ---- The shader's CPU reference ----

using Pixel = std::array<double, 4>;

// Source-over for premultiplied colours: the lower layer is scaled by what the top's alpha leaves
// free. Passing straight colours would brighten the result.
Pixel Over(const Pixel& top, const Pixel& below) {
    Pixel out;
    for (int i = 0; i < 4; ++i) {
        out[i] = top[i] + below[i] * (1.0 - top[3]);
    }
    return out;
}
// Scales alpha along with the colour, which keeps a premultiplied pixel premultiplied when
// coverage is applied.
Pixel Times(Pixel p, double k) {
    for (double& c : p) {
        c *= k;
    }
    return p;
}
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// Coverage of a band at distance d, with a one-pixel ramp centred on both edges: 0 at r0 - 0.5,
// one half at r0, 1 at r0 + 0.5, and mirrored at r1.
double Radial(double d, const float* radii) {
    const double r0 = radii[0], r1 = radii[1];
    return Clamp01(d - r0 + 0.5) * Clamp01(r1 - d + 0.5);
}
// Widens block floats before they are combined, so the reference's arithmetic is done in doubles.
double F(float v) {
    return v;
}

// Evaluates one pixel from the same block the shader gets. It draws the needle band, then lays the
// arc bands over it, and returns a premultiplied colour. x and y are pixel centres.
Pixel Reference(const BrushRingBlock& b, double x, double y) {
    const Pixel tint{b.tint[0], b.tint[1], b.tint[2], b.tint[3]};
    const Pixel brush{b.brushColor[0], b.brushColor[1], b.brushColor[2], b.brushColor[3]};
    const double qx = x - F(b.centre[0]), qy = y - F(b.centre[1]);
    const double d = std::hypot(qx, qy);
    double outermost = -1e30;
    for (const auto& band : b.bands) {
        outermost = std::max(outermost, static_cast<double>(band[1]));
    }
    const auto valueColor = [&](const float* radii) {
        // The band reaching farthest out shows its value in the brush colour and the others in
        // light grey. The quarter pixel of slack stands in for an exact comparison of radii.
        return std::abs(F(radii[1]) - outermost) < 0.25 ? brush : Pixel{0.8, 0.8, 0.8, 1.0};
    };
    Pixel color{0, 0, 0, 0};
    // The tip angle's band (slot 5) with its needle.
    const float* angle = b.bands[5];
    if (angle[0] >= 0.0f && Radial(d, angle) > 0.0) {
        const double ax = b.needleInner[0], ay = b.needleInner[1];
        const double bx = F(b.needleOuter[0]) - ax, by = F(b.needleOuter[1]) - ay;
        const double len2 = bx * bx + by * by;
        // Nearest point on the needle, as a share of its length kept within 0 to 1. The length
        // test avoids a division by zero when both ends coincide.
        const double t = len2 > 0 ? std::clamp(((x - ax) * bx + (y - ay) * by) / len2, 0.0, 1.0) : 0.0;
        // Full cover up to half a pixel from the needle's line, fading to nothing at 1.5 pixels.
        const double needle = Clamp01(1.5 - std::hypot(x - (ax + t * bx), y - (ay + t * by)));
        color = Times(Over(Times(valueColor(angle), needle), tint), Radial(d, angle));
    }
    const int arcKinds[] = {0, 5, 6, 1, 2, 7, 9, 8, 4, 10, 11};
    const int bandKinds[] = {0, 5, 6, 1, 2, 3, 7, 9, 8, 4, 10, 11};
    const int sliderKinds[] = {0, 5, 6, 1, 2, 3, 9, 7, 8, 4, 10, 11};
    for (int slot = 0; slot < 11; ++slot) {
        const int kind = arcKinds[slot];
        // Goes through the kind, because the same slot may mean different kinds in the band, arc
        // and slider lists.
        const float* radii = b.bands[std::find(bandKinds, bandKinds + 12, kind) - bandKinds];
        const double slider = b.sliders[std::find(sliderKinds, sliderKinds + 12, kind) - sliderKinds];
        // A negative inner radius marks a band that is not shown.
        if (radii[0] < 0.0f) {
            continue;
        }
        const double cover = Radial(d, radii);
        if (cover <= 0.0) {
            continue;
        }
        const double f = b.arcFractions[slot];
        double t = std::atan2(qy, qx) / (2.0 * kPi) - F(b.arcs[slot].startTurn);
        // Wraps the turn into 0 to 1, counted from the arc's start; -0.2 becomes 0.8.
        t -= std::floor(t);
        // Pixels per turn along the middle line; it converts distances in turns so that the arc's
        // ends fade over one pixel.
        const double perTurn = kPi * (F(radii[0]) + F(radii[1]));
        const double onArc = Clamp01((f - t) * perTurn + 0.5);
        // The value fills the far end of the arc. With slider 0.7 and an arc of 0.9 turns it
        // begins at 0.3 x 0.9 = 0.27 and runs to 0.9.
        const double onValue = onArc * Clamp01((t - (1.0 - slider) * f) * perTurn + 0.5);
        // The track is white at 30 percent, written premultiplied, over the tint that fills the
        // whole band.
        Pixel band = Over(Times(Pixel{0.3, 0.3, 0.3, 0.3}, onArc), tint);
        band = Over(Times(valueColor(radii), onValue), band);
        color = Over(Times(band, cover), color);
    }
    return color;
}

// Lays out a ring, shifts it to the texture's centre, draws it once and compares the four channels
// of the picture with Reference.
TEST_F(BrushRingShader, TheRingTextureIsTheCpuReference) {
    // A ring of four bands (the tip angle's among them) centred in a 192 x 192
    // texture, values spread so arcs, gaps and the needle all show.
    BrushRingInputs in;
    for (const int k : {0, 3, 4, 6}) {
        in.offered[static_cast<std::size_t>(k)] = true;
    }
    in.sliders = {0.7f, 0.0f, 0.0f, 0.4f, 0.2f, 0.0f, 1.0f, 0, 0, 0, 0, 0};
    in.centreDips = {96.0, 96.0};
    in.controls = {0.2f, 0.3f, 0.4f};
    in.brush = {0.9f, 0.1f, 0.2f};
    in.dpi = 72.0;  // the centre at (72, 72): moved into the middle below
    BrushRingLayout l = LayOutBrushRing(in);
    // The move is 96 - 72 = 24, and it serves y too because both centre coordinates are equal.
    // Radii and arc angles are relative to the centre and stay as they are; the needle's ends are
    // positions and must move along.
    const double dx = 96.0 - F(l.block.centre[0]);
    l.block.centre[0] += static_cast<float>(dx);
    l.block.centre[1] += static_cast<float>(dx);
    l.block.needleOuter[0] += static_cast<float>(dx);
    l.block.needleOuter[1] += static_cast<float>(dx);
    l.block.needleInner[0] += static_cast<float>(dx);
    l.block.needleInner[1] += static_cast<float>(dx);
    // The ring has to fit within the 96 pixels from the centre to the border, or part of it would
    // go unchecked.
    ASSERT_LT(l.outerRadius, 95.0);
    constexpr int kSize = 192;
    const auto got =
        DrawShader({"BrushUberRingDX10PS.frag", kSize, kSize, {}, {{0, Constants(l.block)}}, {}});
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kSize * kSize * 4));
    int bad = 0;
    int coloured = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The half offsets give the pixel's centre, where a fragment shader is evaluated by
            // default.
            const Pixel want = Reference(l.block, x + 0.5, y + 0.5);
            const std::uint8_t* p = &got[static_cast<std::size_t>((y * kSize + x) * 4)];
            coloured += p[3] > 0 ? 1 : 0;
            for (int c = 0; c < 4; ++c) {
                // Pixels on an arc's end or the angle's wrap may differ by the
                // float precision of atan; three levels cover them.
                if (std::abs(p[c] / 255.0 - Clamp01(want[c])) > 3.0 / 255 + 1e-4 && bad++ < 4) {
                    // The counter in the condition lets four mismatches be printed; later ones
                    // stay silent, but the test has failed by then.
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int{p[c]}
                                  << " instead of " << Clamp01(want[c]) * 255;
                }
            }
        }
    }
    // Keeps two blank pictures from passing as equal.
    EXPECT_GT(coloured, 1000);
    // Fixed pixels by value: 30 degrees clockwise past the readout side on the
    // outermost band (kind 0, slider 0.7: its value runs 0.7 of the arc from
    // there) the value shows in the brush colour; the hole is clear.
    const double rMid = (l.inner[0] + l.outer[0]) / 2.0;
    // Texture y grows downward, so adding the sine moves clockwise. Thirty degrees is about 0.08
    // of a turn, well inside the value's share.
    const int vx = static_cast<int>(96.0 + rMid * std::cos(kPi / 6.0));
    const int vy = static_cast<int>(96.0 + rMid * std::sin(kPi / 6.0));
    const std::uint8_t* value = &got[static_cast<std::size_t>((vy * kSize + vx) * 4)];
    EXPECT_NEAR(value[0], 0.9 * 255, 3);
    EXPECT_NEAR(value[1], 0.1 * 255, 3);
    // Alpha of the pixel at (96, 96), in the middle of the hole.
    EXPECT_EQ(got[static_cast<std::size_t>((96 * kSize + 96) * 4 + 3)], 0);
}

}  // namespace brush_ring
}  // namespace
}  // namespace tamborelle
