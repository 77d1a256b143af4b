// The journal and page palettes in the journal viewer as the program makes
// it, drawn by the renderer's own frames: the palette that a view change
// shows, whether by the viewer's call or by a tap on the other palette's
// icon, is in the first frame the render loop draws after it. The change
// itself asks for that frame, the frame draws the palette's newest picture
// (nothing of it waits for a later frame), and what it shows there is what
// the settled view shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/ViewerPageFixture.h"
#include "icons/JournalPaletteIcons.h"
#include "icons/JournalPalettes.h"
#include "icons/JournalViewerPaletteLink.h"
#include "support/ContactScript.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {
namespace {

class PaletteFrameTest : public test::ViewerPageTest {
  protected:
    static constexpr int kFrameWidth = 800;
    static constexpr int kFrameHeight = 600;
    static constexpr int kTallerHeight = 700;

    void SetUp() override {
        auto makers = std::make_shared<ViewerOverlayMakers>();
        makers->Register(ViewerOverlayKind::JournalCommands,
                         [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                             return JournalViewerTwoOverlay::Make(
                                 context.viewer, context.hub,
                                 std::make_shared<JournalViewerPaletteLink>(*context.journalViewer));
                         });
        makers->Register(ViewerOverlayKind::PageTurningControls,
                         [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                             return PageTurningControlsOverlay::Make(
                                 context.viewer, context.hub,
                                 std::make_shared<JournalViewerPaletteLink>(*context.journalViewer));
                         });
        overlayMakers_ = makers;
        ViewerPageTest::SetUp();
    }

    DockableIconPaletteOverlay& PaletteOf(ViewerOverlayKind kind) const {
        auto* palette = dynamic_cast<DockableIconPaletteOverlay*>(viewer_->OverlayOf(kind).get());
        EXPECT_NE(palette, nullptr);
        return *palette;
    }

    // One pass of the render loop, asking for no frame of its own: the
    // frame's pixels when the redraw flag had one drawn.
    std::optional<std::vector<std::uint8_t>> Pass() {
        std::optional<std::vector<std::uint8_t>> pixels;
        {
            platform::TwoLock locks(renderer_->RendererMutex(), Hub().Device().GPUMutex());
            if (renderer_->NeedsRedraw().load() != 0 && renderer_->RenderIfDirty()) {
                pixels = ReadPixels(Hub().Device().BackBufferTargetView());
            }
        }
        dispatcher_->RunPending();
        return pixels;
    }

    // Passes until the view mode is the one given (ten seconds at most); the
    // frame that was drawn last is kept.
    bool PassUntilMode(ViewMode mode) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (viewer_->CurrentViewMode() != mode && std::chrono::steady_clock::now() < until) {
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return viewer_->CurrentViewMode() == mode;
    }

    // The view settled: passes until none asks for a frame, then one frame drawn.
    std::vector<std::uint8_t> SettledFrame() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (renderer_->NeedsRedraw().load() != 0 && std::chrono::steady_clock::now() < until) {
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return DrawFrame();
    }

    // The first frame after a change that shows the palette: it was asked
    // for, the palette drew its newest change in it, and its place looks as
    // in the settled view.
    void ExpectShownInTheNextFrame(DockableIconPaletteOverlay& palette, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(palette.Visible());
        ASSERT_NE(renderer_->NeedsRedraw().load(), 0) << "the change asked for no frame";
        const std::optional<std::vector<std::uint8_t>> first = Pass();
        ASSERT_TRUE(first);
        EXPECT_FALSE(palette.NeedsRedraw()) << "a change of the palette waits for a later frame";
        const IconPaletteState state = palette.PendingState();
        const std::vector<std::uint8_t> settled = SettledFrame();
        ASSERT_EQ(first->size(), settled.size());
        ASSERT_GT(state.textureWidth * state.textureHeight, 1000);
        const auto frameHeight = static_cast<int>(first->size() / 4 / kFrameWidth);
        int unlike = 0;
        int inside = 0;
        for (int y = std::max(state.textureTop, 0);
             y < std::min(state.textureTop + state.textureHeight, frameHeight); ++y) {
            for (int x = std::max(state.textureLeft, 0);
                 x < std::min(state.textureLeft + state.textureWidth, kFrameWidth); ++x) {
                const std::size_t at =
                    (static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)) * 4;
                ++inside;
                for (std::size_t c = 0; c < 3; ++c) {
                    if (std::abs(int{(*first)[at + c]} - int{settled[at + c]}) > 2) {
                        ++unlike;
                        break;
                    }
                }
            }
        }
        EXPECT_GT(inside, 1000) << "the palette lies in the window";
        EXPECT_EQ(unlike, 0) << "of " << inside << " pixels under the palette";
    }

    // A click through the viewer's routing on the element's centre.
    void Tap(const DockableUIElement& element) {
        const DoublePoint at = element.GetCenter();
        contacts_.Play({{'d', 3, at}, {'u', 3, at}}, PointerDeviceKind::Mouse, now_);
    }

    std::uint64_t now_ = 1'000'000;
    test::ContactScriptPlayer contacts_{[this](const PointerSample& s, PointerEventConsumerRef& binding) {
        return viewer_->RoutePointerPressed(s, binding);
    }};
};

TEST_F(PaletteFrameTest, ThePaletteAViewChangeShowsIsInTheNextFrameDrawn) {
    renderer_->UpdateForWindowSizeChange({0, 0, kFrameWidth, kFrameHeight});
    viewer_->UpdateForWindowSizeChange();
    DrawPageFrame();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    DockableIconPaletteOverlay& pages = PaletteOf(ViewerOverlayKind::PageTurningControls);
    DockableIconPaletteOverlay& journals = PaletteOf(ViewerOverlayKind::JournalCommands);
    SettledFrame();

    // Page editing to the pages view: the page palette.
    viewer_->ShowPagesView();
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Pages);
    ExpectShownInTheNextFrame(pages, "the pages view entered");

    // A tap on its back-to-the-journals icon: the book closes, then the
    // journal palette shows.
    ASSERT_EQ(pages.Elements().size(), 9u);
    const std::shared_ptr<DockableUIElement>& back = pages.Elements()[7];
    ASSERT_TRUE(std::dynamic_pointer_cast<DockablePageFlippingToJournalPickingStateIcon>(back));
    Tap(*back);
    ASSERT_TRUE(PassUntilMode(ViewMode::Journals));
    ExpectShownInTheNextFrame(journals, "the journals view after the tap");

    // A taller window while the covers show, then the journal opened from
    // them: the book opens, and the page palette is in the first frame of the
    // pages view, midway between the open page and the window's bottom.
    renderer_->UpdateForWindowSizeChange({0, 0, kFrameWidth, kTallerHeight});
    viewer_->UpdateForWindowSizeChange();
    SettledFrame();
    viewer_->Navigator()->ShowPageTurning(false);
    ASSERT_TRUE(PassUntilMode(ViewMode::Pages));
    ExpectShownInTheNextFrame(pages, "the pages view opened from the covers");
    EXPECT_NEAR(pages.GetFrameDips().Center().y,
                PagePaletteCentreY(kTallerHeight, viewer_->Navigator()->OpenPageDips().bottom), 0.5);
}

}  // namespace
}  // namespace tamborelle
