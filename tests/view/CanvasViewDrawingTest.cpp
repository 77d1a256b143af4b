// What the render thread draws for a canvas view on the headless device,
// against CPU references: the page where the view transform puts it at several
// zooms and a rotation, the pasteboard around it, the loading placeholder, and
// the cursors. Colours within 2/255 away from edges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "view/CanvasView.h"
#include "view/CanvasViewFixture.h"

namespace tamborelle {
namespace {

constexpr int kTolerance = 2;

class CanvasViewDrawingTest : public test::CanvasViewGLTest {
  protected:
    // The gradient of GradientImage at a page point (pixel centres hold the values).
    static std::array<double, 3> GradientAt(const DoublePoint& page, int width, int height) {
        const double x = std::clamp(page.x - 0.5, 0.0, width - 1.0);
        const double y = std::clamp(page.y - 0.5, 0.0, height - 1.0);
        return {x * 255.0 / (width - 1), y * 255.0 / (height - 1), 128.0};
    }

    // Compares every pixel whose page point lies at least margin page pixels
    // inside the page with the gradient there; returns the pixels compared.
    int ExpectPageMatches(const std::vector<std::uint8_t>& pixels, int width, int height, const char* what) {
        const ViewTransform& t = view_->Transform();
        const double margin = 2.0 + 2.0 / static_cast<double>(t.Zoom());
        int compared = 0;
        int wrong = 0;
        for (int y = 0; y < kOutputHeight; ++y) {
            for (int x = 0; x < kOutputWidth; ++x) {
                const DoublePoint page = t.DeviceToPage().TransformPoint({x + 0.5, y + 0.5});
                if (page.x < margin || page.y < margin || page.x > width - margin ||
                    page.y > height - margin) {
                    continue;
                }
                ++compared;
                const std::array<double, 3> want = GradientAt(page, width, height);
                const Rgb got = PixelAt(pixels, x, y);
                // Samples between pixel centres blend two values one step apart.
                const double slack = 255.0 / (height - 1);
                const bool ok = std::abs(got.r - want[0]) <= kTolerance + 1 &&
                                std::abs(got.g - want[1]) <= kTolerance + slack &&
                                std::abs(got.b - want[2]) <= kTolerance;
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") page (" << page.x << ", "
                                  << page.y << ") is " << got.r << "," << got.g << "," << got.b << " want "
                                  << want[0] << "," << want[1] << "," << want[2];
                }
            }
        }
        EXPECT_EQ(wrong, 0) << what;
        return compared;
    }
};

TEST_F(CanvasViewDrawingTest, ThePageLiesWhereTheViewTransformPutsIt) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 192;
    MakePage(kWidth, kHeight, true);
    MakeView();
    struct Case {
        float zoom;
        float rotation;
        const char* what;
    };
    const Case cases[] = {{1.0f, 0.0f, "zoom 1"},
                          {0.5f, 0.0f, "zoom 0.5"},
                          {3.0f, 0.0f, "zoom 3"},
                          {1.0f, 30.0f, "30 degrees"},
                          {0.75f, 30.0f, "zoom 0.75 at 30 degrees"}};
    for (const Case& k : cases) {
        view_->Center();
        view_->ZoomToAroundPoint(k.zoom, {kOutputWidth / 2.0, kOutputHeight / 2.0});
        view_->RotateToAroundPoint(k.rotation, {kOutputWidth / 2.0, kOutputHeight / 2.0});
        const std::vector<std::uint8_t> pixels = DrawFrame();
        ASSERT_TRUE(view_->LastCompositeDrawn()) << k.what;
        EXPECT_GT(ExpectPageMatches(pixels, kWidth, kHeight, k.what), 1000) << k.what;
    }
}

