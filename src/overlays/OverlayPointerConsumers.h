// The two consumers an overlay binds when it handles a contact without a
// gesture router: OverlayPointerEventConsumer passes every event on to the
// overlay's pointer operations (overlays that read raw samples themselves),
// and OverlayPointerMoveEventConsumer turns the contact into movement deltas
// for dragging the overlay to a new place.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"

namespace tamborelle {

class ViewOverlay;

class OverlayPointerEventConsumer final : public PointerEventConsumer {
  public:
    OverlayPointerEventConsumer(std::shared_ptr<ViewOverlay> overlay, std::uint32_t pointerId,
                                PointerDeviceKind deviceKind)
        : overlay_(std::move(overlay)), pointerId_(pointerId), deviceKind_(deviceKind) {}

    bool WantsIntermediatePoints() const override;
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }

  private:
    std::shared_ptr<ViewOverlay> overlay_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
};

// Every move reports the distance since the previous sample (the first one
// since the press). The drag ends, and the pointer unbinds, on the release,
// on a cancelled, lost or exited contact, on a hover move (a pen lifted out
// of contact) and on a batch of intermediate points, which a drag never asks for.
class OverlayPointerMoveEventConsumer final : public PointerEventConsumer {
  public:
    OverlayPointerMoveEventConsumer(std::shared_ptr<ViewOverlay> overlay, std::uint32_t pointerId,
                                    PointerDeviceKind deviceKind)
        : overlay_(std::move(overlay)), pointerId_(pointerId), deviceKind_(deviceKind) {}

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }
    const DoublePoint& LastPosition() const { return lastPosition_; }

  private:
    bool EndDrag(PointerEventConsumerRef& next);

    std::shared_ptr<ViewOverlay> overlay_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    DoublePoint lastPosition_;
};

std::shared_ptr<OverlayPointerEventConsumer> MakeOverlayPointerEventConsumer(
    const std::shared_ptr<ViewOverlay>& overlay, std::uint32_t pointerId, PointerDeviceKind deviceKind);
std::shared_ptr<OverlayPointerMoveEventConsumer> MakeOverlayPointerMoveEventConsumer(
    const std::shared_ptr<ViewOverlay>& overlay, std::uint32_t pointerId, PointerDeviceKind deviceKind);

}  // namespace tamborelle
