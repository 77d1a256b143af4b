// 2D textures on headless GL: every format through upload and read-back with and
// without row padding, drawing into every colour-renderable format, premultiplied
// uploads, the mip rules, region copies across formats and curves, and PNG encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/image/PixelBuffer.h"
#include "gpu/GPUContext.h"
#include "gpu/TextureDrawState.h"
#include "gpu/TexturePremultiply.h"
#include "gpu/TextureTestHub.h"
#include "platform/imaging/ImageDecoder.h"

namespace tamborelle::test {
namespace {

using enum GPUPixelFormat;

// Half formats count as float here too, so code that must tell 2-byte from 4-byte channels has to
// ask IsHalfFormat first, as SampleBytes and the drawing test below do.
bool IsFloatFormat(GPUPixelFormat f) {
    return f == RGBAHalf || f == RGBAFloat || f == RHalf || f == RFloat || f == RGHalf || f == RGFloat;
}
// Holds just the UInt formats. RGBA16, RG16 and R16 are left out because they store normalised
// values, which the drawing test reads as v / 65535.
bool IsIntegerFormat(GPUPixelFormat f) {
    return f == RGBA16UInt || f == RGBA32UInt || f == R16UInt || f == R32UInt || f == RG32UInt;
}
bool IsHalfFormat(GPUPixelFormat f) {
    return f == RGBAHalf || f == RHalf || f == RGHalf;
}

// Bytes that are valid values of the format (floats stay finite numbers).
std::vector<std::uint8_t> SampleBytes(GPUPixelFormat format, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The seed depends on the format alone, so a failing format gets the same bytes on the next
    // run, and two formats do not share a sequence.
    std::mt19937 random(static_cast<unsigned>(format) + 7u);
    if (IsHalfFormat(format)) {
        // The bound leaves an odd last byte at zero instead of writing past the end of the vector.
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            // 0x3C00 is 1.0 in half precision, and the random part fills just the ten mantissa
            // bits. The exponent never changes, so no NaN, infinity or denormal can appear; the
            // largest value is 0x3FFF, about 1.999.
            const auto half = static_cast<std::uint16_t>(0x3C00u + random() % 0x0400u);  // [1, 2)
            std::memcpy(&bytes[i], &half, 2);
        }
    } else if (IsFloatFormat(format)) {
        for (std::size_t i = 0; i + 3 < count; i += 4) {
            // Gives 0 to 99.999 in steps of 0.001. Random raw bytes could form NaNs, which a
            // driver need not carry through bit for bit.
            const float value = static_cast<float>(random() % 100000) / 1000.0f;
            std::memcpy(&bytes[i], &value, 4);
        }
    } else {
        for (auto& b : bytes) {
            // Normalised and integer channels have no invalid bit patterns, so the low byte of
            // each draw is used as it comes.
            b = static_cast<std::uint8_t>(random());
        }
    }
    return bytes;
}

// Linear value to the 8-bit sRGB code.
double SRGBEncode(double v) {
    // Takes and returns values from 0 to 1; the caller scales to 255 and rounds. Linear 0.2 takes
    // the power branch, gives about 0.4845, and so ends as code 124.
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}
// Inverse of SRGBEncode, with the threshold moved to the encoded side: 0.0031308 * 12.92 is about
// 0.04045. Code 188 (0.737) decodes to about 0.503.
double SRGBDecode(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

class GPUTexture2DTest : public TextureHubTest {};

TEST_F(GPUTexture2DTest, EveryFormatRoundTripsWithAndWithoutRowPadding) {
    // An odd width makes tight rows of narrow formats miss a 4-byte boundary: 5 bytes for a 1-byte
    // pixel, 10 for a 2-byte one. GL's default row alignment of 4 would shear such rows, so the
    // upload and the read-back both have to deal with it.
    constexpr std::int32_t width = 5;
    constexpr std::int32_t height = 3;
    for (const GPUPixelFormat format : kAllGPUPixelFormats) {
        // Bytes per pixel, despite the bits in the function's name.
        const std::uint32_t bpp = GPUPixelFormatBitsPerPixel(format) / 8;
        // The first pass uses tight rows, the second adds at least 8 bytes and at least one whole
        // pixel. A 1-byte format runs with 5 and 13 bytes a row, a 16-byte format with 80 and 96.
        for (const std::uint32_t rowBytes : {width * bpp, width * bpp + std::max(8u, bpp)}) {
            SCOPED_TRACE(testing::Message()
                         << "format " << GPUPixelFormatCode(format) << ", row bytes " << rowBytes);
            // The sample values cover the row padding as well, so an upload that ignored the
            // stride would shift padding into the visible pixels and fail the comparison.
            std::vector<std::uint8_t> bytes = SampleBytes(format, std::size_t{rowBytes} * height);
            // The bytes carried by an 8-bit image of the texture's width: only the
            // stride and the rows matter to the upload.
            TGray8Image image({0, 0, width, height}, PixelBuffer::Wrap(bytes.data(), bytes.size(), rowBytes));
            const std::shared_ptr<GPUTexture2D> texture = GPUTexture2D::MakeFromImage(
                image, false, format, RGBColorSpace{}, false, false, HubReference());
            ASSERT_EQ(texture->Width(), static_cast<std::uint32_t>(width));
            // The fill value marks bytes that the read-back has not written, which is what the
            // padding check further down relies on.
            std::vector<std::uint8_t> back(bytes.size(), 0xEE);
            texture->ReadPixels(Context(), back.data(), rowBytes);
            for (std::int32_t y = 0; y < height; ++y) {
                // Compares the pixel part of a row only. The source padding holds sample values
                // while the destination padding must still hold the fill, so comparing whole rows
                // would fail.
                ASSERT_EQ(0,
                          std::memcmp(back.data() + y * rowBytes, bytes.data() + y * rowBytes, width * bpp))
                    << "row " << y;
                // Padding of the destination rows is left alone.
                for (std::uint32_t pad = width * bpp; pad < rowBytes; ++pad) {
                    ASSERT_EQ(back[y * rowBytes + pad], 0xEE);
                }
            }
        }
    }
}

// A copy shader draws an 8-bit source into each renderable non-integer format; the
// read-back matches the source converted to the format within one step of the format
// (1/255 for 8-bit, 1/65535 for 16-bit, half precision for the half formats).
TEST_F(GPUTexture2DTest, DrawingIntoEveryRenderableFormatMatchesTheCPUConversion) {
    // Red, green and blue differ so that swapped channels show up, and they are exact fractions:
    // 0.2, 0.4 and 0.8. Alpha is 255, so straight and premultiplied readings of the source agree.
    const std::array<std::uint8_t, 4> texel{51, 102, 204, 255};
    const auto source =
        GPUTexture2D::MakeFromImage(*RGBAImage(4, 4, [&](int, int) { return texel; }), false,
                                    GPUPixelFormat::RGBA8, RGBColorSpace{}, false, false, HubReference());
    // Counts the formats really drawn, because the skip below depends on what the device reports.
    int drawn = 0;
    for (const GPUPixelFormat format : kAllGPUPixelFormats) {
        // Integer targets take no float output, and an alpha-only target would
        // need the coverage written to red; neither is a copy destination.
        if (IsIntegerFormat(format) || format == GPUPixelFormat::Alpha8 ||
            Hub().Capabilities().FormatSupport()[static_cast<std::size_t>(format)].renderable == 0) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "format " << GPUPixelFormatCode(format));
        const auto target = Target(4, 4, format);
        // The destination point comes before the source rectangle, and the target is the object
        // the call is made on.
        target->CopyRegionFrom(source, {0, 0}, {0, 0, 4, 4}, Context());
        const std::vector<std::uint8_t> rows = Read(*target);
        // Decode pixel (2, 2) per format family.
        const std::size_t bpp = GPUPixelFormatBitsPerPixel(format) / 8;
        // Rows from Read are addressed as tightly packed, four pixels each. Pixel (2, 2) is number
        // 10, so an RGBA8 target has it at byte 40.
        const std::uint8_t* p = rows.data() + (2 * 4 + 2) * bpp;
        // Holds four channels whatever the format. The comparison runs over the channels decoded
        // into got, so a one-channel format checks red only.
        std::array<double, 4> want{texel[0] / 255.0, texel[1] / 255.0, texel[2] / 255.0, 1.0};
        std::vector<double> got;
        // One 8-bit step, with a little room for double rounding. The 16-bit, half and float
        // branches replace it with their own.
        double tolerance = 1.0 / 255.0 + 1e-6;
        if (IsEightBitColorFormat(format)) {
            const bool bgra = format == BGRA8 || format == BGRA8SRGB;
            const bool srgb = format == GPUPixelFormat::BGRA8SRGB || format == GPUPixelFormat::RGBA8SRGB;
            for (int c = 0; c < 4; ++c) {
                got.push_back(p[c] / 255.0);
            }
            if (bgra) {
                // BGRA stores blue first, so the outer channels change places before comparison
                // with the RGBA-ordered expectation.
                std::swap(got[0], got[2]);
            }
            if (srgb) {
                // The shader's linear output is encoded on write.
                for (int c = 0; c < 3; ++c) {
                    // Rounded to a whole code because the target can store nothing finer: 0.2
                    // becomes 124/255. The loop stops before alpha, which stays linear in sRGB
                    // formats.
                    want[c] = std::round(SRGBEncode(want[c]) * 255.0) / 255.0;
                }
            }
        } else if (format == GPUPixelFormat::RGBA16 || format == GPUPixelFormat::R16 ||
                   format == GPUPixelFormat::RG16) {
            // The channel count follows from the pixel size: 8 bytes give four channels, 4 bytes
            // two, 2 bytes one.
            const std::size_t n = bpp / 2;
            for (std::size_t c = 0; c < n; ++c) {
                std::uint16_t v;
                // Copied out rather than read through a cast pointer, since the byte buffer
                // promises no 16-bit object at that address.
                std::memcpy(&v, p + 2 * c, 2);
                got.push_back(v / 65535.0);
            }
            tolerance = 1.0 / 65535.0 + 1e-6;
        } else if (format == GPUPixelFormat::R8 || format == GPUPixelFormat::RG8) {
            for (std::size_t c = 0; c < bpp; ++c) {
                got.push_back(p[c] / 255.0);
            }
        } else if (IsHalfFormat(format)) {
            for (std::size_t c = 0; c < bpp / 2; ++c) {
                std::uint16_t h;
                std::memcpy(&h, p + 2 * c, 2);
                // A short half decoder that is enough for the values used here: it ignores the
                // sign and turns denormals into zero. Red 0.2 is stored as 0x3266, with exponent
                // 12 and mantissa 614, and decodes to 1.5996 * 2^-3, about 0.19995.
                const int exponent = (h >> 10) & 0x1F;
                const double mantissa = 1.0 + (h & 0x3FF) / 1024.0;
                got.push_back(exponent == 0 ? 0.0 : std::ldexp(mantissa, exponent - 15));
            }
            // Halves between 0.5 and 1 are 1/2048 apart, so this allows two steps at the largest
            // fractional channel, 0.8.
            tolerance = 1.0 / 1024.0;
        } else {
            // The fallback for formats not matched above reads 4-byte floats. A newly added format
            // of another kind needs its own branch before this one.
            for (std::size_t c = 0; c < bpp / 4; ++c) {
                float f;
                std::memcpy(&f, p + 4 * c, 4);
                got.push_back(f);
            }
            tolerance = 1e-6;
        }
        // Stops a pixel narrower than 4 bytes that reached the float branch from passing with no
        // channel compared.
        ASSERT_FALSE(got.empty());
        for (std::size_t c = 0; c < got.size(); ++c) {
            EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
        }
        ++drawn;
    }
    // Without a lower bound, a device that reported nothing as renderable would skip the whole
    // loop and still pass.
    EXPECT_GE(drawn, 12);
}

// Runs through the full 256 by 256 table of value and alpha, one alpha per 256-pixel row, so an
// integer shortcut that is off by one for a single pair is caught.
TEST(TexturePremultiplyTest, EightBitIsTheExactRoundingForEveryValueAndAlpha) {
    std::vector<std::uint8_t> row(256 * 4);
    std::vector<std::uint8_t> out(row.size());
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int c = 0; c < 256; ++c) {
            row[c * 4 + 0] = static_cast<std::uint8_t>(c);
            // Green runs opposite to red, so a routine that mixed up the two channels would fail
            // except where the values happen to round alike.
            row[c * 4 + 1] = static_cast<std::uint8_t>(255 - c);
            row[c * 4 + 2] = static_cast<std::uint8_t>(c);
            row[c * 4 + 3] = static_cast<std::uint8_t>(alpha);
        }
        // Takes the source and its row size, the destination and its row size, then width and
        // height.
        PremultiplyRGBA8(row.data(), row.size(), out.data(), out.size(), 256, 1);
        for (int c = 0; c < 256; ++c) {
            // Ties cannot occur: c * alpha / 255 ending in exactly one half would need an even
            // number to equal an odd one. The rounding rule for halves therefore does not matter.
            ASSERT_EQ(out[c * 4 + 0], static_cast<int>(std::lround(c * alpha / 255.0))) << c << " " << alpha;
            ASSERT_EQ(out[c * 4 + 1], static_cast<int>(std::lround((255 - c) * alpha / 255.0)));
            ASSERT_EQ(out[c * 4 + 3], alpha);
        }
    }
    // A case that can be checked by hand: 200 * 128 / 255 is 100.39, 100 gives 50.20 and 50 gives
    // 25.10, so the colours round to 100, 50 and 25 while alpha stays 128.
    const std::array<std::uint8_t, 4> pixel{200, 100, 50, 128};
    std::array<std::uint8_t, 4> premultiplied{};
    PremultiplyRGBA8(pixel.data(), 4, premultiplied.data(), 4, 1, 1);
    EXPECT_EQ(premultiplied, (std::array<std::uint8_t, 4>{100, 50, 25, 128}));
}

