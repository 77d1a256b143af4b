// Conversions between the colour value classes: the byte conventions, the HSL/HSV/RYB formulas,
// the double dispatch of Assign and round trips through the 8- and 16-bit forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {
namespace {

// The default tolerance suits values computed once; round trips pass 1e-5 because their rounding
// errors add up.
void ExpectRGBNear(const TRGBColor& actual, float r, float g, float b, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.red, r, tolerance);
    EXPECT_NEAR(actual.green, g, tolerance);
    EXPECT_NEAR(actual.blue, b, tolerance);
}

// The ids are compared with plain numbers, so a change in their order shows up here. The classes
// tested leave out 4 and 6.
TEST(ColorValueTest, TypeIdsFollowTheTable) {
    EXPECT_EQ(TRGBColor().GetTypeId(), 0);
    EXPECT_EQ(TARGBColor().GetTypeId(), 1);
    EXPECT_EQ(TARGB32Color().GetTypeId(), 2);
    EXPECT_EQ(TRGB24Color().GetTypeId(), 3);
    EXPECT_EQ(TG8Color().GetTypeId(), 5);
    EXPECT_EQ(THSVColor().GetTypeId(), 7);
    EXPECT_EQ(THSLColor().GetTypeId(), 8);
}

// The two conversions differ between whole steps: 0.5 × 255 = 127.5 becomes 128 when rounded and
// 127 when cut off. Both limit the result to 0 to 255 and turn NaN into 0. The case 1 / 255 guards
// against a product that falls just short of 1 and would be cut to 0.
TEST(ColorValueTest, ByteConventions) {
    struct Case {
        float x;
        int32_t rounded;
        int32_t clamped;
    };
    // Rounded bytes saturate instead of wrapping (1.2 used to become 50, -0.1 became 231).
    const Case cases[] = {{0.0f, 0, 0},     {1.0f, 255, 255},     {0.5f, 128, 127},     {0.2f, 51, 51},
                          {1.2f, 255, 255}, {-0.1f, 0, 0},        {3.5f, 255, 255},     {-7.0f, 0, 0},
                          {NAN, 0, 0},      {INFINITY, 255, 255}, {1.0f / 255.0f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundedByte(c.x), c.rounded);
        EXPECT_EQ(ClampedByte(c.x), c.clamped);
    }
    // White must reach 255 exactly, so the channel weights may not lose a step between them.
    EXPECT_EQ(GrayOfBytes(255, 255, 255), 255);
    EXPECT_EQ(GrayOfBytes(8, 0, 0), 2);
    for (int x : {0, 1, 127, 128, 200, 255}) {
        for (int a : {0, 1, 64, 128, 254, 255}) {
            // The scaled byte is rounded to the nearest step: 1 × 128 / 255 = 0.502 gives 1, while
            // 127 × 1 / 255 = 0.498 gives 0.
            EXPECT_EQ(OverBlack(x, a), static_cast<int>(std::lround(x * a / 255.0))) << x << " " << a;
        }
    }
}

TEST(ColorValueTest, FloatToByteRoundsInOnePathAndTruncatesInTheOther) {
    const TRGBColor rgb(1.0f, 0.5f, 0.0f);
    TRGB24Color rgb24;
    rgb.ToRGB24(rgb24);
    EXPECT_EQ(rgb24, TRGB24Color(255, 128, 0));
    // This path cuts 127.5 down to 127, unlike the 128 above, and fills in alpha 255 because the
    // source has none.
    EXPECT_EQ(TARGB32Color(rgb), TARGB32Color(255, 255, 127, 0));
}

TEST(ColorValueTest, OutOfRangeChannelsSaturateInEveryBytePath) {
    const TRGBColor bright(1.2f, -0.1f, 0.5f);
    TRGB24Color rgb24;
    bright.ToRGB24(rgb24);
    EXPECT_EQ(rgb24, TRGB24Color(255, 0, 128));
    TARGB32Color argb32;
    bright.ToARGB32(argb32);
    EXPECT_EQ(argb32, TARGB32Color(255, 255, 0, 127));
    TG8Color gray;
    bright.ToG8(gray);
    // The grey is taken from the rounded bytes, with 128 for the 0.5 channel and not the 127 of
    // the ARGB path.
    EXPECT_EQ(gray.gray, GrayOfBytes(255, 0, 128));

    // HSV with saturation above 1 gives channels beyond 0 to 1; the bytes must not wrap.
    const THSVColor oversaturated(0.0f, 1.9f, 1.0f);
    const TRGBColor rgb = ConvertHSVToRGB(0.0f, 1.9f, 1.0f);
    // This makes sure that the chosen colour really leaves the range, since otherwise the byte
    // checks below would pass without any limiting.
    ASSERT_LT(rgb.green, 0.0f);
    oversaturated.ToRGB24(rgb24);
    EXPECT_EQ(rgb24, TRGB24Color(255, 0, 0));
    oversaturated.ToARGB32(argb32);
    EXPECT_EQ(argb32, TARGB32Color(255, 255, 0, 0));
    TG8Color lightness;
    THSLColor(0.0f, 0.0f, 1.5f).ToG8(lightness);
    EXPECT_EQ(lightness.gray, 255);
    THSVColor(0.0f, 0.0f, -0.5f).ToG8(lightness);
    EXPECT_EQ(lightness.gray, 0);
}

