// The transform tool in a journal viewer as the program makes it: made current
// on an empty layer or a busy one it stays current with no frame and a press
// retries; over paint it shows a frame in the view that moves the pixels;
// another tool commits on the page it was opened on (also after a page turn),
// a dismissal puts the layer back; a forced switch in the middle of a drag leaves the
// drag's consumer harmless; the save of everything commits an open transform;
// the interpolation preference decides the resampling.
#include "modes/transform/TransformTool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/ViewerPageFixture.h"
#include "engine/ViewerTransform.h"
#include "journal/JournalTransform.h"
#include "layers/VirtualCPUGPUImage.h"
#include "overlays/transform/TransformCanvasOverlay.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace transform_tool {

PointerSample MouseAt(const DoublePoint& at, PointerEventKind kind) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 1;
    s.Data.DeviceKind = PointerDeviceKind::Mouse;
    s.Data.EventKind = kind;
    s.Data.IsInContact = kind != PointerEventKind::Released;
    s.Data.IsLeftButtonPressed = kind != PointerEventKind::Released;
    return s;
}

class TransformToolTest : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        RegisterModeTools();
        UseTransformPaletteStandIn();
        ViewerPageTest::SetUp();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        DrawPageFrame();
    }
    void TearDown() override {
        ViewerPageTest::TearDown();
        ToolStateBroker::RegisterToolMaker({});
    }
    std::shared_ptr<TransformTool> Tool() {
        return std::dynamic_pointer_cast<TransformTool>(viewer_->Tools().ToolAt(ToolPosition::kTransform));
    }
    std::vector<std::uint8_t> LayerPixels(const Journal::PagePtr& page) {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const auto layer = page->GetCurrentLayerImage();
        const auto view = layer ? layer->GetShaderResourceView() : nullptr;
        return view ? ReadPixels(view) : std::vector<std::uint8_t>{};
    }
    // The whole layer painted.
    void PaintLayer() {
        WaitUntilEditable();
        viewer_->FillCurrentLayer(TRGBColor{0.2f, 0.6f, 0.3f}, 1.0f);
        DrawPageFrame();
        WaitUntilEditable();
    }
    std::shared_ptr<TransformCanvasOverlay> Overlay() {
        return std::dynamic_pointer_cast<TransformCanvasOverlay>(
            viewer_->MainCanvasView()->TransformOverlay());
    }
    void Select() { viewer_->Tools().SetCurrentTool(ToolPosition::kTransform, true, true); }
};

TEST_F(TransformToolTest, AnEmptyLayerLeavesTheToolCurrentWithoutAFrameAndAPressRetries) {
    Select();
    EXPECT_EQ(viewer_->Tools().GetCurrentToolType(), ToolType::Transform);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(OpenTransformModel(*viewer_), nullptr);
    PaintLayer();
    // Filling committed nothing (no transform was open) and the tool is still current.
    ASSERT_EQ(viewer_->Tools().GetCurrentToolType(), ToolType::Transform);
    PointerEventConsumerRef consumer;
    ToolContact contact;
    contact.sample = MouseAt({20, 20}, PointerEventKind::Pressed);
    EXPECT_TRUE(Tool()->CreatePointerEventConsumer(contact, consumer));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_NE(OpenTransformModel(*viewer_), nullptr);
    EXPECT_TRUE(Tool()->HasPendingWork());

    // A finger the frame left to the tool pans the view and leaves the content alone.
    const TransformParameters placed = Tool()->Model()->Composed();
    const DoublePoint panBefore = viewer_->MainCanvasView()->Transform().Pan();
    PointerSample finger = MouseAt({40, 40}, PointerEventKind::Pressed);
    finger.Data.DeviceKind = PointerDeviceKind::TouchScreen;
    contact.sample = finger;
    PointerEventConsumerRef pan;
    ASSERT_TRUE(Tool()->CreatePointerEventConsumer(contact, pan));
    ASSERT_TRUE(pan);
    finger.Data.Position = {50, 45};
    finger.Data.EventKind = PointerEventKind::ContactMove;
    PointerEventConsumerRef next = pan;
    pan->OnMoved(finger, next);
    const DoublePoint panAfter = viewer_->MainCanvasView()->Transform().Pan();
    EXPECT_NE(panAfter, panBefore);
    EXPECT_EQ(Tool()->Model()->Composed().centreX, placed.centreX);
}

