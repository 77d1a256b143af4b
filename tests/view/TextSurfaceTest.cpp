// Text elements drawn through a surface on the headless GL context, against the
// 2D layer's own rendering of the same layout (the CPU reference): coverage per
// pixel within 2 of 255, placement under translation and scale, and which
// elements a surface draws.
#include "view/TextSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gpu/TextureTestHub.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"
#include "view/TextElement.h"

namespace tamborelle {
namespace {

// Renders text elements into an off-screen texture, reads its alpha back and holds it against a
// software rendering of the same text. SetUp binds the target and prepares one element without
// adding it to the surface, so the test decides what is registered. Drawn and Reference both
// return a Coverage, one from the texture and one from a 2D-layer buffer, and LargestDifference
// compares the two. Prepare and Reference repeat the same family, size and string, so a change to
// one must be made in the other.
constexpr std::uint32_t kWidth = 192;
constexpr std::uint32_t kHeight = 96;
constexpr int kCoverageTolerance = 2;

// An alpha map with the bounding box of its ink. The box starts inverted, left and top at the far
// edges and right and bottom at 0, so the first inked pixel sets all four sides. Right and bottom
// are exclusive: a single pixel at x = 5 gives left 5 and right 6.
struct Coverage {
    std::vector<int> alpha;  // kWidth x kHeight
    int left = kWidth, top = kHeight, right = 0, bottom = 0;
    // The caller must size alpha to kWidth * kHeight beforehand, since the index is not checked.
    // Even an alpha of 1 widens the box.
    void Add(std::uint32_t x, std::uint32_t y, int a) {
        alpha[y * kWidth + x] = a;
        if (a > 0) {
            left = std::min(left, static_cast<int>(x));
            top = std::min(top, static_cast<int>(y));
            right = std::max(right, static_cast<int>(x) + 1);
            bottom = std::max(bottom, static_cast<int>(y) + 1);
        }
    }
    bool Empty() const { return right <= left; }
};

class TextSurfaceTest : public test::TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        target_ = Target(kWidth, kHeight);
        Bind(*target_);
        surface.SetHub(HubReference());
        Prepare(element, {10, 10, 150, 70});
    }

    void Prepare(TextElement& e, const DoubleRect& bounds) {
        e.SetHub(HubReference());
        e.SetFontFamily("DejaVu Sans");
        e.SetFontSize(20);
        // Opaque white leaves the alpha read back equal to the glyph coverage, as does the white
        // brush in Reference.
        e.SetColor(TRGBColor(1.0f, 1.0f, 1.0f));
        e.SetText(u"Zoom 123.4%");
        e.SetBounds(bounds);
        e.SetHorizontalAlignment(TextAlignment::Start);
        e.SetVerticalAlignment(TextAlignment::Start);
        e.SetVisible(true);
    }

    Coverage Drawn() {
        const std::vector<std::uint8_t> rows = Read(*target_);
        Coverage c{std::vector<int>(kWidth * kHeight, 0)};
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                c.Add(x, y, test::PixelAt(rows, kWidth, x, y)[3]);
            }
        }
        return c;
    }

    // The same text laid out in the same box, drawn by the 2D layer straight into a
    // buffer of the target's size under the same transform.
    static Coverage Reference(const DoubleRect& bounds, const platform::Canvas2DMatrix& transform) {
        platform::Canvas2DTextFormat format;
        format.family = "DejaVu Sans";
        format.size = 20;
        // The layout receives only the size of the box, 140 by 60 for {10, 10, 150, 70}; its
        // position enters later as the origin of DrawText.
        const platform::Canvas2DTextLayout layout("Zoom 123.4%", format, static_cast<float>(bounds.Width()),
                                                  static_cast<float>(bounds.Height()));
        platform::Canvas2DPixelBuffer buffer = platform::Canvas2DPixelBuffer::Make(
            kWidth, kHeight, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
        {
            // The context lives in this inner block, so it is destroyed before the rows are read.
            platform::Canvas2DContext context(buffer);
            context.SetTransform(transform);
            context.DrawText(layout, {static_cast<float>(bounds.left), static_cast<float>(bounds.top)},
                             platform::Canvas2DBrush::Solid({1, 1, 1, 1}));
        }
        Coverage c{std::vector<int>(kWidth * kHeight, 0)};
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                // Alpha is the fourth byte of a BGRA pixel, so x = 5 reads byte 23 of its row.
                c.Add(x, y, buffer.Row(static_cast<std::int32_t>(y))[x * 4 + 3]);
            }
        }
        return c;
    }

    // Both maps must have the same length, because the loop runs over a and indexes b with it.
    static int LargestDifference(const Coverage& a, const Coverage& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.alpha.size(); ++i) {
            worst = std::max(worst, std::abs(a.alpha[i] - b.alpha[i]));
        }
        return worst;
    }

    TextSurface surface;
    TextElement element;

    void Clear() { target_->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, Context()); }

  private:
    std::shared_ptr<GPUTexture2D> target_;
};

