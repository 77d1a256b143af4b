// PageTurningEventConsumer: a press in the open book drags the current page over
// like a leaf. A release completes the turn past half way or lets the leaf fall
// back; a cancel always lets it fall back; a quick short press opens the page for
// editing.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerEventConsumer.h"

namespace tamborelle {

class GPUResources;
class JournalNavigatorView;

class PageTurningEventConsumer final : public PointerEventConsumer {
  public:
    // 100 mm and 15 mm in 96-per-inch units, whatever the display's DPI.
    static constexpr double kFullTurnDistance = 377.95;
    static constexpr double kDragThreshold = 56.69;
    // A tap opens the page below this many millimetres and microseconds.
    static constexpr double kTapMillimetres = 60.0;
    static constexpr std::uint64_t kTapMicroseconds = 300000;

    PageTurningEventConsumer(std::shared_ptr<JournalNavigatorView> navigator,
                             std::shared_ptr<GPUResources> hub, bool hasPrevious, bool hasNext, bool forward,
                             bool tapOpensPage, std::uint32_t pointerId, PointerDeviceKind deviceKind);

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

    bool Dragging() const { return dragging_; }
    bool Forward() const { return forward_; }
    // The contact this consumer was made for.
    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }

  private:
    // The leaf's position for the sample (updates the direction and the largest
    // displacement).
    float Progress(const DoublePoint& position);
    bool FallBack(PointerEventConsumerRef& next);
    double DipsToMillimetres(double dips) const;

    std::shared_ptr<JournalNavigatorView> navigator_;
    std::shared_ptr<GPUResources> hub_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    double fullTurn_ = kFullTurnDistance;
    double dragThreshold_ = kDragThreshold;
    double largestDisplacement_ = 0.0;
    std::uint64_t pressTimestamp_ = 0;
    DoublePoint pressPosition_;
    bool hasPrevious_;
    bool hasNext_;
    bool forward_;
    bool tapOpensPage_;
    bool dragging_ = false;
};

}  // namespace tamborelle
