// CPU-backed textures on headless GL: use counting, one upload convention whichever
// path makes the GPU copy, the mip flag, the format switch, and 1D lookup tables.
#include <gtest/gtest.h>

#include <numeric>

#include "core/image/TRGBAf16Image.h"
#include "gpu/GPUCPUTexture1D.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUTexture1D.h"
#include "gpu/TextureTestHub.h"

namespace tamborelle::test {
namespace {

class GPUCPUTextureTest : public TextureHubTest {};

TEST_F(GPUCPUTextureTest, TheLastReleasedUseDropsTheGPUCopy) {
    auto texture = GPUCPUTexture2D::MakeColor(RGBAImage(4, 4,
                                                        [](int, int) {
                                                            return std::array<std::uint8_t, 4>{1, 2, 3, 4};
                                                        }),
                                              nullptr);
    texture->AcquireGPUTexture(HubReference());
    texture->AcquireGPUTextureOn(Context(), HubReference());
    texture->ReleaseGPUTextureUse();
    EXPECT_NE(texture->GetGPUTexture(), nullptr);
    texture->ReleaseGPUTextureUse();
    EXPECT_EQ(texture->GetGPUTexture(), nullptr);
    texture->ReleaseGPUTextureUse();
    EXPECT_EQ(texture->UseCount(), 0);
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
    const std::vector<std::uint8_t> first = Read(*texture->GetGPUTexture());
    EXPECT_TRUE(texture->GetGPUTexture()->PixelsPremultiplied());
    texture->ReleaseGPUTexture();
    texture->CreateGPUTextureOn(Context(), HubReference());
    EXPECT_TRUE(texture->GetGPUTexture()->PixelsPremultiplied());
    EXPECT_EQ(Read(*texture->GetGPUTexture()), first);
    EXPECT_EQ(PixelAt(first, 2, 0, 0), (std::array<int, 4>{128, 0, 0, 128}));
}

TEST_F(GPUCPUTextureTest, PlainImagesMadeOnTheImmediateContextNeverGetAChain) {
    auto texture =
        GPUCPUTexture2D::MakeOneChannel(std::make_unique<TGray8Image>(LongRect{0, 0, 64, 64}), nullptr);
    EXPECT_TRUE(texture->MipFlag());
    texture->CreateGPUTexture(HubReference());
    EXPECT_FALSE(texture->GetGPUTexture()->HasMips());
    texture->ReleaseGPUTexture();
    texture->CreateGPUTextureOn(Context(), HubReference());
    EXPECT_FALSE(texture->MipFlag());
    EXPECT_EQ(texture->GetGPUTexture()->GetTexture()->MipLevels(), 1);
    EXPECT_EQ(texture->GetGPUTexture()->Format(), 10);
}

TEST_F(GPUCPUTextureTest, OnlyGrayAlphaAndColourImagesAreTaken) {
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
    std::iota(bytes.begin(), bytes.end(), 0);
    const auto table = GPUCPUTexture1D::MakeFromBytes(bytes, nullptr);
    EXPECT_EQ(table->Width(), 1024);
    EXPECT_EQ(table->GetImage()->Buffer().Data()[300], 300 % 256);
    table->CreateGPUTexture(HubReference());
    const auto texture = table->GetGPUTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 1024);
    EXPECT_EQ(texture->Format(), 10);
    EXPECT_EQ(texture->GetShaderResourceView()->Width(), 1024);
    const auto lut = GPUTexture1D::MakeDefault();
    lut->CreateLookupTable256(Hub(), nullptr);
    EXPECT_EQ(lut->GetShaderResourceView()->Width(), 256);
}

}  // namespace
}  // namespace tamborelle::test