TEST(ColorValueTest, RGBToHSLAndBack) {
    struct Case {
        TRGBColor rgb;
        THSLColor hsl;
    };
    // For 0.5, 0.25, 0.25 the lightness is (0.5 + 0.25) / 2 = 0.375 and the saturation 0.25 / 0.75
    // = 1/3. Greys are given hue 0 here, unlike in HSV.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0.5f}},        {{0, 1, 0}, {1.0f / 3, 1, 0.5f}},
        {{0, 0, 1}, {2.0f / 3, 1, 0.5f}}, {{0.4f, 0.4f, 0.4f}, {0, 0, 0.4f}},
        {{0, 0, 0}, {0, 0, 0}},           {{1, 1, 1}, {0, 0, 1}},
        {{1, 0, 1}, {5.0f / 6, 1, 0.5f}}, {{0.5f, 0.25f, 0.25f}, {0, 1.0f / 3, 0.375f}},
        {{0, 1, 1}, {0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.red << " " << c.rgb.green << " " << c.rgb.blue);
        const THSLColor hsl = RGBToHSL(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-6f);
        EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-6f);
        EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-6f);
        ExpectRGBNear(ConvertHSLToRGB(hsl.hue, hsl.saturation, hsl.lightness), c.rgb.red, c.rgb.green,
                      c.rgb.blue, 1e-5f);
    }
    // Hue 1 is the same point of the circle as hue 0 and must give the same colour.
    ExpectRGBNear(ConvertHSLToRGB(1.0f, 0.7f, 0.4f), ConvertHSLToRGB(0.0f, 0.7f, 0.4f).red,
                  ConvertHSLToRGB(0.0f, 0.7f, 0.4f).green, ConvertHSLToRGB(0.0f, 0.7f, 0.4f).blue);
    ExpectRGBNear(ConvertHSLToRGB(0.3f, 1.0f, 0.0f), 0, 0, 0);
}

TEST(ColorValueTest, RGBToHSVAndBack) {
    THSVColor gray = RGBToHSV(0.4f, 0.4f, 0.4f);
    // Hue -1 marks a colour without a hue. It is compared exactly, and the conversion back must
    // accept it.
    EXPECT_EQ(gray.hue, -1.0f);
    EXPECT_EQ(gray.saturation, 0.0f);
    EXPECT_FLOAT_EQ(gray.value, 0.4f);
    ExpectRGBNear(ConvertHSVToRGB(-1, 0, 0.4f), 0.4f, 0.4f, 0.4f);
    // A negative value is the sum of the largest and smallest channel, so -0.4 is shared as -0.2
    // in each channel. A positive grey has no negative minimum to add and keeps 0.4.
    ExpectRGBNear(ConvertHSVToRGB(-1, 0, -0.4f), -0.2f, -0.2f, -0.2f);

    struct Case {
        TRGBColor rgb;
        THSVColor hsv;
    };
    // For 0.8, 0.6, 0.2 the spread is 0.6: saturation 0.6 / 0.8 = 0.75 and hue (0.6 - 0.2) / 0.6 /
    // 6 = 1/9. For 1, 0, 0.5 the hue comes out as -1/12 and is wrapped to 11/12.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0f / 3, 1, 1}},
        {{0, 0, 0.5f}, {2.0f / 3, 1, 0.5f}},
        {{1, 0, 0.5f}, {11.0f / 12, 1, 1}},
        {{0.8f, 0.6f, 0.2f}, {1.0f / 9, 0.75f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.red << " " << c.rgb.green << " " << c.rgb.blue);
        const THSVColor hsv = RGBToHSV(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-6f);
        EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-6f);
        EXPECT_NEAR(hsv.value, c.hsv.value, 1e-6f);
        ExpectRGBNear(ConvertHSVToRGB(hsv.hue, hsv.saturation, hsv.value), c.rgb.red, c.rgb.green, c.rgb.blue,
                      1e-5f);
    }
    // Negative components: the value adds the minimum, the saturation follows the larger side.
    const THSVColor negative = RGBToHSV(0.2f, -0.6f, 0.0f);
    EXPECT_FLOAT_EQ(negative.value, -0.4f);
    EXPECT_FLOAT_EQ(negative.saturation, 0.8f / 0.6f);
    // Saturation above 1 pushes the low end below zero and the high end as far above the value.
    ExpectRGBNear(ConvertHSVToRGB(0, 1.5f, 1), 2.0f, -1.0f, -1.0f, 1e-5f);
    // Saturation is capped at 1.999.
    ExpectRGBNear(ConvertHSVToRGB(0, 5, 1), ConvertHSVToRGB(0, 1.999f, 1).red,
                  ConvertHSVToRGB(0, 1.999f, 1).green, ConvertHSVToRGB(0, 1.999f, 1).blue);
}

