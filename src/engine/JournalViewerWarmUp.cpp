// The viewer's side of the stroke warm-up (engine/StrokeWarmUp.h): when and
// with which presets it runs. The interface thread makes one step at a time
// (copies of the preset and the paper) and hands it to the render loop, which
// draws it in its next frame and posts the result back.
#include <memory>
#include <mutex>
#include <utility>

#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "engine/JournalViewer.h"
#include "engine/StrokeWarmUp.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/VirtualCPUGPUImage.h"
#include "paint/StrokeBuffer.h"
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
    // A press came first: its stroke builds what it needs, and the rest of
    // the warm-up waits for a pass after it.
    if (tools_->IsEditingToolInUse() || PointerDevices().AnyConsumerBound()) {
        return;
    }
    const auto brushStep = [&](const std::shared_ptr<ImageTool>& tool) {
        auto step = std::make_shared<StrokeWarmUpStep>();
        const auto* brush = dynamic_cast<const BaseBrushTool*>(tool.get());
        const std::shared_ptr<PaintSpec> spec = brush ? brush->GetPaintSpec() : nullptr;
        if (!spec) {
            return step;
        }
        WarmUpStrokeInputs& inputs = step->stroke;
        // The render loop alone uses these copies: the tool's preset and the
        // viewer's paper go on changing on this thread.
        inputs.spec = spec->Clone(false);
        inputs.tool = brush->GetToolType();
        inputs.erase = brush->IsEraser();
        if (const std::shared_ptr<PaperTexture> paper = GetCurrentPaperTexture()) {
            inputs.paper = PaperTexture::Create();
            inputs.paper->CopyFrom(paper);
        }
        if (const auto image = session_.CurrentPage()->GetCurrentLayerImage()) {
            inputs.format = image->Format();
            inputs.colorSpace = image->ColorSpace();
        }
        if (const auto stack = session_.CurrentPage()->GetLayerStack()) {
            inputs.width = static_cast<std::uint32_t>(stack->width);
            inputs.height = static_cast<std::uint32_t>(stack->height);
        }
        return step;
    };
    std::shared_ptr<StrokeWarmUpStep> step;
    while (!step && warmUp_.step < kWarmUpSteps) {
        if (warmUp_.step == kWarmUpCurrentTool) {
            step = brushStep(tools_->GetCurrentPaintTool());
        } else if (warmUp_.step == kWarmUpEraser) {
            const auto eraser = tools_->GetToolOfType(ToolType::Eraser);
            if (eraser && eraser != tools_->GetCurrentPaintTool()) {
                step = brushStep(eraser);
            }
        } else if (warmUp_.step == kWarmUpComposite) {
            step = std::make_shared<StrokeWarmUpStep>();
            step->page = session_.CurrentPage();
        }
        if (step && !step->stroke.spec && !step->page) {
            step.reset();  // nothing to draw for this step (a tool without a preset)
        }
        if (!step) {
            ++warmUp_.step;
        }
    }
    if (!step) {
        ++warmUp_.done;
        return;
    }
    warmUp_.posted = true;
    {
        std::lock_guard lock(warmUpHandOverMutex_);
        warmUpHandOver_ = std::move(step);
    }
    RequestRedraw();
}

bool JournalViewer::DrawStrokeWarmUpInFrame(const std::shared_ptr<GPUContext>& context) {
    std::shared_ptr<StrokeWarmUpStep> step;
    {
        std::lock_guard lock(warmUpHandOverMutex_);
        step = std::move(warmUpHandOver_);
    }
    if (!step) {
        return false;
    }
    bool drawn = false;
    bool failed = false;
    try {
        drawn = DrawWarmUpStep(hub_, *step, context);
    } catch (...) {
        // A warm-up that failed only leaves the driver's work to the first stroke.
        failed = true;
        platform::ReportUnhandledException("JournalViewer::DrawStrokeWarmUpInFrame",
                                           std::current_exception());
    }
    // The copies go with the step, here on the thread that drew with them.
    step.reset();
    const auto dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        return true;
    }
    dispatcher->Post(platform::DispatchPriority::Normal, [weak = weak_from_this(), drawn, failed] {
        if (const auto viewer = weak.lock()) {
            viewer->FinishStrokeWarmUpStep(drawn, failed);
        }
    });
    return true;
}

void JournalViewer::FinishStrokeWarmUpStep(bool drawn, bool failed) {
    warmUp_.posted = false;
    warmUp_.draws += drawn ? 1 : 0;
    if (failed) {
        warmUp_.step = kWarmUpSteps;
        return;
    }
    if (++warmUp_.step >= kWarmUpSteps) {
        ++warmUp_.done;
        return;
    }
    ScheduleStrokeWarmUp();
}

void JournalViewer::ScheduleStrokeTexturePrepare() {
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!frames_.FirstFrameDrawn() || !GPUCapable() || CurrentViewMode() != ViewMode::PageEditing || !page ||
        !page->IsReadyForEditing() || tools_->IsEditingToolInUse() || PointerDevices().AnyConsumerBound()) {
        return;
    }
    // The warm-up's strokes put small textures in the pool: a warm-up about
    // to run goes first (a later one has the loop make the page's again).
    if (warmUp_.posted || (warmUp_.step < kWarmUpSteps && StartupResourcesSettled())) {
        return;
    }
    const auto image = page->GetCurrentLayerImage();
    const auto stack = page->GetLayerStack();
    if (!image || !stack || stack->width < 1 || stack->height < 1) {
        return;
    }
    StrokeTextureRequest request;
    request.page = page.get();
    request.width = static_cast<std::uint32_t>(stack->width);
    request.height = static_cast<std::uint32_t>(stack->height);
    request.format = image->Format();
    request.colorSpace = image->ColorSpace();
    const StrokeTextureRequest& asked = strokeTexturesAsked_;
    if (asked.page == request.page && asked.width == request.width && asked.height == request.height &&
        asked.format == request.format) {
        return;
    }
    strokeTexturesAsked_ = request;
    {
        std::lock_guard lock(warmUpHandOverMutex_);
        strokeTexturesHandOver_ = std::move(request);
    }
    RequestRedraw();
}

void JournalViewer::PrepareStrokeTexturesInFrame(bool warmUpRan) {
    bool asked = false;
    {
        std::lock_guard lock(warmUpHandOverMutex_);
        if (strokeTexturesHandOver_) {
            strokeTexturesWanted_ = std::move(strokeTexturesHandOver_);
            strokeTexturesHandOver_.reset();
            asked = true;
        }
    }
    if (!strokeTexturesWanted_ || (!asked && !warmUpRan)) {
        return;
    }
    const StrokeTextureRequest& request = *strokeTexturesWanted_;
    try {
        PrepareStrokeTextures(hub_, request.width, request.height, request.format, request.colorSpace);
    } catch (...) {
        // Not made now, they are made by the page's first stroke.
        platform::ReportUnhandledException("JournalViewer::PrepareStrokeTexturesInFrame",
                                           std::current_exception());
    }
}

}  // namespace tamborelle
