// Marquee shapes and lasso fills rendered into a one-channel mask on headless GL,
// alone and merged with a previous mask by each mode, against CPU references of
// the same arithmetic: within one 8-bit step, and for ellipses with at most two
// pixels whose centre lies on the edge deciding the other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "gpu/GPUContext.h"
#include "gpu/GPUPolyCurve.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "platform/storage/StorageFolders.h"
#include "support/MaskReference.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kW = 64;
constexpr std::int32_t kH = 40;
constexpr GPUPixelFormat kMaskFormat = 10;

// The left 30 columns hold a gradient that wraps at 256 and the rest is zero, so a shape crossing
// column 30 meets both varied and empty coverage. Pixel (29, 39) gives 203 + 507 = 710, stored as
// 198.
std::vector<std::uint8_t> Previous() {
    std::vector<std::uint8_t> bytes(std::size_t{kW} * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            bytes[std::size_t(y) * kW + x] = static_cast<std::uint8_t>(x < 30 ? (x * 7 + y * 13) % 256 : 0);
        }
    }
    return bytes;
}

class MaskShapeOpsTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        // Naming the folder after the running test keeps the backing files of different tests
        // apart, since the images here share one file name.
        folder_ = platform::TemporaryFolder() /
                  ("masks-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, so the base TearDown below still runs.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().ImmediateContext; }
    std::shared_ptr<VirtualCPUGPUImage> Mask(GPUPixelFormat format = kMaskFormat) {
        return VirtualCPUGPUImage::Create(kW, kH, true, true, false, format, RGBColorSpace(),
                                          TARGBColor(0, 0, 0, 0), folder_, u"3_1.msk", HubReference());
    }
    std::shared_ptr<GPUTexture2D> Texture(const std::vector<std::uint8_t>& bytes) {
        auto texture =
            GPUTexture2D::MakeForImage(kW, kH, kMaskFormat, false, RGBColorSpace(), HubReference());
        const platform::GLBox box{0, 0, 0, kW, kH, 1};
        // One byte per pixel and tightly packed rows make the row pitch equal to kW.
        Context().GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(), kW, 0);
        return texture;
    }
    std::vector<std::uint8_t> Read(const std::shared_ptr<GPUTexture2D>& texture) {
        std::vector<std::uint8_t> bytes(std::size_t{kW} * kH);
        texture->ReadPixels(Context(), bytes.data(), kW);
        return bytes;
    }
    // Pixels more than one step from the reference; fails beyond allowed.
    void Compare(const std::vector<std::uint8_t>& got, const std::function<std::uint8_t(int, int)>& want,
                 int allowed, const std::string& what) {
        int bad = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // The count goes up just for a pixel that is off by more than one, because &&
                // stops before ++bad otherwise. With allowed at 2, the third such pixel is the one
                // reported, and the comparison ends there.
                if (std::abs(int{got[std::size_t(y) * kW + x]} - int{want(x, y)}) > 1 && ++bad > allowed) {
                    ADD_FAILURE() << what << " at " << x << "," << y << ": "
                                  << int{got[std::size_t(y) * kW + x]} << " want " << int{want(x, y)};
                    return;
                }
            }
        }
    }

    fs::path folder_;
};

TEST_F(MaskShapeOpsTest, RenderReplacesEveryPixelWithTheShapeStoredAsTheSelectionShowsIt) {
    const LongRect rect{5, 4, 41, 30};
    // Kinds 0 and 1 must match at every pixel; kinds 2 and 3 get the two-pixel allowance passed to
    // Compare.
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        for (bool inverted : {false, true}) {
            auto mask = Mask();
            ASSERT_TRUE(mask->RenderShapeToGPUMask(kind, rect, 1.0f, 0.0f, inverted, kind == 0, Ctx()));
            EXPECT_FALSE(mask->m_IsBlank);
            Compare(
                Read(mask->GPUTexture()),
                [&](int x, int y) {
                    const float s = MarqueeCoverageAt(kind, rect, x, y);
                    // Inversion is applied to the float coverage before rounding to a byte, so
                    // partial edge pixels invert as well: 0.25 becomes 0.75.
                    return CoverageByte(inverted ? 1.0f - s : s);
                },
                kind >= 2 ? 2 : 0, "kind " + std::to_string(kind) + (inverted ? " inverted" : ""));
        }
    }
}

