// The canvas cursors drawn on the headless device over the page: the loupe
// ring, the brush outlines and the tool cursor images, each against the frame
// drawn without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/threading/TwoLock.h"
#include "view/CanvasView.h"
#include "view/CanvasViewFixture.h"

namespace tamborelle {
namespace {

class CanvasCursorDrawingTest : public test::CanvasViewGLTest {
  protected:
    void SetUp() override {
        CanvasViewGLTest::SetUp();
        MakePage(256, 192, true);
        MakeView();
        plain_ = DrawFrame();
    }

    // A solid 32 x 32 image in the hub's cache under the name.
    void CacheSolidImage(const char* name) {
        std::shared_ptr<GPUCPUTexture2D> image;
        {
            std::lock_guard gpu(Hub().GPUMutex);
            auto pixels = std::make_unique<TRGBA32Image>(LongRect{0, 0, 32, 32});
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    std::uint8_t* p = pixels->Buffer().Data() +
                                      static_cast<std::size_t>(y) * pixels->Buffer().RowBytes() + 4 * x;
                    p[0] = 10;
                    p[1] = 200;
                    p[2] = 30;
                    p[3] = 255;
                }
            }
            image = GPUCPUTexture2D::MakeColorOn(std::move(pixels), Hub().ColorProfiles().SRGBProfile, *Ctx(),
                                                 HubReference());
        }
        platform::TwoLock locks(Hub().TextureCacheMutex, Hub().GPUMutex);
        Hub().TextureCache[name] = image;
    }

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
    EXPECT_TRUE(Unchanged(frame, 100, 100));
    EXPECT_TRUE(Unchanged(frame, 150, 150));  // 70 out: inside the ring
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
             view_->ShowCentreOutline(BrushOutlineShape{20.0f, 1.0f, 0.0f, 0.0f});
         },
         {160.0, 120.0}},
    };
    for (const Case& k : cases) {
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
        EXPECT_TRUE(Unchanged(frame, cx + 26, cy)) << k.what;
    }
}

TEST_F(CanvasCursorDrawingTest, ToolCursorImagesAreDrawnWhereTheirStateSaysForEveryKind) {
    for (const char* name : {CanvasView::kZoomCursorImage, CanvasView::kRotateCursorImage,
                             CanvasView::kHandCursorImage, CanvasView::kPolyEraserImage}) {
        CacheSolidImage(name);
    }
    struct Case {
        const char* what;
        std::function<void()> show;
        std::function<DoubleRect()> rect;
    };
    const DoublePoint at{120.0, 100.0};
    const Case cases[] = {
        {"zoom", [&] { view_->ShowZoomToolCursor(at); }, [&] { return view_->Cursor().zoomCursorRect; }},
        {"rotate", [&] { view_->ShowRotateCursor(at); }, [&] { return view_->Cursor().rotateCursorRect; }},
        {"hand", [&] { view_->ShowHandCursor(at); }, [&] { return view_->Cursor().handCursorRect; }},
        {"poly eraser", [&] { view_->ShowPolyEraserIcon(at); },
         [&] { return view_->Cursor().eraserIconRect; }},
    };
    for (const Case& k : cases) {
        view_->HideCursors(0xff);
        k.show();
        const DoubleRect r = k.rect();
        ASSERT_EQ(r.Width(), 32.0) << k.what;
        const std::vector<std::uint8_t> frame = DrawFrame({}, true);
        EXPECT_TRUE(lastCursorResult_) << k.what;
        const DoublePoint c = r.Center();
        EXPECT_TRUE(Is(PixelAt(frame, static_cast<int>(c.x), static_cast<int>(c.y)), 10, 200, 30)) << k.what;
        EXPECT_TRUE(Unchanged(frame, static_cast<int>(r.right) + 3, static_cast<int>(c.y))) << k.what;
    }
    // Nothing to draw: nothing drawn.
    view_->HideCursors(0xff);
    const std::vector<std::uint8_t> frame = DrawFrame({}, true);
    EXPECT_FALSE(lastCursorResult_);
    EXPECT_TRUE(Unchanged(frame, 136, 116));
}

}  // namespace
}  // namespace tamborelle
