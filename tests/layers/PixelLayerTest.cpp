// Pixel layers on headless GL: the fill colour grid, duplicates, attribute
// swaps, the lost-pixels check and thumbnails read back as PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/color/TARGBColor.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerRecord.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

// Checks how fill colours land on 8-bit steps, then drives pixel layers through real images on the
// fixture's device. The layer tests build their layers with Make and pass the context from Ctx to
// the calls that fill, copy or scale pixels. A new layer starts blank and blank images are treated
// differently, so a test that needs pixels paints them first. A thumbnail stays cached in its
// layer until it is invalidated or an attribute really changes.
TEST(PixelLayerFillTest, FillColourLiesOnThe255Grid) {
    struct Case {
        float channel, alpha;
        float wantChannel, wantAlpha;
    };
    // Out-of-range channels clamp: 1.2 to 1 and -0.3 to 0. The value 0.5 * 255 = 127.5 ends at 127
    // as a colour channel but at 128 as alpha, so the two round differently. Alpha 0 leaves the
    // colour at 127 / 255: the channels are not multiplied by alpha.
    const Case cases[] = {
        {1.2f, 0.5f, 1.0f, 128.0f / 255.0f},
        {-0.3f, 1.0f, 0.0f, 1.0f},
        {0.5f, 0.0f, 127.0f / 255.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const TARGBColor fill =
            PixelLayer::MakeLayerFillColor(TRGBColor(c.channel, c.channel, c.channel), c.alpha);
        EXPECT_FLOAT_EQ(fill.red, c.wantChannel) << c.channel;
        EXPECT_FLOAT_EQ(fill.blue, c.wantChannel) << c.channel;
        EXPECT_FLOAT_EQ(fill.alpha, c.wantAlpha) << c.alpha;
    }
}

class PixelLayerTest : public TextureHubTest {
  protected:
    std::shared_ptr<PixelLayer> Make(std::int32_t width, std::int32_t height, const LayerRecord& record) {
        return PixelLayer::Create(7, width, height, GPUPixelFormat::RGBA8, RGBColorSpace{}, record, {},
                                  HubReference());
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
};

TEST_F(PixelLayerTest, DuplicateTakesTheAttributesUnderANewIdAndCopiesThePixels) {
    LayerRecord record(3, 50);
    record.Name = u"sky";
    record.LabelColor = TRGBColor(0.0f, 0.5f, 1.0f);
    record.BlendMode = 2;
    record.Opacity = 0.75f;
    record.IsVisible = false;
    std::shared_ptr<PixelLayer> source = Make(8, 4, record);
    source->Image()->FillWithColor(TRGBColor(1.0f, 0.0f, 0.0f), 1.0f, Ctx());

    // Id 9 and time 1234 differ from the source's 3 and 50, so a copy that kept the source's
    // values would fail below.
    std::shared_ptr<PixelLayer> copy =
        PixelLayer::CreateDuplicate(7, 9, 1234, source, {}, Ctx(), HubReference());
    LayerRecord out(0, 0);
    copy->GetLayerRecord(out);
    EXPECT_EQ(out.LayerId, 9u);
    EXPECT_EQ(out.CreatedTime, 1234);
    EXPECT_EQ(out.ModifiedTime, 1234);
    EXPECT_EQ(out.Name, u"sky");
    EXPECT_EQ(out.LabelColor.green, 0.5f);
    EXPECT_EQ(out.BlendMode, 2u);
    EXPECT_EQ(out.Opacity, 0.75f);
    EXPECT_FALSE(out.IsVisible);
    EXPECT_FALSE(out.IsBlank);
    // The pixels must have reached the GPU before the texture is dereferenced, so a failure ends
    // the test here.
    ASSERT_TRUE(copy->Image()->BlockingWillWriteOnGPU(Ctx()));
    const std::vector<std::uint8_t> pixels = Read(*copy->Image()->GPUTexture());
    EXPECT_EQ(PixelAt(pixels, 8, 5, 3), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(PixelLayerTest, SwapWithTheLayersOwnValuesKeepsTheThumbnail) {
    std::shared_ptr<PixelLayer> layer = Make(4, 4, LayerRecord(1, 0));
    layer->SetThumbnail(std::make_shared<LayerThumbnail>());
    float opacity = 1.0f;
    std::uint32_t mode = 0;
    // Both values equal what the layer already holds, so nothing may change, not even the
    // modification time.
    layer->SwapOpacityAndBlendMode(opacity, mode);
    EXPECT_NE(layer->Thumbnail(), nullptr);
    EXPECT_EQ(layer->GetModifiedTime(), 0);

    opacity = 0.5f;
    mode = 3;
    // The arguments are references: the layer takes 0.5 and 3 and hands back its old 1.0 and 0.
    layer->SwapOpacityAndBlendMode(opacity, mode);
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(layer->Opacity(), 0.5f);
    EXPECT_EQ(layer->BlendMode(), 3u);
    EXPECT_EQ(layer->Thumbnail(), nullptr);
    EXPECT_GT(layer->GetModifiedTime(), 0);
}

TEST_F(PixelLayerTest, LostPixelsOfABlankImageAreResetAndOthersAreReported) {
    std::shared_ptr<PixelLayer> blank = Make(4, 4, LayerRecord(1, 0));
    blank->Image()->SetLoadError(9);
    // A blank image has no pixels to lose, so its load error is cleared and the check succeeds.
    EXPECT_TRUE(blank->CheckForLostPixels());
    EXPECT_EQ(blank->Image()->LoadError(), 0);
    EXPECT_TRUE(blank->Image()->IsBlank());

    std::shared_ptr<PixelLayer> painted = Make(4, 4, LayerRecord(2, 0));
    painted->Image()->FillWithColor(TRGBColor(0.0f, 1.0f, 0.0f), 1.0f, Ctx());
    painted->Image()->SetLoadError(9);
    EXPECT_FALSE(painted->CheckForLostPixels());
    painted->SetImage(nullptr);
    EXPECT_FALSE(painted->CheckForLostPixels());
}

// Reads the size from a PNG header: 8 signature bytes, 4 length bytes and 4 type bytes put the
// big-endian width at 16 and the height at 20. The input must hold at least 24 bytes.
std::pair<std::uint32_t, std::uint32_t> PNGSize(const std::vector<std::uint8_t>& png) {
    const auto big = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
               (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    };
    return {big(16), big(20)};
}

TEST_F(PixelLayerTest, ThumbnailIsScaledDownToTheBoxNeverUpAndCached) {
    std::shared_ptr<PixelLayer> layer = Make(40, 20, LayerRecord(1, 0));
    layer->Image()->FillWithColor(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, Ctx());
    struct Case {
        double boxWidth, boxHeight;
        std::uint32_t width, height;
    };
    // The smaller ratio sets the scale, capped at 1. For the 40 x 20 layer, a box of 7 x 100 gives
    // 7 / 40 = 0.175, and 20 * 0.175 = 3.5 becomes 4.
    const Case cases[] = {{10.0, 10.0, 10, 5}, {400.0, 400.0, 40, 20}, {7.0, 100.0, 7, 4}};
    for (const Case& c : cases) {
        // Without this the thumbnail of the previous row would come back, whatever the new box.
        layer->InvalidateThumbnail();
        std::shared_ptr<const LayerThumbnail> thumbnail =
            layer->GetThumbnail(c.boxWidth, c.boxHeight, TARGBColor(1, 1, 1, 1), Ctx());
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->width, c.width);
        EXPECT_EQ(thumbnail->height, c.height);
        ASSERT_GT(thumbnail->png.size(), 24u);
        EXPECT_EQ(std::memcmp(thumbnail->png.data(), "\x89PNG", 4), 0);
        EXPECT_EQ(PNGSize(thumbnail->png), std::make_pair(c.width, c.height));
        // The same pointer for a 1 x 1 box shows that a cached thumbnail is returned without
        // looking at the box.
        EXPECT_EQ(layer->GetThumbnail(1.0, 1.0, TARGBColor(1, 1, 1, 1), Ctx()), thumbnail);
    }
    // A box without area gives nothing and caches nothing.
    layer->InvalidateThumbnail();
    EXPECT_EQ(layer->GetThumbnail(0.0, 10.0, TARGBColor(1, 1, 1, 1), Ctx()), nullptr);
}

}  // namespace
}  // namespace tamborelle::test
