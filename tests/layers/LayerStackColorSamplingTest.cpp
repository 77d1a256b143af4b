// The page colour under a point: the arithmetic of a sample over the page
// colour, a real composite read on headless GL, and no sample from a busy stack.
#include <gtest/gtest.h>

#include <filesystem>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

// Checks the colour picked from a page: first the blend of one sample with the page colour, then
// GetColorAt on a real composite. Samples are premultiplied, so the blend adds (1 - alpha) of the
// page to the sample: 0.2 at alpha 0.5 over white gives 0.2 + 0.5 = 0.7. At alpha 0 the sample's
// colour is dropped and the page shows alone. The fixture builds a one-layer stack on the test
// hub; its test paints half of that layer and samples a point on either side.
TEST(LayerStackColorSamplingTest, SampleOverThePageColor) {
    struct Case {
        const char* name;
        TARGBColor sample;
        TRGB24Color page;
        TRGBColor want;
    } const cases[] = {
        {"transparent shows the page", TARGBColor(0, 0.3f, 0.3f, 0.3f), TRGB24Color(255, 51, 0),
         TRGBColor(1.0f, 0.2f, 0.0f)},
        {"opaque shows the composite", TARGBColor(1, 0.25f, 0.5f, 0.75f), TRGB24Color(255, 255, 255),
         TRGBColor(0.25f, 0.5f, 0.75f)},
        {"half over white", TARGBColor(0.5f, 0.2f, 0.2f, 0.2f), TRGB24Color(255, 255, 255),
         TRGBColor(0.7f, 0.7f, 0.7f)},
        {"half over black", TARGBColor(0.5f, 0.1f, 0.2f, 0.3f), TRGB24Color(0, 0, 0),
         TRGBColor(0.1f, 0.2f, 0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRGBColor got = LayerStack::SampleOverPageColor(c.sample, c.page);
        EXPECT_FLOAT_EQ(got.red, c.want.red);
        EXPECT_FLOAT_EQ(got.green, c.want.green);
        EXPECT_FLOAT_EQ(got.blue, c.want.blue);
    }
}

class LayerStackColorAtTest : public TextureHubTest {
  protected:
    static constexpr std::int32_t kW = 64;
    static constexpr std::int32_t kH = 48;
    void SetUp() override {
        TextureHubTest::SetUp();
        Hub().Readiness().Exchange(GPUReadyFlag::BasicShadersReady, true);
        Hub().Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, true);
        folder_ = platform::TemporaryFolder() / "color-at";
        std::filesystem::create_directories(folder_);
        stack_ = LayerStack::Create(0, 0, 3, kW, kH, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                                    TRGBColor(1, 1, 1), folder_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
    }
    void TearDown() override {
        // The stack goes before its folder and before the hub it was created with.
        stack_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    std::filesystem::path folder_;
    std::shared_ptr<LayerStack> stack_;
};

TEST_F(LayerStackColorAtTest, ReadsTheCompositeOverThePageAndNothingWhenBusy) {
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        // CurrentLayerLocked is called with the stack's mutex held; the shared pointer keeps the
        // image alive after the lock is released.
        std::lock_guard lock(stack_->Mutex());
        image = stack_->CurrentLayerLocked()->Image();
    }
    // Left half: straight 0.4 grey at alpha 0.5 (0.2 once premultiplied); right half empty.
    image->FillWithColor(TRGBColor(0, 0, 0), 0.0f, Ctx());
    const std::shared_ptr<GPUTexture2D> texture = image->GetGPUTextureForWriting(Ctx());
    ASSERT_NE(texture, nullptr);
    std::vector<std::uint8_t> half(std::size_t{kW / 2} * kH * 4);
    for (std::size_t i = 0; i < half.size(); i += 4) {
        // 102 / 255 = 0.4, and 128 / 255 is about 0.5.
        half[i] = half[i + 1] = half[i + 2] = 102;
        half[i + 3] = 128;
    }
    const platform::GLBox box{0, 0, 0, kW / 2, kH, 1};
    Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, half.data(), (kW / 2) * 4, 0);
    // UpdateSubresource wrote to the texture directly, so the image has to be told that its GPU
    // pixels changed. The dirty rect below does the same for the composite.
    image->DidWriteOnGPU(false);
    {
        std::lock_guard lock(stack_->Mutex());
        stack_->AddDirtyRect(LongRect{0, 0, kW, kH});
    }
    // Outside 0 to 1, so a result left unwritten can't pass for a colour.
    TRGBColor color(9, 9, 9);
    ASSERT_TRUE(stack_->GetColorAt(DoublePoint{5.5, 10.5}, color, Ctx()));
    // 0.4 * 0.5 + 1 * 0.5 = 0.7. The tolerance is two 8-bit steps, as 128 is not exactly half of
    // 255.
    EXPECT_NEAR(double(color.red), 0.7, 2.0 / 255.0);
    EXPECT_NEAR(double(color.blue), 0.7, 2.0 / 255.0);
    ASSERT_TRUE(stack_->GetColorAt(DoublePoint{50.0, 10.0}, color, Ctx()));
    EXPECT_FLOAT_EQ(color.green, 1.0f);

    image->Transition({.io = ImageIO::Saving});
    TRGBColor untouched(0.25f, 0.5f, 0.75f);
    // A layer that is being saved gives no sample, and the caller's colour is left as it was.
    EXPECT_FALSE(stack_->GetColorAt(DoublePoint{5.5, 10.5}, untouched, Ctx()));
    image->Transition({.io = ImageIO::Idle});
    EXPECT_EQ(untouched.red, 0.25f);
    EXPECT_EQ(untouched.blue, 0.75f);
}

}  // namespace
}  // namespace tamborelle::test