TEST(TexturePremultiplyTest, SixteenBitRoundsExactlyWithoutOverflow) {
    // The first case multiplies 65535 by 65535, which is 4294836225 and too large for a signed
    // 32-bit int, the type two 16-bit operands promote to. The second has 1 * 32768 / 65535, just
    // over one half, which must round up to 1. In the third, alpha 1 turns 12345 into 0 and 54321
    // into 1.
    const std::array<std::uint16_t, 4> cases[] = {{65535, 65535, 65535, 65535},
                                                  {65535, 1, 32768, 32768},
                                                  {12345, 54321, 0, 1},
                                                  {40000, 30000, 20000, 65534}};
    for (const auto& pixel : cases) {
        std::array<std::uint16_t, 4> out{};
        PremultiplyRGBA16(reinterpret_cast<const std::uint8_t*>(pixel.data()), 8,
                          reinterpret_cast<std::uint8_t*>(out.data()), 8, 1, 1);
        for (int c = 0; c < 3; ++c) {
            // The cast to double comes before the multiplication, so the reference itself cannot
            // overflow.
            EXPECT_EQ(out[c], static_cast<std::uint16_t>(std::lround(double(pixel[c]) * pixel[3] / 65535.0)));
        }
        EXPECT_EQ(out[3], pixel[3]);
    }
}

