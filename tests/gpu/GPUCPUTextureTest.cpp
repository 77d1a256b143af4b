// CPU-backed textures on headless GL: use counting, one upload convention whichever
// path makes the GPU copy, the mip flag, the format switch, and 1D lookup tables.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "core/image/GaussianEqualization.h"
#include "core/image/TAlpha8Image.h"
#include "core/image/TRGBAf16Image.h"
#include "gpu/GPUCPUTexture1D.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUTexture1D.h"
#include "gpu/TextureTestHub.h"
#include "platform/imaging/ImageEncoder.h"
#include "support/TestEnvironment.h"

namespace tamborelle::test {
namespace {

// Checks how CPU images and byte tables get their GPU copies and lose them again. A copy can be
// made through the hub alone or on a given context, and both routes feed the same use count and
// must give the same pixels. Read() and PixelAt() bring the GPU bytes back for comparison, so
// premultiplication and format are judged on the stored result. Factories that refuse their input
// are expected to return null and leave the caller's objects untouched.
class GPUCPUTextureTest : public TextureHubTest {};

TEST_F(GPUCPUTextureTest, TheLastReleasedUseDropsTheGPUCopy) {
    auto texture = GPUCPUTexture2D::MakeColor(RGBAImage(4, 4,
                                                        [](int, int) {
                                                            return std::array<std::uint8_t, 4>{1, 2, 3, 4};
                                                        }),
                                              nullptr);
    // The two acquire calls take different routes but add to one count. With two uses held, the
    // first release keeps the GPU copy and the second drops it.
    texture->AcquireGPUTexture(HubReference());
    texture->AcquireGPUTextureOn(Context(), HubReference());
    texture->ReleaseGPUTextureUse();
    EXPECT_NE(texture->GetGPUTexture(), nullptr);
    texture->ReleaseGPUTextureUse();
    EXPECT_EQ(texture->GetGPUTexture(), nullptr);
    // A release with no use outstanding must not push the count below zero; if it did, the next
    // acquire would only bring it back to zero.
    texture->ReleaseGPUTextureUse();
    EXPECT_EQ(texture->GetGPUTexture(), nullptr);
    // The surplus release left the count at zero: two new uses need two releases.
    texture->AcquireGPUTexture(HubReference());
    texture->AcquireGPUTexture(HubReference());
    texture->ReleaseGPUTextureUse();
    EXPECT_NE(texture->GetGPUTexture(), nullptr);
    texture->ReleaseGPUTextureUse();
    EXPECT_EQ(texture->GetGPUTexture(), nullptr);
}

TEST_F(GPUCPUTextureTest, RecreatedTexturesLookTheSameWhicheverPathMadeThem) {
    auto texture =
        GPUCPUTexture2D::MakeColor(RGBAImage(2, 2,
                                             [](int, int) {
                                                 return std::array<std::uint8_t, 4>{255, 0, 0, 128};
                                             }),
                                   nullptr);
    texture->CreateGPUTexture(HubReference());
    // The bytes are copied out before the release, because the GPU copy they came from is dropped
    // before the second route makes its own.
    const std::vector<std::uint8_t> first = Read(*texture->GetGPUTexture());
    EXPECT_TRUE(texture->GetGPUTexture()->PixelsPremultiplied());
    texture->ReleaseGPUTexture();
    texture->CreateGPUTextureOn(Context(), HubReference());
    EXPECT_TRUE(texture->GetGPUTexture()->PixelsPremultiplied());
    EXPECT_EQ(Read(*texture->GetGPUTexture()), first);
    // The CPU pixel is straight red 255 with alpha 128. Premultiplying gives 255 x 128 / 255 =
    // 128, and the alpha itself is unchanged.
    EXPECT_EQ(PixelAt(first, 2, 0, 0), (std::array<int, 4>{128, 0, 0, 128}));
}

TEST_F(GPUCPUTextureTest, PlainImagesMadeOnTheImmediateContextNeverGetAChain) {
    auto texture =
        GPUCPUTexture2D::MakeOneChannel(std::make_unique<TGray8Image>(LongRect{0, 0, 64, 64}), nullptr);
    // The mip flag starts out true, but neither route builds a chain for this image. Creating on
    // the immediate context also clears the flag, so it then agrees with the single level of the
    // texture.
    EXPECT_TRUE(texture->MipFlag());
    texture->CreateGPUTexture(HubReference());
    EXPECT_FALSE(texture->GetGPUTexture()->HasMips());
    texture->ReleaseGPUTexture();
    texture->CreateGPUTextureOn(Context(), HubReference());
    EXPECT_FALSE(texture->MipFlag());
    EXPECT_EQ(texture->GetGPUTexture()->GetTexture()->MipLevels(), 1);
    EXPECT_EQ(texture->GetGPUTexture()->Format(), GPUPixelFormat::R8);
}

TEST_F(GPUCPUTextureTest, OnlyGrayAlphaAndColourImagesAreTaken) {
    // The image is passed as an lvalue and ownership moves only on success. The refused half-float
    // image therefore stays with the caller, while the accepted gray one leaves its pointer null.
    GPUCPUTexture2D::Image half = std::make_unique<TRGBAf16Image>(LongRect{0, 0, 2, 2});
    EXPECT_EQ(GPUCPUTexture2D::MakeFromImage(half, nullptr), nullptr);
    EXPECT_NE(half, nullptr);
    GPUCPUTexture2D::Image gray = std::make_unique<TGray8Image>(LongRect{0, 0, 2, 2});
    const auto taken = GPUCPUTexture2D::MakeFromImage(gray, nullptr);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->IsOneChannel());
    EXPECT_EQ(gray, nullptr);
}

TEST_F(GPUCPUTextureTest, ByteTablesBecomeOneChannelLookupTextures) {
    std::vector<std::uint8_t> bytes(1024);
    // The counter is a byte, so it wraps every 256 entries: entry 300 holds 44. That makes the
    // four quarters of the table identical.
    std::iota(bytes.begin(), bytes.end(), 0);
    const auto table = GPUCPUTexture1D::MakeFromBytes(bytes, nullptr);
    EXPECT_EQ(table->Width(), 1024);
    EXPECT_EQ(table->GetImage()->Buffer().Data()[300], 300 % 256);
    table->CreateGPUTexture(HubReference()->Device());
    const auto texture = table->GetGPUTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 1024);
    EXPECT_EQ(texture->Format(), GPUPixelFormat::R8);
    EXPECT_EQ(texture->GetShaderResourceView()->Width(), 1024);
    const auto lut = GPUTexture1D::MakeDefault();
    // This lookup table is created with a null second argument, and its view must still come out
    // 256 texels wide.
    lut->CreateLookupTable256(Hub().Device(), nullptr);
    EXPECT_EQ(lut->GetShaderResourceView()->Width(), 256);
}

