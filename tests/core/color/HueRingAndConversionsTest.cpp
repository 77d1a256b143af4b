// The HSL and HSV conversions and the picker ring's hue mapping against Python's
// colorsys over a table of colours (tests/core/color/colorsys_reference.py writes
// kColorsysCases; colorsys orders its HLS triples H, L, S, the table H, S, L).
#include <gtest/gtest.h>

#include <cmath>

#include "core/color/ColorConversions.h"
#include "core/color/HueRing.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {
namespace {

// One row holds a colour in each model and its angle on the ring. The fields are filled by
// position, so their order must match the rows of the table.
struct ColorsysCase {
    double r, g, b;
    double hslHue, hslSaturation, lightness;
    double hsvHue, hsvSaturation, value;
    double ringAngle;
};

// The ring angle is the hue in degrees less 60, brought into 0 to 360: 0.583333333 × 360 - 60 =
// 150, and 0.164556962 × 360 - 60 = -0.76, which becomes 359.24. Greys carry hue 0 and therefore
// 300.
constexpr ColorsysCase kColorsysCases[] = {
    {1.0000, 0.0000, 0.0000, 0.000000000, 1.000000000, 0.500000000, 0.000000000, 1.000000000, 1.000000000,
     300.000000},
    {0.0000, 1.0000, 0.0000, 0.333333333, 1.000000000, 0.500000000, 0.333333333, 1.000000000, 1.000000000,
     60.000000},
    {0.0000, 0.0000, 1.0000, 0.666666667, 1.000000000, 0.500000000, 0.666666667, 1.000000000, 1.000000000,
     180.000000},
    {1.0000, 1.0000, 0.0000, 0.166666667, 1.000000000, 0.500000000, 0.166666667, 1.000000000, 1.000000000,
     0.000000},
    {0.0000, 1.0000, 1.0000, 0.500000000, 1.000000000, 0.500000000, 0.500000000, 1.000000000, 1.000000000,
     120.000000},
    {1.0000, 0.0000, 1.0000, 0.833333333, 1.000000000, 0.500000000, 0.833333333, 1.000000000, 1.000000000,
     240.000000},
    {1.0000, 1.0000, 1.0000, 0.000000000, 0.000000000, 1.000000000, 0.000000000, 0.000000000, 1.000000000,
     300.000000},
    {0.0000, 0.0000, 0.0000, 0.000000000, 0.000000000, 0.000000000, 0.000000000, 0.000000000, 0.000000000,
     300.000000},
    {0.5000, 0.5000, 0.5000, 0.000000000, 0.000000000, 0.500000000, 0.000000000, 0.000000000, 0.500000000,
     300.000000},
    {0.2000, 0.4000, 0.6000, 0.583333333, 0.500000000, 0.400000000, 0.583333333, 0.666666667, 0.600000000,
     150.000000},
    {0.9000, 0.1000, 0.3000, 0.958333333, 0.800000000, 0.500000000, 0.958333333, 0.888888889, 0.900000000,
     285.000000},
    {0.2500, 0.7500, 0.5000, 0.416666667, 0.500000000, 0.500000000, 0.416666667, 0.666666667, 0.750000000,
     90.000000},
    {0.6000, 0.3000, 0.1000, 0.066666667, 0.714285714, 0.350000000, 0.066666667, 0.833333333, 0.600000000,
     324.000000},
    {0.0500, 0.1000, 0.9500, 0.657407407, 0.900000000, 0.500000000, 0.657407407, 0.947368421, 0.950000000,
     176.666667},
    {0.9900, 0.9800, 0.2000, 0.164556962, 0.975308642, 0.595000000, 0.164556962, 0.797979798, 0.990000000,
     359.240506},
    {0.3300, 0.0000, 0.6600, 0.750000000, 1.000000000, 0.330000000, 0.750000000, 1.000000000, 0.660000000,
     210.000000},
    {0.1000, 0.9000, 0.8500, 0.489583333, 0.800000000, 0.500000000, 0.489583333, 0.888888889, 0.900000000,
     116.250000},
    {0.7500, 0.6000, 0.7000, 0.888888889, 0.230769231, 0.675000000, 0.888888889, 0.200000000, 0.750000000,
     260.000000},
};

// Hues compared on the circle (0 and 1 are one hue).
double HueGap(double a, double b) {
    // The remainder drops whole turns, so hues more than one turn apart can be compared as well.
    const double d = std::fmod(std::abs(a - b), 1.0);
    // The shorter way round counts: 0.99 and 0.01 differ by 0.98 directly but only by 0.02 across
    // the joint.
    return std::min(d, 1.0 - d);
}

TEST(HueRingAndConversionsTest, ConversionsAgreeWithColorsys) {
    for (const ColorsysCase& c : kColorsysCases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        // The conversions work in float while the table is in double, hence the tolerance of 1e-5
        // for them and much tighter ones for the ring functions.
        const auto r = static_cast<float>(c.r);
        const auto g = static_cast<float>(c.g);
        const auto b = static_cast<float>(c.b);
        const THSLColor hsl = RGBToHSL(r, g, b);
        EXPECT_NEAR(hsl.saturation, c.hslSaturation, 1e-5);
        EXPECT_NEAR(hsl.lightness, c.lightness, 1e-5);
        const THSVColor hsv = RGBToHSV(r, g, b);
        EXPECT_NEAR(hsv.saturation, c.hsvSaturation, 1e-5);
        EXPECT_NEAR(hsv.value, c.value, 1e-5);
        // A grey has no hue (HSV says so with -1, colorsys with 0).
        if (c.hslSaturation > 0.0) {
            // The hues are compared through the gap because a rounding error around red may land
            // just below 1 instead of just above 0.
            EXPECT_LT(HueGap(hsl.hue, c.hslHue), 1e-5);
            EXPECT_LT(HueGap(hsv.hue, c.hsvHue), 1e-5);
        }
        // The way back starts from the table's values and not from the results above, so an error
        // in one direction cannot cancel an error in the other.
        const TRGBColor fromHSL =
            ConvertHSLToRGB(static_cast<float>(c.hslHue), static_cast<float>(c.hslSaturation),
                            static_cast<float>(c.lightness));
        EXPECT_NEAR(fromHSL.red, c.r, 1e-5);
        EXPECT_NEAR(fromHSL.green, c.g, 1e-5);
        EXPECT_NEAR(fromHSL.blue, c.b, 1e-5);
        const TRGBColor fromHSV = ConvertHSVToRGB(
            static_cast<float>(c.hsvHue), static_cast<float>(c.hsvSaturation), static_cast<float>(c.value));
        EXPECT_NEAR(fromHSV.red, c.r, 1e-5);
        EXPECT_NEAR(fromHSV.green, c.g, 1e-5);
        EXPECT_NEAR(fromHSV.blue, c.b, 1e-5);
        // Nine decimals of hue are good to about 2e-7 degrees and six decimals of angle to 5e-7,
        // which together stay within 1e-6.
        EXPECT_NEAR(RingAngleOfHue(c.hslHue), c.ringAngle, 1e-6);
        EXPECT_LT(HueGap(RingHueOfAngle(c.ringAngle), c.hslHue), 1e-8);  // the table's six decimals
    }
}

TEST(HueRingAndConversionsTest, RingPutsYellowUpAndRedSixtyDegreesCounterClockwise) {
    // Yellow must come out as 0 and not as 360, so the wrapped range excludes its upper end.
    EXPECT_DOUBLE_EQ(RingAngleOfHue(1.0 / 6.0), 0.0);
    EXPECT_DOUBLE_EQ(RingAngleOfHue(0.0), 300.0);
    // The inverse accepts angles outside one turn: -60 stands for 300, and 720 is two full turns
    // and so the same as 0. The gap is used because hue 0 may also come back as a value next to 1.
    EXPECT_LT(HueGap(RingHueOfAngle(-60.0), 0.0), 1e-12);
    EXPECT_LT(HueGap(RingHueOfAngle(720.0), 1.0 / 6.0), 1e-12);
    EXPECT_LT(HueGap(RingHueOfAngle(180.0), 4.0 / 6.0), 1e-12);  // blue straight down
}

}  // namespace
}  // namespace tamborelle
