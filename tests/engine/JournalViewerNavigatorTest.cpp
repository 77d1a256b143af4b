// The journal viewer with its navigator and the canvas view's gestures, as the
// program makes it: the covers the journals view draws, where a contact goes
// outside page editing, a page turned by a drag in the open book, and the zoom
// label a pinch on the canvas shows while it lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/image/TContiguousImage.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUCPUTexture2D.h"
#include "support/ContactScript.h"
#include "view/JournalNavigatorEventConsumer.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle::test {
namespace {

using Channels = std::array<double, 3>;

class ViewerNavigatorTest : public ViewerPageTest {
  protected:
    // The viewer editing its first page, every shader group loaded.
    void StartEditing() {
        DrawPageFrame();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(viewer_->Navigator());
    }

    // A frame pixel; the back buffer reads back as BGRA.
    static Channels FramePixel(const std::vector<std::uint8_t>& frame, int x, int y) {
        const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kOutputWidth + x) * 4];
        return {static_cast<double>(p[2]), static_cast<double>(p[1]), static_cast<double>(p[0])};
    }

    // The CPU reference of a texture drawn stretched over a rectangle: the
    // image read with the linear filter at the texel under the pixel's centre.
    static Channels CoverReference(const TContiguousImage& image, const DoubleRect& rect, int x, int y) {
        const LongRect& bounds = image.Bounds();
        const double w = bounds.right - bounds.left;
        const double h = bounds.bottom - bounds.top;
        const double u = std::clamp((x + 0.5 - rect.left) / rect.Width() * w - 0.5, 0.0, w - 1.0);
        const double v = std::clamp((y + 0.5 - rect.top) / rect.Height() * h - 0.5, 0.0, h - 1.0);
        const int x0 = static_cast<int>(u);
        const int y0 = static_cast<int>(v);
        const int x1 = std::min(x0 + 1, static_cast<int>(w) - 1);
        const int y1 = std::min(y0 + 1, static_cast<int>(h) - 1);
        const double fx = u - x0;
        const double fy = v - y0;
        const auto texel = [&](int tx, int ty, int c) {
            const std::uint8_t* row = image.Buffer().Data() + static_cast<std::size_t>(ty) * image.RowBytes();
            return static_cast<double>(row[tx * 4 + c]);
        };
        Channels out{};
        for (int c = 0; c < 3; ++c) {
            out[static_cast<std::size_t>(c)] =
                (texel(x0, y0, c) * (1 - fx) + texel(x1, y0, c) * fx) * (1 - fy) +
                (texel(x0, y1, c) * (1 - fx) + texel(x1, y1, c) * fx) * fy;
        }
        return out;
    }

    using Step = test::ContactStep;

    // Presses go through the viewer's routing, which must bind each of them.
    void Run(const std::vector<Step>& script, PointerDeviceKind kind) { contacts_.Play(script, kind, now_); }

    std::uint64_t now_ = 1'000'000;
    test::ContactScriptPlayer contacts_{[this](const PointerSample& s, PointerEventConsumerRef& binding) {
        const bool routed = viewer_->RoutePointerPressed(s, binding);
        EXPECT_TRUE(routed) << "press of pointer " << s.Data.PointerId;
        return routed;
    }};
};

// The journals view draws the journal's cover: the package image of its cover
// number, stretched over the cover's place in the row.
TEST_F(ViewerNavigatorTest, TheJournalsViewDrawsTheCoverImageOfTheJournalsCoverNumber) {
    StartEditing();
    viewer_->ShowJournalsView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals);
    const auto navigator = viewer_->Navigator();
    {
        // No title over the cover: every point of it shows the image.
        std::lock_guard lock(journal_->Mutex());
        journal_->SetName(u"");
    }
    struct Case {
        std::int32_t cover;
        const char* file;
    };
    const Case cases[] = {
        {1, "imageassets/Covers/BrownLeatherCover.png"},
        {3, "imageassets/Covers/DefaultCover.png"},
        {11, "imageassets/Covers/TurqFiberCover.png"},
    };
    // 8-bit rounding and the GPU's filter weights.
    constexpr double kTolerance = 4.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        {
            std::lock_guard lock(journal_->Mutex());
            journal_->SetCoverIndex(c.cover);
        }
        const std::vector<std::uint8_t> frame = DrawFrame();
        const std::shared_ptr<GPUCPUTexture2D> cover = Hub().GetImageTexture(c.file, false, false);
        ASSERT_TRUE(cover && cover->GetImage()) << "the viewer loaded the cover images";
        const auto& state = navigator->DrawnState();
        ASSERT_EQ(state.coverRects.size(), 1u);
        DoubleRect rect = state.coverRects[0];
        rect.left += static_cast<double>(state.coverScroll);
        rect.right += static_cast<double>(state.coverScroll);
        ASSERT_GT(rect.Width(), 20.0);
        // A grid of points over the part of the cover inside the window, its
        // spine band included.
        const DoubleRect shown{std::max(rect.left, 0.0), std::max(rect.top, 0.0),
                               std::min(rect.right, double{kOutputWidth}),
                               std::min(rect.bottom, double{kOutputHeight})};
        ASSERT_GT(shown.Width(), 20.0);
        ASSERT_GT(shown.Height(), 20.0);
        for (int i = 1; i < 8; ++i) {
            for (int j = 1; j < 8; ++j) {
                const int x = static_cast<int>(shown.left + shown.Width() * i / 8.0);
                const int y = static_cast<int>(shown.top + shown.Height() * j / 8.0);
                const Channels want = CoverReference(*cover->GetImage(), rect, x, y);
                const Channels got = FramePixel(frame, x, y);
                for (std::size_t k = 0; k < 3; ++k) {
                    ASSERT_NEAR(got[k], want[k], kTolerance) << "at " << x << "," << y << " channel " << k;
                }
            }
        }
    }
}

