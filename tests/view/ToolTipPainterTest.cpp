// The tool tip drawn on the headless GL device against a CPU reference of the
// same text: the box is the text's rectangle grown by 10 DIPs, centred 25 DIPs
// above the anchor and shifted into the view, filled with the background colour,
// with the text inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gpu/TextureTestHub.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"
#include "view/TextBox.h"

namespace tamborelle {
namespace {

// Draws a tool tip for several anchors and checks the returned rectangle, the filled area and the
// text inside it. The expected box size comes from measuring the string with the format the
// painter is expected to use, and its expected position from the anchor and the view. Each case
// then renders its own reference text at the rectangle that Draw returned, so an error in
// placement shows up in the rectangle checks and an error in the text shows up in the pixel
// checks. The string literals given to the reference layouts must stay equal to kTipText.
constexpr std::uint32_t kTipWidth = 240;
constexpr std::uint32_t kTipHeight = 120;
constexpr char16_t kTipText[] = u"Brush size";

// Bounds of the filled pixels, started inverted so that the first pixel sets them all; right and
// bottom are exclusive.
struct Box {
    int left = kTipWidth, top = kTipHeight, right = 0, bottom = 0;
};

class ToolTipPainterTest : public test::TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        target_ = Target(kTipWidth, kTipHeight);
        Bind(*target_);
        painter_.SetFontFamily("DejaVu Sans");
        painter_.CreateDeviceResources(HubReference());
    }

    // Size and weight come from the painter's constants, so the reference follows a change there,
    // while the family must match the one set in SetUp. Centred text makes the layout width
    // matter: it decides where the glyphs start.
    static platform::Canvas2DTextFormat Format() {
        platform::Canvas2DTextFormat format;
        format.family = "DejaVu Sans";
        format.size = ToolTipPainter::kTextSize;
        format.weight = ToolTipPainter::kTextWeight;
        format.horizontal = platform::Canvas2DTextAlignment::Centre;
        return format;
    }

    std::shared_ptr<GPUTexture2D> target_;
    ToolTipPainter painter_;
};

