// The page's grid over a canvas view: the block says nothing is drawn while
// the grid is hidden or has no lines, maps target pixels to page pixels (x
// flipped on a mirrored view), and the overlay's drawing on headless GL
// matches a CPU reference of the same block; an idle frame uploads nothing.
#include "overlays/UserGridCanvasOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gpu/TextureTestHub.h"
#include "overlays/PageAtOwnSize.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {
namespace user_grid_overlay {

// Checks the page grid at two levels: the block of shader constants that BuildUserGridBlock
// derives from a grid and a view, and the pixels an overlay renders from such a block. The fake
// controller holds one grid that the tests edit in place and the overlay reads. In the drawing
// test the same grid and view also go through BuildUserGridBlock directly, and ReferencePixel
// works out the expected colour of each pixel from that result. The comparison therefore covers
// the shader and the overlay's plumbing, while the block's own numbers are checked separately
// against hand-written page positions.
class FakeGridController final : public UserGridOverlayController {
  public:
    UserGridGeometry ReadGrid() override { return grid; }
    UserGridGeometry grid;
};

// Major lines every 40 page pixels in red, minor every 20 in blue.
UserGridGeometry Shown() {
    UserGridGeometry g;
    g.majorColor = TRGBColor(0.8f, 0.0f, 0.0f);
    g.minorColor = TRGBColor(0.0f, 0.0f, 0.4f);
    g.majorLineA = 1.0f;
    g.minorLineA = 0.8f;
    g.spacingX = g.spacingY = 40.0;
    // Minor spacing is half the major, so every second minor line lies under a major one.
    g.minorSpacingX = g.minorSpacingY = 20.0;
    return g;
}

// The call needs somewhere to write target; these tests use the returned state alone.
StencilViewState StateOf(const ViewTransform& view) {
    std::array<double, 2> target{};
    return ShapeViewStateOf(view, target);
}

TEST(UserGridBlock, SaysNothingIsDrawnWhenHiddenAndMapsTargetPixelsToThePage) {
    UserGridConstants block;
    UserGridGeometry hidden = Shown();
    // Zero alpha on both line sets is what hides the grid; the spacings stay valid here, so the
    // refusal comes from the alphas alone.
    hidden.majorLineA = hidden.minorLineA = 0.0f;
    EXPECT_FALSE(BuildUserGridBlock(hidden, StateOf(test::PageAtOwnSizeView(128, 96, false)), 1.0, block));
    UserGridGeometry noLines = Shown();
    noLines.spacingX = noLines.spacingY = noLines.minorSpacingX = noLines.minorSpacingY =
        UserGridGeometry::kNoLines;
    EXPECT_FALSE(BuildUserGridBlock(noLines, StateOf(test::PageAtOwnSizeView(128, 96, false)), 1.0, block));

    struct Case {
        const char* label;
        bool mirrored;
        double scale;
        DoublePoint target;
        DoublePoint page;
    };
    // In the mirrored case x counts from the right edge of the 128 wide page: 128 - 30.5 = 97.5.
    // At scale 2 the target position is halved: 61 / 2 = 30.5 and 25 / 2 = 12.5.
    const Case cases[] = {
        {"plain", false, 1.0, {30.5, 12.5}, {30.5, 12.5}},
        {"mirrored", true, 1.0, {30.5, 12.5}, {97.5, 12.5}},
        {"two device pixels a view pixel", false, 2.0, {61.0, 25.0}, {30.5, 12.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The block is shared by all the cases, so a failed build has to stop the test before
        // stale values are read.
        ASSERT_TRUE(BuildUserGridBlock(Shown(), StateOf(test::PageAtOwnSizeView(128, 96, c.mirrored)),
                                       c.scale, block));
        const auto d = [](float v) { return static_cast<double>(v); };
        // Each row is an affine map applied to (x, y, 1), with the third entry as the offset.
        const double x =
            d(block.toPageX[0]) * c.target.x + d(block.toPageX[1]) * c.target.y + d(block.toPageX[2]);
        const double y =
            d(block.toPageY[0]) * c.target.x + d(block.toPageY[1]) * c.target.y + d(block.toPageY[2]);
        EXPECT_NEAR(x, c.page.x, 1e-4);
        EXPECT_NEAR(y, c.page.y, 1e-4);
        EXPECT_FLOAT_EQ(block.page[2], static_cast<float>(c.scale));
    }
    // Premultiplied colours; a grid without minor lines leaves their spacing 0.
    UserGridGeometry majorOnly = Shown();
    // The minor spacings are still 20 in the grid, so the 0 expected below has to come from the
    // zero alpha.
    majorOnly.minorLineA = 0.0f;
    ASSERT_TRUE(BuildUserGridBlock(majorOnly, StateOf(test::PageAtOwnSizeView(128, 96, false)), 1.0, block));
    EXPECT_FLOAT_EQ(block.majorColor[0], 0.8f);
    EXPECT_FLOAT_EQ(block.majorColor[3], 1.0f);
    EXPECT_FLOAT_EQ(block.spacing[2], 0.0f);
    EXPECT_FLOAT_EQ(block.spacing[0], 40.0f);
}

// The shader's lines from the block, blended into an 8-bit target.
std::array<double, 4> ReferencePixel(const UserGridConstants& b, double px, double py) {
    const auto d = [](float v) { return static_cast<double>(v); };
    const double x = d(b.toPageX[0]) * px + d(b.toPageX[1]) * py + d(b.toPageX[2]);
    const double y = d(b.toPageY[0]) * px + d(b.toPageY[1]) * py + d(b.toPageY[2]);
    // Outside the page nothing is drawn; a point exactly on the page's edge still counts as
    // inside.
    if (x < 0 || y < 0 || x > d(b.page[0]) || y > d(b.page[1])) {
        return {0, 0, 0, 0};
    }
    const double k = d(b.page[2]);
    const auto line = [&](double along, float spacing) {
        // Zero spacing means no lines in that direction, and it must not reach the division below.
        if (spacing <= 0.0f) {
            return 0.0;
        }
        const double s = d(spacing);
        return std::clamp(1.0 - std::fabs(along - s * std::round(along / s)) * k, 0.0, 1.0);
    };
    // The larger coverage wins, so a crossing is no stronger than the lines that meet there.
    const double major = std::max(line(x, b.spacing[0]), line(y, b.spacing[1]));
    const double minor = std::max(line(x, b.spacing[2]), line(y, b.spacing[3]));
    std::array<double, 4> out{};
    for (std::size_t ch = 0; ch < 4; ++ch) {
        // Major lines go over minor ones, premultiplied. With major alpha 1, a coverage of 0.5
        // leaves half of the minor colour, and full coverage hides it.
        const double under = d(b.minorColor[ch]) * minor;
        out[ch] = d(b.majorColor[ch]) * major + under * (1.0 - d(b.majorColor[3]) * major);
    }
    return out;
}

class UserGridDrawTest : public test::TextureHubTest {};

TEST_F(UserGridDrawTest, TheGridDrawsAsTheReferenceDoesAndAnIdleFrameUploadsNothing) {
    constexpr std::uint32_t kWidth = 128;
    constexpr std::uint32_t kHeight = 96;
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        auto controller = std::make_shared<FakeGridController>();
        controller->grid = Shown();
        // Odd spacings put lines between pixel centres as well as on them.
        controller->grid.spacingX = 37.0;
        // A line at y = 12.5 hits the centre of row 12, while the one at 25 falls between rows 24
        // and 25 and gives each half coverage, as x = 37 does for columns 36 and 37.
        controller->grid.minorSpacingY = 12.5;
        // Made anew for each view, so the upload count below starts from zero.
        const auto overlay = UserGridCanvasOverlay::Make(HubReference(), controller);
        overlay->SetOverlayRect({0, 0, kWidth, kHeight});
        overlay->HandleCanvasMoved(test::PageAtOwnSizeView(kWidth, kHeight, mirrored));
        const auto target = Target(kWidth, kHeight);
        Bind(*target);
        overlay->Render(Context());
        const std::vector<std::uint8_t> pixels = Read(*target);
        // A second target keeps the repeated frame from blending over the first, so the two can be
        // compared byte for byte.
        const auto again = Target(kWidth, kHeight);
        Bind(*again);
        overlay->Render(Context());
        EXPECT_EQ(overlay->BlockUploads(), 1u);
        EXPECT_EQ(Read(*again), pixels);
        UserGridConstants block;
        // Must use the grid, view and scale the overlay was given, or the reference describes
        // another picture.
        ASSERT_TRUE(BuildUserGridBlock(
            controller->grid, StateOf(test::PageAtOwnSizeView(kWidth, kHeight, mirrored)), 1.0, block));
        int bad = 0;
        int lines = 0;
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                // Pixels are sampled at their centres, hence the half.
                const auto want = ReferencePixel(block, x + 0.5, y + 0.5);
                const auto got = test::PixelAt(pixels, kWidth, x, y);
                lines += got[3] > 0 ? 1 : 0;
                for (std::size_t ch = 0; ch < 4; ++ch) {
                    // Two 8-bit levels are allowed for rounding. The counter advances only on a
                    // mismatch, so at most four are reported for each view.
                    if (std::fabs(got[ch] / 255.0 - want[ch]) > 2.0 / 255 + 1e-4 && bad++ < 4) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": " << got[ch]
                                      << " instead of " << want[ch] * 255;
                    }
                }
            }
        }
        // Guards against an empty target agreeing with an empty reference.
        EXPECT_GT(lines, 500);
        // Hidden, the next frame draws nothing over what is there.
        controller->grid.majorLineA = controller->grid.minorLineA = 0.0f;
        // The overlay gets no notice of the change above, so this passes only if Render picks up
        // the controller's current grid.
        const auto cleared = Target(kWidth, kHeight);
        Bind(*cleared);
        overlay->Render(Context());
        for (const std::uint8_t v : Read(*cleared)) {
            ASSERT_EQ(v, 0);
        }
    }
}

}  // namespace user_grid_overlay
}  // namespace
}  // namespace tamborelle
