// The settings' writes into the engine while the render loop draws on its own
// thread and a stroke paints: each write the settings bridges make (the
// viewer's preferences, the tool-state flags, the fill tools' options, the
// hub's controls colour and touch-button size under the GPU mutex) is made
// between every two samples of a stroke routed as the window routes it. Run
// under ThreadSanitizer, a write that the render thread reads without a lock
// or snapshot is reported; the stroke must still reach the layer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ViewerPageFixture.h"
#include "gpu/GPUResources.h"
#include "layers/VirtualCPUGPUImage.h"
#include "tools/SeedFillTools.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

class SettingsWhileDrawing : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        ASSERT_TRUE(WaitForCurrentPage());
        DrawPageFrame();
    }

    std::vector<std::uint8_t> CurrentLayerPixels() {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const auto layer = viewer_->CurrentPage()->GetCurrentLayerImage();
        const auto view = layer ? layer->GetShaderResourceView() : nullptr;
        return view ? ReadPixels(view) : std::vector<std::uint8_t>{};
    }

    // A mouse drag across the page's middle row.
    std::vector<PointerSample> DragAcrossThePage() const {
        const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
        std::vector<DoublePoint> points;
        for (int i = 0; i <= 40; ++i) {
            points.push_back(transform.PageToViewPoint({8.0 + 2.0 * i, 32.0}));
        }
        return Drag(points);
    }

    // One round of every write, each value a little different every round.
    void WriteEverySetting(int round) {
        const bool odd = round % 2 != 0;
        const float step = static_cast<float>(round % 10) / 10.0f;
        ViewerPreferenceValues& prefs = viewer_->Preferences();
        ToolStateBroker& tools = viewer_->Tools();
        prefs.displayToolTips = odd;
        prefs.brushCursorVisible = odd;
        prefs.brushCursorVisibleWhilePainting = !odd;
        prefs.brushCursorVisibleForIntegratedStylus = odd;
        prefs.strokeProximityHidesUi = !odd;
        prefs.canvasRotationSnappingAngle = 15.0f * step;
        prefs.leashLengthInMM = 10.0f + step;
        prefs.smoothing.DampeningFactor = step;
        tools.SetTouchCanPaint(true);
        tools.SetStylusCanPaint(true);
        tools.SetRightClickEyeDropper(odd);
        tools.SetSingleFingerPanning(odd);
        viewer_->CurrentToolDidChange();
        for (const ToolType type : {ToolType::Bucket, ToolType::MagicEraser}) {
            if (const auto fill = std::dynamic_pointer_cast<SeedFillTool>(tools.GetToolOfType(type))) {
                fill->SetColorTolerance(step);
                fill->SetAlphaTolerance(step);
                fill->SetOpacity(1.0f - step);
                fill->SetSmoothEdges(odd);
                fill->SetSampleAllLayers(!odd);
            }
        }
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            Hub().Interface().SetInterfaceColor(TRGBColor(step, step, step));
            Hub().Interface().SetTouchButtonSize(1.0 + static_cast<double>(step));
        }
        viewer_->RequestRedraw();
    }
};

TEST_F(SettingsWhileDrawing, EverySettingWrittenDuringAStrokeLeavesTheLoopAndTheStrokeWhole) {
    const std::vector<std::uint8_t> before = CurrentLayerPixels();
    ASSERT_FALSE(before.empty());
    renderer_->StartRenderLoop();
    // The overlays and the page are laid out and drawn by the loop meanwhile:
    // the interface thread (this one) writes, the loop reads.
    const std::vector<PointerSample> samples = DragAcrossThePage();
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
    int round = 0;
    for (std::size_t i = 1; i < samples.size() && consumer; ++i) {
        WriteEverySetting(round++);
        dispatcher_->RunPending();
        const PointerEventConsumerRef bound = consumer;
        if (samples[i].Data.EventKind == PointerEventKind::Released) {
            bound->OnReleased(samples[i], consumer);
        } else {
            bound->OnMoved(samples[i], consumer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    consumer.reset();
    // A few more rounds while the loop runs what the stroke queued.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        WriteEverySetting(round++);
        dispatcher_->RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(renderer_->StopRenderLoop());
    DrawPageFrame();
    ASSERT_TRUE(dispatcher_->RunUntil(
        [&] { return !journal_->HasPendingPageWork() && viewer_->IsCurrentPageEditable(); },
        std::chrono::seconds(60)));
    const std::vector<std::uint8_t> after = CurrentLayerPixels();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "the stroke did not reach the layer";
}

}  // namespace
}  // namespace tamborelle