TEST_F(GPUCPUTextureTest, ImageFilesLoadAsPremultipliedColourAndFailuresGiveNull) {
    ScopedTempDir dir;
    // A 2 x 1 PNG: half-transparent red, opaque green.
    const std::array<std::uint8_t, 8> pixels{255, 0, 0, 128, 0, 255, 0, 255};
    platform::ImageView view;
    view.width = 2;
    view.height = 1;
    // One row is two pixels of four bytes, with no padding.
    view.stride = 8;
    view.pixels = pixels.data();
    const std::vector<std::uint8_t> png =
        platform::ImageEncoder::Encode(platform::ImageFileFormat::Png, view);
    // Binary mode matters: a text stream may translate newline bytes, and the PNG signature itself
    // contains some, so the file would be damaged on platforms that do so.
    std::ofstream(dir / "icon.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(dir / "broken.png", std::ios::binary) << "not an image";

    std::shared_ptr<ColorProfile> profile;
    const auto texture =
        GPUCPUTexture2D::LoadFromImageFile(dir / "icon.png", Context(), profile, HubReference());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetImage()->FormatId(), kFormatIdRGBA32);
    EXPECT_FALSE(texture->IsOneChannel());
    ASSERT_TRUE(texture->GetGPUTexture());
    const std::vector<std::uint8_t> rows = Read(*texture->GetGPUTexture());
    EXPECT_NEAR(PixelAt(rows, 2, 0, 0)[0], 128, 1);  // premultiplied on upload
    EXPECT_EQ(PixelAt(rows, 2, 0, 0)[3], 128);
    // Opaque pixels pass through premultiplication unchanged, so green is compared exactly, while
    // the half-transparent red above is allowed a rounding difference of one.
    EXPECT_EQ(PixelAt(rows, 2, 1, 0), (std::array<int, 4>{0, 255, 0, 255}));

    // An undecodable file and an absent one are treated alike: the result is null and no exception
    // reaches the caller.
    for (const char* name : {"broken.png", "missing.png"}) {
        std::shared_ptr<ColorProfile> none;
        EXPECT_FALSE(GPUCPUTexture2D::LoadFromImageFile(dir / name, Context(), none, HubReference())) << name;
    }
}

