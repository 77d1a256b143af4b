// Quad drawing on headless GL: coordinates of a quad, clipping, the shared buffer
// ring, polygons filled by the non-zero rule (each pixel once), and shader choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gpu/GPUContext.h"
#include "gpu/PolygonFill.h"
#include "gpu/TextureTestHub.h"
#include "platform/gl/GLUploadCounter.h"

namespace tamborelle::test {
namespace {

// Draws quads and polygons through the hub into small targets, reads the pixels back and compares
// them with values worked out on the CPU. A drawing test binds its target, sets a pixel shader and
// then draws; UsePixelShader compiles anew at each call and the fixture holds the last shader. The
// buffer tests look at the ring's index and at upload counts instead. Winding and NearAnEdge serve
// the polygon test, one saying what is filled and the other which pixels to leave out.
class QuadDrawingTest : public TextureHubTest {
  protected:
    void UsePixelShader(const char* source) {
        pixelShader_ = Compile(platform::GLShaderStage::Pixel, source);
        Context().GetDeviceContext().SetPixelShader(pixelShader_);
    }
    std::shared_ptr<platform::GLShader> pixelShader_;
};

TEST_F(QuadDrawingTest, QuadMapsTexturePixelsOntoTargetPixels) {
    const auto target = Target(512, 512);
    Bind(*target);
    UsePixelShader(kUVPixelShader);
    Hub().DrawQuad({0, 0, 256, 256}, {0, 0, 512, 512}, {256, 256}, {512, 512}, Context());
    const std::vector<std::uint8_t> rows = Read(*target);
    // Pixel centres sample uv = (x + 0.5) / 512: red grows to the right, green downward.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {511u, 0u}, {0u, 511u}, {255u, 100u}}) {
        const std::array<int, 4> p = PixelAt(rows, 512, x, y);
        // At (255, 100) red is 255.5 / 512 * 255 = 127.3 and green 100.5 / 512 * 255 = 50.1. The
        // three corners would show a swapped or flipped axis.
        EXPECT_NEAR(p[0], (x + 0.5) / 512.0 * 255.0, 1.0) << x << "," << y;
        EXPECT_NEAR(p[1], (y + 0.5) / 512.0 * 255.0, 1.0) << x << "," << y;
    }
}

TEST_F(QuadDrawingTest, ClippedQuadsKeepTheirSourceMappingAndMissedOnesUseNoBuffer) {
    const auto target = Target(64, 64);
    Bind(*target);
    UsePixelShader(kUVPixelShader);
    // Half the destination lies left of the limits at -100: the source shrinks with it.
    Hub().DrawQuad({0, 0, 1, 1}, {-164, 0, 64, 64}, {1, 1}, {64, 64}, Context());
    const std::vector<std::uint8_t> rows = Read(*target);
    const std::array<int, 4> p = PixelAt(rows, 64, 10, 10);
    // The whole destination is 228 wide and starts at -164, so pixel 10 samples 174.5 / 228, a red
    // of 195. Stretching the full source over the part from -100 on would give 110.5 / 164, a red
    // of 172.
    EXPECT_NEAR(p[0], (10.5 + 164) / 228.0 * 255.0, 1.0);
    const int before = Hub().Device().QuadVertexBufferRing().Index();
    // Lies wholly beyond the limits, so it is dropped without taking a buffer from the ring and
    // the index stays.
    Hub().DrawQuad({0, 0, 1, 1}, {20000, 20000, 20100, 20100}, {1, 1}, {64, 64}, Context());
    EXPECT_EQ(Hub().Device().QuadVertexBufferRing().Index(), before);
}

TEST_F(QuadDrawingTest, RingHandsOutItsThirtyBuffersInTurn) {
    // The ring may have been used already, so the expected index is counted from here: with 30
    // buffers, a start at 5 ends at (5 + 31) % 30 = 6.
    const int first = Hub().Device().QuadVertexBufferRing().Index();
    std::vector<GPUVertexBuffer*> seen;
    for (int i = 0; i < 31; ++i) {
        seen.push_back(Hub().Device().QuadVertexBufferRing().Next().get());
    }
    // The 31st call is back at the first buffer while the 30th is not.
    EXPECT_EQ(seen[30], seen[0]);
    EXPECT_NE(seen[29], seen[0]);
    EXPECT_EQ(Hub().Device().QuadVertexBufferRing().Index(), (first + 31) % GPUQuadVertexRing::kSize);
}

TEST_F(QuadDrawingTest, AQuadDrawnAgainUploadsNothingWhereAChangedOneUploads) {
    const auto target = Target(64, 64);
    Bind(*target);
    UsePixelShader(kUVPixelShader);
    platform::GLUploadCounter& uploads = Hub().Device().D3DDevice()->Uploads();
    const auto drawFrame = [&](double shift) {
        Hub().DrawQuad({0, 0, 1, 1}, {shift, 0, 32 + shift, 32}, {1, 1}, {64, 64}, Context());
        Hub().DrawQuad({0, 0, 1, 1}, {0, 32, 32, 64}, {1, 1}, {64, 64}, Context());
    };
    drawFrame(0);
    const std::uint64_t before = uploads.Totals().buffers;
    drawFrame(0);  // the same two quads: both found in the ring
    EXPECT_EQ(uploads.Totals().buffers, before);
    drawFrame(4);  // one moved
    EXPECT_EQ(uploads.Totals().buffers, before + 1);

    // A quad with a buffer of its own is written only when it changes.
    std::shared_ptr<GPUVertexBuffer> own;
    // The pointer starts out null and this draw fills it in; the later draws pass the same buffer
    // back.
    Hub().DrawQuad({0, 0, 1, 1}, {8, 8, 16, 16}, {1, 1}, {64, 64}, Context(), &own);
    ASSERT_TRUE(own);
    const std::uint64_t written = own->UploadCount();
    Hub().DrawQuad({0, 0, 1, 1}, {8, 8, 16, 16}, {1, 1}, {64, 64}, Context(), &own);
    EXPECT_EQ(own->UploadCount(), written);
    Hub().DrawQuad({0, 0, 1, 1}, {8, 8, 20, 16}, {1, 1}, {64, 64}, Context(), &own);
    EXPECT_EQ(own->UploadCount(), written + 1);
    const std::array<int, 4> p = PixelAt(Read(*target), 64, 18, 10);
    EXPECT_GT(p[0] + p[1], 0);  // the widened quad was drawn with its new vertices
}

// Non-zero winding at a point, for the CPU reference.
int Winding(const std::vector<DoublePoint>& polygon, double x, double y) {
    int winding = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const DoublePoint a = polygon[i];
        const DoublePoint b = polygon[(i + 1) % polygon.size()];
        const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        // Counts the edges at greater x than the point, plus one or minus one by their direction
        // in y. Including only the lower y end of an edge counts a shared vertex once and skips
        // horizontal edges. For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5) only
        // the edge at x = 10 counts, with a cross of 50, so the winding is 1.
        if (a.y <= y && b.y > y && cross > 0) {
            ++winding;
        } else if (a.y > y && b.y <= y && cross < 0) {
            --winding;
        }
    }
    return winding;
}