TEST_F(CanvasViewDrawingTest, ThePasteboardFillsTheViewAroundThePage) {
    MakePage(256, 192, true);
    MakeView();
    view_->ZoomToAroundPoint(0.5f, {kOutputWidth / 2.0, kOutputHeight / 2.0});
    CanvasDrawInputs inputs;
    inputs.pasteboardColor = TRGBColor(0.2f, 0.6f, 0.4f);
    const std::vector<std::uint8_t> pixels = DrawFrame(inputs);
    EXPECT_EQ(view_->LastPasteboardQuads(), 4);
    const DoubleRect page = CanvasView::PageRectPixels(view_->Transform(), 96.0f);
    int wrong = 0;
    int compared = 0;
    for (int y = 0; y < kOutputHeight; ++y) {
        for (int x = 0; x < kOutputWidth; ++x) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            if (cx > page.left - 2.0 && cx < page.right + 2.0 && cy > page.top - 2.0 &&
                cy < page.bottom + 2.0) {
                continue;
            }
            ++compared;
            // The grain moves each value by at most 5 % either way.
            const Rgb got = PixelAt(pixels, x, y);
            const auto near = [](int v, double want) {
                return std::abs(v - want) <= want * 0.05 + kTolerance;
            };
            if (!(near(got.r, 51.0) && near(got.g, 153.0) && near(got.b, 102.0)) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                              << got.b;
            }
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(CanvasViewDrawingTest, PasteboardQuadsDependOnCoverAndRotation) {
    const DoubleRect view{0.0, 0.0, 100.0, 80.0};
    struct Case {
        DoubleRect page;
        float rotation;
        int quads;
    };
    const Case cases[] = {
        {{0.0, 0.0, 100.0, 80.0}, 0.0f, 0},       // exactly covers
        {{-50.0, -50.0, 150.0, 130.0}, 0.0f, 0},  // larger
        {{-50.0, -50.0, 150.0, 130.0}, 0.5f, 1},  // turned: one quad over the view
        {{10.0, 10.0, 90.0, 70.0}, 0.0f, 4},     {{0.0, 10.0, 100.0, 70.0}, 0.0f, 2},  // top and bottom only
        {{-10.0, -10.0, 90.0, 90.0}, 0.0f, 1},                                         // right only
    };
    for (const Case& k : cases) {
        std::array<DoubleRect, 4> quads;
        EXPECT_EQ(CanvasView::PasteboardQuads(k.page, view, k.rotation, quads), k.quads)
            << k.page.left << "," << k.page.top << " " << k.rotation;
    }
    std::array<DoubleRect, 4> quads;
    ASSERT_EQ(CanvasView::PasteboardQuads({10.0, 10.0, 90.0, 70.0}, view, 0.0f, quads), 4);
    EXPECT_EQ(quads[0], (DoubleRect{0.0, 0.0, 10.0, 80.0}));
    // The right and bottom strips start one pixel inside the page.
    EXPECT_EQ(quads[1], (DoubleRect{89.0, 0.0, 100.0, 80.0}));
    EXPECT_EQ(quads[2], (DoubleRect{10.0, 0.0, 90.0, 10.0}));
    EXPECT_EQ(quads[3], (DoubleRect{10.0, 69.0, 90.0, 80.0}));
}

TEST_F(CanvasViewDrawingTest, APageNotOpenForDrawingShowsTheMiddleOfTheLoadingImage) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 192;
    MakePage(kWidth, kHeight, true);
    MakeView();
    // 400 x 300: red = x x 255 / 399, green = y x 255 / 299.
    CanvasDrawInputs inputs;
    inputs.loadingTexture = GradientImage(400, 300);
    inputs.interpolation = false;
    journal_->ready = false;
    const std::vector<std::uint8_t> pixels = DrawFrame(inputs, false, false);
    EXPECT_FALSE(view_->LastCompositeDrawn());
    EXPECT_TRUE(lastDrawResult_);  // keeps redrawing
    const DoubleRect page = CanvasView::PageRectPixels(view_->Transform(), 96.0f);
    ASSERT_EQ(page, (DoubleRect{32.0, 24.0, 288.0, 216.0}));
    int wrong = 0;
    for (int y = 26; y < 214; ++y) {
        for (int x = 34; x < 286; ++x) {
            const int tx = x - 32 + 72;
            const int ty = y - 24 + 54;
            const Rgb got = PixelAt(pixels, x, y);
            if ((std::abs(got.r - tx * 255 / 399) > 1 || std::abs(got.g - ty * 255 / 299) > 1) &&
                ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Deleted journals are not drawn either.
    journal_->ready = true;
    journal_->deleted = true;
    DrawFrame(inputs, false, false);
    EXPECT_FALSE(view_->LastCompositeDrawn());
    journal_->deleted = false;
}

}  // namespace
}  // namespace tamborelle