// Outside page editing a contact inside the navigator is the navigator's; a
// press on the right or bottom edge of the window is outside it.
TEST_F(ViewerNavigatorTest, OutsidePageEditingContactsGoToTheNavigator) {
    StartEditing();
    viewer_->ShowJournalsView();
    struct Case {
        const char* name;
        DoublePoint at;
        bool taken;
    };
    const Case cases[] = {
        {"middle", {160, 120}, true},
        {"left and top edges", {0, 0}, true},
        {"right edge", {kOutputWidth, 120}, false},
        {"bottom edge", {160, kOutputHeight}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerEventConsumerRef consumer;
        const PointerSample press =
            test::ContactSample(5, PointerDeviceKind::Mouse, c.at, true, PointerEventKind::Pressed, now_);
        EXPECT_EQ(viewer_->RoutePointerPressed(press, consumer), c.taken);
        EXPECT_EQ(consumer != nullptr, c.taken);
        if (consumer) {
            EXPECT_TRUE(std::dynamic_pointer_cast<JournalNavigatorEventConsumer>(consumer))
                << "the navigator's own consumer";
        }
        if (consumer) {
            PointerEventConsumerRef next = consumer;
            consumer->OnCanceled(press, next);
        }
        EXPECT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals);
    }
}

// In the pages view a pen drag leftwards from the right edge of the open page
// turns the page: the viewer's current page is the next one.
TEST_F(ViewerNavigatorTest, ADragAcrossTheOpenBookTurnsTheViewersPage) {
    StartEditing();
    ASSERT_EQ(viewer_->CurrentPage(), Page(0));
    viewer_->ShowPagesView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Pages);
    const auto navigator = viewer_->Navigator();
    const DoubleRect open = navigator->OpenPageDips();
    ASSERT_GT(open.Width(), 20.0);
    // Pressed at the right edge of the page and dragged 320 DIPs to the left,
    // well past half of a whole turn's distance.
    const DoublePoint press{open.right - 2, open.Center().y};
    std::vector<Step> drag{{'d', 3, press}};
    for (int k = 1; k <= 8; ++k) {
        drag.push_back({'m', 3, {press.x - 40.0 * k, press.y}});
    }
    drag.push_back({'u', 3, {press.x - 320.0, press.y}, 400});
    Run(drag, PointerDeviceKind::Pen);
    EXPECT_EQ(viewer_->CurrentPage(), Page(1));
    EXPECT_EQ(navigator->State().page, Page(1)) << "the navigator shows the viewer's page";
    EXPECT_FALSE(viewer_->PageTurnInProgress());
}

// A two-finger pinch on the page, routed by the viewer to the canvas view, zooms
// it and shows the zoom and rotation label below the middle of the view while
// the fingers are down: its text is dark on the light bubble over the white
// page. Once the fingers lift the label is gone.
TEST_F(ViewerNavigatorTest, APinchShowsTheZoomLabelWhileItLasts) {
    StartEditing();
    ASSERT_TRUE(WaitForCurrentPage());
    const auto view = viewer_->MainCanvasView();
    view->RecreateGestureRouter([this] { return now_; });
    const float zoomBefore = view->Transform().Zoom();
    Run({{'d', 1, {130, 120}},
         {'d', 2, {190, 120}},
         {'m', 1, {125, 120}},
         {'m', 2, {195, 120}},
         {'m', 1, {120, 120}},
         {'m', 2, {200, 120}}},
        PointerDeviceKind::TouchScreen);
    EXPECT_GT(view->Transform().Zoom(), zoomBefore * 1.2f);
    ASSERT_TRUE(view->ShowValueLabel());
    const std::vector<std::uint8_t> labelled = DrawPageFrame();
    const DoubleQuad q = view->LastLabelBubblePixels();
    const DoubleRect bubble{q[0].x, q[0].y, q[2].x, q[2].y};
    // In the middle, 5 % of the output height below the centre.
    EXPECT_NEAR(bubble.Center().x, kOutputWidth / 2.0, 0.5);
    EXPECT_NEAR(bubble.Center().y, kOutputHeight / 2.0 + 0.05 * kOutputHeight, 1.0);
    const auto darkPixels = [&](const std::vector<std::uint8_t>& frame) {
        int dark = 0;
        for (int y = static_cast<int>(bubble.top); y < static_cast<int>(bubble.bottom); ++y) {
            for (int x = static_cast<int>(bubble.left); x < static_cast<int>(bubble.right); ++x) {
                const Channels p = FramePixel(frame, x, y);
                dark += std::max({p[0], p[1], p[2]}) < 120.0 ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixels(labelled), 20) << "the label's text";

    Run({{'u', 1, {120, 120}}, {'u', 2, {200, 120}}}, PointerDeviceKind::TouchScreen);
    for (int i = 0; i < 5 && view->GestureRouter().IsActive(); ++i) {
        now_ += 16'000;
        view->TickGestures();
    }
    EXPECT_FALSE(view->ShowValueLabel());
    EXPECT_EQ(darkPixels(DrawPageFrame()), 0) << "the label is gone with the gesture";
}

}  // namespace
}  // namespace tamborelle::test