TEST_F(GPUTexture2DTest, PremultipliedUploadIsRecordedOnTheTexture) {
    auto image = RGBAImage(2, 2, [](int, int) { return std::array<std::uint8_t, 4>{200, 100, 50, 128}; });
    const auto straight = GPUTexture2D::MakeFromImage(*image, false, GPUPixelFormat::RGBA8, RGBColorSpace{},
                                                      false, false, HubReference());
    const auto premultiplied = GPUTexture2D::MakeFromImageOnContext(
        *image, false, true, GPUPixelFormat::RGBA8, RGBColorSpace{}, true, false, Context(), HubReference());
    // The flag and the stored pixels are checked separately, because a texture could be marked one
    // way and hold the other.
    EXPECT_FALSE(straight->PixelsPremultiplied());
    EXPECT_TRUE(premultiplied->PixelsPremultiplied());
    EXPECT_EQ(PixelAt(Read(*straight), 2, 1, 1), (std::array<int, 4>{200, 100, 50, 128}));
    EXPECT_EQ(PixelAt(Read(*premultiplied), 2, 1, 1), (std::array<int, 4>{100, 50, 25, 128}));
    // The image itself keeps its straight pixels.
    EXPECT_EQ(image->Buffer().Data()[0], 200);
}

TEST_F(GPUTexture2DTest, MipChainOnlyForPowersOfTwoWithoutFullNonPowerOfTwoSupport) {
    Hub().Capabilities().SetFullNonPow2TextureSupport(false);
    const auto odd =
        GPUTexture2D::MakeForImage(300, 200, GPUPixelFormat::RGBA8, true, RGBColorSpace{}, HubReference());
    // Mips were asked for, but neither 300 nor 200 is a power of two, so the request falls back to
    // a single level.
    EXPECT_FALSE(odd->HasMips());
    EXPECT_EQ(odd->GetTexture()->MipLevels(), 1);
    const auto even =
        GPUTexture2D::MakeForImage(256, 512, GPUPixelFormat::RGBA8, true, RGBColorSpace{}, HubReference());
    EXPECT_TRUE(even->HasMips());
    // The levels exist from the start but count as stale until RefreshMips runs; code that samples
    // the smaller levels has to refresh them first.
    EXPECT_TRUE(even->MipsStale());
    // The longer side decides: 512 halves nine times down to 1, which makes ten levels with level
    // 0. The shorter side stays at 1 once it gets there.
    EXPECT_EQ(even->GetTexture()->MipLevels(), 10);
    even->RefreshMips(Context());
    EXPECT_FALSE(even->MipsStale());
}