TEST(ColorValueTest, ByteColoursSurviveRoundTripsThroughFloatModels) {
    // The steps 15, 17 and 51 all divide 255, so both ends of each channel are included, in 18 ×
    // 16 × 6 = 1728 colours.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 17) {
            for (int b = 0; b <= 255; b += 51) {
                const TRGB24Color start(r, g, b);
                SCOPED_TRACE(testing::Message() << r << " " << g << " " << b);
                TRGB24Color back;
                THSLColor(start).ToRGB24(back);
                // The differences are summed, so at most one channel may be off, and by a single
                // step.
                EXPECT_LE(std::abs(back.red - r) + std::abs(back.green - g) + std::abs(back.blue - b), 1);
                THSVColor hsv;
                start.ToHSV(hsv);
                hsv.ToRGB24(back);
                EXPECT_LE(std::abs(back.red - r) + std::abs(back.green - g) + std::abs(back.blue - b), 1);
                TRGBColor rgb;
                start.ToRGB(rgb);
                TARGB32Color argb32;
                rgb.ToARGB32(argb32);  // truncating: at most one step down
                EXPECT_LE(r - argb32.red, 1);
                EXPECT_GE(r - argb32.red, 0);
                rgb.ToRGB24(back);
                // Rounding undoes the division by 255 exactly, so no tolerance is given here,
                // unlike for the truncating path above.
                EXPECT_EQ(back, start);
            }
        }
    }
}

TEST(ColorValueTest, TranslucentByteColourCompositesOverBlackOnlyIntoBytes) {
    const TARGB32Color translucent(128, 255, 255, 255);
    TRGB24Color rgb24;
    translucent.ToRGB24(rgb24);
    EXPECT_EQ(rgb24, TRGB24Color(128, 128, 128));
    TRGBColor rgb;
    translucent.ToRGB(rgb);
    // The float model receives the plain channels and the alpha is lost, while the byte and grey
    // forms are darkened to 255 × 128 / 255 = 128.
    EXPECT_EQ(rgb, TRGBColor(1, 1, 1));
    TG8Color gray;
    translucent.ToG8(gray);
    EXPECT_EQ(gray.gray, 128);
    TARGB32Color(0, 200, 100, 50).ToRGB24(rgb24);
    EXPECT_EQ(rgb24, TRGB24Color(0, 0, 0));
    TARGB32Color(255, 200, 100, 50).ToRGB24(rgb24);
    EXPECT_EQ(rgb24, TRGB24Color(200, 100, 50));
    TARGBColor argb;
    // With a model that has alpha, nothing is multiplied: 51 / 255 = 0.2 goes into alpha, and 102
    // stays 0.4.
    TARGB32Color(51, 255, 0, 102).ToARGB(argb);
    EXPECT_EQ(argb, TARGBColor(0.2f, 1.0f, 0.0f, 0.4f));
}

// The grey byte 51 becomes the value 51 / 255 = 0.2 with hue -1 and saturation 0, and rounding
// brings back 51. On the way to ARGB the colour is made opaque.
TEST(ColorValueTest, GrayConvertsToAHuelessColour) {
    const TG8Color gray(51);
    THSVColor hsv;
    gray.ToHSV(hsv);
    EXPECT_EQ(hsv.hue, -1.0f);
    EXPECT_EQ(hsv.saturation, 0.0f);
    EXPECT_FLOAT_EQ(hsv.value, 0.2f);
    TARGB32Color argb32;
    gray.ToARGB32(argb32);
    EXPECT_EQ(argb32, TARGB32Color(255, 51, 51, 51));
    TG8Color back;
    hsv.ToG8(back);
    EXPECT_EQ(back, gray);
}

