// The pixel-format table, half-float encoding and the file-type predicates.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "core/image/GPUPixelFormat.h"
#include "core/image/HalfFloat.h"
#include "core/image/ImageFileTypes.h"

#include <boost/uuid/uuid_io.hpp>
#include <cstddef>

namespace tamborelle {
namespace {

// One row of expected answers for a format. The code is a plain integer so that the table can also
// hold values that have no enumerator.
struct FormatCase {
    int32_t code;
    int32_t dxgi;
    uint32_t bits;
    // The stored code of the matching one-channel format, not a DXGI number: RGBA16 (4) gives R16
    // (11).
    int32_t oneChannel;
    uint32_t range;
};

TEST(GPUPixelFormatTest, TranslationsFollowTheTable) {
    const FormatCase cases[] = {
        {0, 87, 32, 10, 255},
        {1, 91, 32, 10, 255},
        {2, 28, 32, 10, 255},
        {3, 29, 32, 10, 255},
        {4, 11, 64, 11, 65535},
        {5, 12, 64, 12, 255},
        {6, 3, 128, 13, 255},
        {7, 10, 64, 14, 4096},
        {8, 2, 128, 15, 255},
        {9, 65, 8, 10, 255},
        {10, 61, 8, 10, 255},
        {11, 56, 16, 11, 65535},
        {12, 57, 16, 12, 255},
        {13, 42, 32, 13, 255},
        {14, 54, 16, 14, 4096},
        {15, 41, 32, 15, 255},
        {16, 49, 16, 10, 255},
        {17, 35, 32, 11, 255},
        {18, 17, 64, 13, 255},
        {19, 34, 32, 14, 255},
        {20, 16, 64, 15, 255},
        // Outside the table: R8G8B8A8_UNORM, no bits, the 8-bit one-channel format.
        {25, 28, 0, 10, 255},
        {-1, 28, 0, 10, 255},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The cast lets 25 and -1 reach the functions as formats without an enumerator, which is
        // how the fallback answers get tested.
        const auto format = static_cast<GPUPixelFormat>(c.code);
        EXPECT_EQ(GPUPixelFormatToDXGI(format), c.dxgi);
        EXPECT_EQ(GPUPixelFormatBitsPerPixel(format), c.bits);
        EXPECT_EQ(GPUPixelFormatCode(GPUPixelFormatOneChannel(format)), c.oneChannel);
        EXPECT_EQ(GPUPixelFormatValueRange(format), c.range);
    }
}

// The stored codes are the enumerators' values: a renumbered enumerator would read every
// journal, layer and undo file as another format.
TEST(GPUPixelFormatTest, StoredCodesRoundTripAndCodesOutsideTheNumberingAreRefused) {
    using enum GPUPixelFormat;
    // The order matters as well as the pairs, because entry i is also compared with
    // kAllGPUPixelFormats[i].
    const std::pair<GPUPixelFormat, int64_t> named[] = {
        {BGRA8, 0},      {BGRA8SRGB, 1}, {RGBA8, 2},     {RGBA8SRGB, 3}, {RGBA16, 4}, {RGBA16UInt, 5},
        {RGBA32UInt, 6}, {RGBAHalf, 7},  {RGBAFloat, 8}, {Alpha8, 9},    {R8, 10},    {R16, 11},
        {R16UInt, 12},   {R32UInt, 13},  {RHalf, 14},    {RFloat, 15},   {RG8, 16},   {RG16, 17},
        {RG32UInt, 18},  {RGHalf, 19},   {RGFloat, 20},
    };
    // Fatal on purpose: the loop indexes both tables with one counter and would run past the
    // shorter one.
    ASSERT_EQ(std::size(named), kAllGPUPixelFormats.size());
    for (size_t i = 0; i < std::size(named); ++i) {
        const auto [format, code] = named[i];
        SCOPED_TRACE(code);
        EXPECT_EQ(GPUPixelFormatCode(format), code);
        EXPECT_EQ(GPUPixelFormatFromCode(code), format);
        EXPECT_EQ(kAllGPUPixelFormats[i], format);
    }
    // -1 and 21 sit just outside the two ends of the numbering. The two large values are positive
    // as int64_t but turn negative when cut to 32 bits, so the refusal has to hold for the full
    // 64-bit code.
    for (const int64_t code :
         {int64_t{-1}, int64_t{21}, int64_t{25}, int64_t{0x80000000}, int64_t{0xFFFFFFFF}}) {
        EXPECT_FALSE(GPUPixelFormatFromCode(code).has_value()) << code;
    }
    EXPECT_TRUE(IsEightBitColorFormat(BGRA8) && IsEightBitColorFormat(RGBA8SRGB));
    EXPECT_FALSE(IsEightBitColorFormat(RGBA16) || IsEightBitColorFormat(static_cast<GPUPixelFormat>(-1)));
}

TEST(GPUPixelFormatTest, SupportRecordIsTwentySevenClearedFlags) {
    // A const object with no initializer compiles only if the type itself supplies the starting
    // values, so the zeros read below come from the record's own defaults.
    const GPUFormatSupport support;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&support);
    for (size_t i = 0; i < sizeof support; ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    // These two offsets pin the layout: a flag added or removed ahead of either one would shift
    // it.
    EXPECT_EQ(offsetof(GPUFormatSupport, cpuReadable), 22u);
    EXPECT_EQ(offsetof(GPUFormatSupport, typedUnorderedAccess), 26u);
}

// Makes a float from its exact bit pattern, which is how the table below gets NaNs with a chosen
// sign and payload.
float Bits(uint32_t b) {
    return std::bit_cast<float>(b);
}

// Ties decide several rows. 65520 lies halfway between 65504, the largest finite half, and 65536,
// and goes up to infinity. 2^-25 is half of the smallest subnormal, 2^-24, and goes up to 0x0001,
// while 2^-26 is only a quarter of it and becomes zero. A NaN keeps its sign but not its payload.
TEST(HalfFloatTest, EncodesTheListedValues) {
    const struct {
        float x;
        uint16_t half;
    } cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {std::ldexp(0.5f, -24), 0x0001},
        {std::ldexp(1.0f, -26), 0x0000},
        {-0.0f, 0x8000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {Bits(0x7FC00001u), 0x7E00},
        {Bits(0xFFC00000u), 0xFE00},
        {1e10f, 0x7C00},
        {std::ldexp(1.0f, -14), 0x0400},         // smallest normal half
        {std::ldexp(1.0f, -15), 0x0200},         // largest power-of-two subnormal
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},  // a tie rounds away from zero
    };
    for (const auto& c : cases) {
        // The comparison is on the encoded bits, so negative zero (0x8000) cannot pass for
        // positive zero.
        EXPECT_EQ(FloatToHalf(c.x), c.half) << c.x;
    }
}

// The compiler's own half type is the reference; clang before 15 has none on
// x86, and the GCC build runs these.
#if defined(__FLT16_MAX__)
TEST(HalfFloatTest, AgreesWithTheCompilerConversionExceptOnTies) {
    // The compiler rounds ties to even, ours away from zero: where the two differ, x must lie
    // exactly halfway between them and ours must be the larger magnitude.
    int ties = 0;
    // Runs from 2^-27, which is too small for any half, up to just below 65536, which is past the
    // largest finite one. The step is odd, so the low bits that decide the rounding go through all
    // their patterns and exact ties do turn up.
    for (uint32_t bits = 0x32000000u; bits < 0x47800000u; bits += 0x7Fu) {
        const float x = std::bit_cast<float>(bits);
        const uint16_t expected = std::bit_cast<uint16_t>(static_cast<_Float16>(x));
        const uint16_t ours = FloatToHalf(x);
        if (ours != expected) {
            ++ties;
            // Every x in the sweep is positive, so the next code up is the next larger magnitude.
            ASSERT_EQ(ours, expected + 1) << std::hex << bits;
            const double low = HalfToFloat(expected);
            const double high = HalfToFloat(ours);
            // Doubles hold both halves and x exactly, so the two distances can be compared for
            // equality. The upper value is finite here: at 65520, the tie next to infinity, both
            // conversions give infinity and this branch is not entered.
            EXPECT_EQ(double{x} - low, high - double{x}) << std::hex << bits;
        }
    }
    // Without a single tie in the sweep, the check inside the branch would have proved nothing.
    EXPECT_GT(ties, 0);
}

TEST(HalfFloatTest, DecodesEveryHalfExactlyAndRoundTrips) {
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        const float x = HalfToFloat(static_cast<uint16_t>(h));
        const _Float16 reference = std::bit_cast<_Float16>(static_cast<uint16_t>(h));
        if (std::isnan(x)) {
            EXPECT_TRUE(std::isnan(static_cast<float>(reference)));
            // The payload is lost on the way back, so a NaN does not round-trip: 0x7C01 comes back
            // as 0x7E00 and 0xFC01 as 0xFE00.
            EXPECT_EQ(FloatToHalf(x), (h & 0x8000u) | 0x7E00u);
            continue;
        }
        // Compared as bits because 0.0f == -0.0f would hide a lost sign for 0x8000.
        EXPECT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(static_cast<float>(reference))) << h;
        EXPECT_EQ(FloatToHalf(x), h);
    }
}
#endif