TEST_F(TransformToolTest, AMoveIsCommittedAsOneUndoStepAndADismissalPutsTheLayerBack) {
    PaintLayer();
    const Journal::PagePtr page = viewer_->CurrentPage();
    const std::vector<std::uint8_t> before = LayerPixels(page);
    const std::uint64_t records = page->GetUndoSupervisor()->RecordCount();

    Select();
    ASSERT_NE(Tool()->Model(), nullptr);
    Tool()->Model()->TranslateBy({10, 0});
    viewer_->Tools().SetCurrentTool(ToolPosition::kTransform, true, false);  // dismiss
    EXPECT_NE(viewer_->Tools().GetCurrentToolType(), ToolType::Transform);
    EXPECT_EQ(Overlay(), nullptr);
    WaitUntilEditable();
    EXPECT_EQ(LayerPixels(page), before);
    EXPECT_EQ(page->GetUndoSupervisor()->RecordCount(), records);

    Select();
    ASSERT_NE(Tool()->Model(), nullptr);
    // The palette shows while the tool is current, and goes with it.
    const std::shared_ptr<ViewOverlay>& palette = viewer_->OverlayOf(ViewerOverlayKind::TransformControls);
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(palette->Visible());
    viewer_->ToggleTransformOverlay();
    EXPECT_TRUE(palette->Visible());
    Tool()->Model()->TranslateBy({10, 0});
    viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
    EXPECT_FALSE(palette->Visible());
    viewer_->ToggleTransformOverlay();
    EXPECT_FALSE(palette->Visible()) << "shown with another tool current";
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
    EXPECT_EQ(page->GetUndoSupervisor()->RecordCount(), records + 1);
    WaitUntilEditable();
    EXPECT_NE(LayerPixels(page), before);
}

TEST_F(TransformToolTest, APageTurnCommitsOnThePageTheTransformWasOpenedOn) {
    PaintLayer();
    const Journal::PagePtr first = viewer_->CurrentPage();
    const std::uint64_t records = first->GetUndoSupervisor()->RecordCount();
    Select();
    ASSERT_NE(Tool()->Model(), nullptr);
    Tool()->Model()->TranslateBy({5, 5});
    ASSERT_TRUE(viewer_->TurnToNextPage());
    EXPECT_NE(viewer_->CurrentPage(), first);
    EXPECT_FALSE(PageTransformOpen(*journal_, first));
    EXPECT_EQ(first->GetUndoSupervisor()->RecordCount(), records + 1);
    EXPECT_EQ(Tool()->Model(), nullptr);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(TransformToolTest, AForcedSwitchInTheMiddleOfADragCommitsAndTheDragsEndChangesNothing) {
    PaintLayer();
    const Journal::PagePtr page = viewer_->CurrentPage();
    Select();
    const auto overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    const auto model = overlay->Model();
    PointerEventConsumerRef consumer;
    const DoublePoint centre = overlay->FrameLayout().centre;
    ASSERT_TRUE(viewer_->RoutePointerPressed(MouseAt(centre, PointerEventKind::Pressed), consumer));
    ASSERT_TRUE(consumer);
    PointerEventConsumerRef next = consumer;
    consumer->OnMoved(MouseAt(centre + DoublePoint{6, 0}, PointerEventKind::ContactMove), next);
    // An unforced switch waits for the drag; a forced one (a tool key) commits.
    viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, false, true);
    EXPECT_EQ(viewer_->Tools().GetCurrentToolType(), ToolType::Transform);
    viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
    EXPECT_TRUE(model->Closed());
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
    const std::vector<std::uint8_t> committed = LayerPixels(page);
    consumer->OnMoved(MouseAt(centre + DoublePoint{30, 0}, PointerEventKind::ContactMove), next);
    consumer->OnReleased(MouseAt(centre + DoublePoint{30, 0}, PointerEventKind::Released), next);
    consumer.reset();
    next.reset();
    WaitUntilEditable();
    EXPECT_EQ(LayerPixels(page), committed);
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
}

