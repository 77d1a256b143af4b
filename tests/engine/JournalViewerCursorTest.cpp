// The viewer's cursors: which system cursor and which drawn cursor a hover
// and a brush outline give, by the preferences and the pointer; what hiding
// keeps; the palettes taking a hover before the tool.
#include <gtest/gtest.h>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "core/system/Uuid.h"
#include "engine/ViewerPageFixture.h"
#include "input/PointerSample.h"
#include "tools/DropperTool.h"
#include "tools/OneShotToolLinks.h"
#include "tools/ToolStateBroker.h"
#include "view/CursorState.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

class ViewerCursors : public test::ViewerPageTest {
  protected:
    static PointerSample Hover(double x, double y, PointerDeviceKind kind = PointerDeviceKind::Mouse) {
        PointerSample sample;
        sample.Data.Position = {x, y};
        sample.Data.DeviceKind = kind;
        return sample;
    }
    std::uint8_t DrawnKinds() const { return viewer_->MainCanvasView()->Cursor().kinds; }
};

// Takes every hover inside its rectangle.
class HoverPalette final : public ViewOverlay {
  public:
    explicit HoverPalette(DoubleRect area) : ViewOverlay(nullptr), area_(area) {}
    bool HitTestHover(const PointerSample& sample) override {
        const DoublePoint p = sample.Data.Position;
        return p.x >= area_.left && p.x < area_.right && p.y >= area_.top && p.y < area_.bottom;
    }

  private:
    DoubleRect area_;
};

TEST_F(ViewerCursors, BrushOutlineFollowsThePreferencesAndThePen) {
    struct Row {
        bool visible, forIntegratedPen, integratedPen;
        SystemCursor system;
        bool outline;
    };
    const Row rows[] = {
        {true, true, false, SystemCursor::None, true},    {true, true, true, SystemCursor::None, true},
        {true, false, true, SystemCursor::None, false},   {true, false, false, SystemCursor::None, true},
        {false, true, false, SystemCursor::Cross, false}, {false, true, true, SystemCursor::Cross, false},
        {false, false, true, SystemCursor::None, false},
    };
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    for (const Row& row : rows) {
        viewer_->HideCanvasCursors();
        viewer_->Preferences().brushCursorVisible = row.visible;
        viewer_->Preferences().brushCursorVisibleForIntegratedStylus = row.forIntegratedPen;
        viewer_->TrackPointerPosition(160.0, 120.0);
        viewer_->ShowBrushCursor(10.0f, 1.0f, 0.5f, 0.0f, row.integratedPen);
        const std::string where = std::to_string(row.visible) + std::to_string(row.forIntegratedPen) +
                                  std::to_string(row.integratedPen);
        EXPECT_EQ(shell_->cursor, row.system) << where;
        EXPECT_EQ(viewer_->CurrentSystemCursor(), row.system) << where;
        EXPECT_EQ((DrawnKinds() & CursorKind::kPenOutline) != 0, row.outline) << where;
    }
}

// What the one-shot tools ask of the viewer reaches it: the dropper's hover
// after its release moves the viewer's hover position, and a canvas view's
// frame is known by the view's link.
TEST_F(ViewerCursors, TheOneShotToolsReachTheViewersHoverAndViews) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    const auto dropper =
        std::dynamic_pointer_cast<DropperTool>(viewer_->Tools().GetToolOfType(ToolType::Dropper));
    ASSERT_TRUE(dropper && dropper->OneShot());
    OneShotViewerLink& link = *dropper->OneShot();
    link.HandlePointerHover(Hover(150.0, 100.0));
    EXPECT_EQ(viewer_->LastHoverPosition(), (DoublePoint{150.0, 100.0}));

    const std::shared_ptr<StrokeCanvasViewLink> main = link.MainCanvasView();
    ASSERT_TRUE(main);
    const DoubleRect frame = viewer_->MainCanvasView()->ViewRect();
    EXPECT_TRUE(link.ViewContains(*main, {frame.left, frame.top}));
    EXPECT_FALSE(link.ViewContains(*main, {frame.right, frame.top})) << "the right edge is outside";
    EXPECT_FALSE(link.ViewContains(*main, {frame.left, frame.bottom})) << "the bottom edge is outside";
}

