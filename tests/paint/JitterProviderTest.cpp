// The jitter bank and its channels: reproducible generators, the tent filter
// against a direct weighted mean of the same raw stream, angles, and the four
// ways a jittered value is folded into its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "brushes/PaintSpec.h"
#include "paint/DabJitterChannels.h"
#include "paint/JitterProvider.h"

namespace tamborelle {
namespace {

TEST(JitterProviderTest, FreshProvidersRepeatEachGeneratorAndGeneratorsAreIndependent) {
    auto a = JitterProvider::Make();
    auto b = JitterProvider::Make();
    // Drawing from generator 3 of a must not move generator 4 of a.
    for (int i = 0; i < 50; ++i) {
        a->Generator(3).NextRaw();
    }
    for (int g = 4; g < JitterProvider::kGeneratorCount; ++g) {
        for (int i = 0; i < 20; ++i) {
            const std::int32_t raw = a->Generator(g).NextRaw();
            EXPECT_EQ(raw, b->Generator(g).NextRaw()) << "generator " << g;
            EXPECT_GE(raw, 0);
            EXPECT_LE(raw, 32767);
        }
    }
    // The standard seed: the first output of the reference engine from 5489 is
    // 3499211612, which maps to (int)(3499211612 / 2^32 × 32767).
    auto c = JitterProvider::Make();
    EXPECT_EQ(c->Generator(0).NextRaw(), static_cast<std::int32_t>(3499211612.0 / 4294967296.0 * 32767.0));
}

TEST(JitterProviderTest, UnitNumbersAreReproducibleAndSpreadOverZeroToOne) {
    auto a = JitterProvider::Make();
    auto b = JitterProvider::Make();
    int above = 0;
    double sum = 0.0;
    for (int i = 0; i < 2000; ++i) {
        const double u = a->NextUnit();
        EXPECT_EQ(u, b->NextUnit());
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
        above += u > 0.5 ? 1 : 0;
        sum += u;
    }
    // A random flip taken as "u > 0.5" must be a coin, not almost always on.
    EXPECT_GT(above, 900);
    EXPECT_LT(above, 1100);
    EXPECT_NEAR(sum / 2000.0, 0.5, 0.03);
}

// The tent-weighted mean of the 2n + 1 newest raw values, newest last.
float DirectTent(const std::vector<std::int32_t>& raw, int n) {
    std::int64_t sum = 0;
    const int size = static_cast<int>(raw.size());
    for (int i = 0; i <= 2 * n; ++i) {
        sum += std::int64_t{raw[static_cast<std::size_t>(size - 1 - i)]} * (n + 1 - std::abs(i - n));
    }
    const double mean = static_cast<double>(sum) / ((n + 1) * (n + 1));
    return static_cast<float>(std::min(mean, 32767.0));
}

TEST(JitterProviderTest, NextValueIsTheTentMeanOfTheNewestRawValues) {
    struct Case {
        float smoothing;
        int halfWidth;
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.01f, 2}, Case{0.2f, 30}, Case{1.0f, 150}}) {
        SCOPED_TRACE(c.smoothing);
        auto provider = JitterProvider::Make();
        auto reference = JitterProvider::Make();
        JitterChannel channel(&provider->Generator(7));
        channel.Configure(0, 2, c.smoothing);
        EXPECT_EQ(channel.HalfWidth(), c.halfWidth);
        EXPECT_EQ(channel.TapCount(), static_cast<std::uint32_t>(2 * c.halfWidth + 1));
        std::vector<std::int32_t> raw;
        // A filtered channel primes its ring at once; an unfiltered one draws nothing.
        for (int i = 0; c.halfWidth > 0 && i < 2 * c.halfWidth + 1; ++i) {
            raw.push_back(reference->Generator(7).NextRaw());
        }
        for (int step = 0; step < 700; ++step) {
            raw.push_back(reference->Generator(7).NextRaw());
            const float value = channel.NextValue();
            if (c.halfWidth == 0) {
                ASSERT_EQ(value, static_cast<float>(raw.back())) << step;
            } else {
                ASSERT_EQ(value, DirectTent(raw, c.halfWidth)) << step;
            }
        }
    }
}

