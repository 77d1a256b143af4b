// The consumer a touch contact in the navigator is bound to: it feeds the
// contact's moves to the navigator's gesture router, keeps the samples of a
// single contact in the book for a page turn that may follow, and hands the
// release and cancellation back to the navigator.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerEventConsumer.h"

namespace tamborelle {

class JournalNavigatorView;

class JournalNavigatorEventConsumer final : public PointerEventConsumer {
  public:
    JournalNavigatorEventConsumer(std::shared_ptr<JournalNavigatorView> navigator, std::uint32_t pointerId,
                                  PointerDeviceKind kind)
        : navigator_(std::move(navigator)), pointerId_(pointerId), kind_(kind) {}

    // Touch contacts belong to the gesture, which may turn them into strokes of its own.
    bool IsStrokeConsumer() const override { return true; }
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
    std::shared_ptr<JournalNavigatorView> navigator_;
    std::uint32_t pointerId_;
    PointerDeviceKind kind_;
};

PointerEventConsumerRef MakeJournalNavigatorEventConsumer(std::shared_ptr<JournalNavigatorView> navigator,
                                                          std::uint32_t pointerId, PointerDeviceKind kind);

}  // namespace tamborelle