TEST_F(GPUTexture2DTest, PreparedLevelsAreCappedAndNeedMipSupport) {
    TGray8Image image({0, 0, 256, 256});
    std::vector<MipLevelSize> sizes;
    std::uint64_t bytes = 0;
    for (int i = 1; i <= 20; ++i) {
        // From i = 9 the shift gives 0, so the side is held at 1. The list runs 128, 64 and so on
        // to 1 at i = 8, followed by twelve more entries of 1 x 1.
        const std::int32_t side = std::max(1, 256 >> i);
        sizes.push_back({side, side});
        // Sums one byte per pixel over the whole list, so the level buffer is large enough for the
        // second call, which passes all 20 sizes.
        bytes += std::uint64_t(side) * side;
    }
    std::vector<std::uint8_t> levels(bytes, 7);
    // 256 x 256 has 9 levels below level 0; a longer list stops at the chain's end.
    const auto texture = GPUTexture2D::MakeGrayWithMipImages(image, RGBColorSpace{}, levels.data(),
                                                             std::span(sizes).first(8), HubReference());
    // The eight sizes passed, 128 down to 1, plus level 0 make nine.
    EXPECT_EQ(texture->GetTexture()->MipLevels(), 9);
    EXPECT_TRUE(texture->HasMips());
    // Has to come after the first texture is made, which needs mip support. With the support taken
    // away, the same factory ignores even the longer list and keeps level 0 alone.
    Hub().Capabilities().UpdateFormatSupport([&](auto& changed) { changed[10].mipLevels = 0; });
    const auto flat =
        GPUTexture2D::MakeGrayWithMipImages(image, RGBColorSpace{}, levels.data(), sizes, HubReference());
    EXPECT_EQ(flat->GetTexture()->MipLevels(), 1);
    EXPECT_FALSE(flat->HasMips());
}

