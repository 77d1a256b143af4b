// The pointer handlers' driving of bound consumers and the controller's routing.
#include "input/PointerEventRouter.h"

#include <exception>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

using platform::PlatformPointerEventType;

// Contact matters only for a move: with the pointer down it becomes ContactMove, otherwise
// HoverMove. The other types map one to one.
PointerEventKind KindOf(PlatformPointerEventType type, bool inContact) {
    switch (type) {
        case PlatformPointerEventType::Entered:
            return PointerEventKind::Entered;
        case PlatformPointerEventType::Pressed:
            return PointerEventKind::Pressed;
        case PlatformPointerEventType::Moved:
            return inContact ? PointerEventKind::ContactMove : PointerEventKind::HoverMove;
        case PlatformPointerEventType::Released:
            return PointerEventKind::Released;
        case PlatformPointerEventType::Canceled:
            return PointerEventKind::Canceled;
        case PlatformPointerEventType::CaptureLost:
            return PointerEventKind::CaptureLost;
        case PlatformPointerEventType::Exited:
            return PointerEventKind::Exited;
    }
    // Reached only by a value outside the cases above, which is then treated as a hover.
    return PointerEventKind::HoverMove;
}

}  // namespace

// The sample shares ownership of its own copy of the point, so it can outlive the platform event.
// It is returned even when the manager refuses it; accepted carries the verdict and the caller
// decides whether to drop it.
PointerSample PointerEventRouter::MakeSample(const platform::PlatformPointerPoint& point,
                                             PointerEventKind kind, bool& accepted) {
    PointerSample sample;
    sample.Point = std::make_shared<const platform::PlatformPointerPoint>(point);
    accepted = manager_.UpdateSampleFromPointerPoint(point, sample.Data, kind);
    sample.Shift = point.shift;
    sample.Control = point.control;
    sample.Alt = point.alt;
    return sample;
}

template <typename Call>
bool PointerEventRouter::CallBound(std::uint32_t pointerId, Call&& call) {
    // This local reference keeps the consumer alive during the call, even if the call replaces the
    // binding. next is a second reference, so the two can be compared afterwards.
    const PointerEventConsumerRef binding = manager_.GetConsumerForPointer(pointerId);
    if (!binding) {
        return false;
    }
    PointerEventConsumerRef next = binding;
    bool result = false;
    try {
        result = call(*binding, next);
    } catch (const std::exception& e) {
        platform::DebugOutput::Printf("PointerEventRouter: consumer of pointer %u failed: %s\n", pointerId,
                                      e.what());
        // Leaving here skips the store below, so whatever the consumer wrote to next before
        // throwing is discarded and the event counts as not handled.
        return false;
    }
    // The binding is stored whatever the result is, so a consumer can decline an event and still
    // hand the pointer over, or clear next to unbind itself.
    if (next != binding) {
        manager_.SetConsumerForPointer(pointerId, next);
    }
    return result;
}

void PointerEventRouter::OnPointerEvent(const platform::PlatformPointerEvent& event) {
    // Cleared first, because several paths return without setting it and LastHandled must not
    // report the previous event.
    handled_ = false;
    const platform::PlatformPointerPoint& point = event.point;
    const PointerEventKind kind = KindOf(event.type, point.isInContact);
    manager_.EnsurePointerState(point, kind);
    if (event.type == PlatformPointerEventType::Moved) {
        Moved(event);
        return;
    }
    // Unlike in Moved, the verdict is not consulted here: a press or release is delivered even if
    // the manager refuses the sample, so a stroke still gets its start and end.
    bool accepted = true;
    const PointerSample sample = MakeSample(point, kind, accepted);
    switch (event.type) {
        case PlatformPointerEventType::Entered:
            routing_.HandlePointerEntered(sample);
            break;
        case PlatformPointerEventType::Pressed:
            Pressed(sample);
            break;
        // Released, Canceled, CaptureLost and Exited all end here. The pointer is released only
        // after Ended, which looks up the consumer through the pointer's binding.
        default:
            Ended(event.type, sample);
            manager_.ReleasePointer(point, kind);
            break;
    }
}

