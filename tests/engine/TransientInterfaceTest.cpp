// The passing interface over a viewer as the program makes it: what a new
// contact or a dismissal closes (a docked stroke preview, never one the user
// placed), the brush notices that reach every dial menu, and the paper change
// the open stroke preview paints again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/IgnoringDialMenu.h"
#include "engine/StrokePreviewLinks.h"
#include "engine/ViewerPageFixture.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"

namespace tamborelle {
namespace {

class TransientInterface : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        UseStrokePreview();
        auto makers = std::make_shared<ViewerOverlayMakers>(*overlayMakers_);
        // The app bar stand-in along the window's foot, which the docked preview stands on.
        makers->Register(ViewerOverlayKind::AppBar, [](const ViewerOverlayMakerContext&) {
            auto bar = std::make_shared<ViewOverlay>(nullptr);
            bar->SetFrameDips({40.0, 200.0, 280.0, 236.0});
            return bar;
        });
        overlayMakers_ = makers;
        ViewerPageTest::SetUp();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        preview_ = std::dynamic_pointer_cast<StrokePreviewPopup>(
            viewer_->OverlayOf(ViewerOverlayKind::StrokePreview));
        ASSERT_NE(preview_, nullptr);
    }
    void TearDown() override {
        preview_.reset();
        ViewerPageTest::TearDown();
    }

    // Opens the preview docked, as F5 does.
    void OpenDocked() {
        viewer_->ShowStrokePreviewPopup(0);
        ASSERT_TRUE(preview_->Visible());
        ASSERT_FALSE(preview_->UserPlaced());
    }

    // A press routed as the window routes it, released at once; whether it was taken.
    bool Tap(const DoublePoint& at) {
        const std::vector<PointerSample> samples = Drag({at, at});
        PointerEventConsumerRef consumer;
        const bool taken = viewer_->RoutePointerPressed(samples.front(), consumer);
        if (consumer) {
            const PointerEventConsumerRef bound = consumer;
            bound->OnReleased(samples.back(), consumer);
        }
        dispatcher_->RunPending();
        return taken;
    }

    // Frames until the preview has painted its stroke and paints no more.
    std::uint32_t SettledStrokeRenders() {
        std::uint32_t last = preview_->StrokeRenders();
        for (int quiet = 0, i = 0; quiet < 3 && i < 200; ++i) {
            DrawFrame();
            const std::uint32_t now = preview_->StrokeRenders();
            quiet = now == last && now > 0 ? quiet + 1 : 0;
            last = now;
        }
        return last;
    }

    std::shared_ptr<StrokePreviewPopup> preview_;
};

TEST_F(TransientInterface, DismissalClosesADockedPreviewButNotAPlacedOne) {
    OpenDocked();
    viewer_->DismissTransientUI();
    EXPECT_FALSE(preview_->Visible()) << "the docked preview stayed up";

    // Placed by the user (dragged away), it stays where it was put.
    preview_->Show(true);
    ASSERT_TRUE(preview_->Visible());
    viewer_->DismissTransientUI();
    EXPECT_TRUE(preview_->Visible()) << "a preview the user placed was dismissed";
}

// The preview takes a press on itself before anything is dismissed; a press
// on the canvas beside it dismisses it, and the stroke paints.
TEST_F(TransientInterface, APressOnThePreviewKeepsItAndOneOnTheCanvasClosesIt) {
    OpenDocked();
    DrawFrame();
    const DoubleRect frame = preview_->GetFrameDips();
    ASSERT_FALSE(frame.IsEmpty());
    EXPECT_TRUE(Tap({(frame.left + frame.right) / 2.0, (frame.top + frame.bottom) / 2.0}));
    EXPECT_TRUE(preview_->Visible()) << "a press on the preview closed it";

    const DoublePoint canvas{kOutputWidth / 2.0, 4.0};
    ASSERT_FALSE(frame.Contains(canvas)) << "the preview covers the test's canvas point";
    EXPECT_TRUE(Tap(canvas));
    EXPECT_FALSE(preview_->Visible()) << "a canvas press left the docked preview up";
}

class ToolNoticeMenu final : public test::IgnoringDialMenu {
  public:
    void OnToolChanged() override { ++notices; }
    int notices = 0;
};

// A brush change reaches every dial menu there is; a tool change the editing
// menu alone, and once.
TEST_F(TransientInterface, BrushChangesReachEveryDialMenuAndToolChangesTheEditingMenuOnce) {
    const auto editing = std::make_shared<ToolNoticeMenu>();
    const auto picking = std::make_shared<ToolNoticeMenu>();
    const auto turning = std::make_shared<ToolNoticeMenu>();
    viewer_->SetDialMenus(editing, picking, turning);
    viewer_->RefreshBrushOverlays();
    EXPECT_EQ(editing->notices, 1);
    EXPECT_EQ(picking->notices, 1);
    EXPECT_EQ(turning->notices, 1);
    viewer_->CurrentToolDidChange();
    EXPECT_EQ(editing->notices, 2);
    EXPECT_EQ(picking->notices, 1);
    EXPECT_EQ(turning->notices, 1);

    // A missing menu is passed over.
    viewer_->SetDialMenus(nullptr, picking, nullptr);
    viewer_->RefreshBrushOverlays();
    EXPECT_EQ(picking->notices, 2);
    viewer_->SetDialMenus(nullptr, nullptr, nullptr);
}

// The tool's paper edited while the preview is open: the preview paints its
// stroke on the new paper.
TEST_F(TransientInterface, ThePaperEditedUnderAnOpenPreviewIsPaintedAgain) {
    OpenDocked();
    const std::uint32_t before = SettledStrokeRenders();
    ASSERT_GT(before, 0u);
    const std::shared_ptr<TexturePalette>& palette = viewer_->Papers();
    ASSERT_NE(palette, nullptr);
    palette->RebuildTextures();
    ASSERT_FALSE(palette->Textures().empty());
    palette->Select(0);
    auto paper = PaperTexture::Create();
    paper->CopyFrom(palette->Textures()[0]);
    PaperParams params = paper->GetPaperParams();
    params.Rotation += 37.0f;
    params.Scale *= 2.0f;
    paper->SetParams(params);
    palette->Replace(0, paper);
    viewer_->HandlePaperParamsChanged();
    EXPECT_GT(SettledStrokeRenders(), before) << "the preview kept the stroke of the old paper";
}

}  // namespace
}  // namespace tamborelle