TEST(JitterProviderTest, FullSmoothingDriftsSlowlyAroundTheMiddle) {
    auto provider = JitterProvider::Make();
    JitterChannel channel(&provider->Generator(0));
    channel.Configure(0, 0, 1.0f);
    float previous = channel.NextValue();
    double sum = previous;
    float largestStep = 0.0f;
    for (int i = 1; i < 3000; ++i) {
        const float v = channel.NextValue();
        largestStep = std::max(largestStep, std::fabs(v - previous));
        previous = v;
        sum += static_cast<double>(v);
    }
    // One new value moves a 151-wide tent by at most 151 × 32767 / 151².
    EXPECT_LE(largestStep, 32767.0f / 151.0f + 0.5f);
    EXPECT_NEAR(sum / 3000.0, 16383.0, 2500.0);
}

TEST(JitterProviderTest, AnglesWrapAndCumulativeAnglesWalk) {
    auto provider = JitterProvider::Make();
    JitterChannel plain(&provider->Generator(1));
    plain.Configure(0, 1, 0.0f);
    EXPECT_EQ(plain.NextAngle(0.0f), 0.0f);
    for (int i = 0; i < 200; ++i) {
        const float a = plain.NextAngle(1.0f);
        ASSERT_GE(a, 0.0f);
        ASSERT_LT(a, 360.0f);
    }

    JitterChannel walk(&provider->Generator(2));
    walk.Configure(1, 1, 0.0f);
    for (int i = 0; i < 5; ++i) {
        walk.NextAngle(0.5f);
    }
    const float reached = static_cast<float>(walk.Accumulator());
    EXPECT_EQ(walk.NextAngle(0.0f), reached);
    EXPECT_EQ(walk.NextAngle(0.0f), reached);
    walk.Configure(1, 1, 0.0f);  // a new stroke restarts the walk
    EXPECT_EQ(walk.Accumulator(), 0.0);
}

TEST(JitterProviderTest, JitterFoldsIntoTheRangeByBoundingMode) {
    struct Case {
        int mode;
        float value, min, max, clampLow, clampHigh;
        float expected;
    };
    const Case cases[] = {
        {1, 1.25f, 0.0f, 1.0f, 0.0f, 1.0f, 0.25f},   // wrap
        {0, 1.25f, 0.0f, 1.0f, 0.0f, 1.0f, 0.75f},   // reflect off the top
        {0, -0.25f, 0.0f, 1.0f, 0.0f, 1.0f, 0.25f},  // reflect off the bottom
        {0, 2.25f, 0.0f, 1.0f, 0.0f, 1.0f, 0.25f},   // two reflections
        {2, 1.25f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},    // clamp
        {3, 1.25f, 0.0f, 1.0f, 0.0f, 2.0f, 1.25f},   // no folding, final clamp only
        {3, 1.25f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        {9, 1.25f, 0.0f, 1.0f, 0.0f, 1.0f, 1.25f},  // unknown mode: unbounded
        {1, 0.7f, 0.0f, 0.5f, 0.0f, 1.0f, 0.7f},    // a range under 1 wide counts as 1 wide
    };
    auto provider = JitterProvider::Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " value " << c.value);
        JitterChannel channel(&provider->Generator(5));
        channel.Configure(0, c.mode, 0.0f);
        EXPECT_NEAR(channel.Jitter(c.value, 0.0f, c.min, c.max, c.min, c.max, c.clampLow, c.clampHigh),
                    c.expected, 1e-6f);
    }
}

