// Text layout relations in a pinned font (DejaVu Sans): where lines break, how the
// measured rectangle follows alignment, size and weight, and that drawn ink stays
// inside it and follows the transform. No glyph pixels are compared.
#include "platform/canvas2d/Canvas2DTextLayout.h"

#include <gtest/gtest.h>

#include "platform/canvas2d/Canvas2DContext.h"

namespace tamborelle::platform {
namespace {

// Checks relations between measurements instead of stored numbers: each test builds layouts from
// the format Pinned returns and compares what Metrics reports for them. A test that needs another
// alignment changes its own copy of the format before building the layout. A box of 0 by 0 is
// passed where a text's own width is wanted and no wrapping is expected. The last test goes on to
// draw a layout through a context into a pixel buffer and compares the covered pixels with the
// same metrics.
Canvas2DTextFormat Pinned(float size = 20.0f, int weight = 400) {
    Canvas2DTextFormat f;
    f.family = "DejaVu Sans";
    f.size = size;
    f.weight = weight;
    return f;
}

// Fails by itself when another family is substituted, which tells a missing font apart from a
// change in layout.
TEST(Canvas2DTextLayoutTest, PinnedFontIsInstalled) {
    const Canvas2DTextLayout layout("x", Pinned(), 0, 0);
    EXPECT_EQ(layout.ResolvedFamily(), "DejaVu Sans");
}

TEST(Canvas2DTextLayoutTest, LinesBreakAtWordsAndInsideOverlongWords) {
    const std::string text = "alpha beta gamma";
    const Canvas2DTextLayout wide(text, Pinned(), 1000, 100);
    EXPECT_EQ(wide.Metrics().lineCount, 1);
    // Each word fits alone on a line, no two together.
    const float oneWord = Canvas2DTextLayout("gamma", Pinned(), 0, 0).Metrics().width;
    // The box is as wide as "gamma" plus 2 to absorb rounding, so the other two words must not be
    // wider than that.
    const Canvas2DTextLayout narrow(text, Pinned(), oneWord + 2, 100);
    // Only breaks are listed, not the first line's 0: "alpha " takes 6 characters and "beta " 5
    // more, giving 6 and 11 for three lines.
    EXPECT_EQ(narrow.LineStarts(), (std::vector<int>{6, 11}));
    EXPECT_EQ(narrow.Metrics().lineCount, 3);
    EXPECT_NEAR(narrow.Metrics().height, 3 * wide.Metrics().height, 1.0f);
    // A word wider than the box is broken inside it.
    const Canvas2DTextLayout broken("abcdefghijklmnopqrstuvwxyz", Pinned(), 60, 100);
    EXPECT_GT(broken.Metrics().lineCount, 2);
    EXPECT_LE(broken.Metrics().width, 60.0f);
}

TEST(Canvas2DTextLayoutTest, MeasuredRectangleFollowsAlignment) {
    using A = Canvas2DTextAlignment;
    const float box = 300.0f;
    const float boxHeight = 120.0f;
    const struct {
        A horizontal;
        A vertical;
        // A label 60 wide in the box of 300 leaves 240 free, so a share of 0.5 puts its left edge
        // at 120.
        float leftShare;  // of the free width
        float topShare;   // of the free height
    } cases[] = {{A::Start, A::Start, 0, 0},
                 {A::Centre, A::Centre, 0.5f, 0.5f},
                 {A::End, A::End, 1, 1},
                 {A::Centre, A::End, 0.5f, 1}};
    // The last case alone has different values on the two axes, so it is the one that shows them
    // being swapped.
    for (const auto& c : cases) {
        Canvas2DTextFormat f = Pinned();
        f.horizontal = c.horizontal;
        f.vertical = c.vertical;
        const Canvas2DTextMetrics m = Canvas2DTextLayout("Label", f, box, boxHeight).Metrics();
        EXPECT_NEAR(m.left, (box - m.width) * c.leftShare, 0.01f);
        EXPECT_NEAR(m.top, (boxHeight - m.height) * c.topShare, 0.01f);
        // The two checks above would also hold for an empty measure.
        EXPECT_GT(m.width, 0.0f);
    }
}

TEST(Canvas2DTextLayoutTest, SizeAndWeightChangeTheMeasure) {
    const float regular = Canvas2DTextLayout("Measure me", Pinned(20), 0, 0).Metrics().width;
    const float doubled = Canvas2DTextLayout("Measure me", Pinned(40), 0, 0).Metrics().width;
    const float bold = Canvas2DTextLayout("Measure me", Pinned(20, 700), 0, 0).Metrics().width;
    EXPECT_NEAR(doubled, 2 * regular, 0.01f * regular);
    // If the weight were ignored both widths would be equal, so bold has to be over 5% wider.
    EXPECT_GT(bold, regular * 1.05f);
}

TEST(Canvas2DTextLayoutTest, InkLiesInTheMeasuredRectangleAndFollowsTheTransform) {
    const Canvas2DTextLayout layout("Hello", Pinned(24), 0, 0);
    const Canvas2DTextMetrics m = layout.Metrics();
    const Canvas2DBrush black = Canvas2DBrush::Solid({0, 0, 0, 1});
    // Each call draws into a new buffer, so the bounds never include ink from an earlier call.
    auto inkAt = [&](const Canvas2DMatrix& transform) {
        Canvas2DPixelBuffer buffer =
            Canvas2DPixelBuffer::Make(200, 100, Canvas2DPixelFormat::Bgra8Premultiplied);
        Canvas2DContext context(buffer);
        context.SetTransform(transform);
        context.DrawText(layout, {10, 10}, black);
        return CoveredPixelBounds(buffer);
    };
    const Canvas2DPixelRect ink = inkAt({});
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, static_cast<int>(10 + m.left) - 1);
    EXPECT_GE(ink.top, static_cast<int>(10 + m.top) - 1);
    // One pixel makes up for the truncation to int and one for softened edges: a right edge at
    // 65.6 allows 67.
    EXPECT_LE(ink.right, static_cast<int>(10 + m.left + m.width) + 2);
    EXPECT_LE(ink.bottom, static_cast<int>(10 + m.top + m.height) + 2);
    // The last two entries are the translation. Whole pixels keep the edges comparable exactly.
    const Canvas2DPixelRect moved = inkAt({1, 0, 0, 1, 30, 20});
    EXPECT_EQ(moved.left, ink.left + 30);
    EXPECT_EQ(moved.top, ink.top + 20);
}

}  // namespace
}  // namespace tamborelle::platform
