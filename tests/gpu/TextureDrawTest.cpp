// Draws of a texture on headless GL against CPU references: rectangles, dimmed and
// colour-substituted draws, perspective, and the matte draws over a colour or a
// checkerboard (tolerance one 8-bit step unless stated).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/files/TamborelleExceptions.h"

#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/MatteDrawInputs.h"
#include "gpu/TextureTestHub.h"

namespace tamborelle::test {
namespace {

using Pixel = std::array<int, 4>;

// Checks each channel with a non-fatal expectation, so one wrong channel does not hide the others.
// A tolerance of 0 asks for exact bytes.
void ExpectNear(const Pixel& got, const Pixel& want, int tolerance = 1) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
    }
}

// The base fixture's SetUp takes the device mutex and keeps it until TearDown, so the test bodies
// draw on Context() without locking.
class TextureDrawTest : public TextureHubTest {
  protected:
    // Every texel gets p as given. Callers pass colour already multiplied by alpha: {100, 0, 0,
    // 128} is expected to add red 100 to a target, not 50.
    std::shared_ptr<GPUTexture2D> Solid(std::int32_t w, std::int32_t h, std::array<std::uint8_t, 4> p) {
        return GPUTexture2D::MakeFromImage(*RGBAImage(w, h, [&](int, int) { return p; }), false,
                                           GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true,
                                           HubReference());
    }
};

TEST_F(TextureDrawTest, RectangleDrawsBlendOverTheTargetAndResetBlending) {
    const auto texture = Solid(4, 4, {100, 0, 0, 128});
    const auto target = Target(16, 16);
    // Target() clears to transparent black; this second clear to opaque blue gives the blend
    // something to show through.
    target->Clear(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, Context());
    Bind(*target);
    texture->DrawToRect({0, 0, 4, 4}, {4, 4, 12, 12}, {16, 16}, Context(), false, false);
    // Lands on the still blue corner. Halving the source gives {50, 0, 0, 64}, which leaves 255 -
    // 64 = 191 of the blue.
    texture->DrawWholeToRectBlended({12, 12, 16, 16}, {16, 16}, Context(), true, true);
    // A null state is Direct3D's default, with blending off. A blend state left bound would leak
    // into the next draw that sets none of its own.
    EXPECT_EQ(Context().GetDeviceContext().GetBlendState(), nullptr);
    const std::vector<std::uint8_t> rows = Read(*target);
    // Source over blue: red 100 + 0, blue 255 * (1 - 128 / 255) = 127, alpha 128 + 127 = 255.
    ExpectNear(PixelAt(rows, 16, 8, 8), {100, 0, 127, 255});
    // A pixel outside both rectangles keeps the cleared blue.
    ExpectNear(PixelAt(rows, 16, 2, 2), {0, 0, 255, 255});
    // Dimmed: half the premultiplied source over blue.
    ExpectNear(PixelAt(rows, 16, 14, 14), {50, 0, 191, 255});
}

TEST_F(TextureDrawTest, SubstitutedColourKeepsCoverage) {
    const auto texture = Solid(4, 4, {10, 20, 30, 128});
    const auto target = Target(8, 8);
    Bind(*target);
    // Only the alpha of the texture should survive: full green times a coverage of 128 gives {0,
    // 128, 0, 128}, with no trace of 10, 20, 30. The target is transparent, so the source is read
    // back alone.
    texture->DrawWithSubstitutedColor({0, 0, 4, 4}, {0, 0, 8, 8}, {8, 8}, TRGBColor(0.0f, 1.0f, 0.0f),
                                      Context(), false);
    ExpectNear(PixelAt(Read(*target), 8, 3, 3), {0, 128, 0, 128});
}

