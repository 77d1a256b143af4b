// Turns the samples of one brush stroke into calls on a paint applicator.
// While the stroke lasts it keeps the other canvas view (the magnifier, or the
// main view when drawing in the magnifier) centred on the pen, restoring it at
// the release, marks the tool as interacting, and keeps the main page's engine
// timer paused for as long as it lives. A contact that ends without a release
// (cancel, capture loss, exit, or the consumer let go of in mid-stroke) still
// ends the applicator's stroke, once.
#pragma once

#include <memory>

#include "input/BrushStrokeLinks.h"

namespace tamborelle {

class BaseBrushEventConsumer : public PointerEventConsumer {
    struct Token {};

  public:
    static std::shared_ptr<BaseBrushEventConsumer> Create(std::shared_ptr<StrokeViewerLink> viewer,
                                                          std::shared_ptr<StrokeCanvasViewLink> canvasView,
                                                          std::shared_ptr<StrokeToolLink> tool,
                                                          std::shared_ptr<StrokeApplicatorLink> applicator,
                                                          std::uint32_t pointerId,
                                                          PointerDeviceKind deviceKind);
    BaseBrushEventConsumer(Token, std::shared_ptr<StrokeViewerLink> viewer,
                           std::shared_ptr<StrokeCanvasViewLink> canvasView,
                           std::shared_ptr<StrokeToolLink> tool,
                           std::shared_ptr<StrokeApplicatorLink> applicator, std::uint32_t pointerId,
                           PointerDeviceKind deviceKind);
    ~BaseBrushEventConsumer() override;
    BaseBrushEventConsumer(const BaseBrushEventConsumer&) = delete;
    BaseBrushEventConsumer& operator=(const BaseBrushEventConsumer&) = delete;

    bool WantsIntermediatePoints() const override { return true; }
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedWithData(const PointerSample& sample, const PointerSample* data,
                         PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatchWithData(const PointerSamples& samples, const PointerSample* data,
                              PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnTick() override;
    bool IsUpdateDue() override;
    // Between the press and the end of the stroke, to the applicator.
    void OnFrameStarted() override;
    void OnPressFiltered(PointerEventConsumerRef& next) override;
    void OnMoveFiltered(const PointerSample& newest, PointerEventFilterProcessor& fitter) override;

    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }
    bool IsTracking() const { return tracking_; }

  private:
    void Track();
    // The applicator's stroke ends without a release, unless it has ended.
    void EndWithoutRelease();

    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    std::shared_ptr<StrokeViewerLink> viewer_;
    std::shared_ptr<StrokeCanvasViewLink> canvasView_;
    std::shared_ptr<StrokeToolLink> tool_;
    std::shared_ptr<StrokeApplicatorLink> applicator_;
    bool pressed_ = false;
    bool ended_ = false;  // the applicator's stroke ended (released or cancelled)
    StrokeViewTransform savedTransform_;
    std::shared_ptr<StrokeCanvasViewLink> trackedView_;
    bool tracking_ = false;
};

}  // namespace tamborelle