TEST_F(TextSurfaceTest, DrawsWhatTheCPUReferenceDraws) {
    surface.Add(&element);
    surface.Draw({1, 0, 0, 1, 0, 0});
    const Coverage drawn = Drawn();
    ASSERT_FALSE(drawn.Empty());
    EXPECT_LE(LargestDifference(drawn, Reference({10, 10, 150, 70}, {})), kCoverageTolerance);
    // The ink lies in the measured rectangle.
    const DoubleRect layout = element.GetLayoutRect();
    // The cast drops the fraction and the ink's right edge is exclusive, hence the uneven slack.
    // With layout.right at 100.4, a partly covered pixel 100 already gives drawn.right = 101, and
    // the limit of 102 leaves one more pixel for antialiasing.
    EXPECT_GE(drawn.left, static_cast<int>(layout.left) - 1);
    EXPECT_LE(drawn.right, static_cast<int>(layout.right) + 2);
    EXPECT_GE(drawn.top, static_cast<int>(layout.top) - 1);
    EXPECT_LE(drawn.bottom, static_cast<int>(layout.bottom) + 2);
}

TEST_F(TextSurfaceTest, OneTransformPlacesEveryElement) {
    TextElement second;
    Prepare(second, {10, 40, 150, 90});
    surface.Add(&element);
    surface.Add(&second);
    // Scaled by 2 and moved: what a 192 DPI output with an offset view would use.
    surface.Draw({2, 0, 0, 2, 6, -14});
    // The matrix must equal the one passed to Draw. It takes the first box's corner (10, 10) to
    // (26, 6) and the second's (10, 40) to (26, 66), so the second box reaches row 166 and is cut
    // off by the 96-row target in both renderings.
    const platform::Canvas2DMatrix transform{2, 0, 0, 2, 6, -14};
    Coverage reference = Reference({10, 10, 150, 70}, transform);
    const Coverage secondReference = Reference({10, 40, 150, 90}, transform);
    // Where the texts overlap, one lies over the other.
    for (std::size_t i = 0; i < reference.alpha.size(); ++i) {
        const int a = reference.alpha[i];
        const int b = secondReference.alpha[i];
        // Source-over of two coverages with a rounded division: 128 over 128 gives 256 - 64 = 192,
        // and a zero on either side leaves the other value unchanged. Only alpha is merged, so the
        // box in reference still describes the first text alone.
        reference.alpha[i] = a + b - (a * b + 127) / 255;
    }
    const Coverage drawn = Drawn();
    EXPECT_LE(LargestDifference(drawn, reference), kCoverageTolerance);
    EXPECT_NEAR(drawn.left, secondReference.left, 1);
    EXPECT_NEAR(drawn.bottom, secondReference.bottom, 1);
}

TEST_F(TextSurfaceTest, HiddenOrRemovedElementsAreNotDrawn) {
    surface.Add(&element);
    surface.Add(&element);
    // One removal has to undo both additions, so a repeated Add must not leave a second entry
    // behind.
    surface.Remove(&element);
    EXPECT_FALSE(surface.Contains(&element));
    surface.Draw({1, 0, 0, 1, 0, 0});
    EXPECT_TRUE(Drawn().Empty());

    surface.Add(&element);
    // Hiding suppresses the drawing but keeps the registration, which the final Contains check
    // confirms.
    element.SetVisible(false);
    surface.Draw({1, 0, 0, 1, 0, 0});
    EXPECT_TRUE(Drawn().Empty());
    EXPECT_TRUE(surface.Contains(&element));
}

TEST_F(TextSurfaceTest, ChangedTextIsRedrawn) {
    element.SetText(u"Zoom");
    surface.Add(&element);
    surface.Draw({1, 0, 0, 1, 0, 0});
    const int before = Drawn().right;
    element.SetText(u"Zoom 123.4%");
    // No draw has happened since SetText, so the layout rectangle must already follow the new
    // string.
    EXPECT_GT(element.GetLayoutRect().right, static_cast<double>(before));
    // Wipes the first text so that the right edge found next comes from the second draw alone.
    Clear();
    surface.Draw({1, 0, 0, 1, 0, 0});
    EXPECT_GT(Drawn().right, before);
}

}  // namespace
}  // namespace tamborelle