TEST(ColorValueTest, AssignAsksTheSourceForTheDestinationModel) {
    // The starting values differ from the expected ones in all three fields, so a field that was
    // not written would show.
    THSLColor hsl(0.9f, 0.9f, 0.9f);
    hsl.Assign(TARGB32Color(10, 255, 0, 0));  // alpha ignored on the way to HSL
    EXPECT_EQ(hsl, THSLColor(0, 1, 0.5f));

    TRGBColor rgb;
    // The static type is only the interface, so the right conversion can be found only through the
    // object's own type. Binding the temporary to a const reference keeps it alive to the end of
    // the test.
    const IFWColor& source = THSVColor(-1, 0, 0.4f);
    rgb.Assign(source);
    EXPECT_EQ(rgb, TRGBColor(0.4f, 0.4f, 0.4f));

    TARGB32Color argb32;
    argb32.Assign(TARGBColor(0.5f, 1.0f, 0.25f, 0.0f));
    // This route truncates too, alpha included: 0.5 × 255 = 127.5 gives 127 and 0.25 × 255 = 63.75
    // gives 63.
    EXPECT_EQ(argb32, TARGB32Color(127, 255, 63, 0));
    TG8Color g8;
    g8.Assign(TRGB24Color(8, 0, 0));
    EXPECT_EQ(g8.gray, 2);
    TRGB24Color copy;
    copy.Assign(TRGB24Color(1, 2, 3));
    EXPECT_EQ(copy, TRGB24Color(1, 2, 3));
}

TEST(ColorValueTest, PackRGBA64ClampsAndRoundsEachChannelTo16Bits) {
    EXPECT_EQ(TARGBColor(1, 1, 1, 1).PackRGBA64(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(TARGBColor(0, 0, 0, 0).PackRGBA64(), 0ull);
    // alpha bits 0-15, blue 16-31, green 32-47, red 48-63
    EXPECT_EQ(TARGBColor(1, 0, 0, 0).PackRGBA64(), 0x000000000000FFFFull);
    EXPECT_EQ(TARGBColor(0, 0, 0, 1).PackRGBA64(), 0x00000000FFFF0000ull);
    EXPECT_EQ(TARGBColor(0, 0, 1, 0).PackRGBA64(), 0x0000FFFF00000000ull);
    EXPECT_EQ(TARGBColor(0, 1, 0, 0).PackRGBA64(), 0xFFFF000000000000ull);
    // Alpha 0.5 × 65535 = 32767.5 rounds up to 0x8000, red 2 is limited to 0xFFFF, and green -1
    // and blue NaN become 0.
    EXPECT_EQ(TARGBColor(0.5f, 2.0f, -1.0f, NAN).PackRGBA64(), 0xFFFF000000008000ull);
    // 8-bit to 16-bit: byte / 255 expands to byte × 257 exactly.
    for (int v = 0; v <= 255; ++v) {
        TARGBColor argb;
        TARGB32Color(v, 0, 0, 0).ToARGB(argb);
        // Alpha fills the lowest 16 bits and the other channels are 0, so the whole packed number
        // can be compared with the product: 128 gives 32896 and 255 gives 65535.
        EXPECT_EQ(argb.PackRGBA64(), static_cast<uint64_t>(v) * 257u) << v;
    }
}

TEST(ColorValueTest, RGBToRYB) {
    struct Case {
        TRGBColor rgb;
        RYBChannels ryb;
    };
    // Greys keep the same number in all three channels. Pure green has no channel of its own and
    // becomes full yellow and full blue, while cyan keeps its blue at 1 and gets yellow 0.5.
    const Case cases[] = {
        {{1, 1, 0}, {0, 1, 0}},    {{0, 0, 1}, {0, 0, 1}},
        {{1, 1, 1}, {1, 1, 1}},    {{1, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},    {{0, 1, 0}, {0, 1, 1}},
        {{0, 1, 1}, {0, 0.5f, 1}}, {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.red << " " << c.rgb.green << " " << c.rgb.blue);
        const RYBChannels ryb = RGBToRYB(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_NEAR(ryb.red, c.ryb.red, 1e-6f);
        EXPECT_NEAR(ryb.yellow, c.ryb.yellow, 1e-6f);
        EXPECT_NEAR(ryb.blue, c.ryb.blue, 1e-6f);
    }
}

}  // namespace
}  // namespace tamborelle
