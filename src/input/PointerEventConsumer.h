// The interface of every per-gesture pointer handler. A consumer is bound to
// one pointer from the event that starts a gesture until it lets go: each event
// operation receives the binding as the in-out `next`, and whatever the
// consumer leaves there is the pointer's binding afterwards (empty unbinds).
#pragma once

#include <memory>
#include <vector>

#include "input/PointerSample.h"

namespace tamborelle {

class PointerEventConsumer;
class PointerEventFilterProcessor;
using PointerEventConsumerRef = std::shared_ptr<PointerEventConsumer>;
using PointerSamples = std::vector<PointerSample>;

class PointerEventConsumer : public std::enable_shared_from_this<PointerEventConsumer> {
  public:
    virtual ~PointerEventConsumer() = default;

    // True: a move with several intermediate points arrives as one batch.
    virtual bool WantsIntermediatePoints() const { return false; }
    virtual bool IsStrokeConsumer() const = 0;

    virtual bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    virtual bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    virtual bool OnMovedWithData(const PointerSample& sample, const PointerSample* data,
                                 PointerEventConsumerRef& next) {
        (void)data;
        return OnMoved(sample, next);
    }
    virtual bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    virtual bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    // A batch from the curve fitter with its newest control sample.
    virtual bool OnMovedBatchWithData(const PointerSamples& samples, const PointerSample* data,
                                      PointerEventConsumerRef& next) {
        (void)data;
        return OnMovedBatch(samples, next);
    }
    // Oldest first.
    virtual bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) = 0;
    virtual bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    virtual bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    virtual bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) = 0;

    virtual void OnTick() {}
    virtual bool IsUpdateDue() { return false; }
    // A frame has begun (asked for by a stroke that holds paint back).
    virtual void OnFrameStarted() {}
    // A filter chain in its drawing state after a press (or a re-fed sample)
    // went through it; next is the chain's reference to this consumer.
    virtual void OnPressFiltered(PointerEventConsumerRef& next) { (void)next; }
    // The curve fitter's newest control sample after a move went through it.
    virtual void OnMoveFiltered(const PointerSample& newest, PointerEventFilterProcessor& fitter) {
        (void)newest;
        (void)fitter;
    }
    virtual void OnViewChanged(int viewId) { (void)viewId; }
    virtual bool GetFocusPoint(DoublePoint& point) {
        (void)point;
        return false;
    }
};

// Accepts a gesture and ignores it: presses, contact moves and the release are
// handled, hovering is not; it unbinds itself when the gesture ends.
class BlackHoleEventConsumer final : public PointerEventConsumer {
  public:
    BlackHoleEventConsumer(std::uint32_t pointerId, PointerDeviceKind deviceKind)
        : pointerId_(pointerId), deviceKind_(deviceKind) {}
    static std::shared_ptr<BlackHoleEventConsumer> Create(std::uint32_t pointerId,
                                                          PointerDeviceKind deviceKind);

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples&, PointerEventConsumerRef&) override { return true; }
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }

  private:
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
};

// Calls one operation of the consumer in sink through the next convention:
// next gets a copy of sink, the call may change it, and sink takes it back.
template <typename Call>
bool CallThroughNext(PointerEventConsumerRef& sink, PointerEventConsumerRef& next, Call&& call) {
    if (!sink) {
        return false;
    }
    const PointerEventConsumerRef consumer = sink;  // keeps it alive if it drops itself
    next = sink;
    const bool result = call(*consumer, next);
    sink = next;
    return result;
}

}  // namespace tamborelle
