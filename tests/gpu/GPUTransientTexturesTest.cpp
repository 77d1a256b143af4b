// The device's page-sized scratch textures: one is handed out again only once its
// user let go of it, a held one is never shared, the cache keeps at most two, and
// a copy taken from it holds the source's pixels whatever the last user left.
#include <gtest/gtest.h>

#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUTransientTextures.h"
#include "gpu/TextureTestHub.h"

namespace tamborelle::test {
namespace {

class GPUTransientTexturesTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        Scratch().Clear();
    }
    GPUTransientTextures& Scratch() { return Hub().Device().DeviceObjects()->TransientTextures; }
    std::shared_ptr<GPUTexture2D> Take(std::uint32_t width, std::uint32_t height, int bindOption = 1) {
        return Scratch().Acquire(width, height, GPUPixelFormat::RGBA8, bindOption, RGBColorSpace{},
                                 HubReference());
    }
};

TEST_F(GPUTransientTexturesTest, OnlyAFreeTextureIsTakenUpAgainAndAtMostTwoAreKept) {
    std::shared_ptr<GPUTexture2D> a = Take(64, 32);
    const platform::GLTexture* const first = a->GetTexture().get();
    a.reset();
    const std::shared_ptr<GPUTexture2D> b = Take(64, 32);
    EXPECT_EQ(b->GetTexture().get(), first);
    std::shared_ptr<GPUTexture2D> c = Take(64, 32);  // b is held: never shared
    EXPECT_NE(c->GetTexture(), b->GetTexture());
    const platform::GLTexture* const second = c->GetTexture().get();
    std::shared_ptr<GPUTexture2D> d = Take(64, 32);  // both held, the cache full: made, not kept
    EXPECT_NE(d->GetTexture(), b->GetTexture());
    EXPECT_NE(d->GetTexture().get(), second);
    EXPECT_EQ(Scratch().KeptCount(), 2u);
    d.reset();
    c.reset();
    // Another size or kind takes the free slot; the held texture stays kept.
    std::shared_ptr<GPUTexture2D> wide = Take(32, 64);
    EXPECT_NE(wide->GetTexture().get(), second);
    EXPECT_EQ(wide->Width(), 32u);
    EXPECT_EQ(wide->Height(), 64u);
    const platform::GLTexture* const third = wide->GetTexture().get();
    wide.reset();
    EXPECT_EQ(Take(32, 64)->GetTexture().get(), third);
    const std::shared_ptr<GPUTexture2D> plain = Take(32, 64, 0);
    EXPECT_FALSE(plain->HasRenderTargetView());
    EXPECT_NE(plain->GetTexture().get(), third);
    EXPECT_EQ(Scratch().KeptCount(), 2u);
}

TEST_F(GPUTransientTexturesTest, ACopyHoldsTheSourceWhateverTheLastUserLeft) {
    const auto source = GPUTexture2D::MakeFromImage(
        *RGBAImage(8, 4,
                   [](int x, int y) {
                       return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(30 * x),
                                                          static_cast<std::uint8_t>(60 * y), 7, 255};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, false, HubReference());
    source->SetPixelsPremultiplied(true);
    std::shared_ptr<GPUTexture2D> dirty = Take(8, 4, 0);
    const platform::GLTexture* const kept = dirty->GetTexture().get();
    dirty->CopyRegionFrom(Target(8, 4), {0, 0}, {0, 0, 8, 4}, Context());
    dirty.reset();

    const std::shared_ptr<GPUTexture2D> copy = Scratch().AcquireCopy(source, Context(), 0);
    EXPECT_EQ(copy->GetTexture().get(), kept);
    EXPECT_TRUE(copy->PixelsPremultiplied());
    EXPECT_EQ(Read(*copy), Read(*source));
}

}  // namespace
}  // namespace tamborelle::test
