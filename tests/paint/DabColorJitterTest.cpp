// The dabs' colour jitter: greys keep their hue and saturation, the purity
// shift, unchanged colours without jitter, densities, and reproducible strokes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/color/ColorConversions.h"
#include "paint/DabColorJitter.h"
#include "paint/JitterProvider.h"

namespace tamborelle {
namespace {

// One stroke's random sources: a provider and three channels, each with a generator of its own.
// The channels keep pointers into the provider, so it is declared first, to be built before them
// and released after them.
struct Channels {
    std::shared_ptr<JitterProvider> provider = JitterProvider::Make();
    JitterChannel hue{&provider->Generator(8)};
    JitterChannel saturation{&provider->Generator(9)};
    JitterChannel value{&provider->Generator(10)};
    Channels() {
        hue.Configure(0, 1, 0.0f);
        saturation.Configure(0, 2, 0.0f);
        value.Configure(0, 2, 0.0f);
    }
};

TEST(DabColorJitterTest, WithoutJitterTheColourIsUnchangedOrOnlyTurnedIntoDensity) {
    Channels ch;
    DabColorJitter jitter;
    const DabColorJitter::RGB source{0.8f, 0.3f, 0.1f};
    jitter.Reset(source);
    // The comparison is exact, so even a rounding error from a trip through HSV would fail here.
    EXPECT_EQ(jitter.Apply(source, {}, ch.hue, ch.saturation, ch.value), source);
    DabColorJitterSettings density;
    density.toDensity = true;
    // Density is the negative base-10 logarithm of each channel: 1.0 gives 0 and 0.1 gives 1,
    // while 0 would be infinite without the cap.
    const DabColorJitter::RGB d = jitter.Apply({1.0f, 0.1f, 0.0f}, density, ch.hue, ch.saturation, ch.value);
    EXPECT_NEAR(d[0], 0.0f, 1e-6f);
    EXPECT_NEAR(d[1], 1.0f, 1e-6f);
    EXPECT_NEAR(d[2], 3.0f, 1e-6f);  // black is capped at density 3
}

TEST(DabColorJitterTest, GreysKeepHueAndSaturationButTakeValueJitter) {
    Channels ch;
    DabColorJitter jitter;
    const DabColorJitter::RGB grey{0.5f, 0.5f, 0.5f};
    jitter.Reset(grey);
    DabColorJitterSettings s;
    s.hueJitter = 1.0f;
    s.saturationJitter = 1.0f;
    bool valueMoved = false;
    // Hue and saturation jitter are at full strength, yet a grey must come back bit for bit on
    // every draw.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(jitter.Apply(grey, s, ch.hue, ch.saturation, ch.value), grey);
    }
    s.valueJitter = 0.5f;
    for (int i = 0; i < 50; ++i) {
        const DabColorJitter::RGB c = jitter.Apply(grey, s, ch.hue, ch.saturation, ch.value);
        EXPECT_FLOAT_EQ(c[0], c[1]);
        EXPECT_FLOAT_EQ(c[1], c[2]);
        // One draw alone might land on the source value, so it is enough that some draw of the
        // fifty differs.
        valueMoved = valueMoved || c[0] != 0.5f;
    }
    EXPECT_TRUE(valueMoved);
}

TEST(DabColorJitterTest, PurityShiftMovesSaturationTowardFullOrGrey) {
    struct Case {
        float shift;
        float expectedSaturation;
    };
    // The source has saturation 0.5 (value 0.8).
    for (const Case c : {Case{0.5f, 0.75f}, Case{-0.5f, 0.25f}, Case{1.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.shift);
        Channels ch;
        DabColorJitter jitter;
        const DabColorJitter::RGB source{0.8f, 0.4f, 0.4f};
        jitter.Reset(source);
        DabColorJitterSettings s;
        s.purityShift = c.shift;
        const DabColorJitter::RGB out = jitter.Apply(source, s, ch.hue, ch.saturation, ch.value);
        const THSVColor hsv = RGBToHSV(out[0], out[1], out[2]);
        EXPECT_NEAR(hsv.saturation, c.expectedSaturation, 1e-5f);
        EXPECT_NEAR(hsv.value, 0.8f, 1e-5f);
    }
}

TEST(DabColorJitterTest, FreshProvidersJitterAStrokeIdentically) {
    DabColorJitterSettings s;
    s.hueJitter = 0.4f;
    s.saturationJitter = 0.3f;
    s.valueJitter = 0.2f;
    const DabColorJitter::RGB source{0.2f, 0.6f, 0.9f};
    // Two separate providers, so neither stroke uses up the other's random numbers; equal results
    // then mean that fresh providers start from the same state.
    Channels a, b;
    DabColorJitter ja, jb;
    ja.Reset(source);
    jb.Reset(source);
    bool varied = false;
    DabColorJitter::RGB first{};
    for (int i = 0; i < 30; ++i) {
        const DabColorJitter::RGB x = ja.Apply(source, s, a.hue, a.saturation, a.value);
        // Both strokes advance by one dab per turn, so the sequences are compared exactly, draw by
        // draw.
        EXPECT_EQ(x, jb.Apply(source, s, b.hue, b.saturation, b.value));
        for (const float channel : x) {
            ASSERT_GE(channel, 0.0f);
            ASSERT_LE(channel, 1.0f);
        }
        if (i == 0) {
            first = x;
        }
        // Guards against a jitter that matches only because it does nothing: some later dab has to
        // differ from the first.
        varied = varied || x != first;
    }
    EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace tamborelle
