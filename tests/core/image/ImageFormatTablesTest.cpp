// The format, curve-mode and curve-equality tables, and the equalisation maps.
#include "core/image/ImageFormatTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "core/image/GaussianEqualization.h"

namespace tamborelle {
namespace {

using platform::ImagePixelFormat;

TEST(ImageFormatTablesTest, DecodeTargets) {
    // Several codes share a target, for example 2, 16 and 21 all decode to Rgba8, so the mapping
    // can't be run backwards.
    const std::pair<int32_t, ImagePixelFormat> cases[] = {
        {0, ImagePixelFormat::Bgra8},     {1, ImagePixelFormat::Bgra8},      {2, ImagePixelFormat::Rgba8},
        {16, ImagePixelFormat::Rgba8},    {21, ImagePixelFormat::Rgba8},     {4, ImagePixelFormat::Rgba16},
        {18, ImagePixelFormat::Rgba16},   {7, ImagePixelFormat::RgbaHalf},   {19, ImagePixelFormat::RgbaHalf},
        {8, ImagePixelFormat::RgbaFloat}, {20, ImagePixelFormat::RgbaFloat}, {9, ImagePixelFormat::Alpha8},
        {10, ImagePixelFormat::Gray8},    {11, ImagePixelFormat::Gray16},    {13, ImagePixelFormat::Gray16},
        {14, ImagePixelFormat::GrayHalf}, {15, ImagePixelFormat::GrayFloat}};
    for (const auto& [code, format] : cases) {
        EXPECT_EQ(DecodeTargetForFormatCode(code), format) << code;
    }
}

TEST(ImageFormatTablesTest, FormatCodesAndCurveModes) {
    // Pairs of image format id and resulting code, passed through both lookups in turn. Ids 5 and
    // 6 map crosswise to 10 and 9, and ids 0 and 7 both end at 2.
    const std::pair<int32_t, int32_t> codes[] = {{5, 10}, {6, 9},   {8, 11}, {20, 4},
                                                 {21, 7}, {22, 14}, {0, 2},  {7, 2}};
    for (const auto& [id, code] : codes) {
        EXPECT_EQ(GPUPixelFormatCode(ImageFormatFromTImageFormatId(id)), code) << id;
    }
    // The modes don't follow the kinds one for one: kinds 5, 8 and 12 share mode 7, and 14 gives
    // the same mode 0 as kind 0.
    const std::pair<int32_t, int32_t> modes[] = {{0, 0}, {1, 1}, {2, 3},  {3, 5},  {4, 6},
                                                 {5, 7}, {8, 7}, {12, 7}, {13, 8}, {14, 0}};
    for (const auto& [kind, mode] : modes) {
        EXPECT_EQ(ShaderCurveModeForTransferKind(kind), mode) << kind;
    }
}

TEST(ImageFormatTablesTest, TransferCurvesEqual) {
    RGBColorSpace a;
    RGBColorSpace b;
    // The parameters differ on purpose from here on, so each later change of kind shows which of
    // them that kind compares.
    a.kind = b.kind = 1;
    a.gamma = 2.0f;
    b.a = 0.5f;
    EXPECT_TRUE(TransferCurvesEqual(a, b));  // presets 0 to 4 ignore their stored parameters
    a.kind = b.kind = 6;
    EXPECT_FALSE(TransferCurvesEqual(a, b));
    b.gamma = 2.0f;
    // The a fields still differ at this point, so kind 6 compares gamma but not a.
    EXPECT_TRUE(TransferCurvesEqual(a, b));
    a.kind = b.kind = 13;
    EXPECT_FALSE(TransferCurvesEqual(a, b));  // a differs
    b.a = a.a;
    EXPECT_TRUE(TransferCurvesEqual(a, b));
    // Both gammas are now NaN. NaN is unequal to itself, so otherwise identical curves compare as
    // different.
    b.gamma = std::numeric_limits<float>::quiet_NaN();
    a.gamma = b.gamma;
    EXPECT_FALSE(TransferCurvesEqual(a, b));
    a.kind = 14;
    EXPECT_FALSE(TransferCurvesEqual(a, a));  // sampled tables never count as equal
    b.kind = 15;
    EXPECT_FALSE(TransferCurvesEqual(a, b));
}

TEST(GaussianEqualizationTest, InverseErfInvertsErf) {
    EXPECT_EQ(InverseErf(0.0f), 0.0f);
    // The range stops short of -1 and 1, where the inverse goes to infinity. The steps miss zero,
    // which is why it is checked separately above.
    for (float x = -0.999f; x < 0.999f; x += 0.0137f) {
        EXPECT_NEAR(std::erf(InverseErf(x)), x, 2e-6f) << x;
        // Exact equality: a negated input must give precisely the negated result, not merely a
        // close one.
        EXPECT_EQ(InverseErf(-x), -InverseErf(x));
    }
    EXPECT_TRUE(std::isnan(InverseErf(1.5f)));
}

TEST(GaussianEqualizationTest, OneBinHistogram) {
    for (int bin : {0, 77, 255}) {
        std::array<uint32_t, 256> histogram{};
        histogram[static_cast<size_t>(bin)] = 5000;
        std::array<uint8_t, 256> forward{};
        std::array<uint8_t, 1024> inverse{};
        BuildGaussianEqualizationMaps(histogram, forward, inverse);
        for (int i = 0; i < 256; ++i) {
            // The running count jumps from nothing to the whole total at the filled bin. With bin
            // 77, tones 0 to 76 map to 0 and 77 to 255 map to 255; with bin 0 every tone maps to
            // 255.
            EXPECT_EQ(forward[static_cast<size_t>(i)], i < bin ? 0 : 255) << bin << " " << i;
        }
        for (uint8_t v : inverse) {
            EXPECT_EQ(v, bin);
        }
    }
}

TEST(GaussianEqualizationTest, FlatHistogramFollowsTheNormalQuantile) {
    std::array<uint32_t, 256> histogram;
    histogram.fill(100);
    std::array<uint8_t, 256> forward{};
    std::array<uint8_t, 1024> inverse{};
    BuildGaussianEqualizationMaps(histogram, forward, inverse);
    // Tones 0 to 127 hold 12800 of 25600 counts, a share of 0.5. The normal quantile there is the
    // mean, and 0.5 * 256 is 128.
    EXPECT_EQ(forward[127], 128);  // half the tones lie at or below 127: the middle
    for (size_t i = 1; i < 256; ++i) {
        EXPECT_LE(forward[i - 1], forward[i]);
    }
    // One standard deviation (1/6) below the mean holds about 15.9 % of the tones.
    EXPECT_NEAR(forward[40], std::floor((0.5f - 1.0f / 6.0f) * 256.0f), 2.0f);
    for (size_t i = 1; i < 1024; ++i) {
        EXPECT_LE(inverse[i - 1], inverse[i]);
    }
    // The inverse has four entries per tone, so its middle entry 512 must return to the middle
    // tone.
    EXPECT_NEAR(inverse[512], 128, 1);
}

TEST(GaussianEqualizationTest, EmptyHistogramIsDefined) {
    std::array<uint32_t, 256> histogram{};
    std::array<uint8_t, 256> forward{};
    std::array<uint8_t, 1024> inverse{};
    // Filled with 9 so that the 0 expected below can't be a leftover. The inverse starts at 0 for
    // the same reason, as 255 is expected there.
    forward.fill(9);
    BuildGaussianEqualizationMaps(histogram, forward, inverse);
    EXPECT_EQ(forward[0], 0);
    EXPECT_EQ(inverse[0], 255);
}

}  // namespace
}  // namespace tamborelle