TEST_F(GPUTexture2DTest, NoRenderViewWithoutTheRenderableFlagAndClearThenDoesNothing) {
    // Changed before the texture is made, so that creation already sees a format that cannot be
    // rendered to.
    Hub().Capabilities().UpdateFormatSupport([&](auto& changed) { changed[2].renderable = 0; });
    const auto texture =
        GPUTexture2D::MakeRenderable(4, 4, GPUPixelFormat::RGBA8, 1, RGBColorSpace{}, HubReference());
    // Creation still returns a texture and only the view is absent, so code that draws has to ask
    // for the view rather than rely on MakeRenderable having succeeded.
    EXPECT_FALSE(texture->HasRenderTargetView());
    texture->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 1.0f, Context());  // no effect, no GL error
}

// A requested copy and the same copy after clipping. Right and bottom edges are exclusive, and
// cutting the source at its left or top moves the destination point by the same amount.
struct RegionCase {
    LongRect source;
    LongPoint point;
    LongRect expectedSource;
    LongPoint expectedPoint;
};

TEST_F(GPUTexture2DTest, RegionCopiesClipToBothTextures) {
    // Source pixel (x, y) holds (x, y, 7, 255); the target starts transparent.
    const auto source = GPUTexture2D::MakeFromImage(
        *RGBAImage(100, 100,
                   [](int x, int y) {
                       return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x),
                                                          static_cast<std::uint8_t>(y), 7, 255};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, false, HubReference());
    // In the first case ten columns and rows lie outside the source, so 0 to 50 lands at 5 + 10 =
    // 15. In the second only 10 of 50 pixels fit between 90 and the target's edge at 100. The
    // third has equal left and right edges and must copy nothing.
    const RegionCase cases[] = {
        {{-10, -10, 50, 50}, {5, 5}, {0, 0, 50, 50}, {15, 15}},
        {{0, 0, 50, 50}, {90, 90}, {0, 0, 10, 10}, {90, 90}},
        {{20, 20, 20, 40}, {0, 0}, {0, 0, 0, 0}, {0, 0}},
    };
    for (const RegionCase& c : cases) {
        for (const GPUPixelFormat format :
             {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBA16}) {  // direct copy, then through the shader
            SCOPED_TRACE(testing::Message()
                         << "format " << GPUPixelFormatCode(format) << " source " << c.source.left);
            // A fresh target for each case and format, since pixels left from an earlier copy
            // would count as wrongly written ones.
            const auto target = Target(100, 100, format);
            target->CopyRegionFrom(source, c.point, c.source, Context());
            std::vector<std::uint8_t> rows = Read(*target);
            const std::size_t bpp = format == GPUPixelFormat::RGBA8 ? 4 : 8;
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 100; ++x) {
                    const std::uint8_t* p = rows.data() + (std::size_t(y) * 100 + x) * bpp;
                    const int red =
                        format == GPUPixelFormat::RGBA8 ? p[0] : p[1];  // high byte of the 16-bit channel
                    const int alpha = format == GPUPixelFormat::RGBA8 ? p[3] : p[7];
                    // Maps the target pixel back to the source pixel it should hold. In the first
                    // case x = 15 gives 0 and x = 64 gives 49, the last column inside; x = 65
                    // gives 50 and is outside.
                    const int sx = x - c.expectedPoint.x + c.expectedSource.left;
                    const int sy = y - c.expectedPoint.y + c.expectedSource.top;
                    const bool inside = sx >= c.expectedSource.left && sx < c.expectedSource.right &&
                                        sy >= c.expectedSource.top && sy < c.expectedSource.bottom;
                    // Alpha tells copied from untouched pixels, which red cannot do: source column
                    // 0 has red 0, the same as the cleared target.
                    ASSERT_EQ(alpha, inside ? 255 : 0) << x << "," << y;
                    if (inside) {
                        ASSERT_EQ(red, sx) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(GPUTexture2DTest, ShaderCopiesIgnoreABoundBlendState) {
    // Half-transparent premultiplied source copied over an opaque white target with
    // premultiplied-over bound: a copy must replace the pixels, not blend them.
    const auto source = GPUTexture2D::MakeFromImage(
        *RGBAImage(8, 8,
                   [](int, int) {
                       return std::array<std::uint8_t, 4>{64, 0, 0, 128};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true, HubReference());
    // The format differs from the source's on purpose, because a copy between equal formats goes
    // direct and would not meet the blend state at all.
    const auto target = Target(8, 8, GPUPixelFormat::RGBA16);
    target->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 1.0f, Context());
    Context().SetPremultipliedAlphaBlending();
    target->CopyRegionFrom(source, {0, 0}, {0, 0, 8, 8}, Context());
    // The copy has to give back the blend state it found, or the caller's next draw would blend
    // differently.
    EXPECT_EQ(Context().GetDeviceContext().GetBlendState(), Hub().Device().PremultipliedOverBlendState());
    const std::vector<std::uint8_t> rows = Read(*target);
    std::uint16_t channels[4];
    // Pixel (3, 3) of an 8-wide image with 8-byte pixels, at byte 216.
    std::memcpy(channels, rows.data() + (3 * 8 + 3) * 8, 8);
    // Multiplying by 257 widens an 8-bit code to 16 bits, so 64 becomes 16448. Blending over the
    // white target would have given 191 * 257 = 49087 here, and green would not be 0.
    EXPECT_NEAR(channels[0], 64 * 257, 1);
    EXPECT_EQ(channels[1], 0);
    EXPECT_NEAR(channels[3], 128 * 257, 1);
}

TEST_F(GPUTexture2DTest, PremultipliedCopyConvertsBetweenTransferCurves) {
    RGBColorSpace srgb;
    // The kind is set before the preset is applied. The other colour space keeps its default kind,
    // which the expected values below treat as linear.
    srgb.kind = RGBColorSpace::kSRGB;
    srgb.SetTransferCurvePreset();
    RGBColorSpace linear;
    linear.SetTransferCurvePreset();
    const std::array<std::uint8_t, 4> straight{188, 64, 0, 128};
    const auto source =
        GPUTexture2D::MakeFromImage(*RGBAImage(4, 4, [&](int, int) { return straight; }), false,
                                    GPUPixelFormat::RGBA8, srgb, false, false, HubReference());
    for (const GPUPixelFormat format :
         {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBA16, GPUPixelFormat::RGBAFloat}) {
        SCOPED_TRACE(testing::Message() << "format " << GPUPixelFormatCode(format));
        const auto target = GPUTexture2D::MakeRenderable(4, 4, format, 1, linear, HubReference());
        target->CopyRegionPremultiplied(source, {0, 0}, {0, 0, 4, 4}, Context());
        // The target was made without any pixels, so it is the copy that records the premultiplied
        // state.
        EXPECT_TRUE(target->PixelsPremultiplied());
        const std::vector<std::uint8_t> rows = Read(*target);
        std::array<double, 4> got{};
        for (int c = 0; c < 4; ++c) {
            if (format == GPUPixelFormat::RGBA8) {
                got[c] = rows[c] / 255.0;
            } else if (format == GPUPixelFormat::RGBA16) {
                std::uint16_t v;
                std::memcpy(&v, rows.data() + 2 * c, 2);
                got[c] = v / 65535.0;
            } else {
                float v;
                std::memcpy(&v, rows.data() + 4 * c, 4);
                got[c] = v;
            }
        }
        const double a = 128 / 255.0;
        for (int c = 0; c < 3; ++c) {
            // Decoding comes before the multiplication by alpha. Red 188 decodes to about 0.503
            // and ends near 0.252; multiplying first and decoding afterwards would give about
            // 0.113, far outside the tolerance.
            EXPECT_NEAR(got[c], SRGBDecode(straight[c] / 255.0) * a, 1.0 / 255.0) << "channel " << c;
        }
        // Alpha is coverage, not light, so the transfer curve must leave it at 128 / 255.
        EXPECT_NEAR(got[3], a, 1.0 / 255.0);
    }
}

TEST_F(GPUTexture2DTest, EncodesPNGWithStraightColourAndResolution) {
    const auto texture = GPUTexture2D::MakeFromImageOnContext(
        *RGBAImage(3, 2,
                   [](int x, int y) {
                       // With alpha 255, premultiplying changes nothing, so the decoded colours
                       // can be compared directly with the values computed here.
                       return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(80 * x),
                                                          static_cast<std::uint8_t>(100 * y), 30, 255};
                   }),
        false, true, GPUPixelFormat::RGBA8, RGBColorSpace{}, true, false, Context(), HubReference());
    const std::vector<std::uint8_t> png = texture->EncodeToPNG(Context(), 144.0, 144.0);
    // An assertion rather than an expectation, because the next check indexes into the data. A PNG
    // signature is 8 bytes long, with the letters starting at index 1.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    const platform::DecodedImage decoded =
        platform::ImageDecoder::OpenMemory(png).Decode(platform::ImagePixelFormat::Rgba8);
    ASSERT_EQ(decoded.width, 3u);
    ASSERT_EQ(decoded.height, 2u);
    // PNG keeps resolution as whole pixels per metre. 144 dpi is 5669.29, stored as 5669, which
    // reads back as about 143.99, so an exact comparison would fail.
    EXPECT_NEAR(decoded.source.dpiX, 144.0, 0.1);
    // Pixel (2, 1): one stride down and two 4-byte pixels in. Red is 80 * 2 = 160 and green 100 *
    // 1 = 100. The decoder's own stride is used because its rows may be padded.
    EXPECT_EQ(decoded.pixels[decoded.stride + 2 * 4 + 0], 160);
    EXPECT_EQ(decoded.pixels[decoded.stride + 2 * 4 + 1], 100);
}

TEST_F(GPUTexture2DTest, MaskCopiesEraseOrKeepTheMaskedPixels) {
    // Straight source (200, 100, 50, 255) everywhere; the gray mask is 255 on the left
    // half, 64 on the right. Tolerance: one 8-bit step.
    const auto source = GPUTexture2D::MakeFromImage(
        *RGBAImage(8, 4,
                   [](int, int) {
                       return std::array<std::uint8_t, 4>{200, 100, 50, 255};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, false, HubReference());
    auto maskImage = std::make_unique<TGray8Image>(LongRect{0, 0, 8, 4});
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Rows are stepped by RowBytes, not by the width of 8, as the image may pad them.
            maskImage->Buffer().Data()[std::uint64_t{maskImage->RowBytes()} * y + x] = x < 4 ? 255 : 64;
        }
    }
    const auto mask =
        GPUTexture2D::MakeGrayFromImage(*maskImage, false, RGBColorSpace{}, Context(), HubReference());
    // The first flag picks the copy method and the second is handed to it as the mask switch.
    struct Case {
        bool multiply;
        bool maskSwitch;
        double keptLeft;  // share of the source kept where the mask is 255, and where 64
        double keptRight;
    };
    const double m = 64.0 / 255.0;
    // The erasing copy with the switch off keeps the selection (a clone of what is
    // selected) and with it on makes the hole; the multiplying copy is the other way
    // round, so that one switch value gives both halves of a lifted selection.
    const Case cases[] = {{false, false, 1.0, m},
                          {false, true, 0.0, 1.0 - m},
                          {true, false, 1.0, m},
                          {true, true, 0.0, 1.0 - m}};
    for (const Case& c : cases) {
        const auto target = Target(8, 4);
        // Opaque blue is a background that shows: if a copy blended instead of replacing, blue
        // would leak into the result wherever the source is partly kept.
        target->Clear(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, Context());
        Context().SetPremultipliedAlphaBlending();  // copies replace pixels whatever is bound
        if (c.multiply) {
            target->CopyRegionMultiplyingMask(source, mask, c.maskSwitch, {0, 0}, {0, 0, 8, 4}, Context());
        } else {
            target->CopyRegionErasingMask(source, mask, c.maskSwitch, {0, 0}, {0, 0, 8, 4}, Context());
        }
        ResetBlending(Context());
        const std::vector<std::uint8_t> rows = Read(*target);
        // Columns 1 and 6 lie well away from the mask's edge at x = 4, so the check does not
        // depend on how the edge itself is sampled.
        for (const auto& [x, kept] : {std::pair{1, c.keptLeft}, std::pair{6, c.keptRight}}) {
            const std::array<int, 4> got = PixelAt(rows, 8, static_cast<std::uint32_t>(x), 2);
            // Erasing scales alpha only (straight colour stays); multiplying scales all four.
            const std::array<double, 4> want =
                c.multiply ? std::array<double, 4>{200 * kept, 100 * kept, 50 * kept, 255 * kept}
                           : std::array<double, 4>{200, 100, 50, 255 * kept};
            // At x = 6 with the switch off the kept share is 0.251: erasing gives (200, 100, 50,
            // 64), multiplying about (50, 25, 13, 64). With the switch on the share is 0.749, so
            // alpha is 191 in both, and multiplying takes red to about 150.
            for (int ch = 0; ch < 4; ++ch) {
                EXPECT_NEAR(got[ch], want[ch], 1.0)
                    << c.multiply << c.maskSwitch << " x " << x << " ch " << ch;
            }
        }
    }
}

TEST_F(GPUTexture2DTest, CompositeOverStraightMatchesTheCPUReference) {
    // Premultiplied (100, 0, 0, 128) over straight (0, 0, 200, 128), flipped left to right:
    // out alpha = as + ab (1 - as); out colour = (cs + cb ab (1 - as)) / alpha.
    const auto top = GPUTexture2D::MakeFromImage(
        *RGBAImage(4, 4,
                   [](int x, int) {
                       return x < 2 ? std::array<std::uint8_t, 4>{100, 0, 0, 128}
                                    : std::array<std::uint8_t, 4>{0, 0, 0, 0};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true, HubReference());
    const auto below = GPUTexture2D::MakeFromImage(
        *RGBAImage(8, 8,
                   [](int, int) {
                       return std::array<std::uint8_t, 4>{0, 0, 200, 128};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, false, HubReference());
    const auto target = Target(8, 8);
    // The composite draws into whatever target is bound, unlike the region copies, which are
    // called on their target. Without this the result would not reach the texture read below.
    Bind(*target);
    // Corners run from the top left to the top right, bottom right and bottom left. The quad
    // covers the full 8 x 8 target, so the 4 x 4 top is drawn at twice its size.
    const DoubleQuad whole{DoublePoint{0, 0}, DoublePoint{8, 0}, DoublePoint{8, 8}, DoublePoint{0, 8}};
    top->CompositeAffineOverStraight(below, {0, 0, 4, 4}, whole, {8, 8}, Context(), RGBColorSpace{}, true,
                                     false, false);
    const std::vector<std::uint8_t> rows = Read(*target);
    const double as = 128.0 / 255.0, ab = 128.0 / 255.0;
    // With both alphas at 128 this is about 0.752, or 191.7 in 8 bits.
    const double alpha = as + ab * (1.0 - as);
    // The top's colour is already multiplied by its alpha, so it is only divided by the result's
    // alpha to make it straight again: 100 / 191.7 gives about 133. The lower colour is straight
    // and needs its own alpha as a weight, which brings blue to about 66.5.
    const double red = (100.0 / 255.0) / alpha;
    const double blue = (200.0 / 255.0) * ab * (1.0 - as) / alpha;
    // The top's left half lands on the right after the flip.
    const std::array<int, 4> covered = PixelAt(rows, 8, 6, 3);
    // The centre of column 6 mirrors to 0.75 in the top's coordinates, between two texels of the
    // same colour, so nearest and linear filtering agree.
    EXPECT_NEAR(covered[0], red * 255.0, 1.0);
    EXPECT_NEAR(covered[2], blue * 255.0, 1.0);
    EXPECT_NEAR(covered[3], alpha * 255.0, 1.0);
    const std::array<int, 4> uncovered = PixelAt(rows, 8, 1, 3);  // only the straight pixels
    // Column 1 mirrors to 3.25, in the transparent half. With a top alpha of 0 the formula reduces
    // to the lower pixel unchanged.
    EXPECT_NEAR(uncovered[2], 200, 1);
    EXPECT_NEAR(uncovered[3], 128, 1);
    // The composite must leave no pixel shader bound, so that its shader does not carry over into
    // a later draw.
    EXPECT_EQ(Context().GetDeviceContext().State().pixelShader, nullptr);
}

}  // namespace
}  // namespace tamborelle::test