TEST_F(MaskShapeOpsTest, MergeCombinesThePreviousMaskByEachModeIntoTheMaskAndThePreview) {
    const LongRect rect{10, 8, 50, 33};
    const std::vector<std::uint8_t> before = Previous();
    // One previous texture serves all fourteen mode and inversion cases, so a merge that wrote
    // into it would disturb the cases after it.
    const auto previous = Texture(before);
    for (std::int32_t code = 0; code < 7; ++code) {
        for (bool inverted : {false, true}) {
            auto mask = Mask();
            // The preview starts filled with 9, so a merge that leaves it unwritten shows up when
            // it is compared with the reference.
            auto preview = Texture(std::vector<std::uint8_t>(std::size_t{kW} * kH, 9));
            ASSERT_TRUE(mask->MergeShapeToGPUMask(previous, preview, 2, rect, 1.0f, 0.0f, inverted, inverted,
                                                  inverted, false, code, Ctx()));
            const auto want = [&](int x, int y) {
                // With inversion, the stored mask is turned back into plain coverage, merged
                // there, and the result inverted again for storage. A stored 51 is 0.2, merged as
                // 0.8; if the mode leaves it at 0.8, it is stored as 51 again.
                float o = before[std::size_t(y) * kW + x] / 255.0f;
                o = inverted ? 1.0f - o : o;
                const float r = MergeCoverage(code, o, MarqueeCoverageAt(2, rect, x, y));
                return CoverageByte(inverted ? 1.0f - r : r);
            };
            const std::string what = "mode " + std::to_string(code) + (inverted ? " inverted" : "");
            Compare(Read(mask->GPUTexture()), want, 2, what);
            // The preview must hold the same merged result as the mask, inversion included.
            Compare(Read(preview), want, 2, what + " preview");
        }
    }
}

TEST_F(MaskShapeOpsTest, LassoFillsTheClosedPolygonAndMergesIt) {
    const std::vector<DoublePoint> points{{4.0, 3.0}, {58.0, 10.0}, {20.0, 36.0}};
    platform::Canvas2DPixelBuffer coverage =
        platform::Canvas2DPixelBuffer::Make(kW, kH, platform::Canvas2DPixelFormat::A8);
    LongRect expectedRect;
    // The expected coverage comes from filling the same points on the CPU, which also yields the
    // rectangle that the render has to report.
    GPUPolyCurve::MakeFromPolyline(points, true)->FillIntoTexture(coverage, expectedRect);
    const auto shape = [&](int x, int y) { return coverage.Row(y)[x] / 255.0f; };

    auto mask = Mask();
    LongRect rect;
    ASSERT_TRUE(mask->RenderShapeToGPUMask(4, points, rect, 1.0f, false, Ctx()));
    // For a lasso the rectangle is an output of the render, unlike the marquee calls, which take
    // it as input. The merge below is given this same rectangle.
    EXPECT_EQ(rect, expectedRect);
    Compare(
        Read(mask->GPUTexture()), [&](int x, int y) { return CoverageByte(shape(x, y)); }, 0, "render");

    const std::vector<std::uint8_t> before = Previous();
    auto merged = Mask();
    // This merge passes no preview texture and must still succeed, so the preview is optional.
    ASSERT_TRUE(merged->MergeShapeToGPUMask(Texture(before), nullptr, 4, points, rect, 1.0f, false, false,
                                            false, 3, Ctx()));
    Compare(
        Read(merged->GPUTexture()),
        [&](int x, int y) {
            // Mode 3 is passed to both the merge and the reference, with the previous coverage as
            // first operand and the lasso as second; the order matters for a subtraction.
            return CoverageByte(MergeCoverage(3, before[std::size_t(y) * kW + x] / 255.0f, shape(x, y)));
        },
        0, "subtract");
}

TEST_F(MaskShapeOpsTest, ColourImagesAndMissingPreviousMasksAreRefused) {
    auto colour = Mask(kFormatRGBA8);
    // A refused render has to return false and leave the image marked blank, so a caller can tell
    // that nothing was drawn.
    EXPECT_FALSE(colour->RenderShapeToGPUMask(0, LongRect{0, 0, 10, 10}, 1.0f, 0.0f, false, true, Ctx()));
    EXPECT_TRUE(colour->m_IsBlank);
    auto mask = Mask();
    // Mode 1 without a previous mask has nothing to combine with, so the merge is refused before
    // the blank mark is cleared.
    EXPECT_FALSE(mask->MergeShapeToGPUMask(nullptr, nullptr, 0, LongRect{0, 0, 10, 10}, 1.0f, 0.0f, false,
                                           false, false, true, 1, Ctx()));
    EXPECT_TRUE(mask->m_IsBlank);
}

}  // namespace
}  // namespace tamborelle::test
