// The navigator's drawing on the headless GL hub against CPU references: the fore
// edges from their shader (within 2/255 per channel), and a page turn whose sheet
// lands where its projective map puts it (coverage within 0.5 px of the quad's
// edges, colours within 3/255 of the page image sampled through the map).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/TRGBA32Image.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "support/gl/HeadlessGL.h"
#include "view/JournalNavigatorDrawing.h"
#include "view/JournalNavigatorGeometry.h"
#include "view/NavigatorFrame.h"
#include "view/QuadInside.h"

namespace tamborelle::test {
namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 400;

class JournalNavigatorDrawingTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        base_ = std::make_unique<DirectXBase>([] { return HeadlessGLDevice(); });
        base_->Initialize({0, 0, kFrameWidth, kFrameHeight}, 96.0f);
    }
    void TearDown() override {
        base_.reset();
        GLTest::TearDown();
    }
    GPUResources& Hub() { return *base_->Resources(); }

    // An opaque page image: red = x x 255 / (width - 1), green = y x 255 / (height - 1), blue as given.
    std::shared_ptr<GPUTexture2D> PageImage(int width, int height, std::uint8_t blue) {
        auto pixels = std::make_unique<TRGBA32Image>(LongRect{0, 0, width, height});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = pixels->Buffer().Data() +
                                  static_cast<std::size_t>(y) * pixels->Buffer().RowBytes() + 4 * x;
                p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
                p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
                p[2] = blue;
                p[3] = 255;
            }
        }
        return GPUCPUTexture2D::MakeColorOn(std::move(pixels), Hub().ColorProfiles().SRGBProfile,
                                            *Hub().Device().ImmediateContext(), base_->Resources())
            ->GetGPUTexture();
    }

    // Clears the back buffer, runs the drawing and reads the frame back (BGRA).
    template <typename Drawing>
    std::vector<std::uint8_t> Frame(Drawing&& drawing) {
        DrawOnClearedBackBuffer(Hub(), kFrameWidth, kFrameHeight, drawing);
        return ReadPixels(Hub().Device().BackBufferTargetView());
    }

    static std::array<int, 4> Rgba(const std::vector<std::uint8_t>& frame, int x, int y) {
        const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kFrameWidth + x) * 4];
        return {p[2], p[1], p[0], p[3]};
    }

    std::unique_ptr<DirectXBase> base_;
};

TEST_F(JournalNavigatorDrawingTest, ForeEdgesMatchTheirReference) {
    std::shared_ptr<GPUPixelShader> shader;
    {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        shader = GPUPixelShader::MakeFromFile(Hub().Device(), Hub().ShaderFileLoader(), kForeEdgeShaderFile,
                                              kForeEdgeShaderName);
    }
    ASSERT_TRUE(shader->IsLoaded()) << shader->ErrorText();
    const DoubleRect left = ForeEdgeRect(20, 10, 68, 110);
    const DoubleRect right = ForeEdgeRect(200, 10, 248, 110);
    std::shared_ptr<GPUShaderConstantBuffer> constants;
    const std::vector<std::uint8_t> frame = Frame([&](GPUContext& context) {
        DrawForeEdge(Hub(), shader.get(), left, 0.6f, false, {kFrameWidth, kFrameHeight}, constants, nullptr,
                     context);
        DrawForeEdge(Hub(), shader.get(), right, 0.3f, true, {kFrameWidth, kFrameHeight}, constants, nullptr,
                     context);
    });
    struct Edge {
        DoubleRect rect;
        float fraction;
        bool mirrored;
    };
    int compared = 0;
    int covered = 0;
    for (const Edge& edge : {Edge{left, 0.6f, false}, Edge{right, 0.3f, true}}) {
        for (int y = static_cast<int>(edge.rect.top); y < static_cast<int>(edge.rect.bottom); ++y) {
            for (int x = static_cast<int>(edge.rect.left); x < static_cast<int>(edge.rect.right); ++x) {
                // x = 0 at the book's outer edge: the left of the left edge, the right of the right one.
                const double u = edge.mirrored ? edge.rect.right - (x + 0.5) : x + 0.5 - edge.rect.left;
                const auto want = ForeEdgeColor(u, edge.fraction, static_cast<float>(edge.rect.Width()));
                const auto got = Rgba(frame, x, y);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(got[c], want[c] * 255.0f, 2.0) << x << "," << y << " channel " << c;
                }
                covered += want[3] > 0.0f ? 1 : 0;
                ++compared;
            }
        }
    }
    // The stacks fill the pages' share of each edge, next to the page.
    EXPECT_EQ(covered, (29 + 15) * 100);
    EXPECT_EQ(compared, 2 * 48 * 100);
}

