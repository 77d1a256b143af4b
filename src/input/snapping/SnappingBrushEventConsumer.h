// The consumer of a brush stroke while stencil snapping is on: every sample
// goes to the stroke's snapper, which bends it onto the stencil and hands it
// to an inner base brush consumer that paints it. It holds back a touch press
// until the first move, re-snaps the last sample when the view changes and
// always ends the painted stroke, also when the stroke is cut short.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "input/StrokeSmoothingLinks.h"
#include "input/snapping/PointerEventSnapper.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class SnappingBrushEventConsumer : public PointerEventConsumer {
    struct Token {};

  public:
    static std::shared_ptr<SnappingBrushEventConsumer> Create(
        std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> canvasView,
        std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<StrokeApplicatorLink> applicator,
        PointerEventSnapperRef snapper, std::uint32_t pointerId, PointerDeviceKind deviceKind);
    SnappingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                               std::shared_ptr<StrokeCanvasViewLink> canvasView,
                               std::shared_ptr<StrokeToolLink> tool,
                               std::shared_ptr<StrokeApplicatorLink> applicator,
                               PointerEventSnapperRef snapper, std::uint32_t pointerId,
                               PointerDeviceKind deviceKind);
    // A consumer with a given inner consumer, for callers that paint elsewhere.
    SnappingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                               std::shared_ptr<StrokeCanvasViewLink> canvasView,
                               std::shared_ptr<StrokeToolLink> tool, PointerEventConsumerRef inner,
                               PointerEventSnapperRef snapper, std::uint32_t pointerId,
                               PointerDeviceKind deviceKind);
    static std::shared_ptr<SnappingBrushEventConsumer> CreateWithInner(
        std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> canvasView,
        std::shared_ptr<StrokeToolLink> tool, PointerEventConsumerRef inner, PointerEventSnapperRef snapper,
        std::uint32_t pointerId, PointerDeviceKind deviceKind);
    ~SnappingBrushEventConsumer() override;
    SnappingBrushEventConsumer(const SnappingBrushEventConsumer&) = delete;
    SnappingBrushEventConsumer& operator=(const SnappingBrushEventConsumer&) = delete;

    bool WantsIntermediatePoints() const override { return true; }
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnViewChanged(int viewId) override;

    std::uint32_t PointerId() const { return pointerId_; }
    bool HasSnapper() const;
    bool IsPressHeld() const;

  private:
    void SnapSample(const PointerSample& sample);
    void FeedHeldPress(const PointerSample& motionFrom);
    void PressFiltered();
    // Sends the snapper's last sample back as a release so the painted stroke ends.
    void ReplayLastAsRelease();
    void DropSnapper();
    void EndStroke();
    bool Cut(PointerEventConsumerRef& next);

    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    // Recursive: a view change may arrive from inside an event operation.
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::SnappingInput> lock_;
    PointerEventSnapperRef snapper_;
    std::shared_ptr<SmoothingViewerLink> viewer_;
    std::shared_ptr<StrokeCanvasViewLink> canvasView_;
    std::shared_ptr<StrokeToolLink> tool_;
    PointerEventConsumerRef inner_;
    PointerSample heldPress_;
    PointerSample lastSample_;
    bool pressHeld_ = false;
};

}  // namespace tamborelle
