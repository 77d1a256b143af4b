// The canvas cursors drawn on the headless device over the page: the loupe
// ring, the brush outlines and the tool cursor images, each against the frame
// drawn without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "core/geometry/Catenary.h"
#include "platform/threading/TwoLock.h"
#include "view/CanvasView.h"
#include "view/CanvasViewFixture.h"

namespace tamborelle {
namespace {

// Holds a frame drawn before any cursor is shown; the tests compare their cursor frames with it
// pixel by pixel, so page and view have to stay as SetUp left them.
class CanvasCursorDrawingTest : public test::CanvasViewGLTest {
  protected:
    void SetUp() override {
        CanvasViewGLTest::SetUp();
        MakePage(256, 192, true);
        MakeView();
        // Has to come after the page and the view exist and before a test shows a cursor, or the
        // cursor would be part of the baseline.
        plain_ = DrawFrame();
    }

    // A solid 32 x 32 image in the hub's cache under the name.
    void CacheSolidImage(const char* name) {
        std::shared_ptr<GPUCPUTexture2D> image;
        {
            // The inner block ends this hold on the GPU mutex before TwoLock takes the same mutex
            // again together with the cache's; image is declared outside so that it outlives the
            // block.
            std::lock_guard gpu(Hub().Device().GPUMutex());
            auto pixels = std::make_unique<TRGBA32Image>(LongRect{0, 0, 32, 32});
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    // Rows are stepped by RowBytes, which need not equal the 128 bytes that 32
                    // pixels fill.
                    std::uint8_t* p = pixels->Buffer().Data() +
                                      static_cast<std::size_t>(y) * pixels->Buffer().RowBytes() + 4 * x;
                    // An opaque green that the tool cursor test looks for in the middle of each
                    // image.
                    p[0] = 10;
                    p[1] = 200;
                    p[2] = 30;
                    p[3] = 255;
                }
            }
            image = GPUCPUTexture2D::MakeColorOn(std::move(pixels), Hub().ColorProfiles().SRGBProfile, *Ctx(),
                                                 HubReference());
        }
        platform::TwoLock locks(Hub().TextureCache().TextureCacheMutex(), Hub().Device().GPUMutex());
        Hub().TextureCache().Put(name, image);
    }

    // Allows a difference of one level per channel against the baseline at the same pixel.
    bool Unchanged(const std::vector<std::uint8_t>& frame, int x, int y) const {
        const Rgb a = PixelAt(frame, x, y);
        const Rgb b = PixelAt(plain_, x, y);
        return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
    }
    static bool Is(const Rgb& got, int r, int g, int b) {
        return std::abs(got.r - r) <= 2 && std::abs(got.g - g) <= 2 && std::abs(got.b - b) <= 2;
    }

    std::vector<std::uint8_t> plain_;
};

TEST_F(CanvasCursorDrawingTest, TheLoupeIsARingOfTheSampledColour) {
    ASSERT_TRUE(view_->ShowDropperLoupe({100.0, 100.0}, TRGBColor(1.0f, 0.0f, 0.0f)));
    const std::vector<std::uint8_t> frame = DrawFrame({}, true);
    EXPECT_TRUE(lastCursorResult_);
    // The ring lies between radius 79 and 109 about (100, 100); its middle is 94 out.
    for (const auto& [x, y] :
         {std::pair{194, 100}, std::pair{100, 194}, std::pair{6, 100}, std::pair{100, 6}}) {
        EXPECT_TRUE(Is(PixelAt(frame, x, y), 255, 0, 0)) << x << "," << y;
    }
    // The page shows through at the centre, so the loupe is a ring and not a filled disc.
    EXPECT_TRUE(Unchanged(frame, 100, 100));
    EXPECT_TRUE(Unchanged(frame, 150, 150));  // 70 out: inside the ring
    // 100 to the right and 100 down is about 141 out, past the outer radius of 109.
    EXPECT_TRUE(Unchanged(frame, 200, 200));  // outside
}

