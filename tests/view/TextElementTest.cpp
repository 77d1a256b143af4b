// A text element's placement in its bounds and its layout cache, with
// the text laid out in DejaVu Sans.
#include "view/TextElement.h"

#include <gtest/gtest.h>

namespace tamborelle {
namespace {

constexpr double kPlacementTolerance = 1e-3;

// Names the font and size so the measures don't rest on the element's defaults. It leaves the
// alignment alone and does not measure; the caller triggers the layout.
void Prepare(TextElement& e, const DoubleRect& bounds, std::u16string text = u"Size 12.5") {
    e.SetFontFamily("DejaVu Sans");
    e.SetFontSize(20);
    e.SetBounds(bounds);
    e.SetText(std::move(text));
}

TEST(TextElementTest, PlacesTheMeasuredTextByItsAlignments) {
    const DoubleRect bounds{10, 20, 310, 120};
    TextElement e;
    Prepare(e, bounds);
    const double height = e.Measure();
    const double width = e.MeasuredWidth();
    // The text has to fit the 300-wide bounds on one line with room to spare, or start, centre and
    // end would give the same left edge.
    ASSERT_GT(width, 20.0);
    ASSERT_LT(width, bounds.Width());
    EXPECT_NEAR(height, e.MeasuredHeight(), kPlacementTolerance);
    EXPECT_NEAR(e.InkRect().Width(), width, kPlacementTolerance);
    struct Case {
        TextAlignment horizontal, vertical;
        double left, top;
    };
    // The bounds are 300 by 100 with their corner at (10, 20). A text 100 wide would start at 10,
    // 110 or 210 for start, centre and end.
    const Case cases[] = {
        {TextAlignment::Start, TextAlignment::Start, 10, 20},
        {TextAlignment::Centre, TextAlignment::Start, 10 + (300 - width) / 2, 20},
        {TextAlignment::End, TextAlignment::Start, 310 - width, 20},
        {TextAlignment::Start, TextAlignment::Centre, 10, 20 + (100 - height) / 2},
        {TextAlignment::Centre, TextAlignment::End, 10 + (300 - width) / 2, 120 - height},
        {TextAlignment::End, TextAlignment::End, 310 - width, 120 - height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.horizontal) << "," << int(c.vertical));
        // Alignment changes after the text was measured, so the size checks below also show that
        // it moves the text without resizing it.
        e.SetAlignment(c.horizontal, c.vertical);
        const DoubleRect r = e.GetLayoutRect();
        EXPECT_NEAR(r.left, c.left, kPlacementTolerance);
        EXPECT_NEAR(r.top, c.top, kPlacementTolerance);
        EXPECT_NEAR(r.Width(), width, kPlacementTolerance);
        EXPECT_NEAR(r.Height(), height, kPlacementTolerance);
    }
}

TEST(TextElementTest, ANewElementIsCentredHiddenAndInTheDefaultStyle) {
    TextElement e;
    EXPECT_FALSE(e.Shown());
    EXPECT_EQ(e.Style().size, 24.0f);
    EXPECT_EQ(e.Style().weight, 400);
    e.SetFontFamily("DejaVu Sans");
    e.SetBounds({0, 0, 200, 100});
    e.SetText(u"Mid");
    const DoubleRect r = e.GetLayoutRect();
    // Edges that add up to 200 put the middle at 100, which proves the centring without knowing
    // the text's width.
    EXPECT_NEAR(r.left + r.right, 200.0, kPlacementTolerance);
    EXPECT_NEAR(r.top + r.bottom, 100.0, kPlacementTolerance);
}

TEST(TextElementTest, TextWiderThanItsBoundsEndAlignedReachesPastTheLeftEdge) {
    TextElement e;
    // One glyph cannot be broken: it is wider than the bounds.
    Prepare(e, {50, 0, 54, 40}, u"W");
    // The bounds are only 4 wide. End alignment pins the right edge at 54, so the excess has to
    // stick out to the left of 50.
    e.SetHorizontalAlignment(TextAlignment::End);
    const DoubleRect r = e.GetLayoutRect();
    EXPECT_LT(r.left, 50.0);
    EXPECT_NEAR(r.right, 54.0, kPlacementTolerance);
}

// One element goes through all the steps, and each relies on the layout the step before left
// behind, so their order matters.
TEST(TextElementTest, KeepsItsLayoutUntilTheTextTheStyleOrTheWidthChange) {
    TextElement e;
    Prepare(e, {0, 0, 400, 50}, u"Zoom 100%");
    e.Measure();
    ASSERT_TRUE(e.HasLayout());
    const float width = e.MeasuredWidth();

    e.SetText(u"Zoom 100%");
    EXPECT_TRUE(e.HasLayout()) << "the same text";
    // Still 400 by 50; only the origin differs.
    e.SetBounds({30, 10, 430, 60});
    EXPECT_TRUE(e.HasLayout()) << "moved only";

    e.SetText(u"Zoom 100% and more words");
    EXPECT_FALSE(e.HasLayout());
    // The next measure lays it out at the current bounds: narrower bounds wrap it.
    e.SetBounds({30, 10, 130, 60});
    EXPECT_GT(e.Measure(), 0.0f);
    EXPECT_TRUE(e.HasLayout());
    EXPECT_LE(e.MeasuredWidth(), 100.0f);
    // 40 is twice the font size of 20, more than a single line takes up.
    EXPECT_GT(e.MeasuredHeight(), 40.0f) << "wrapped onto more lines";

    // A style field changed directly is seen by the next measure.
    e.SetText(u"Zoom 100%");
    e.SetBounds({30, 10, 430, 60});
    e.Measure();
    // The first text at the first width must measure as it did before, which gives the baseline
    // for the larger size below.
    EXPECT_NEAR(e.MeasuredWidth(), width, kPlacementTolerance);
    // No setter runs here, so HasLayout has to notice the changed style by itself.
    e.Style().size = 40.0f;
    EXPECT_FALSE(e.HasLayout());
    e.Measure();
    EXPECT_GT(e.MeasuredWidth(), width * 1.5f);
}

}  // namespace
}  // namespace tamborelle