TEST_F(ToolTipPainterTest, DrawsTheBoxAboveTheAnchorKeptInTheViewWithTheText) {
    const DoubleRect view{0, 0, kTipWidth, kTipHeight};
    const platform::Canvas2DTextLayout measured("Brush size", Format(), kTipWidth, kTipHeight);
    // Ten DIPs of padding on both sides add 20 to each dimension.
    const double boxWidth = static_cast<double>(measured.Metrics().width) + 20.0;
    const double boxHeight = static_cast<double>(measured.Metrics().height) + 20.0;
    // These limits keep the cases meaningful. Above 60, half the box exceeds 30, so the anchors at
    // x = 235 and x = 8 really push it over an edge; below 240 it can still fit into the view.
    ASSERT_GT(boxWidth, 60.0);
    ASSERT_LT(boxWidth, kTipWidth);

    struct Case {
        const char* name;
        DoublePoint anchor;
        // The box's top-left by the rule, before the shift to whole DIPs.
        double left, top;
    };
    // With a box 100 wide, the anchor at 235 would span 185 to 285 and is shifted to start at 140,
    // while the anchor at 8 would start at -42 and is shifted to 0.
    const Case cases[] = {
        {"centred above the anchor", {120, 90}, 120 - boxWidth / 2, 90 - 25 - boxHeight / 2},
        {"shifted left at the right edge", {235, 90}, kTipWidth - boxWidth, 90 - 25 - boxHeight / 2},
        {"shifted down and right at the top-left corner", {8, 12}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one target, and a box left from the previous case would widen the filled
        // bounds.
        target_->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, Context());
        const DoubleRect box =
            painter_.Draw(kTipText, c.anchor, view, AffineMatrix::Identity(), {1.0f, 1.0f, 1.0f}, Context());
        // Position may differ by up to one DIP because of the shift to whole DIPs; the size is not
        // rounded, so its tolerance covers only float precision.
        EXPECT_NEAR(box.left, c.left, 1.0);
        EXPECT_NEAR(box.top, c.top, 1.0);
        EXPECT_NEAR(box.Width(), boxWidth, 1e-3);
        EXPECT_NEAR(box.Height(), boxHeight, 1e-3);

        // The CPU reference: the text laid out in the box's width, drawn at the
        // box's left and 10 DIPs below its top, black over the white box.
        platform::Canvas2DPixelBuffer text = platform::Canvas2DPixelBuffer::Make(
            kTipWidth, kTipHeight, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
        {
            // The height loses the vertical padding but the width keeps the horizontal one,
            // because centring within the full box width already leaves equal space at both sides.
            const platform::Canvas2DTextLayout layout("Brush size", Format(), static_cast<float>(box.Width()),
                                                      static_cast<float>(box.Height() - 20.0));
            platform::Canvas2DContext canvas(text);
            canvas.DrawText(layout, {static_cast<float>(box.left), static_cast<float>(box.top + 10.0)},
                            platform::Canvas2DBrush::Solid({0, 0, 0, 1}));
        }

        const std::vector<std::uint8_t> rows = Read(*target_);
        Box filled;
        int worstInside = 0;
        int inkPixels = 0;
        for (std::uint32_t y = 0; y < kTipHeight; ++y) {
            for (std::uint32_t x = 0; x < kTipWidth; ++x) {
                const std::array<int, 4> p = test::PixelAt(rows, kTipWidth, x, y);
                // Counts an edge pixel once it is at least about half covered, which keeps the
                // measured bounds within a pixel of the fractional box.
                if (p[3] >= 128) {
                    filled.left = std::min(filled.left, static_cast<int>(x));
                    filled.top = std::min(filled.top, static_cast<int>(y));
                    filled.right = std::max(filled.right, static_cast<int>(x) + 1);
                    filled.bottom = std::max(filled.bottom, static_cast<int>(y) + 1);
                }
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                // Pixel centres must lie more than one pixel inside the box, which leaves out its
                // blended edges. For box.left = 10, pixel 10 with centre 10.5 is skipped and pixel
                // 11 is compared.
                const bool inside =
                    cx > box.left + 1 && cx < box.right - 1 && cy > box.top + 1 && cy < box.bottom - 1;
                if (inside) {
                    const int ink = text.Row(static_cast<std::int32_t>(y))[x * 4 + 3];
                    inkPixels += ink > 0 ? 1 : 0;
                    // Black text over white leaves 255 minus its coverage: ink 100 gives 155 in
                    // all three colour channels, while alpha stays 255.
                    const int expected = 255 - ink;
                    worstInside = std::max({worstInside, std::abs(p[0] - expected), std::abs(p[1] - expected),
                                            std::abs(p[2] - expected), std::abs(p[3] - 255)});
                }
            }
        }
        // Guards against a blank reference, which a box without text would otherwise match.
        EXPECT_GT(inkPixels, 50);
        EXPECT_LE(worstInside, 3);
        EXPECT_NEAR(filled.left, box.left, 1.0);
        EXPECT_NEAR(filled.top, box.top, 1.0);
        EXPECT_NEAR(filled.right, box.right, 1.0);
        EXPECT_NEAR(filled.bottom, box.bottom, 1.0);
    }
}

TEST_F(ToolTipPainterTest, DrawsNothingWithoutTextOrDeviceResources) {
    const DoubleRect view{0, 0, kTipWidth, kTipHeight};
    EXPECT_TRUE(
        painter_.Draw(u"", {120, 90}, view, AffineMatrix::Identity(), {1, 1, 1}, Context()).IsEmpty());
    // The empty string was tried while the resources still existed, so the two refusals are tested
    // separately.
    painter_.ReleaseDeviceResources();
    EXPECT_TRUE(
        painter_.Draw(kTipText, {120, 90}, view, AffineMatrix::Identity(), {1, 1, 1}, Context()).IsEmpty());
    const std::vector<std::uint8_t> rows = Read(*target_);
    // Checks colour bytes as well as alpha. The test never clears, so it relies on the target
    // being all zero after SetUp.
    EXPECT_EQ(*std::max_element(rows.begin(), rows.end()), 0);
}

}  // namespace
}  // namespace tamborelle
