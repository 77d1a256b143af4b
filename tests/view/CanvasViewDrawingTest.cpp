// What the render thread draws for a canvas view on the headless device,
// against CPU references: the page where the view transform puts it at several
// zooms and a rotation, the pasteboard around it, the loading placeholder, and
// the cursors. Colours within 2/255 away from edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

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

    // Expects the pasteboard colour (0.2, 0.6, 0.4), its grain moving each value by
    // at most 5 % either way, at every pixel skip leaves; returns the pixels compared.
    static int ExpectPasteboard(const std::vector<std::uint8_t>& pixels,
                                const std::function<bool(int x, int y)>& skip) {
        int compared = 0;
        int wrong = 0;
        for (int y = 0; y < kOutputHeight; ++y) {
            for (int x = 0; x < kOutputWidth; ++x) {
                if (skip(x, y)) {
                    continue;
                }
                ++compared;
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
        EXPECT_EQ(wrong, 0);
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
    const int compared = ExpectPasteboard(pixels, [&](int x, int y) {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        return cx > page.left - 2.0 && cx < page.right + 2.0 && cy > page.top - 2.0 && cy < page.bottom + 2.0;
    });
    EXPECT_GT(compared, 10000);
}

TEST_F(CanvasViewDrawingTest, PasteboardStripsDependOnCover) {
    const DoubleRect view{0.0, 0.0, 100.0, 80.0};
    struct Case {
        DoubleRect page;
        int quads;
    };
    const Case cases[] = {
        {{0.0, 0.0, 100.0, 80.0}, 0},                                      // exactly covers
        {{-50.0, -50.0, 150.0, 130.0}, 0},                                 // larger
        {{10.0, 10.0, 90.0, 70.0}, 4},     {{0.0, 10.0, 100.0, 70.0}, 2},  // top and bottom only
        {{-10.0, -10.0, 90.0, 90.0}, 1},                                   // right only
    };
    for (const Case& k : cases) {
        std::array<DoubleRect, 4> quads;
        EXPECT_EQ(CanvasView::PasteboardQuads(k.page, view, quads), k.quads)
            << k.page.left << "," << k.page.top;
    }
    std::array<DoubleRect, 4> quads;
    ASSERT_EQ(CanvasView::PasteboardQuads({10.0, 10.0, 90.0, 70.0}, view, quads), 4);
    EXPECT_EQ(quads[0], (DoubleRect{0.0, 0.0, 10.0, 80.0}));
    // The right and bottom strips start one pixel inside the page.
    EXPECT_EQ(quads[1], (DoubleRect{89.0, 0.0, 100.0, 80.0}));
    EXPECT_EQ(quads[2], (DoubleRect{10.0, 0.0, 90.0, 10.0}));
    EXPECT_EQ(quads[3], (DoubleRect{10.0, 69.0, 90.0, 80.0}));
}

// A point lies inside a convex quadrilateral (either winding).
bool InsideQuad(const DoubleQuad& q, const DoublePoint& p) {
    int sign = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const DoublePoint a = q[i];
        const DoublePoint b = q[(i + 1) % 4];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
        if (s != 0 && sign != 0 && s != sign) {
            return false;
        }
        sign = s != 0 ? s : sign;
    }
    return true;
}

TEST_F(CanvasViewDrawingTest, ATurnedPageIsFramedByTrapezoidsOnlyWhereTheViewReachesPastIt) {
    const DoubleRect view{0.0, 0.0, 320.0, 240.0};
    // A page turned about its centre (160, 120) by the angle, corners in order round it.
    const auto turned = [](double w, double h, double degrees, const DoublePoint& c) {
        const double a = degrees * 3.14159265358979 / 180.0;
        const DoublePoint u{std::cos(a), std::sin(a)};
        const DoublePoint v{-std::sin(a), std::cos(a)};
        return DoubleQuad{c - u * (w / 2) - v * (h / 2), c + u * (w / 2) - v * (h / 2),
                          c + u * (w / 2) + v * (h / 2), c - u * (w / 2) + v * (h / 2)};
    };
    struct Case {
        DoubleQuad page;
        int quads;
        const char* what;
    };
    const Case cases[] = {
        {turned(2000.0, 2000.0, 0.5, {160.0, 120.0}), 0, "covers the view"},
        {turned(200.0, 150.0, 30.0, {160.0, 120.0}), 4, "inside the view"},
        // Reaches far past the view on every side but the left.
        {turned(1000.0, 1000.0, 1.0, {600.0, 120.0}), 1, "left edge in view"},
    };
    for (const Case& k : cases) {
        std::array<DoubleQuad, 4> quads;
        const int n = CanvasView::TurnedPasteboardQuads(k.page, view, quads);
        EXPECT_EQ(n, k.quads) << k.what;
        // Every point of the view lies on the page or in the frame, never in both
        // more than a pixel deep.
        int uncovered = 0;
        for (double y = 0.5; y < 240.0; y += 3.0) {
            for (double x = 0.5; x < 320.0; x += 3.0) {
                bool framed = false;
                for (int i = 0; i < n; ++i) {
                    framed = framed || InsideQuad(quads[static_cast<std::size_t>(i)], {x, y});
                }
                if (!framed && !InsideQuad(k.page, {x, y}) && ++uncovered <= 3) {
                    ADD_FAILURE() << k.what << ": (" << x << ", " << y << ") is neither page nor pasteboard";
                }
            }
        }
    }
}

TEST_F(CanvasViewDrawingTest, ATurnedPageHasThePasteboardAroundItAndThePageOverIt) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 192;
    MakePage(kWidth, kHeight, true);
    MakeView();
    view_->ZoomToAroundPoint(0.75f, {kOutputWidth / 2.0, kOutputHeight / 2.0});
    view_->RotateToAroundPoint(25.0f, {kOutputWidth / 2.0, kOutputHeight / 2.0});
    CanvasDrawInputs inputs;
    inputs.pasteboardColor = TRGBColor(0.2f, 0.6f, 0.4f);
    const std::vector<std::uint8_t> pixels = DrawFrame(inputs);
    EXPECT_EQ(view_->LastPasteboardQuads(), 4);
    EXPECT_GT(ExpectPageMatches(pixels, kWidth, kHeight, "25 degrees"), 1000);
    const ViewTransform& t = view_->Transform();
    // The page's own draw of a turned page reaches up to about four pixels past
    // its edge (its samples clamp at the border); beyond six it is pasteboard.
    const double margin = 6.0 / static_cast<double>(t.Zoom());
    const int compared = ExpectPasteboard(pixels, [&](int x, int y) {
        const DoublePoint page = t.DeviceToPage().TransformPoint({x + 0.5, y + 0.5});
        return page.x > -margin && page.y > -margin && page.x < kWidth + margin && page.y < kHeight + margin;
    });
    EXPECT_GT(compared, 10000);
}