TEST_F(ViewerCursors, HoverGivesTheCursorOfWhereThePointerIs) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    viewer_->Preferences().brushCursorVisible = true;
    // Over the canvas the brush tool draws its outline and hides the system cursor.
    viewer_->HandlePointerHover(Hover(160.0, 120.0));
    EXPECT_EQ(shell_->cursor, SystemCursor::None);
    EXPECT_NE(DrawnKinds() & CursorKind::kPenOutline, 0);
    EXPECT_EQ(viewer_->LastHoverPosition(), (DoublePoint{160.0, 120.0}));

    // Above the window: the arrow.
    viewer_->HandlePointerHover(Hover(160.0, -2.0));
    EXPECT_EQ(shell_->cursor, SystemCursor::Arrow);

    // A palette under the pointer takes the hover before the tool.
    const auto palette = std::make_shared<HoverPalette>(DoubleRect{0.0, 0.0, 50.0, 50.0});
    palette->SetVisible(true);
    viewer_->SetPalettes({palette});
    viewer_->HandlePointerHover(Hover(20.0, 20.0));
    EXPECT_EQ(shell_->cursor, SystemCursor::Arrow);
    EXPECT_EQ(DrawnKinds() & CursorKind::kPenOutline, 0);

    // An open popup of the main page: the arrow, whatever is under the pointer.
    shell_->popupOpen = true;
    viewer_->HandlePointerHover(Hover(160.0, 120.0));
    EXPECT_EQ(shell_->cursor, SystemCursor::Arrow);
    shell_->popupOpen = false;

    // Outside page editing: the hand and no drawn cursor.
    viewer_->MainCanvasView()->ShowHandCursor({100.0, 100.0});
    viewer_->ShowJournalsView();
    viewer_->HandlePointerHover(Hover(160.0, 120.0));
    EXPECT_EQ(shell_->cursor, SystemCursor::Hand);
    EXPECT_EQ(DrawnKinds(), 0);
}

TEST_F(ViewerCursors, HidingKeepsTheLeashAndTheSizePreview) {
    const auto view = viewer_->MainCanvasView();
    view->ShowLeash({10.0, 10.0}, {20.0, 20.0});
    view->ShowCentreOutline(BrushOutlineShape{});
    viewer_->ShowHandToolCursor({100.0, 100.0});
    ASSERT_NE(DrawnKinds() & CursorKind::kHand, 0);
    viewer_->HideCanvasCursors();
    EXPECT_EQ(DrawnKinds(), CursorKind::kLeash | CursorKind::kCentreOutline);
}

TEST_F(ViewerCursors, PictureCursorHidesTheSystemCursorAndTheLoupeSetsTheCross) {
    viewer_->ShowZoomToolCursor({100.0, 100.0});
    EXPECT_EQ(shell_->cursor, SystemCursor::None);
    EXPECT_NE(DrawnKinds() & CursorKind::kZoom, 0);
    viewer_->ShowDropperLoupe({100.0, 100.0}, TRGBColor(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(shell_->cursor, SystemCursor::Cross);
    EXPECT_EQ(DrawnKinds() & (CursorKind::kZoom | CursorKind::kLoupe), CursorKind::kLoupe);
    viewer_->HideDropperLoupe();
    EXPECT_EQ(DrawnKinds() & CursorKind::kLoupe, 0);
}

TEST_F(ViewerCursors, SizePreviewOnlyWhileTheOutlineIsOff) {
    const auto tool = viewer_->Tools().GetCurrentPaintTool();
    ASSERT_TRUE(tool);
    auto spec = PaintSpec::CreateFallbackPreset();
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) {
        shape.Diameter = 10.0f;
        shape.Feather = 0.5f;
        shape.Roundness = 0.8f;
        shape.Angle = 30.0f;
    });
    ASSERT_TRUE(IsNilUuid(spec->Shape()->GetTipId()));
    tool->SetPresets({spec});
    tool->SelectPreset(0);
    ASSERT_EQ(viewer_->GetCurrentToolPaintSpec(), spec);

    viewer_->Preferences().brushCursorVisible = true;
    viewer_->ShowBrushSizePreview();
    EXPECT_EQ(DrawnKinds() & CursorKind::kCentreOutline, 0);
    EXPECT_EQ(viewer_->BrushSizePreviewRecord(), (std::array<float, 4>{}));

    // A procedural tip's preview reaches past its size by 0.6 of its feather.
    viewer_->Preferences().brushCursorVisible = false;
    viewer_->ShowBrushSizePreview();
    EXPECT_NE(DrawnKinds() & CursorKind::kCentreOutline, 0);
    EXPECT_EQ(viewer_->BrushSizePreviewRecord(), (std::array<float, 4>{6.5f, 0.8f, 0.5f, 30.0f}));
    viewer_->HideBrushSizePreview();
    EXPECT_EQ(DrawnKinds() & CursorKind::kCentreOutline, 0);
}

}  // namespace
}  // namespace tamborelle