TEST_F(TransformToolTest, ABusyLayerLeavesTheToolCurrentWithoutAFrameAndLosesNothing) {
    PaintLayer();
    const Journal::PagePtr page = viewer_->CurrentPage();
    const std::vector<std::uint8_t> before = LayerPixels(page);
    const std::shared_ptr<VirtualCPUGPUImage> image = page->GetCurrentLayerImage();
    ASSERT_NE(image, nullptr);
    // A read-back of its GPU copy in flight: busy, though neither loading nor saving.
    image->Transition({.transfer = ImageTransfer::ReadBack});
    Select();
    EXPECT_EQ(viewer_->Tools().GetCurrentToolType(), ToolType::Transform);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
    image->Transition({.transfer = ImageTransfer::None});
    EXPECT_EQ(LayerPixels(page), before);
    // Once the layer is free a press lifts it.
    PointerEventConsumerRef consumer;
    ToolContact contact;
    contact.sample = MouseAt({20, 20}, PointerEventKind::Pressed);
    EXPECT_TRUE(Tool()->CreatePointerEventConsumer(contact, consumer));
    EXPECT_NE(Overlay(), nullptr);
    EXPECT_TRUE(PageTransformOpen(*journal_, page));
}

TEST_F(TransformToolTest, TheSaveOfEverythingCommitsAnOpenTransformFirst) {
    PaintLayer();
    const Journal::PagePtr page = viewer_->CurrentPage();
    const std::uint64_t records = page->GetUndoSupervisor()->RecordCount();
    Select();
    ASSERT_NE(Tool()->Model(), nullptr);
    Tool()->Model()->TranslateBy({7, 3});
    EXPECT_TRUE(viewer_->SaveAllJournals());
    EXPECT_FALSE(PageTransformOpen(*journal_, page));
    EXPECT_EQ(page->GetUndoSupervisor()->RecordCount(), records + 1);
    EXPECT_EQ(Tool()->Model(), nullptr);
    EXPECT_EQ(Overlay(), nullptr);
}

// The interpolation preference reaches the resampling: a quarter-pixel move
// point-sampled leaves every pixel whole (alpha 0 or 255); interpolated, the
// moved edge is blended.
TEST_F(TransformToolTest, TheInterpolationPreferenceDecidesHowAMoveIsResampled) {
    PaintLayer();
    const Journal::PagePtr page = viewer_->CurrentPage();
    const auto partial = [&] {
        const std::vector<std::uint8_t> pixels = LayerPixels(page);
        int n = 0;
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            n += pixels[i] != 0 && pixels[i] != 255 ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(partial(), 0);
    for (const std::int32_t filter : {0, 7}) {
        SCOPED_TRACE(filter);
        viewer_->Preferences().transformInterpolationFilter = filter;
        Select();
        ASSERT_NE(Tool()->Model(), nullptr);
        Tool()->Model()->TranslateBy({0.25, 0.25});
        viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
        ASSERT_FALSE(PageTransformOpen(*journal_, page));
        WaitUntilEditable();
        if (filter == 0) {
            EXPECT_EQ(partial(), 0);
        } else {
            EXPECT_GT(partial(), 0);
        }
    }
}

}  // namespace transform_tool
}  // namespace
}  // namespace tamborelle