TEST_F(GPUCPUTextureTest, HistogramEqualisedCopyRemapsImageAndLevelsAndKeepsTheRest) {
    // A 3-pixel-wide gray image (rows padded to 8 bytes) with a skewed histogram, and one
    // prepared level.
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, 3, 4});
    // The loop covers the whole buffer, padding included: 4 rows of 8 bytes are 32. Every fifth
    // byte is 200 and the others are 10 + i, so the bytes start 200, 11, 12, 13, 14, 200.
    for (std::uint64_t i = 0; i < image->Buffer().ByteSize(); ++i) {
        image->Buffer().Data()[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 200 : 10 + i);
    }
    // The original bytes are saved now because the image is moved into the source texture further
    // down.
    std::vector<std::uint8_t> bytes(image->Buffer().Data(),
                                    image->Buffer().Data() + image->Buffer().ByteSize());
    std::vector<std::uint32_t> bins;
    image->Histogram(bins);
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 1024> inverse{};
    // The span has a fixed extent of 256, so the histogram must have filled at least that many
    // bins. The expected maps come from the same function used for equalisation, which means the
    // test checks how they are applied to the image, not the curve itself.
    BuildGaussianEqualizationMaps(std::span<const std::uint32_t, 256>(bins.data(), 256), forward, inverse);

    const std::vector<std::uint8_t> level{10, 200, 30, 40};
    const std::vector<std::uint8_t> extra(16, 7);
    Uuid id{};
    // The new identifier differs from the source's default one, so the later comparison proves
    // that the copy takes the identifier passed in.
    id.data[0] = 9;
    // The single prepared level is 2 x 2 at one byte a pixel, matching the four bytes in level.
    // The extra block is separate data that the copy must carry over unchanged.
    const auto source = GPUCPUTexture2D::MakeWithSourceData(std::move(image), level, extra, {{2, 2}}, nullptr,
                                                            3, 4, u"grain", Uuid{});
    std::vector<std::uint8_t> inverseMap;
    const auto copy = GPUCPUTexture2D::MakeHistogramEqualizedCopy(*source, inverseMap, id, HubReference());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(std::equal(inverseMap.begin(), inverseMap.end(), inverse.begin(), inverse.end()));
    const PixelBuffer& out = copy->GetImage()->Buffer();
    ASSERT_EQ(out.ByteSize(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(out.Data()[i], forward[bytes[i]]) << i;  // padding bytes included
    }
    EXPECT_EQ(copy->LevelDataSize(), level.size());
    EXPECT_EQ(copy->ExtraBlock(), extra);
    ASSERT_EQ(copy->LevelTable().size(), 1u);
    EXPECT_EQ(copy->Name(), u"grain");
    EXPECT_EQ(copy->Identifier(), id);
    EXPECT_TRUE(copy->IsOneChannel());
    // The source keeps its own pixels.
    EXPECT_EQ(source->GetImage()->Buffer().Data()[1], bytes[1]);

    // Colour sources give nothing and leave the caller's list alone.
    auto colour = GPUCPUTexture2D::MakeColor(
        RGBAImage(2, 2, [](int, int) { return std::array<std::uint8_t, 4>{}; }), nullptr);
    std::vector<std::uint8_t> untouched{1, 2, 3};
    // The refusal must come before the inverse map is written, otherwise the three bytes already
    // in the list would be lost.
    EXPECT_FALSE(GPUCPUTexture2D::MakeHistogramEqualizedCopy(*colour, untouched, id, HubReference()));
    EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace tamborelle::test