TEST_F(CanvasViewDrawingTest, APageThatIsNotReadyShowsTheTurningSpinnerAtItsCentre) {
    MakePage(256, 192, true);
    MakeView();
    // 0.3125 s puts the arc's head straight below the centre.
    view_->RecreateGestureRouter([] { return std::uint64_t{312'500}; });
    journal_->SetReady(false);
    journal_->SetImportState(1);
    const std::vector<std::uint8_t> pixels = DrawFrame({}, false, false);
    journal_->SetImportState(0);
    journal_->SetReady(true);
    EXPECT_TRUE(view_->PageNotReady());
    EXPECT_TRUE(lastDrawResult_);

    // The spinner's arithmetic on the CPU: a ring of radii 21 and 30 about the page
    // centre, the head opaque, fading over three quarters of a turn behind it to a
    // faint track, in (0.2, 0.5, 0.9) premultiplied over the black frame.
    const DoublePoint c = CanvasView::PageRectPixels(view_->Transform(), 96.0f).Center();
    const double outer = CanvasView::kSpinnerDips / 2.0;
    const double inner = outer * CanvasView::kSpinnerInnerShare;
    const double twoPi = 6.28318530718;
    const double head = 0.25 * twoPi;
    int compared = 0;
    int wrong = 0;
    // The square around the spinner, which lies on the (undrawn, black) page.
    for (int y = static_cast<int>(c.y - outer - 6.0); y < c.y + outer + 6.0; ++y) {
        for (int x = static_cast<int>(c.x - outer - 6.0); x < c.x + outer + 6.0; ++x) {
            const double qx = x + 0.5 - c.x;
            const double qy = y + 0.5 - c.y;
            const double r = std::hypot(qx, qy);
            const double angle = std::atan2(qy, qx);
            // Away from the ring's edges and from the head, where the value jumps.
            if (std::abs(r - outer) < 1.5 || std::abs(r - inner) < 1.5 ||
                (std::abs(angle - head) < 0.1 && r < outer)) {
                continue;
            }
            double a = 0.0;
            if (r > inner && r < outer) {
                double behind = (head - angle) / twoPi;
                behind -= std::floor(behind);
                a = std::max(0.15, 1.0 - behind / 0.75);
            }
            ++compared;
            const Rgb got = PixelAt(pixels, x, y);
            if ((std::abs(got.r - 0.2 * a * 255.0) > kTolerance ||
                 std::abs(got.g - 0.5 * a * 255.0) > kTolerance ||
                 std::abs(got.b - 0.9 * a * 255.0) > kTolerance) &&
                ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                              << got.b << " want alpha " << a;
            }
        }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(CanvasViewDrawingTest, ASingleValueLabelSitsAboveItsAnchorInsideTheView) {
    const DoubleRect view{0.0, 0.0, 320.0, 240.0};
    const DoubleRect text{500.0, 500.0, 540.0, 518.0};  // 40 x 18 wherever it was laid out
    struct Case {
        DoublePoint anchor;
        DoubleRect bubble;
    };
    const Case cases[] = {
        {{160.0, 120.0}, {130.0, 81.0, 190.0, 119.0}},   // centred across, middle 20 above
        {{5.0, 10.0}, {0.0, 0.0, 60.0, 38.0}},           // moved in at the top left
        {{318.0, 239.0}, {260.0, 200.0, 320.0, 238.0}},  // moved in at the right
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CanvasView::AnchoredLabelBubble(text, k.anchor, view), k.bubble)
            << k.anchor.x << "," << k.anchor.y;
    }
}

TEST_F(CanvasViewDrawingTest, ValueLabelsAreBubblesOfTheLabelColourWithTheTextOverThem) {
    MakePage(256, 192, true);
    MakeView();
    const DoublePoint centre{kOutputWidth / 2.0, kOutputHeight / 2.0};
    view_->ZoomToAroundPoint(1.5f, centre);
    view_->RotateToAroundPoint(90.0f, centre);
    const std::vector<std::uint8_t> plain = DrawFrame();

    struct Case {
        const char* what;
        std::function<void(GPUContext&)> draw;
        DoublePoint bubbleCentre;  // where the middle must be; NaN: not checked
    };
    const double nan = std::nan("");
    const Case cases[] = {
        // In the middle, 5 % of the output height below the centre.
        {"value label", [this](GPUContext& c) { view_->DrawValueLabel(c); }, {160.0, 120.0 + 12.0}},
        // Above an anchor near the top right corner: moved in against both edges.
        {"zoom label",
         [this](GPUContext& c) {
             view_->DrawZoomLabel({300.0, 10.0}, 2.5f, c);
         },
         {nan, nan}},
    };
    for (const Case& k : cases) {
        const std::vector<std::uint8_t> labelled = DrawFrame({}, false, true, k.draw);
        const DoubleQuad q = view_->LastLabelBubblePixels();
        const DoubleRect bubble{q[0].x, q[0].y, q[2].x, q[2].y};
        ASSERT_GT(bubble.Width(), 2.0 * CanvasView::kLabelPadding + 30.0) << k.what;
        if (std::isnan(k.bubbleCentre.x)) {
            EXPECT_DOUBLE_EQ(bubble.right, kOutputWidth) << k.what;
            EXPECT_DOUBLE_EQ(bubble.top, 0.0) << k.what;
        } else {
            EXPECT_NEAR(bubble.Center().x, k.bubbleCentre.x, 0.5) << k.what;
            EXPECT_NEAR(bubble.Center().y, k.bubbleCentre.y, 1.0) << k.what;
        }
        // Outside the bubble nothing changed; in its padding the white bubble lies
        // at 0.8 over the frame; inside, dark text shows.
        int wrong = 0;
        int padding = 0;
        int dark = 0;
        for (int y = 0; y < kOutputHeight; ++y) {
            for (int x = 0; x < kOutputWidth; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                const Rgb before = PixelAt(plain, x, y);
                const Rgb got = PixelAt(labelled, x, y);
                const bool outside = cx < bubble.left - 1.0 || cx > bubble.right + 1.0 ||
                                     cy < bubble.top - 1.0 || cy > bubble.bottom + 1.0;
                const bool inBubble = cx > bubble.left + 1.0 && cx < bubble.right - 1.0 &&
                                      cy > bubble.top + 1.0 && cy < bubble.bottom - 1.0;
                const bool inText = cx > bubble.left + CanvasView::kLabelPadding - 2.0 &&
                                    cx < bubble.right - CanvasView::kLabelPadding + 2.0 &&
                                    cy > bubble.top + CanvasView::kLabelPadding - 2.0 &&
                                    cy < bubble.bottom - CanvasView::kLabelPadding + 2.0;
                bool ok = true;
                if (outside) {
                    ok = std::abs(got.r - before.r) <= 1 && std::abs(got.g - before.g) <= 1 &&
                         std::abs(got.b - before.b) <= 1;
                } else if (inBubble && !inText) {
                    ++padding;
                    const auto bubbled = [](int v) { return 0.8 * 255.0 + 0.2 * v; };
                    ok = std::abs(got.r - bubbled(before.r)) <= kTolerance &&
                         std::abs(got.g - bubbled(before.g)) <= kTolerance &&
                         std::abs(got.b - bubbled(before.b)) <= kTolerance;
                } else if (inText && std::max({got.r, got.g, got.b}) < 120) {
                    ++dark;
                }
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << k.what << ": pixel (" << x << ", " << y << ") is " << got.r << ","
                                  << got.g << "," << got.b << " over " << before.r << "," << before.g << ","
                                  << before.b;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << k.what;
        EXPECT_GT(padding, 500) << k.what;
        EXPECT_GT(dark, 20) << k.what;
    }
}

TEST_F(CanvasViewDrawingTest, APageNotOpenForDrawingShowsTheMiddleOfTheLoadingImage) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 192;
    MakePage(kWidth, kHeight, true);
    MakeView();
    // 400 x 300: red = x x 255 / 399, green = y x 255 / 299.
    CanvasDrawInputs inputs;
    inputs.loadingTexture = GradientImage(400, 300);
    inputs.interpolationFilter = 5;  // the nearest pixel
    journal_->SetReady(false);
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
    journal_->SetReady(true);
    journal_->SetDeleted(true);
    DrawFrame(inputs, false, false);
    EXPECT_FALSE(view_->LastCompositeDrawn());
    journal_->SetDeleted(false);
}

}  // namespace
}  // namespace tamborelle
