// Painting on the deferred context: the recorded commands of a stroke are finished
// into command lists and queued, with their dirty rectangles, for the render loop
// (or run at once when no loop runs).
#pragma once

#include <chrono>
#include <memory>

#include "gpu/BrushTipGPUSink.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUTexture2D;

class DeferrendGPUWorkFocus final : public BrushTipGPUSink {
  public:
    DeferrendGPUWorkFocus(std::shared_ptr<GPUTexture2D> target, std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<GPUContext> deferredContext, std::shared_ptr<GPUPaintPage> page,
                          std::shared_ptr<GPUPaintApplicator> applicator, PaintFocusState& state);
    ~DeferrendGPUWorkFocus() override = default;
    DeferrendGPUWorkFocus(const DeferrendGPUWorkFocus&) = delete;
    DeferrendGPUWorkFocus& operator=(const DeferrendGPUWorkFocus&) = delete;

    void Flush(const DoubleRect& dirty) override;
    // Finishes the recording and queues it with the rectangle; nothing for an empty
    // rectangle or without hub, page or applicator.
    void SubmitCommandBuffer(const DoubleRect& dirty);

    // The end of a stroke: waits until the applicator's submitted work has all run,
    // asking for frames meanwhile and running the queue itself when no render loop
    // does. False when the time ran out first.
    static bool WaitForSubmittedWork(GPUResources& hub, GPUPaintApplicator& applicator,
                                     std::chrono::milliseconds timeout);

  private:
    PaintFocusState& state_;
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<GPUTexture2D> target_;
    std::shared_ptr<GPUContext> deferredContext_;
    std::shared_ptr<GPUPaintPage> page_;
    std::shared_ptr<GPUPaintApplicator> applicator_;
};

}  // namespace tamborelle
