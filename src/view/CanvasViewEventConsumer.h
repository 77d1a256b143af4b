// The consumer a touch contact of the canvas gesture is bound to: it hands the
// contact's moves, release and cancellation to its canvas view, which feeds
// them to the gesture router and keeps the first contact's samples for a
// stroke that may follow.
#pragma once

#include <memory>

#include "input/PointerEventConsumer.h"

namespace tamborelle {

class CanvasView;

class CanvasViewEventConsumer final : public PointerEventConsumer {
  public:
    CanvasViewEventConsumer(std::shared_ptr<CanvasView> view, std::uint32_t pointerId, PointerDeviceKind kind)
        : view_(std::move(view)), pointerId_(pointerId), kind_(kind) {}

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return kind_; }

  private:
    bool Cancel(const PointerSample& sample, PointerEventConsumerRef& next);

    std::shared_ptr<CanvasView> view_;
    std::uint32_t pointerId_;
    PointerDeviceKind kind_;
};

}  // namespace tamborelle