void PointerEventRouter::Pressed(const PointerSample& sample) {
    const std::uint32_t id = sample.Data.PointerId;
    handled_ = CallBound(id, [&](PointerEventConsumer& c, PointerEventConsumerRef& next) {
        return c.OnPressed(sample, next);
    });
    if (handled_) {
        return;
    }
    // Looked up again because the declined call may have changed the binding. Routing receives
    // that current consumer, and its replacement is stored only when it takes the press.
    PointerEventConsumerRef binding = manager_.GetConsumerForPointer(id);
    if (routing_.RoutePointerPressed(sample, binding)) {
        manager_.SetConsumerForPointer(id, binding);
        handled_ = true;
    }
}

void PointerEventRouter::Moved(const platform::PlatformPointerEvent& event) {
    const auto& batch = event.intermediatePoints;
    // The last entry of the batch counts as the newest point; a null or empty batch falls back to
    // the event's own point.
    const platform::PlatformPointerPoint& newest = batch && !batch->empty() ? batch->back() : event.point;
    const std::uint32_t id = newest.pointerId;
    const PointerEventConsumerRef bound = manager_.GetConsumerForPointer(id);
    // A batch of one takes the single-sample path below, as does any batch while hovering or when
    // the consumer does not want intermediate points.
    if (newest.isInContact && bound && bound->WantsIntermediatePoints() && batch && batch->size() > 1) {
        PointerSamples samples;
        samples.reserve(batch->size());
        for (const platform::PlatformPointerPoint& p : *batch) {
            bool accepted = true;
            PointerSample s = MakeSample(p, PointerEventKind::IntermediateMove, accepted);
            // Refused points are left out and the rest keep their order: five points with two
            // refused reach the consumer as a batch of three.
            if (accepted) {
                samples.push_back(std::move(s));
            }
        }
        // If every point was refused, the event counts as handled and the consumer is not called.
        handled_ =
            samples.empty() || CallBound(id, [&](PointerEventConsumer& c, PointerEventConsumerRef& next) {
                return c.OnMovedBatch(samples, next);
            });
        // A batch the consumer declines is not offered again point by point.
        return;
    }
    const PointerEventKind kind =
        newest.isInContact ? PointerEventKind::ContactMove : PointerEventKind::HoverMove;
    bool accepted = true;
    PointerSample sample = MakeSample(newest, kind, accepted);
    if (!accepted) {
        return;
    }
    sample.IntermediatePoints = batch;
    handled_ = CallBound(id, [&](PointerEventConsumer& c, PointerEventConsumerRef& next) {
        return newest.isInContact ? c.OnMoved(sample, next) : c.OnHoverMoved(sample, next);
    });
    // Only a hover falls back to the routing; a contact move that no consumer handles is dropped,
    // since a consumer is sought at the press.
    if (!handled_ && !newest.isInContact) {
        routing_.HandlePointerHover(sample);
    }
}

void PointerEventRouter::Ended(platform::PlatformPointerEventType type, const PointerSample& sample) {
    const bool result =
        CallBound(sample.Data.PointerId, [&](PointerEventConsumer& c, PointerEventConsumerRef& next) {
            switch (type) {
                case PlatformPointerEventType::Released:
                    return c.OnReleased(sample, next);
                case PlatformPointerEventType::Canceled:
                    return c.OnCanceled(sample, next);
                case PlatformPointerEventType::CaptureLost:
                    return c.OnCaptureLost(sample, next);
                default:
                    return c.OnExited(sample, next);
            }
        });
    // Only a release can be marked handled; for the other endings the consumer's answer is
    // ignored, though a changed binding has still been stored.
    handled_ = type == PlatformPointerEventType::Released && result;
}

}  // namespace tamborelle