TEST_F(CanvasCursorDrawingTest, BrushOutlinesAreDarkOnTheirCircleOnly) {
    struct Case {
        const char* what;
        std::function<void()> show;
        DoublePoint centre;
    };
    const Case cases[] = {
        {"pen",
         [&] {
             view_->ShowPenOutline({100.0, 120.0}, {}, BrushOutlineShape{20.0f, 1.0f, 0.0f, 0.0f});
         },
         {100.0, 120.0}},
        {"centre",
         [&] {
             // No position is passed here, so the expected centre of (160, 120) is the one the
             // view itself chooses.
             view_->ShowCentreOutline(BrushOutlineShape{20.0f, 1.0f, 0.0f, 0.0f});
         },
         {160.0, 120.0}},
    };
    for (const Case& k : cases) {
        // Clears the previous case's outline, so that each frame holds one cursor.
        view_->HideCursors(0xff);
        k.show();
        const std::vector<std::uint8_t> frame = DrawFrame({}, true);
        const int cx = static_cast<int>(k.centre.x);
        const int cy = static_cast<int>(k.centre.y);
        // Pixel centres 20 pixels out lie on the line: dark.
        for (const auto& [x, y] : {std::pair{cx + 20, cy}, std::pair{cx - 21, cy}, std::pair{cx, cy + 20}}) {
            const Rgb p = PixelAt(frame, x, y);
            EXPECT_LE(p.r + p.g + p.b, 6) << k.what << " " << x << "," << y;
        }
        EXPECT_TRUE(Unchanged(frame, cx, cy)) << k.what;
        EXPECT_TRUE(Unchanged(frame, cx + 10, cy)) << k.what;
        // With the two checks before it this probes 0, 10 and 26 pixels out: the circle is not
        // filled, and the line does not spread outwards.
        EXPECT_TRUE(Unchanged(frame, cx + 26, cy)) << k.what;
    }
}

// The leash as the CPU draws it over the frame without it: the rope's segments
// one after another, each a round-capped line blended over, rounded to bytes after
// each segment as the 8-bit target is.
TEST_F(CanvasCursorDrawingTest, TheLeashIsTheRopeBetweenItsEndsAsTheCPUDrawsIt) {
    struct Case {
        const char* what;
        DoublePoint pen, brush;
        // Whether the ends are too far apart for the rope to sag. The taut ends are hypot(310,
        // 230) = 386 pixels apart, more than the 377.95 of the leash; the slack ones are
        // hypot(160, 30), about 163.
        bool straight;
    };
    // The leash is 100 mm: 377.95 pixels at 96 DPI.
    const Case cases[] = {
        {"taut", {5.0, 5.0}, {315.0, 235.0}, true},
        {"slack", {60.0, 40.0}, {220.0, 70.0}, false},
    };
    for (const Case& k : cases) {
        view_->HideCursors(0xff);
        viewer_->pointer = k.pen;
        view_->ShowLeash(k.pen, k.brush);
        const std::vector<std::uint8_t> frame = DrawFrame({}, true);
        EXPECT_TRUE(lastCursorResult_) << k.what;

        bool straight = false;
        const std::vector<DoublePoint> rope = CatenaryBetween(k.pen, k.brush, 100.0 / 25.4 * 96.0, straight);
        ASSERT_EQ(straight, k.straight) << k.what;
        // Three channels per pixel, starting from the baseline frame and darkened segment by
        // segment below.
        std::vector<double> expected(static_cast<std::size_t>(kOutputWidth * kOutputHeight) * 3);
        for (int y = 0; y < kOutputHeight; ++y) {
            for (int x = 0; x < kOutputWidth; ++x) {
                const Rgb p = PixelAt(plain_, x, y);
                double* e = &expected[(static_cast<std::size_t>(y) * kOutputWidth + x) * 3];
                e[0] = p.r;
                e[1] = p.g;
                e[2] = p.b;
            }
        }
        const double radius = CanvasView::kLeashHalfWidth;
        const double alpha = CanvasView::kLeashColor[3];
        for (std::size_t i = 1; i < rope.size(); ++i) {
            const DoublePoint a = rope[i - 1];
            const DoublePoint b = rope[i];
            // Coverage reaches radius + 0.5 from the segment, so the box is widened by 2 pixels.
            // From a smallest x of 60 it starts at pixel 58; the centre of pixel 57 is 2.5 away,
            // so the margin is enough for a half width of up to 2.
            const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))) - 2;
            const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x))) + 2;
            const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y))) - 2;
            const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y))) + 2;
            for (int y = std::max(y0, 0); y < std::min(y1, kOutputHeight); ++y) {
                for (int x = std::max(x0, 0); x < std::min(x1, kOutputWidth); ++x) {
                    const DoublePoint p{x + 0.5, y + 0.5};
                    const DoublePoint along{b.x - a.x, b.y - a.y};
                    const double len2 = along.x * along.x + along.y * along.y;
                    // The nearest point of the segment, as a fraction of its length. Clamping to
                    // 0..1 measures pixels past an end from that end, which makes the caps round;
                    // a segment of no length becomes a dot instead of a division by zero.
                    const double t =
                        len2 > 0.0
                            ? std::clamp(((p.x - a.x) * along.x + (p.y - a.y) * along.y) / len2, 0.0, 1.0)
                            : 0.0;
                    const double d = std::hypot(p.x - (a.x + t * along.x), p.y - (a.y + t * along.y));
                    // Full up to radius - 0.5, one half at the radius itself and none from radius
                    // + 0.5 on, which gives a soft edge one pixel wide.
                    const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
                    double* e = &expected[(static_cast<std::size_t>(y) * kOutputWidth + x) * 3];
                    for (int ch = 0; ch < 3; ++ch) {
                        // There is no colour term, so this stands for blending black. Where
                        // segments overlap a pixel is darkened more than once, and rounding
                        // between them counts: halving 201 twice gives 101 and then 51, while
                        // 50.25 would round to 50.
                        e[ch] = std::round(e[ch] * (1.0 - alpha * cover));
                    }
                }
            }
        }
        int wrong = 0;
        int darkened = 0;
        for (int y = 0; y < kOutputHeight; ++y) {
            for (int x = 0; x < kOutputWidth; ++x) {
                const Rgb got = PixelAt(frame, x, y);
                const double* e = &expected[(static_cast<std::size_t>(y) * kOutputWidth + x) * 3];
                const Rgb was = PixelAt(plain_, x, y);
                // Counts a pixel only when its three channels together have dropped by more than
                // 30.
                darkened += got.r + got.g + got.b + 30 < was.r + was.g + was.b ? 1 : 0;
                // The whole output is compared, not just the pixels near the rope, so stray
                // drawing elsewhere counts as wrong too.
                if (std::abs(got.r - e[0]) > 2.0 || std::abs(got.g - e[1]) > 2.0 ||
                    std::abs(got.b - e[2]) > 2.0) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << k.what;
        // The line is drawn at all (about two pixels wide along its length).
        EXPECT_GT(darkened, 300) << k.what;
    }
}