// The whole extension has to match, dot included: "png" and ".pngx" are refused, and ".tif" is an
// image while ".tiff" is not. Journal and paper extensions count as archives too, so those rows
// set two flags.
TEST(ImageFileTypesTest, PredicatesIgnoreTheCase) {
    const struct {
        std::u16string_view extension;
        bool image, archive, journal, paper;
    } cases[] = {
        {u".png", true, false, false, false},   {u".PNG", true, false, false, false},
        {u".Png", true, false, false, false},   {u".jpeg", true, false, false, false},
        {u".tiff", false, false, false, false}, {u".jxr", true, false, false, false},
        {u".azb", false, true, false, false},   {u".PAJ", false, true, false, false},
        {u".vqj", false, true, true, false},    {u".VQJ", false, true, true, false},
        {u".Vqj", false, true, true, false},    {u".ptj", false, true, false, true},
        {u"png", false, false, false, false},   {u"", false, false, false, false},
        {u".pTj", false, true, false, true},    {u".tIf", true, false, false, false},
        {u".pngx", false, false, false, false}, {u".png\u00e9", false, false, false, false},
    };
    for (const auto& c : cases) {
        // Cutting each UTF-16 unit to a char can garble the non-ASCII case, but this string is
        // only a label in failure messages.
        SCOPED_TRACE(std::string(c.extension.begin(), c.extension.end()));
        EXPECT_EQ(IsImageFileExtension(c.extension), c.image);
        EXPECT_EQ(IsArchiveFileExtension(c.extension), c.archive);
        EXPECT_EQ(IsJournalArchiveExtension(c.extension), c.journal);
        EXPECT_EQ(IsPaperArchiveExtension(c.extension), c.paper);
    }
}

