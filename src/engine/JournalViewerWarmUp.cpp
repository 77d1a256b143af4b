// The viewer's side of the stroke warm-up (engine/StrokeWarmUp.h): when and
// with which presets it runs, one draw per posted step.
#include <memory>

#include "engine/JournalViewer.h"
#include "engine/StrokeWarmUp.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/threading/Dispatcher.h"
#include "tools/BaseBrushTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

constexpr int kWarmUpCurrentTool = 0;
constexpr int kWarmUpEraser = 1;
constexpr int kWarmUpComposite = 2;
constexpr int kWarmUpSteps = 3;

}  // namespace

void JournalViewer::ScheduleStrokeWarmUp() {
    if (warmUp_.step >= kWarmUpSteps || warmUp_.posted || !frames_.FirstFrameDrawn() || !GPUCapable() ||
        !StartupResourcesSettled() || CurrentViewMode() != ViewMode::PageEditing || !session_.CurrentPage() ||
        !session_.CurrentPage()->IsReadyForEditing()) {
        return;
    }
    const auto dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        return;
    }
    warmUp_.posted = true;
    // At normal priority: what the window and the frames post goes first.
    dispatcher->Post(platform::DispatchPriority::Normal, [weak = weak_from_this()] {
        if (const auto viewer = weak.lock()) {
            try {
                viewer->RunStrokeWarmUpStep();
            } catch (...) {
                // A warm-up that failed only leaves the compiles to the first stroke.
                viewer->warmUp_.step = kWarmUpSteps;
                platform::ReportUnhandledException("JournalViewer::RunStrokeWarmUpStep",
                                                   std::current_exception());
            }
        }
    });
}

void JournalViewer::RunStrokeWarmUpStep() {
    warmUp_.posted = false;
    // A press came first: its stroke compiles what it needs, and the rest of
    // the warm-up waits for a readiness pass after it.
    if (warmUp_.step >= kWarmUpSteps || tools_->IsEditingToolInUse() || PointerDevices().AnyConsumerBound() ||
        !session_.CurrentPage() || !session_.CurrentPage()->IsReadyForEditing()) {
        return;
    }
    const auto brushInputs = [&](const std::shared_ptr<ImageTool>& tool) {
        WarmUpStrokeInputs inputs;
        const auto* brush = dynamic_cast<const BaseBrushTool*>(tool.get());
        if (!brush) {
            return inputs;
        }
        inputs.spec = brush->GetPaintSpec();
        inputs.tool = brush->GetToolType();
        inputs.erase = brush->IsEraser();
        inputs.paper = GetCurrentPaperTexture();
        if (const auto image = session_.CurrentPage()->GetCurrentLayerImage()) {
            inputs.format = image->Format();
            inputs.colorSpace = image->ColorSpace();
        }
        if (const auto stack = session_.CurrentPage()->GetLayerStack()) {
            inputs.width = static_cast<std::uint32_t>(stack->width);
            inputs.height = static_cast<std::uint32_t>(stack->height);
        }
        return inputs;
    };
    const int step = warmUp_.step++;
    if (step == kWarmUpCurrentTool) {
        warmUp_.draws += DrawWarmUpStroke(hub_, brushInputs(tools_->GetCurrentPaintTool())) ? 1 : 0;
    } else if (step == kWarmUpEraser) {
        const auto eraser = tools_->GetToolOfType(ToolType::Eraser);
        if (eraser && eraser != tools_->GetCurrentPaintTool()) {
            warmUp_.draws += DrawWarmUpStroke(hub_, brushInputs(eraser)) ? 1 : 0;
        }
    } else if (step == kWarmUpComposite) {
        warmUp_.draws += DrawWarmUpPageComposite(hub_, session_.CurrentPage()) ? 1 : 0;
    }
    if (warmUp_.step >= kWarmUpSteps) {
        ++warmUp_.done;
        return;
    }
    ScheduleStrokeWarmUp();
}

}  // namespace tamborelle