TEST_F(CanvasCursorDrawingTest, ToolCursorImagesAreDrawnWhereTheirStateSaysForEveryKind) {
    // A blue bubble shows against any page.
    view_->SetLabelColor(TRGBColor(0.2f, 0.3f, 0.8f));
    // The images are put in the cache under the view's own names before the first cursor is shown.
    for (const char* name : {CanvasView::kZoomCursorImage, CanvasView::kRotateCursorImage,
                             CanvasView::kHandCursorImage, CanvasView::kPolyEraserImage}) {
        CacheSolidImage(name);
    }
    struct Case {
        const char* what;
        std::function<void()> show;
        // A function, since the rectangle is read from the cursor state only after show has run.
        std::function<DoubleRect()> rect;
        bool labelled;  // the zoom or rotation value above it
    };
    const DoublePoint at{120.0, 100.0};
    const Case cases[] = {
        {"zoom", [&] { view_->ShowZoomToolCursor(at); }, [&] { return view_->Cursor().zoomCursorRect; },
         true},
        {"rotate", [&] { view_->ShowRotateCursor(at); }, [&] { return view_->Cursor().rotateCursorRect; },
         true},
        {"hand", [&] { view_->ShowHandCursor(at); }, [&] { return view_->Cursor().handCursorRect; }, false},
        {"poly eraser", [&] { view_->ShowPolyEraserIcon(at); },
         [&] { return view_->Cursor().eraserIconRect; }, false},
    };
    for (const Case& k : cases) {
        view_->HideCursors(0xff);
        k.show();
        const DoubleRect r = k.rect();
        // 32 is the width of the cached image.
        ASSERT_EQ(r.Width(), 32.0) << k.what;
        const std::vector<std::uint8_t> frame = DrawFrame({}, true);
        EXPECT_TRUE(lastCursorResult_) << k.what;
        const DoublePoint c = r.Center();
        EXPECT_TRUE(Is(PixelAt(frame, static_cast<int>(c.x), static_cast<int>(c.y)), 10, 200, 30)) << k.what;
        EXPECT_TRUE(Unchanged(frame, static_cast<int>(r.right) + 3, static_cast<int>(c.y))) << k.what;
        // The label's bubble is centred 20 pixels above the middle of the top edge.
        EXPECT_EQ(Unchanged(frame, static_cast<int>(c.x) + 3, static_cast<int>(r.top) - 20), !k.labelled)
            << k.what;
    }
    // Nothing to draw: nothing drawn.
    view_->HideCursors(0xff);
    const std::vector<std::uint8_t> frame = DrawFrame({}, true);
    EXPECT_FALSE(lastCursorResult_);
    // 16 pixels right of and below (120, 100), the middle of a 32-pixel image whose corner is at
    // that point.
    EXPECT_TRUE(Unchanged(frame, 136, 116));
}

}  // namespace
}  // namespace tamborelle