TEST(JitterProviderTest, JitterStaysWithinItsSpanAndCumulativeJitterWalks) {
    auto provider = JitterProvider::Make();
    JitterChannel channel(&provider->Generator(6));
    channel.Configure(0, 2, 0.0f);
    bool moved = false;
    for (int i = 0; i < 500; ++i) {
        // span = (high − low) × amount = 0.2 around 0.5
        const float v = channel.Jitter(0.5f, 0.2f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
        ASSERT_GE(v, 0.3f - 1e-6f);
        ASSERT_LE(v, 0.7f + 1e-6f);
        moved = moved || v != 0.5f;
    }
    EXPECT_TRUE(moved);

    JitterChannel walk(&provider->Generator(8));
    walk.Configure(1, 4, 0.0f);
    double expected = 0.0;
    for (int i = 0; i < 20; ++i) {
        const float v = walk.Jitter(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
        expected = walk.Accumulator();
        EXPECT_FLOAT_EQ(v, static_cast<float>(expected));
    }
    EXPECT_NE(expected, 0.0);
}

// The applicator's channel bank: generator 0 feeds penetration and scatter
// angle in turn, generator 11 feeds nothing, and each stroke's configuration
// comes from the preset and its shape.
TEST(DabJitterChannelsTest, ChannelsShareGeneratorZeroAndLeaveElevenAlone) {
    auto provider = JitterProvider::Make();
    auto reference = JitterProvider::Make();
    PaintSpec spec;
    DabJitterChannels bank;
    bank.Bind(provider);
    bank.Configure(spec);
    for (std::size_t i = 0; i < kDabJitterCount; ++i) {
        bank[static_cast<DabJitter>(i)].NextValue();
    }
    // Generator 0 has given two numbers, the penetration channel's and the scatter angle's.
    reference->Generator(0).NextRaw();
    reference->Generator(0).NextRaw();
    EXPECT_EQ(provider->Generator(0).NextRaw(), reference->Generator(0).NextRaw());
    EXPECT_EQ(provider->Generator(11).NextRaw(), reference->Generator(11).NextRaw());
    for (const int g : {1, 10, 12, 18}) {
        reference->Generator(g).NextRaw();
        EXPECT_EQ(provider->Generator(g).NextRaw(), reference->Generator(g).NextRaw()) << g;
    }
}

TEST(DabJitterChannelsTest, ConfigurationTakesTheDriftAndSmoothingOfEachQuantity) {
    PaintSpec spec;
    spec.Shape()->UpdateParams([](BrushShapeParameters& shape) {
        shape.DiameterJitterSmoothing = 0.5f;
        shape.DiameterJitterDrift = true;
    });
    spec.UpdateParams([&](PaintSpecParameters& params) {
        params.ColorJitterDrift = true;
        params.ScatterJitterSmoothing = 0.01f;
    });
    DabJitterChannels bank;
    bank.Bind(JitterProvider::Make());
    bank.Configure(spec);
    EXPECT_EQ(bank[DabJitter::Size].TapCount(), 151u);
    EXPECT_TRUE(bank[DabJitter::Size].IsCumulative());
    EXPECT_FALSE(bank[DabJitter::Roundness].IsCumulative());
    for (const DabJitter colour : {DabJitter::Hue, DabJitter::Saturation, DabJitter::Value}) {
        EXPECT_TRUE(bank[colour].IsCumulative());
    }
    EXPECT_EQ(bank[DabJitter::ScatterDistance].TapCount(), 5u);
    EXPECT_EQ(bank[DabJitter::ScatterAngle].TapCount(), 5u);
    // Hue wraps: 0.9 moved past 1 comes back near 0 rather than sticking at 1.
    spec.UpdateParams([&](PaintSpecParameters& params) { params.HueJitterMode = 2; });
    bank.Configure(spec);
    float wrapped = 0.0f;
    for (int i = 0; i < 200; ++i) {
        wrapped = std::max(wrapped, bank[DabJitter::Hue].Jitter(0.95f, 0.5f, 0.0f, 1.0f));
    }
    EXPECT_LT(wrapped, 1.0f);
}

}  // namespace
}  // namespace tamborelle