TEST(ImageFileTypesTest, ContainerFormats) {
    const struct {
        std::u16string_view extension;
        const char* container;
    } cases[] = {
        {u".bmp", "0af1d87e-fcfe-4188-bdeb-a7906471cbe3"},  {u".JPG", "19e4a5aa-5662-4fc5-a0c0-1758028e1057"},
        {u".jpeg", "19e4a5aa-5662-4fc5-a0c0-1758028e1057"}, {u".GIF", "1f8a5601-7d4d-4cbd-9c82-1bc8d4eeb9a5"},
        {u".png", "1b7cfaf4-713f-473c-bbcd-6137425faeaf"},  {u".TIF", "163bcc30-e2e9-4f0b-961d-a3e9fdb788a3"},
        {u".wdp", "57a37caa-367a-4540-916b-f183c5093a4b"},  {u".JXR", "57a37caa-367a-4540-916b-f183c5093a4b"},
    };
    for (const auto& c : cases) {
        boost::uuids::uuid out{};
        ASSERT_TRUE(ContainerFormatForExtension(out, c.extension));
        // Comparing the text form also pins the byte order, since Boost prints the sixteen bytes
        // in the order they are stored.
        EXPECT_EQ(boost::uuids::to_string(out), c.container);
    }
    boost::uuids::uuid untouched{};
    // A marker byte shows that a failed lookup leaves the caller's value alone instead of clearing
    // it.
    untouched.data[0] = 0x42;
    EXPECT_FALSE(ContainerFormatForExtension(untouched, u".tiff"));
    EXPECT_FALSE(ContainerFormatForExtension(untouched, u".vqj"));
    EXPECT_EQ(untouched.data[0], 0x42);
}

}  // namespace
}  // namespace tamborelle