TEST_F(TextureDrawTest, TrapezoidsDrawInPerspective) {
    // Top half red, bottom half green, onto a trapezoid four times wider at the
    // bottom: in perspective the middle row of the texture lands at 0.2 of the height,
    // near the narrow (far) edge; an affine draw would put it at the middle.
    const auto texture = GPUTexture2D::MakeFromImage(
        *RGBAImage(8, 8,
                   [](int, int y) {
                       return y < 4 ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                                    : std::array<std::uint8_t, 4>{0, 255, 0, 255};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true, HubReference());
    // Corners run clockwise from the top left. The top edge is 16 wide and the bottom one 64,
    // which gives the depth ratio of 4.
    const DoubleQuad trapezoid{DoublePoint{24, 0}, DoublePoint{40, 0}, DoublePoint{64, 64},
                               DoublePoint{0, 64}};
    const auto target = Target(64, 64);
    Bind(*target);
    texture->DrawPerspective({0, 0}, {8, 8}, trapezoid, {64, 64}, Context(), false, false);
    const std::vector<std::uint8_t> rows = Read(*target);
    // With a depth ratio of 4, texture height v at target fraction s is s / (0.25 + 0.75 s). v =
    // 0.5 gives s = 0.2, or 12.8 of 64 rows, so row 10 is still red.
    EXPECT_EQ(PixelAt(rows, 64, 32, 10)[0], 255);
    // Row 16 separates the two mappings: it is below 12.8 and so green, while an affine draw would
    // stay red down to row 32.
    EXPECT_EQ(PixelAt(rows, 64, 32, 16)[1], 255);
    EXPECT_EQ(PixelAt(rows, 64, 32, 28)[1], 255);
    // At this height the left edge of the trapezoid is near x = 23, so the pixel keeps the alpha 0
    // of the cleared target.
    EXPECT_EQ(PixelAt(rows, 64, 2, 2)[3], 0);  // outside the trapezoid
}

TEST_F(TextureDrawTest, MatteOverColourAndCheckerboard) {
    const auto texture = Solid(4, 4, {128, 0, 0, 128});
    // Fully transparent, so the right half of the target shows the background alone.
    const auto clear = Solid(4, 4, {0, 0, 0, 0});
    MatteDrawInputs inputs;
    inputs.background.color = TRGB24Color(0, 0, 255);
    const auto target = Target(40, 40);
    Bind(*target);
    texture->DrawOverBackground(inputs, {0, 0, 4, 4}, {0, 0, 20, 40}, {40, 40}, Context());
    // The blue set above stays in the inputs; the grey and white expected below show that the
    // checkerboard takes precedence over it.
    inputs.background.checkerboard = true;
    clear->DrawOverBackground(inputs, {0, 0, 4, 4}, {20, 0, 40, 40}, {40, 40}, Context());
    const std::vector<std::uint8_t> rows = Read(*target);
    // Red 128 is added as it is, and blue keeps 255 * (1 - 128 / 255) = 127.
    ExpectNear(PixelAt(rows, 40, 5, 5), {128, 0, 127, 255});
    // Cells of 10 target pixels, the first checker colour (0.75 grey) at the origin.
    ExpectNear(PixelAt(rows, 40, 25, 5), {191, 191, 191, 255});
    // Cell (3, 0) has an odd index sum and is white; one cell down, (3, 1) has an even sum and is
    // grey again.
    ExpectNear(PixelAt(rows, 40, 35, 5), {255, 255, 255, 255});
    ExpectNear(PixelAt(rows, 40, 35, 15), {191, 191, 191, 255});
}

TEST_F(TextureDrawTest, MagnifiedPixelsAreBlocksAndMirroringFlips) {
    const std::array<std::array<std::uint8_t, 4>, 2> texels{{{255, 0, 0, 255}, {0, 255, 0, 255}}};
    const auto texture =
        GPUTexture2D::MakeFromImage(*RGBAImage(2, 1, [&](int x, int) { return texels[x]; }), false,
                                    GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true, HubReference());
    MatteDrawInputs inputs;
    // One target row for each of the three draws, so a single read-back covers them all. Two
    // texels over 16 pixels make blocks of 8.
    const auto target = Target(16, 3);
    Bind(*target);
    inputs.magnification = 0;
    texture->DrawOverBackground(inputs, {0, 0, 2, 1}, {0, 0, 16, 1}, {16, 3}, Context());
    // Pixel 7 has its centre at 7.5 / 8 - 0.5 = 0.4375 of the way from the first texel to the
    // second. Linear weights would give red about 143; the check only asks for less than 250.
    inputs.magnification = 2;
    texture->DrawOverBackground(inputs, {0, 0, 2, 1}, {0, 1, 16, 2}, {16, 3}, Context());
    // The smooth magnification stays set, so the mirrored row is checked at its two end pixels,
    // where the colour must still be pure.
    inputs.mirrored = true;
    texture->DrawOverBackground(inputs, {0, 0, 2, 1}, {0, 2, 16, 3}, {16, 3}, Context());
    const std::vector<std::uint8_t> rows = Read(*target);
    ExpectNear(PixelAt(rows, 16, 7, 0), {255, 0, 0, 255}, 0);  // block edge at 8
    EXPECT_LT(PixelAt(rows, 16, 7, 1)[0], 250);                // smooth: already mixing
    ExpectNear(PixelAt(rows, 16, 0, 2), {0, 255, 0, 255});     // mirrored
    ExpectNear(PixelAt(rows, 16, 15, 2), {255, 0, 0, 255});
}

// The display filters on a checker of 2 x 2 pixel cells (black and white) drawn at
// four times its size, against the filters worked out on the CPU: the nearest
// pixel keeps hard cell edges, linear blends across them, the cubics overshoot
// (clamped) and so differ from linear; a reduced draw samples linearly.
double CheckerTexel(int x, int y) {
    // Filter taps beyond the image repeat the edge texel. Without the clamp, x = -2 would give -1
    // % 2 = -1, which is not 0, and a black edge would read as white.
    x = std::clamp(x, 0, 7);
    y = std::clamp(y, 0, 7);
    // Texel (2, 0) lies in cell (1, 0), an odd sum, and is white; (3, 3) lies in cell (1, 1), an
    // even sum, and is black.
    return ((x / 2 + y / 2) % 2 == 0) ? 0.0 : 255.0;
}

// Cubic convolution weight of a tap at distance t, where a is the slope of the curve at t = 1.
// Halfway between texels with a = -0.5 the four weights are -0.0625, 0.5625, 0.5625, -0.0625,
// which add up to 1.
double KeysWeight(double t, double a) {
    t = std::abs(t);
    if (t < 1.0) {
        return (a + 2.0) * t * t * t - (a + 3.0) * t * t + 1.0;
    }
    // For a negative a this outer part is below zero, which is what makes the cubics overshoot at
    // a cell edge.
    if (t < 2.0) {
        return a * t * t * t - 5.0 * a * t * t + 8.0 * a * t - 4.0 * a;
    }
    return 0.0;
}

// The value at target pixel (x, y) of the 8 x 8 checker drawn into scale x scale times its size.
double FilteredChecker(std::uint32_t mode, int x, int y, double scale) {
    // Samples at the pixel centre: at scale 4, pixel 0 lies at texture position 0.125 and pixel 7
    // at 1.875.
    const double u = (x + 0.5) / scale;
    const double v = (y + 0.5) / scale;
    if (mode == kMatteNearest) {
        return CheckerTexel(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
    }
    // Texel centres lie at half positions. Shifting by 0.5 puts them on whole numbers, so the
    // floor is the texel before the sample and the rest its blend fraction: pixel 7 gives 1.375,
    // texel 1 and fraction 0.375.
    const double px = u - 0.5;
    const double py = v - 0.5;
    // Must be floor, not a plain cast: pixel 0 gives -0.375, which needs texel -1 and fraction
    // 0.625. A cast would yield texel 0 and a negative fraction.
    const int bx = static_cast<int>(std::floor(px));
    const int by = static_cast<int>(std::floor(py));
    const double fx = px - bx;
    const double fy = py - by;
    if (mode == kMatteLinear) {
        // Pixel 7 between black texel 1 and white texel 2, with both rows in one cell row, gives
        // 0.375 * 255, about 96.
        return (1 - fx) * (1 - fy) * CheckerTexel(bx, by) + fx * (1 - fy) * CheckerTexel(bx + 1, by) +
               (1 - fx) * fy * CheckerTexel(bx, by + 1) + fx * fy * CheckerTexel(bx + 1, by + 1);
    }
    // Any mode that is not nearest, linear or sharp cubic ends up with -0.5, so a new mode needs
    // its own branch here.
    const double a = mode == kMatteSharpCubic ? -0.75 : -0.5;
    double sum = 0.0;
    for (int j = -1; j <= 2; ++j) {
        for (int i = -1; i <= 2; ++i) {
            // i - fx is the distance from the sample to the tap. With fx in [0, 1), the taps -1 to
            // 2 cover the whole width of the kernel.
            sum += KeysWeight(i - fx, a) * KeysWeight(j - fy, a) * CheckerTexel(bx + i, by + j);
        }
    }
    // An 8-bit target cannot hold the overshoot, so the reference is cut to the same range.
    return std::clamp(sum, 0.0, 255.0);
}

TEST_F(TextureDrawTest, TheDisplayFiltersSampleAnEnlargedCheckerAsTheirReferences) {
    const auto checker = GPUTexture2D::MakeFromImage(
        *RGBAImage(8, 8,
                   [](int x, int y) {
                       // The texture is filled from the function the reference samples, so both
                       // sides start from the same texels.
                       const auto v = static_cast<std::uint8_t>(CheckerTexel(x, y));
                       return std::array<std::uint8_t, 4>{v, v, v, 255};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true, HubReference());
    struct Case {
        std::int32_t filter;
        std::uint32_t mode;
        double scale;
    };
    // Filters 2 and 3 are expected to share the modes of 7 and 1. They are drawn as well, so the
    // mapping and the picture are both checked for each number.
    const Case cases[] = {{5, kMatteNearest, 4.0},    {1, kMatteLinear, 4.0}, {7, kMatteCubic, 4.0},
                          {9, kMatteSharpCubic, 4.0}, {2, kMatteCubic, 4.0},  {3, kMatteLinear, 4.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.filter);
        EXPECT_EQ(MatteMagnificationForFilter(k.filter), k.mode);
        const int size = static_cast<int>(8 * k.scale);
        const auto target = Target(size, size);
        Bind(*target);
        MatteDrawInputs inputs;
        inputs.magnification = k.mode;
        checker->DrawOverBackground(inputs, {0, 0, 8, 8},
                                    {0, 0, static_cast<double>(size), static_cast<double>(size)},
                                    {static_cast<double>(size), static_cast<double>(size)}, Context());
        const std::vector<std::uint8_t> rows = Read(*target);
        int wrong = 0;
        double linearGap = 0.0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double want = FilteredChecker(k.mode, x, y, k.scale);
                const int got = PixelAt(rows, size, x, y)[0];
                // Compares two CPU references, not the drawn pixels. It shows that the case can
                // tell its filter from linear at all; otherwise a shader that fell back to linear
                // could pass.
                linearGap =
                    std::max(linearGap, std::abs(want - FilteredChecker(kMatteLinear, x, y, k.scale)));
                // The counter grows only for pixels more than 3 steps off, because && evaluates it
                // last. The first five are reported one by one, the rest only through the total.
                if (std::abs(got - want) > 3.0 && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got << ", not " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // Every filter but linear draws something linear would not.
        if (k.mode != kMatteLinear) {
            EXPECT_GT(linearGap, 20.0);
        }
    }
}

TEST_F(TextureDrawTest, ACubicDisplayFilterSamplesAReductionLinearly) {
    // One-pixel cells, drawn at three quarters of their size.
    const auto fine = GPUTexture2D::MakeFromImage(
        *RGBAImage(16, 16,
                   [](int x, int y) {
                       // Neighbouring texels alternate between black and white, so a different
                       // kernel would show up strongly in the result.
                       const std::uint8_t v = (x + y) % 2 == 0 ? 0 : 255;
                       return std::array<std::uint8_t, 4>{v, v, v, 255};
                   }),
        false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false, true, HubReference());
    // Each call draws into a fresh target, so the modes compared share nothing but the source
    // texture.
    const auto drawn = [&](std::uint32_t mode) {
        const auto target = Target(12, 12);
        Bind(*target);
        MatteDrawInputs inputs;
        inputs.magnification = mode;
        fine->DrawOverBackground(inputs, {0, 0, 16, 16}, {0, 0, 12, 12}, {12, 12}, Context());
        return Read(*target);
    };
    const std::vector<std::uint8_t> linear = drawn(kMatteLinear);
    for (const std::uint32_t mode : {kMatteCubic, kMatteSharpCubic}) {
        const std::vector<std::uint8_t> cubic = drawn(mode);
        // Fatal, because the loop below indexes both buffers by the size of one.
        ASSERT_EQ(cubic.size(), linear.size());
        for (std::size_t i = 0; i < cubic.size(); ++i) {
            // Fatal too, so a wrong filter stops at its first bad byte instead of reporting up to
            // 576 of them.
            ASSERT_NEAR(cubic[i], linear[i], 1) << "byte " << i;
        }
    }
}

TEST_F(TextureDrawTest, BothBackgroundsGetTheRectangleConstantsInOneOrder) {
    // A 16-bit texture drawn over each background: the blocks written are read back
    // from the caches of the constant preparation.
    const auto texture =
        GPUTexture2D::MakeForImage(4, 4, GPUPixelFormat::RGBA16, false, RGBColorSpace{}, HubReference());
    const auto target = Target(64, 128);
    Bind(*target);
    // Centre, half extents and far corner come out as 30, 60, 20, 40, 50 and 100, all different,
    // so swapped constants cannot pass unnoticed.
    const DoubleRect destination{10, 20, 50, 100};
    MatteDrawInputs inputs;
    // The texture is never filled: only the constants written for the draw are examined, not the
    // pixels.
    texture->DrawOverBackground(inputs, {0, 0, 4, 4}, destination, {64, 128}, Context());
    inputs.background.checkerboard = true;
    texture->DrawOverBackground(inputs, {0, 0, 4, 4}, destination, {64, 128}, Context());
    const GPUConstantCaches& caches = Hub().Device().DeviceObjects()->Caches;
    for (const MatteBlock* block : {&caches.LastMatteOverColorBlock, &caches.LastMatteOverCheckBlock}) {
        EXPECT_EQ(block->g1[0], 30.0f);  // centre
        EXPECT_EQ(block->g1[1], 60.0f);
        EXPECT_EQ(block->g2[0], 0.0f);
        EXPECT_EQ(block->g2[1], 1.0f);
        EXPECT_EQ(block->g3[0], 20.0f);  // half extents
        EXPECT_EQ(block->g3[1], 40.0f);
        EXPECT_EQ(block->g4[0], 50.0f);
        EXPECT_EQ(block->g4[1], 100.0f);
        // The largest 16-bit value, following from the RGBA16 format of the texture.
        EXPECT_EQ(block->valueRange, 65535.0f);
    }
}

TEST_F(TextureDrawTest, PerspectiveMatteWithAnUnusableMapDrawsNothing) {
    const auto texture = Solid(8, 8, {255, 0, 0, 255});
    const auto target = Target(32, 32);
    Bind(*target);
    const DoubleQuad quad{DoublePoint{8, 0}, DoublePoint{24, 0}, DoublePoint{32, 32}, DoublePoint{0, 32}};
    MatteBackground background;
    background.color = TRGB24Color(0, 0, 255);
    texture->DrawPerspectiveOverBackground({4, 0, 4, 8}, quad, {32, 32}, Context(),
                                           background);  // zero width
    // Not even the blue background may appear: with a source of no width the whole draw is
    // skipped, and the target keeps its transparent clear.
    EXPECT_EQ(PixelAt(Read(*target), 32, 16, 16), (Pixel{0, 0, 0, 0}));
    // The same quad with a usable source on the same target shows that the blank result came from
    // the source rectangle and not from the setup.
    texture->DrawPerspectiveOverBackground({0, 0, 8, 8}, quad, {32, 32}, Context(), background);
    ExpectNear(PixelAt(Read(*target), 32, 16, 16), {255, 0, 0, 255});
}

class TextureDrawAfterReleaseTest : public TextureDrawTest {
  protected:
    void SetUp() override { TextureDrawTest::SetUp(); }
    // Makes its own target on each call, so after a release or re-creation both the target and the
    // draw go through the current device objects.
    Pixel Drawn(const GPUTexture2D& texture) {
        const auto target = Target(8, 8);
        Bind(*target);
        const_cast<GPUTexture2D&>(texture).DrawToRect({0, 0, 4, 4}, {0, 0, 8, 8}, {8, 8}, Context(), false,
                                                      false);
        return PixelAt(Read(*target), 8, 4, 4);
    }
};

TEST_F(TextureDrawAfterReleaseTest, ReleaseDropsTheDeviceObjectsAndWhatWasRememberedOfThem) {
    const auto texture = Solid(4, 4, {0, 200, 0, 255});
    // Proves that this texture can be drawn before the release, so the exception expected later is
    // due to the release alone.
    ExpectNear(Drawn(*texture), {0, 200, 0, 255});
    // Stores a real size first; otherwise the -1 checked below might merely be the initial value.
    Hub().Device().SetPerspectiveDrawTextureSize({4.0, 4.0});
    Hub().ReleaseDeviceResources();
    EXPECT_FALSE(Hub().Device().DeviceObjects());
    EXPECT_FALSE(Hub().Device().QuadVertexBufferRing().Buffer(0));
    EXPECT_FALSE(Hub().Device().PerspectiveQuadVertexBuffer());
    EXPECT_EQ(Hub().Device().PerspectiveDrawTextureSize()[0], -1.0);  // the next size buffer gets written
    EXPECT_THROW(Drawn(*texture), TamborelleException);
    Hub().CreateDeviceDependentResources(true);
    EXPECT_TRUE(Hub().Device().DeviceObjects() && Hub().Device().PerspectiveQuadVertexBuffer() &&
                Hub().Device().QuadVertexBufferRing().Buffer(29));
}

// The release clears the format records while the device stays; a re-creation on the
// same device must read them again, or no texture made afterwards can be drawn into.
TEST_F(TextureDrawAfterReleaseTest, DrawingWorksAgainAfterARecreation) {
    Hub().ReleaseDeviceResources();
    Hub().CreateDeviceDependentResources(true);
    // Texture and target are both made after the re-creation, and three different channel values
    // would reveal a wrong format.
    ExpectNear(Drawn(*Solid(4, 4, {10, 20, 30, 255})), {10, 20, 30, 255});
}

}  // namespace
}  // namespace tamborelle::test