// True within 0.01 pixel of the outline, measured to each edge as a segment. Neighbouring points
// must differ, since the squared edge length is a divisor.
bool NearAnEdge(const std::vector<DoublePoint>& polygon, double x, double y) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const DoublePoint a = polygon[i];
        const DoublePoint b = polygon[(i + 1) % polygon.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Position of the nearest point along the edge; the clamp keeps it between the two ends.
        const double t =
            std::clamp(((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / (length * length), 0.0, 1.0);
        if (std::hypot(a.x + t * (b.x - a.x) - x, a.y + t * (b.y - a.y) - y) < 0.01) {
            return true;
        }
    }
    return false;
}

TEST_F(QuadDrawingTest, PolygonsFillTheirNonZeroAreaExactlyOnce) {
    // Each fragment adds 64: a pixel covered twice would read 128.
    platform::GLBlendDesc add;
    add.renderTarget[0] = {true,
                           platform::GLBlendFactor::One,
                           platform::GLBlendFactor::One,
                           platform::GLBlendOp::Add,
                           platform::GLBlendFactor::One,
                           platform::GLBlendFactor::One,
                           platform::GLBlendOp::Add,
                           platform::kGLColorWriteAll};
    const auto additive = Device().CreateBlendState(add);
    const std::vector<std::vector<DoublePoint>> polygons{
        // A concave arrow whose fan from the first point leaves the outline.
        {{4.3, 4.1}, {60.2, 8.7}, {20.6, 30.4}, {58.9, 56.2}, {6.1, 60.3}},
        // A pentagram: the centre has winding 2 and is filled once.
        {{32.2, 2.3}, {50.7, 60.1}, {2.4, 23.8}, {62.1, 23.6}, {13.9, 60.4}},
        // A bow tie crossing itself in the middle.
        {{3.3, 3.7}, {60.6, 59.2}, {60.4, 4.1}, {3.2, 60.3}},
    };
    auto colorBuffer = GPUShaderConstantBuffer::Create(16, Hub().Device());
    // 64 / 255 is stored as 64 in an 8-bit channel, so one fragment can be told from two.
    const std::array<float, 4> quarter{64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f};
    colorBuffer->SetContents(quarter.data(), sizeof quarter, Context());
    for (std::size_t n = 0; n < polygons.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "polygon " << n);
        // A new target for each polygon, as additive drawing would pile up on the last one's
        // pixels.
        const auto target = Target(64, 64);
        Bind(*target);
        UsePixelShader(kConstantColorPixelShader);
        Context().GetDeviceContext().SetPixelShaderConstantBuffer(0, colorBuffer->GetBuffer());
        Context().GetDeviceContext().SetBlendState(additive, {1, 1, 1, 1}, 0xFFFFFFFFu);
        Hub().DrawPolygonFan(polygons[n], {64, 64}, Context());
        Context().GetDeviceContext().SetBlendState(nullptr, {1, 1, 1, 1}, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> rows = Read(*target);
        int inside = 0;
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                if (NearAnEdge(polygons[n], x + 0.5, y + 0.5)) {
                    continue;  // float rounding of the vertices decides these
                }
                const bool filled = Winding(polygons[n], x + 0.5, y + 0.5) != 0;
                inside += filled ? 1 : 0;
                ASSERT_EQ(PixelAt(rows, 64, x, y)[0], filled ? 64 : 0) << x << "," << y;
            }
        }
        // Guards against an empty comparison: if the reference found nothing inside and nothing
        // was drawn, the pixels would still match.
        EXPECT_GT(inside, 300);
    }
}

