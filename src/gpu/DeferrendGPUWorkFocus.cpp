// The deferred focus and the work items that execute its command lists.
#include "gpu/DeferrendGPUWorkFocus.h"

#include "gpu/TextureDrawState.h"

#include <thread>

#include "gpu/DeferredGPUWorkItem.h"
#include "gpu/GPUContext.h"
#include "gpu/GPURendererLink.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/gl/GLCommandList.h"
#include "platform/gl/GLFailure.h"
#include "platform/gl/GLImmediateContext.h"

namespace tamborelle {

// Records brush strokes on the deferred context and hands them over as command lists. The
// constructor binds the target and opens a recording unless the shared PaintFocusState says one is
// open, Flush gathers dirty rectangles, and SubmitCommandBuffer closes the recording and queues
// its execution. Each queued item counts in the applicator's pending counter, which
// WaitForSubmittedWork polls at the end of a stroke.
DeferrendGPUWorkFocus::DeferrendGPUWorkFocus(std::shared_ptr<GPUTexture2D> target,
                                             std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<GPUContext> deferredContext,
                                             std::shared_ptr<GPUPaintPage> page,
                                             std::shared_ptr<GPUPaintApplicator> applicator,
                                             PaintFocusState& state)
    : state_(state),
      hub_(std::move(hub)),
      target_(std::move(target)),
      deferredContext_(std::move(deferredContext)),
      page_(std::move(page)),
      applicator_(std::move(applicator)) {
    const std::shared_ptr<GPUShaderConstantBuffer> identity =
        hub_ ? IdentityMatrixConstantsOf(hub_->Device()) : nullptr;
    // A recording left open by an earlier focus on the same state already has its bindings, so it
    // is continued as it stands.
    if (state_.recordingBegun || !target_ || !deferredContext_ || !identity) {
        return;
    }
    deferredContext_->GetDeviceContext().SetVertexShaderConstantBuffer(0, identity->GetBuffer());
    deferredContext_->SetRenderTarget(target_->GetTexture(), static_cast<int>(target_->Width()),
                                      static_cast<int>(target_->Height()));
    state_.recordingBegun = true;
}

void DeferrendGPUWorkFocus::Flush(const DoubleRect& dirty) {
    // An empty dirty rectangle still submits whatever was accumulated before it.
    state_.accumulated.Union(dirty);
    if (state_.accumulated.IsEmpty()) {
        return;
    }
    SubmitCommandBuffer(state_.accumulated);
    state_.accumulated = DoubleRect{};
    state_.forcePublish = false;
}

void DeferrendGPUWorkFocus::SubmitCommandBuffer(const DoubleRect& dirty) {
    if (dirty.IsEmpty() || !hub_ || !page_ || !applicator_ || !deferredContext_) {
        return;
    }
    std::shared_ptr<platform::GLCommandList> list;
    try {
        list = deferredContext_->GetDeviceContext().FinishCommandList(true);
    } catch (const platform::GLFailure& failure) {
        // The recorded work is dropped; the painted rectangle is drawn again later.
        platform::DebugOutput::Printf("Finishing a command list failed: %s\n", failure.what());
        list.reset();
    }
    state_.recordingBegun = false;
    if (!list) {
        // Nothing to execute and nothing counted: the next focus binds and records anew.
        state_.forcePublish = false;
        return;
    }
    const std::shared_ptr<GPURendererLink> renderer = hub_->Renderer();
    if (renderer) {
        renderer->DeferredWorkPending().exchange(1);
    }
    // The item waits in a queue reached through the hub, so a strong reference here could keep the
    // hub alive through its own queue. The page is captured strongly and lives until the item has
    // run or was dropped.
    std::weak_ptr<GPUResources> weakHub = hub_;
    std::shared_ptr<GPUPaintPage> page = page_;
    std::function<void()> work = [list, weakHub, dirty, page] {
        // The device may have been released while the item waited; the list is then skipped, and
        // the pending count still falls.
        const std::shared_ptr<GPUResources> hub = weakHub.lock();
        if (!hub || !hub->Device().D3DContext()) {
            return;
        }
        hub->Device().D3DContext()->ExecuteCommandList(*list, false);
        // Invalidated only after the list has executed, so a redraw prompted by this finds the new
        // pixels.
        page->InvalidateRect(dirty);
        if (const std::shared_ptr<GPURendererLink> r = hub->Renderer()) {
            r->NeedsRedraw().exchange(1);
        }
    };
    // The item raises the pending count now and lowers it once it has run (or was dropped).
    hub_->Clock().DeferredGPUWork().Push(
        DeferredGPUWorkItem::Make(applicator_->PendingGPUWork(), std::move(work)));
    // Without a running render loop the whole queue is run here, on the calling thread.
    if (!renderer || !renderer->RenderLoopStarted()) {
        hub_->RunAllDeferredGPUWork();
    }
    state_.forcePublish = false;
}

bool DeferrendGPUWorkFocus::WaitForSubmittedWork(GPUResources& hub, GPUPaintApplicator& applicator,
                                                 std::chrono::milliseconds timeout) {
    // With a timeout of 0 and one item pending, a single pass still asks for a frame, or runs the
    // queue when no loop does, before the deadline is tested.
    const std::shared_ptr<std::atomic<std::int32_t>> pending = applicator.PendingGPUWork();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pending->load() <= 0) {
            return true;
        }
        const std::shared_ptr<GPURendererLink> renderer = hub.Renderer();
        if (renderer) {
            renderer->NeedsRedraw().exchange(1);
        }
        if (!renderer || !renderer->RenderLoopStarted()) {
            hub.RunAllDeferredGPUWork();
        }
        // The count is read again because the queue may just have been run above; work that
        // finished in this pass is then reported as done by the next one, not as a timeout.
        if (pending->load() > 0 && std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(GPUFrameClock::kDeferredWorkPoll);
    }
}

}  // namespace tamborelle