TEST_F(JournalNavigatorDrawingTest, TheTurningSheetLandsWhereItsMapPutsIt) {
    constexpr int kPageW = 64;
    constexpr int kPageH = 48;
    const DoubleRect page{80, 50, 560, 410 - 50};  // 480 x 310 pixels
    const double spine = 320;
    for (const double t : {0.2, 0.7}) {
        SCOPED_TRACE(t);
        std::shared_ptr<GPUTexture2D> a;
        std::shared_ptr<GPUTexture2D> b;
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            a = PageImage(kPageW, kPageH, 40);
            b = PageImage(kPageW, kPageH, 220);
        }
        const std::vector<std::uint8_t> frame = Frame([&](GPUContext& context) {
            DrawPageTurnImages(*a, *b, page, spine, t, {kFrameWidth, kFrameHeight}, context);
        });
        const TurningSheet sheet = PageTurnSheet(page, spine, t, kPageW, kPageH);
        ProjectiveMap map;
        ASSERT_EQ(SheetTextureMap(sheet.quad, sheet.source, map), ProjectiveMapKind::Projective);
        const int sheetBlue = sheet.showsBack ? 220 : 40;
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < kFrameHeight; y += 3) {
            for (int x = 0; x < kFrameWidth; x += 3) {
                const DoublePoint centre{x + 0.5, y + 0.5};
                const double d = InsideBy(sheet.quad, centre);
                const auto got = Rgba(frame, x, y);
                if (d >= 0.5) {
                    // On the sheet: the page image at the mapped point (linear filtering
                    // between texel centres of the red and green gradients).
                    const DoublePoint uv = map.Apply(centre);
                    if (uv.y < 0.5 || uv.y > kPageH - 0.5 || uv.x < 0.5 || uv.x > kPageW - 0.5) {
                        continue;  // the one-pixel hinge margins and the outer texels
                    }
                    const double red = (uv.x - 0.5) * 255.0 / (kPageW - 1);
                    const double green = (uv.y - 0.5) * 255.0 / (kPageH - 1);
                    ASSERT_EQ(got[2], sheetBlue) << x << "," << y;
                    ASSERT_NEAR(got[0], red, 3.0) << x << "," << y;
                    ASSERT_NEAR(got[1], green, 3.0) << x << "," << y;
                    ++inside;
                } else if (d <= -0.5 && page.Contains(centre)) {
                    // Off the sheet inside the book: the lying halves, A left of the spine
                    // and B right of it (away from the page images' outer texels, which
                    // the filter blends with the border).
                    const DoubleRect inner{page.left + 8, page.top + 8, page.right - 8, page.bottom - 8};
                    const bool right = centre.x >= spine + 0.5 && inner.Contains(centre);
                    const bool left = centre.x <= spine - 0.5 && inner.Contains(centre);
                    if (right || left) {
                        ASSERT_EQ(got[2], right ? 220 : 40) << x << "," << y;
                        ++outside;
                    }
                } else if (d <= -0.5) {
                    ASSERT_EQ(got[3], 0) << "nothing outside the book at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(inside, 1000);
        EXPECT_GT(outside, 1000);
    }
}

}  // namespace
}  // namespace tamborelle::test