TEST(PolygonFillTest, TooFewOrBrokenPointsGiveNothing) {
    EXPECT_TRUE(TriangulateNonZero(std::vector<DoublePoint>{{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(TriangulateNonZero(std::vector<DoublePoint>{{0, 0}, {NAN, 1}, {2, 0}}).empty());
    // Enough points, but all on y = 0, so they enclose no area.
    EXPECT_TRUE(TriangulateNonZero(std::vector<DoublePoint>{{0, 0}, {1, 0}, {2, 0}}).empty());
}

TEST_F(QuadDrawingTest, ShaderChoiceFallsBackForUnknownCodes) {
    GPUResources& hub = Hub();
    std::vector<std::shared_ptr<GPUPixelShader>> chosen;
    chosen.push_back(hub.MaskFromMatteShader(2));
    chosen.push_back(hub.MaskFromAlphaShader(7));
    chosen.push_back(hub.ShapeIntoMaskShader(5));
    // These are lookup names for BasicPixelShader and have to match letter for letter, spelling
    // included.
    const std::vector<std::string> expected{"IntesectMasks.cso", "ReplaceMaskFromAlphaChannel.cso",
                                            "XorShapeWithMask.cso"};
    ASSERT_EQ(chosen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Checked first, because two null pointers would pass the comparison below.
        ASSERT_TRUE(chosen[i]) << expected[i];
        EXPECT_EQ(chosen[i], hub.BasicPixelShader(expected[i])) << expected[i];
    }
}

}  // namespace
}  // namespace tamborelle::test
