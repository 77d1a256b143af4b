// The colour and navigation rings' arithmetic against hand-worked values (the
// channel edits, the zoom step and right-angle snap, band stacking, readouts,
// arcs, needle), both blocks' std140 offsets as GL reports them, and the three
// ring shaders drawn on the headless GPU against CPU references of their blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "core/color/ColorConversions.h"
#include "dial/BrushRingLayout.h"
#include "dial/ColorRingLayout.h"
#include "dial/ColorScrubbingRadialDialEventConsumer.h"
#include "dial/ScaleRotateRingLayout.h"
#include "gpu/FullQuadShaderTest.h"
#include "platform/gl/GLShaderReflection.h"

namespace tamborelle {
namespace {
namespace color_canvas_rings {

constexpr double kPi = 3.14159265358979323846;
// One inch is 25.4 mm and 96 device-independent pixels, so this is pixels per millimetre, about
// 3.78. The layouts keep their sizes in millimetres, and the expectations below multiply by this
// to compare in pixels.
constexpr double kMm = 96.0 / 25.4;

// Makes the UTF-16 readouts comparable with plain literals and printable on failure. The degree
// sign becomes "deg" and every other code unit is cut to one char, so text is only faithful here
// if the rest of it is ASCII.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (const char16_t c : s) {
        out += c == u'\u00b0' ? std::string("deg") : std::string(1, static_cast<char>(c));
    }
    return out;
}

// ---- The colour channels a turn edits ----

TEST(ColorScrubbing, HueWrapsAndTheOtherChannelsStopAtTheirEnds) {
    const THSLColor start{0.25f, 0.6f, 0.4f};
    // A full turn of hue in 360 one-degree steps comes back to the start.
    THSLColor c = start;
    // Each step adds 1/360 in float and may round, so the sum over 360 steps is checked to 1e-4
    // rather than exactly.
    for (int i = 0; i < 360; ++i) {
        c = ScrubColorChannel(c, kColorHue, 1.0);
    }
    EXPECT_NEAR(c.hue, 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(c.saturation, 0.6f);
    // Wrapping has to keep the overshoot: 0.999 plus one degree (0.00278) is 1.00178, which must
    // come back as 0.00178 and not as 0. The next line is the mirror case, 0.001 going down to
    // 0.99822.
    EXPECT_NEAR(ScrubColorChannel({0.999f, 1.0f, 0.5f}, kColorHue, 1.0).hue, 0.999 + 1.0 / 360.0 - 1.0, 1e-5);
    EXPECT_NEAR(ScrubColorChannel({0.001f, 1.0f, 0.5f}, kColorHue, -1.0).hue, 1.001 - 1.0 / 360.0, 1e-5);
    // A whole turn of 360 degrees spans a channel's full 0 to 1, so 36 degrees moves it by 0.1:
    // saturation 0.6 to 0.7, lightness 0.4 to 0.3. The larger deltas run past an end and must stop
    // there instead of wrapping like hue.
    struct Case {
        int kind;
        double delta;
        float saturation, lightness;
    } cases[] = {
        {kColorSaturation, 360.0, 1.0f, 0.4f}, {kColorSaturation, -720.0, 0.0f, 0.4f},
        {kColorSaturation, 36.0, 0.7f, 0.4f},  {kColorLightness, 400.0, 0.6f, 1.0f},
        {kColorLightness, -400.0, 0.6f, 0.0f}, {kColorLightness, -36.0, 0.6f, 0.3f},
    };
    for (const Case& k : cases) {
        const THSLColor out = ScrubColorChannel(start, k.kind, k.delta);
        EXPECT_NEAR(out.saturation, k.saturation, 1e-5) << k.kind << " " << k.delta;
        EXPECT_NEAR(out.lightness, k.lightness, 1e-5) << k.kind << " " << k.delta;
        EXPECT_FLOAT_EQ(out.hue, 0.25f);
    }
}

TEST(ColorScrubbing, AnRGBChannelDownToZeroLeavesAGreyWithTheOldHue) {
    // Pure red turned down in red: black, its hue still red's (and a green's
    // hue kept the same way).
    for (const auto& [hue, kind] : {std::pair{0.0f, kColorRed}, std::pair{1.0f / 3.0f, kColorGreen}}) {
        THSLColor c{hue, 1.0f, 0.5f};
        // Forty steps of 10 degrees make 400, more than the 360 a full channel needs, so the last
        // steps push against a channel already at zero. Lightness must not go negative there.
        for (int i = 0; i < 40; ++i) {
            c = ScrubColorChannel(c, kind, -10.0);
            EXPECT_GE(c.lightness, 0.0f);
        }
        EXPECT_FLOAT_EQ(c.lightness, 0.0f);
        EXPECT_FLOAT_EQ(c.saturation, 0.0f);
        // Black has no hue of its own in RGB, so a plain conversion back to HSL would lose it. The
        // hue has to be carried over from the colour before the step, or turning the channel up
        // again would start from another colour.
        EXPECT_FLOAT_EQ(c.hue, hue);
    }
    // Blue raised on red by a quarter turn: RGB (1, 0, 0.25).
    const THSLColor purple = ScrubColorChannel({0.0f, 1.0f, 0.5f}, kColorBlue, 90.0);
    // Compared in RGB because that is what the edit promises: blue rises by 90/360 = 0.25 while
    // red and green stay put. The HSL triple changes in more than one component.
    const TRGBColor rgb = ConvertHSLToRGB(purple.hue, purple.saturation, purple.lightness);
    EXPECT_NEAR(rgb.red, 1.0f, 1e-4);
    EXPECT_NEAR(rgb.green, 0.0f, 1e-4);
    EXPECT_NEAR(rgb.blue, 0.25f, 1e-4);
}

// ---- The canvas navigation's steps ----

TEST(CanvasNavigation, ZoomStepsAndTheRightAngleSnap) {
    EXPECT_NEAR(NavigationZoomAfter(1.0, 10.0), 1.2, 1e-12);
    // Turning back must undo the step exactly. Growing by a fifth and then shrinking by a fifth
    // would end at 0.96, not 1.
    EXPECT_NEAR(NavigationZoomAfter(NavigationZoomAfter(1.0, 10.0), -10.0), 1.0, 1e-12);
    // The snap looks only at where the step lands. Sums within half a degree of a right angle go
    // onto it (89.5 to 90, 270.5 to 270, 359.7 to 0), while a sum a full degree away is kept (359,
    // 1, 91), so one-degree steps can leave a right angle again. Passing over 90, as 89 + 2 does,
    // does not catch. Results stay in 0 to 360, with 360 itself given as 0.
    struct Case {
        double from, delta, to;
    } cases[] = {
        {88.5, 1.0, 90.0},   {0.5, -1.0, 0.0},     {359.2, 0.5, 0.0},   {358.0, 1.0, 359.0},
        {0.0, 1.0, 1.0},     {178.5, 1.0, 180.0},  {269.5, 1.0, 270.0}, {91.0, 1.0, 92.0},
        {350.0, 20.0, 10.0}, {10.0, -20.0, 350.0}, {89.0, 2.0, 91.0},   {0.0, 360.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NavigationRotationAfter(c.from, c.delta), c.to, 1e-9) << c.from << " + " << c.delta;
    }
}

// ---- The colour ring's layout and texts ----

TEST(ColorRingReadout, ValuesTruncatedAndByMode) {
    const THSLColor red{0.0f, 1.0f, 0.5f};
    // The channel passed in only chooses between the H/S/B and R/G/B trio. The first flag asks for
    // byte values, which the R/G/B lines further down show, and the second puts the three on one
    // line instead of three.
    EXPECT_EQ(Narrow(ColorReadoutLine(kColorHue, red, false, true)), "H: 0.0deg S: 100.0% B: 50.0%");
    EXPECT_EQ(Narrow(ColorReadoutLine(kColorSaturation, red, false, false)),
              "H: 0.0deg\nS: 100.0%\nB: 50.0%");
    EXPECT_EQ(Narrow(ColorPercentText(0.456)), "45.6%");
    EXPECT_EQ(Narrow(ColorPercentText(0.5)), "50.0%");
    // 0.99999 of a turn is 359.9964 degrees. Rounding to one decimal would show 360.0, a hue the
    // ring never reaches, so the digits are cut off. In the same way 0.5 * 255 = 127.5 reads as
    // 127 below.
    EXPECT_EQ(Narrow(ColorHueText(0.99999)), "359.9deg");
    EXPECT_EQ(Narrow(ColorByteText(0.5)), "127");
    EXPECT_EQ(Narrow(ColorByteText(1.0)), "255");
    // Grey at 0.5: every channel 0.5.
    const THSLColor grey{0.0f, 0.0f, 0.5f};
    EXPECT_EQ(Narrow(ColorReadoutLine(kColorGreen, grey, true, true)), "R: 127 G: 127 B: 127");
    EXPECT_EQ(Narrow(ColorReadoutLine(kColorGreen, grey, false, true)), "R: 50.0% G: 50.0% B: 50.0%");
    EXPECT_EQ(Narrow(ColorBandReadout(kColorBlue, grey, true)), "B: 127");
    // This one takes no colour: every channel is shown at its largest byte value, in the stacked
    // form.
    EXPECT_EQ(Narrow(ColorReadoutWidestLine(kColorRed, true, false)), "R: 255\nG: 255\nB: 255");
}

TEST(ColorRingBands, ClicksCycleTheModesBandsAndTheEditedOneIsOutermostAndWidest) {
    ColorBandOrder order = kInitialColorBandOrder;
    std::vector<int> seen;
    // The flag keeps the cycle inside the hue, saturation and lightness bands (0, 1, 2). The third
    // click returns to hue without passing through the RGB bands that are also in the order.
    for (int i = 0; i < 3; ++i) {
        order = NextColorBand(order, true);
        seen.push_back(order[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // Switching to RGB makes red current from any HSB band, and back hue.
    for (const int from : {0, 1, 2}) {
        ColorBandOrder o{};
        // Rotates the six kinds so that the band under test is in front; from 2 gives 2, 3, 4, 5,
        // 0, 1.
        for (int i = 0; i < 6; ++i) {
            o[static_cast<std::size_t>(i)] = (from + i) % 6;
        }
        EXPECT_EQ(NextColorBand(o, false, true)[0], kColorRed) << from;
    }
    // With the third argument set, the mode changes instead of the band advancing. The front band
    // expected here is the first one of the wanted mode along the order: for 4, 5, 0, 1, 2, 3 that
    // is 0 in HSB, and 4 itself in RGB, so green stays current.
    EXPECT_EQ(NextColorBand({4, 5, 0, 1, 2, 3}, true, true)[0], kColorHue);
    EXPECT_EQ(NextColorBand({4, 5, 0, 1, 2, 3}, false, true)[0], kColorGreen);

    for (const bool anchored : {false, true}) {
        ColorRingInputs in;
        in.order = {1, 2, 3, 4, 5, 0};
        in.anchored = anchored;
        in.anchoredInnerPixels = 40.0;
        in.centreDips = {300.0, 200.0};
        const ColorRingLayout l = LayOutColorRing(in);
        // The edited band is wider only when the ring is anchored, 6 mm against 5. Free, all three
        // are 4 mm, so the outer radius is 14 + 3 * 4 = 26 mm, about 98.3 pixels. Anchored it is
        // 40 pixels plus 16 mm, about 100.5.
        const double band = (anchored ? 5.0 : 4.0) * kMm;
        const double current = (anchored ? 6.0 : 4.0) * kMm;
        const double inner = anchored ? 40.0 : 14.0 * kMm;
        // Saturation edited: outermost and widest; lightness, hue inside it.
        EXPECT_NEAR(l.outer[kColorSaturation], l.outerRadius, 1e-9);
        EXPECT_NEAR(l.outer[kColorSaturation] - l.inner[kColorSaturation], current, 1e-9);
        EXPECT_NEAR(l.inner[kColorHue], inner, 1e-9);
        EXPECT_NEAR(l.outer[kColorHue], inner + band, 1e-9);
        EXPECT_NEAR(l.inner[kColorLightness], inner + band, 1e-9);
        EXPECT_NEAR(l.outerRadius, inner + current + 2 * band, 1e-9);
        // With saturation current, the three RGB bands are not drawn. Their negative inner radius
        // is the mark that the CPU reference below tests for before it draws a band.
        for (const int hidden : {3, 4, 5}) {
            EXPECT_EQ(l.block.bands[hidden][0], -1000000.0f);
        }
        // A free ring has no anchored readout, so its anchor is moved far off to the left. Only an
        // anchored ring may give a position that can be seen.
        EXPECT_EQ(l.block.readoutAnchor[0] < -1000.0f, !anchored);
    }
}

TEST(ColorRingGeometry, TheValueAndMarkerLieInTheMarkerDirectionOnTheHandsSide) {
    for (const bool left : {false, true}) {
        ColorRingInputs in;
        in.color = {0.6f, 0.3f, 0.7f};
        in.leftHanded = left;
        in.centreDips = {300.0, 200.0};
        const ColorRingLayout l = LayOutColorRing(in);
        // Right of the centre for a right-handed user, left for a left-handed one.
        const double middle = (l.inner[kColorHue] + l.outer[kColorHue]) / 2.0;
        // The marker sits halfway across the hue band. The tolerance is wider than for the radii
        // because the block stores floats, while the layout's own radii are doubles.
        EXPECT_NEAR(l.block.marker[0], 300.0 + (left ? -middle : middle), 1e-3);
        EXPECT_NEAR(l.block.marker[1], 200.0, 1e-3);
        EXPECT_EQ(l.readoutSide.x < 300.0, left);
        EXPECT_FLOAT_EQ(l.block.orientationTurn, left ? 0.75f : 0.25f);
        // Each arc from start turns the value's share of its sweep to the marker direction.
        const double marker = (left ? 180.0 : 0.0);
        // Saturation and lightness of the input colour, in the order of the block's arcs: arc 0
        // belongs to band kind 1, since hue is a full circle and has no arc.
        const double values[] = {0.3, 0.7};
        for (int k = 0; k < 2; ++k) {
            const ColorRingArc& arc = l.block.arcs[k];
            const double fraction = l.block.arcFractions[k];
            // Values run from 1 at an arc's start to 0 at its end, so a value v lies (1 - v) of
            // the sweep past the start. For saturation 0.3 that is 70 percent of the way along.
            const double at =
                static_cast<double>(arc.startTurn) * 360.0 + (1.0 - values[k]) * fraction * 360.0;
            // The remainder folds the difference into -180 to 180, so angles a whole turn apart
            // count as equal.
            EXPECT_NEAR(std::remainder(at - marker, 360.0), 0.0, 1e-3) << k;
            EXPECT_NEAR(arc.endTurn - arc.startTurn, fraction, 1e-6);
        }
    }
}

// ---- The navigation ring's layout and texts ----

TEST(ScaleRotateRing, ReadoutsAtTheZoomLimitsBandsAndNeedle) {
    EXPECT_EQ(Narrow(NavigationReadoutLine(1.0, 0.0)), "100.0%\n0.0deg");
    EXPECT_EQ(Narrow(NavigationZoomText(0.125)), "12.5%");
    EXPECT_EQ(Narrow(NavigationZoomText(128.0)), "12800.0%");
    EXPECT_EQ(Narrow(NavigationRotationText(90.0)), "90.0deg");
    ScaleRotateRingInputs in;
    in.centreDips = {300.0, 200.0};
    in.zoom = 0.125;
    in.rotation = 90.0;
    ScaleRotateRingLayout l = LayOutScaleRotateRing(in);
    // The zoom is stored as a share of its 128 maximum: 0.125 / 128 is exactly 1/1024. The
    // rotation is stored in turns, 90 / 360 = 0.25.
    EXPECT_FLOAT_EQ(l.block.scaleValue, 0.0009765625f);
    EXPECT_FLOAT_EQ(l.block.rotationValue, 0.25f);
    // The needle at 90 degrees points down; the north point lies right of the centre.
    EXPECT_NEAR(l.block.needleOuter[0], 300.0, 1e-3);
    // Block coordinates have y growing downwards, so a needle pointing down ends at the centre
    // plus the band's outer radius.
    EXPECT_NEAR(l.block.needleOuter[1], 200.0 + l.outer[kNavigationRotation], 1e-3);
    EXPECT_NEAR(l.block.needleInner[1], 200.0 + l.inner[kNavigationRotation], 1e-3);
    EXPECT_GT(l.block.north[0], 300.0 + l.inner[kNavigationRotation]);
    EXPECT_NEAR(l.block.north[1], 200.0, 1e-3);
    // Free: both bands 5 mm, the scale band outside; anchored the outer one 7 mm.
    EXPECT_NEAR(l.outer[kNavigationScale] - l.inner[kNavigationScale], 5.0 * kMm, 1e-9);
    EXPECT_NEAR(l.inner[kNavigationScale], l.outer[kNavigationRotation], 1e-9);
    in.zoom = 128.0;
    in.anchored = true;
    in.anchoredInnerPixels = 30.0;
    // Putting rotation first makes it the outer band. The scale band then starts at the anchored
    // radius of 30 and takes 5 mm, the rotation band takes 7 mm, and the outer radius comes to 30
    // plus 12 mm.
    in.order = {kNavigationRotation, kNavigationScale};
    l = LayOutScaleRotateRing(in);
    EXPECT_FLOAT_EQ(l.block.scaleValue, 1.0f);
    EXPECT_NEAR(l.inner[kNavigationScale], 30.0, 1e-9);
    EXPECT_NEAR(l.outer[kNavigationRotation] - l.inner[kNavigationRotation], 7.0 * kMm, 1e-9);
    EXPECT_NEAR(l.outerRadius, 30.0 + 12.0 * kMm, 1e-9);
}

// ---- The shaders ----

class ColorCanvasRingShader : public test::FullQuadShaderTest {};

std::map<std::string, std::size_t> ColorBlockOffsets() {
    std::map<std::string, std::size_t> o{
        {"Background", 0},        {"CurrentRGB", 16},     {"CurrentHSL", 32},      {"RingCentre", 48},
        {"RingTextureSize", 224}, {"ReadoutAnchor", 232}, {"Orientation", 240},    {"MarkerPoint", 248},
        {"MarkerHalfWidth", 256}, {"LineWidth", 260},     {"ReadoutSpacing", 264}, {"OrientationTurn", 288},
        {"InnerRadius", 292}};
    for (int k = 0; k < 6; ++k) {
        // Bands are separate pairs packed 8 bytes apart. As a std140 array each would take 16
        // bytes, and everything after them would move.
        o["Band" + std::to_string(k)] = 56 + 8 * static_cast<std::size_t>(k);
    }
    for (int k = 1; k < 6; ++k) {
        // An arc takes 24 bytes as start, end and turns of 8 each, so the five fill 104 to 224,
        // where RingTextureSize begins. Arc3 starts at 152. The fractions are stored apart from
        // them, 4 bytes each from 268.
        const std::size_t at = 104 + 24 * static_cast<std::size_t>(k - 1);
        o["Arc" + std::to_string(k) + "Start"] = at;
        o["Arc" + std::to_string(k) + "End"] = at + 8;
        o["Arc" + std::to_string(k) + "Turns"] = at + 16;
        o["Fraction" + std::to_string(k)] = 268 + 4 * static_cast<std::size_t>(k - 1);
    }
    return o;
}

std::map<std::string, std::size_t> NavigationBlockOffsets() {
    return {{"Background", 0},        {"FixedColor", 16},     {"RingCentre", 32},   {"ScaleBand", 40},
            {"RotationBand", 48},     {"ScaleArcStart", 56},  {"ScaleArcEnd", 64},  {"ScaleArcTurns", 72},
            {"RingTextureSize", 80},  {"ReadoutAnchor", 88},  {"Orientation", 96},  {"NorthPoint", 104},
            {"NeedleAngle", 112},     {"NeedleOuter", 120},   {"NeedleInner", 128}, {"RotationWidth", 136},
            {"ReadoutSpacing", 140},  {"ScaleFraction", 144}, {"ScaleValue", 148},  {"RotationValue", 152},
            {"OrientationTurn", 156}, {"InnerRadius", 160}};
}

TEST_F(ColorCanvasRingShader, BlockOffsetsAreTheRingsTables) {
    struct Case {
        const char* file;
        const char* block;
        std::size_t bytes;
        std::map<std::string, std::size_t> offsets;
    } cases[] = {
        {"HSLUberRingDX10PS.frag", "ColorRingBlock", ColorRingBlock::kBytes, ColorBlockOffsets()},
        {"RGBUberRingDX10PS.frag", "ColorRingBlock", ColorRingBlock::kBytes, ColorBlockOffsets()},
        {"ScaleRotationUberRingDX10PS.frag", "ScaleRotateRingBlock", ScaleRotateRingBlock::kBytes,
         NavigationBlockOffsets()},
    };
    for (const Case& c : cases) {
        auto shader = Compile(platform::GLShaderStage::Pixel, test::ShaderFileText(c.file));
        ASSERT_TRUE(shader) << c.file;
        // Reflection queries the GL context directly, so the context's mutex is held for it. The
        // lock ends with each pass of the loop, and the next Compile runs without it.
        std::lock_guard lock(Device().ContextMutex());
        const auto blocks = platform::ReflectUniformBlocks(*shader);
        ASSERT_EQ(blocks.size(), 1u) << c.file;
        EXPECT_EQ(blocks[0].name, c.block);
        // The size GL reports must fit into the bytes the C++ block supplies, or the shader would
        // read past the uploaded data.
        EXPECT_LE(blocks[0].dataSize, static_cast<std::int32_t>(c.bytes));
        // Members the compiler dropped as unused are not reported; every one reported sits at its place.
        EXPECT_GE(blocks[0].members.size(), 10u) << c.file;
        for (const auto& member : blocks[0].members) {
            const auto it = c.offsets.find(member.name);
            // Fatal rather than an expectation, because the next line dereferences the iterator.
            ASSERT_NE(it, c.offsets.end()) << c.file << " " << member.name;
            EXPECT_EQ(static_cast<std::size_t>(member.offset), it->second) << c.file << " " << member.name;
        }
    }
}

using Pixel = std::array<double, 4>;

double D(float v) {
    return v;
}

// Source-over for premultiplied colours: the top is added whole and the lower layer shows through
// by one minus the top's alpha.
Pixel Over(const Pixel& top, const Pixel& below) {
    Pixel out;
    for (int i = 0; i < 4; ++i) {
        out[i] = top[i] + below[i] * (1.0 - top[3]);
    }
    return out;
}
// Scales alpha together with the colour, which keeps a premultiplied pixel valid. This is how
// coverage is applied throughout the references.
Pixel Times(Pixel p, double k) {
    for (double& c : p) {
        c *= k;
    }
    return p;
}
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double Radial(double d, const float* radii) {
    return Clamp01(d - D(radii[0]) + 0.5) * Clamp01(D(radii[1]) - d + 0.5);
}
// Goes down to the lower integer for negatives too, so -0.25 turns becomes 0.75. A truncating
// remainder would leave it negative.
double Fract(double v) {
    return v - std::floor(v);
}
// Each channel reads the same trapezoid curve at its own offset around the hue circle. For h 0, s
// 1, l 0.5, a is 0.5: red has k 0, clamped to -1, giving 1; green (k 8) and blue (k 4) clamp to 1,
// giving 0. The hue must not be negative, as fmod keeps the sign.
std::array<double, 3> HslToRgb(double h, double s, double l) {
    std::array<double, 3> out{};
    const double base[3] = {0.0, 8.0, 4.0};
    const double a = s * std::min(l, 1.0 - l);
    for (int i = 0; i < 3; ++i) {
        const double k = std::fmod(base[i] + h * 12.0, 12.0);
        out[static_cast<std::size_t>(i)] = l - a * std::max(std::min(std::min(k - 3.0, 9.0 - k), 1.0), -1.0);
    }
    return out;
}
Pixel Opaque(const std::array<double, 3>& c) {
    return {c[0], c[1], c[2], 1.0};
}
Pixel Vec(const float* v) {
    return {D(v[0]), D(v[1]), D(v[2]), D(v[3])};
}

Pixel ColorRingReference(const ColorRingBlock& b, double x, double y) {
    const double qx = x - D(b.centre[0]), qy = y - D(b.centre[1]);
    const double d = std::hypot(qx, qy);
    const Pixel background = Vec(b.background);
    Pixel color{0, 0, 0, 0};
    const float* band0 = b.bands[0];
    if (band0[0] >= 0.0f && Radial(d, band0) > 0.0) {
        // The offset puts the current hue in the marker direction. Right-handed, the turn is 0.25
        // and nothing is shifted, so angle 0 shows the hue itself; left-handed, 0.75 shifts by
        // half a turn to the opposite side.
        const double t = std::atan2(qy, qx) / (2 * kPi) - (D(b.orientationTurn) - 0.25);
        color = Times(Opaque(HslToRgb(Fract(D(b.hsl[0]) - t), 1.0, 0.5)), Radial(d, band0));
    }
    for (int kind = 1; kind < 6; ++kind) {
        const float* radii = b.bands[kind];
        if (radii[0] < 0.0f || Radial(d, radii) <= 0.0) {
            continue;
        }
        const ColorRingArc& arc = b.arcs[kind - 1];
        const double fraction = D(b.arcFractions[kind - 1]);
        const double t = Fract(std::atan2(qy, qx) / (2 * kPi) - D(arc.startTurn));
        // The circumference at the band's middle radius, 2 pi times (r0 + r1) / 2. It converts
        // turns along the arc to pixels, so the arc's far end fades over about one pixel whatever
        // the radius.
        const double perTurn = kPi * (D(radii[0]) + D(radii[1]));
        const double onArc = Clamp01((fraction - t) * perTurn + 0.5);
        const double u = Clamp01(1.0 - t / fraction);
        std::array<double, 3> c{};
        if (kind == 1) {
            c = HslToRgb(D(b.hsl[0]), u, D(b.hsl[2]));
        } else if (kind == 2) {
            c = HslToRgb(D(b.hsl[0]), D(b.hsl[1]), u);
        } else {
            c = {D(b.rgb[0]), D(b.rgb[1]), D(b.rgb[2])};
            // Each RGB band varies only its own channel and keeps the other two at the current
            // colour, so it previews what a turn would give. Kind 4, green, replaces index 1.
            c[static_cast<std::size_t>(kind - 3)] = u;
        }
        // The background goes under the arc before the radial coverage is applied. The part of the
        // band beyond the arc's end therefore shows background, cut to the same edges.
        color = Over(Times(Over(Times(Opaque(c), onArc), background), Radial(d, radii)), color);
    }
    const double m = std::hypot(x - D(b.marker[0]), y - D(b.marker[1]));
    // The disc of current colour stops half a line width inside the marker's radius, and the white
    // outline is centred on that radius, so the two meet without a gap.
    const double fill = Clamp01(D(b.markerHalfWidth) - D(b.lineWidth) * 0.5 - m + 0.5);
    const double line = Clamp01(D(b.lineWidth) * 0.5 - std::abs(m - D(b.markerHalfWidth)) + 0.5);
    const Pixel marker =
        Over(Times({1, 1, 1, 1}, line), Times(Opaque({D(b.rgb[0]), D(b.rgb[1]), D(b.rgb[2])}), fill));
    return Over(marker, color);
}

double SegmentDistance(double px, double py, const float* a, const float* b) {
    const double abx = D(b[0]) - D(a[0]), aby = D(b[1]) - D(a[1]);
    const double len2 = abx * abx + aby * aby;
    // Clamping keeps the nearest point between the ends, which gives the line round caps. When
    // both ends coincide the division is skipped and the distance is to that point.
    const double t =
        len2 > 0 ? std::clamp(((px - D(a[0])) * abx + (py - D(a[1])) * aby) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (D(a[0]) + t * abx), py - (D(a[1]) + t * aby));
}

Pixel NavigationReference(const ScaleRotateRingBlock& b, double x, double y) {
    const double qx = x - D(b.centre[0]), qy = y - D(b.centre[1]);
    const double d = std::hypot(qx, qy);
    const Pixel background = Vec(b.background);
    const Pixel fixed = Vec(b.fixedColor);
    Pixel rotation{0, 0, 0, 0};
    if (Radial(d, b.rotationBand) > 0.0) {
        // The needle is fully white within one pixel of its segment and gone at two.
        const double needle = Clamp01(2.0 - SegmentDistance(x, y, b.needleInner, b.needleOuter));
        const double north =
            Clamp01(D(b.rotationWidth) * 0.2 - std::hypot(x - D(b.north[0]), y - D(b.north[1])) + 0.5);
        rotation = Times(Over(Times({1, 1, 1, 1}, needle), Over(Times(fixed, north), background)),
                         Radial(d, b.rotationBand));
    }
    Pixel scale{0, 0, 0, 0};
    if (Radial(d, b.scaleBand) > 0.0) {
        const double t = Fract(std::atan2(qy, qx) / (2 * kPi) - D(b.scaleArc.startTurn));
        const double perTurn = kPi * (D(b.scaleBand[0]) + D(b.scaleBand[1]));
        const double onArc = Clamp01((D(b.arcFraction) - t) * perTurn + 0.5);
        const double u = Clamp01(1.0 - t / D(b.arcFraction));
        std::array<double, 3> c{};
        for (int i = 0; i < 3; ++i) {
            // The scale arc runs from 40 percent of the fixed colour at its end to white at its
            // start: a component of 0.5 starts from 0.2 and is 0.6 halfway along.
            const double dark = D(b.fixedColor[i]) * 0.4;
            c[static_cast<std::size_t>(i)] = dark + (1.0 - dark) * u;
        }
        Pixel band = Over(Times(Opaque(c), onArc), background);
        const double dx = D(b.orientation[1]), dy = -D(b.orientation[0]);
        // The cross product with the marker direction gives the distance from the line through the
        // centre, provided the orientation has length one. That line also runs out the other side,
        // so the next line keeps only the half in front of the centre.
        const double across = std::abs(qx * -dy + qy * dx);
        const double marker = qx * dx + qy * dy > 0.0 ? Clamp01(1.5 - across) : 0.0;
        band = Over(Times({1.0, 0.6, 0.1, 1.0}, marker), band);
        scale = Times(band, Radial(d, b.scaleBand));
    }
    return Over(scale, rotation);
}

// Counts the pixels of a draw off the reference by more than three levels
// (an arc's end or the angle's wrap may differ by atan's float precision).
template <typename Reference>
void ExpectReference(const std::vector<std::uint8_t>& got, int size, const Reference& reference) {
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(size * size * 4));
    int bad = 0;
    int coloured = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Fragments are shaded at pixel centres, hence the half added to both coordinates.
            const Pixel want = reference(x + 0.5, y + 0.5);
            const std::uint8_t* p = &got[static_cast<std::size_t>((y * size + x) * 4)];
            coloured += p[3] > 0 ? 1 : 0;
            for (int c = 0; c < 4; ++c) {
                // The counter only goes up after a mismatch, so the first four are reported in
                // detail and the rest stay quiet. The test has already failed by then.
                if (std::abs(p[c] / 255.0 - Clamp01(want[c])) > 3.0 / 255 + 1e-4 && bad++ < 4) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int{p[c]}
                                  << " instead of " << Clamp01(want[c]) * 255;
                }
            }
        }
    }
    // Keeps a blank draw from passing against a reference that is blank as well.
    EXPECT_GT(coloured, 1000);
}

TEST_F(ColorCanvasRingShader, BothColourRingsAreTheirCpuReferences) {
    constexpr int kSize = 200;
    for (const bool hsb : {true, false}) {
        ColorRingInputs in;
        in.hsbMode = hsb;
        in.order = hsb ? ColorBandOrder{1, 2, 3, 4, 5, 0} : ColorBandOrder{4, 5, 0, 1, 2, 3};
        in.color = {0.58f, 0.7f, 0.45f};
        in.centreDips = {100.0, 100.0};
        in.controls = {0.2f, 0.3f, 0.4f};
        const ColorRingLayout l = LayOutColorRing(in);
        // The target reaches 100 pixels from the centre, and the ring must end inside it with room
        // for its soft edge. The free ring's 26 mm, about 98.3 pixels, just fits.
        ASSERT_LT(l.outerRadius, 99.0);
        const auto got = DrawShader({hsb ? "HSLUberRingDX10PS.frag" : "RGBUberRingDX10PS.frag",
                                     kSize,
                                     kSize,
                                     {},
                                     {{0, Constants(l.block)}},
                                     {}});
        ExpectReference(got, kSize, [&](double x, double y) { return ColorRingReference(l.block, x, y); });
        // The marker's middle is the current colour; the hole is clear.
        const auto at = [&](double x, double y) {
            return &got[static_cast<std::size_t>((static_cast<int>(y) * kSize + static_cast<int>(x)) * 4)];
        };
        // The colour converts to about 34 in red and 195 in blue, so swapped channels could not
        // pass these checks.
        const TRGBColor rgb = ConvertHSLToRGB(in.color.hue, in.color.saturation, in.color.lightness);
        EXPECT_NEAR(at(l.block.marker[0], l.block.marker[1])[0], rgb.red * 255, 3) << hsb;
        EXPECT_NEAR(at(l.block.marker[0], l.block.marker[1])[2], rgb.blue * 255, 3) << hsb;
        EXPECT_EQ(at(100, 100)[3], 0);
    }
}

TEST_F(ColorCanvasRingShader, TheNavigationRingIsItsCpuReference) {
    constexpr int kSize = 200;
    ScaleRotateRingInputs in;
    in.zoom = 40.0;
    in.rotation = 30.0;
    in.centreDips = {100.0, 100.0};
    in.controls = {0.2f, 0.3f, 0.4f};
    const ScaleRotateRingLayout l = LayOutScaleRotateRing(in);
    ASSERT_LT(l.outerRadius, 99.0);
    const auto got =
        DrawShader({"ScaleRotationUberRingDX10PS.frag", kSize, kSize, {}, {{0, Constants(l.block)}}, {}});
    ExpectReference(got, kSize, [&](double x, double y) { return NavigationReference(l.block, x, y); });
    // The needle's middle is white.
    const double mx = (D(l.block.needleInner[0]) + D(l.block.needleOuter[0])) / 2.0;
    const double my = (D(l.block.needleInner[1]) + D(l.block.needleOuter[1])) / 2.0;
    // Reads the red byte of the pixel holding the midpoint. That pixel's centre is at most 0.71
    // pixels away, inside the needle's fully white core, so the truncated coordinates do no harm.
    EXPECT_GT(got[static_cast<std::size_t>((static_cast<int>(my) * kSize + static_cast<int>(mx)) * 4)], 240);
}

}  // namespace color_canvas_rings
}  // namespace
}  // namespace tamborelle
