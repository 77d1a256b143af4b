/*
 * Events go straight to the view and count as handled, except a press, where the view decides both
 * the result and the next consumer. Release and the cancel paths also clear `next`, so no consumer
 * is handed on once the contact has ended.
 */
#include "view/CanvasViewEventConsumer.h"

#include "view/CanvasView.h"

namespace tamborelle {

bool CanvasViewEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    return view_->HandlePointerPressed(sample, next);
}

bool CanvasViewEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    view_->GestureContactMoved(sample);
    return true;
}

bool CanvasViewEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef&) {
    // The view gets one call per sample, in batch order, just as if the moves had come singly. An
    // empty batch still counts as handled.
    for (const PointerSample& sample : samples) {
        view_->GestureContactMoved(sample);
    }
    return true;
}

bool CanvasViewEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    view_->GestureContactReleased(sample);
    next.reset();
    return true;
}

bool CanvasViewEventConsumer::Cancel(const PointerSample& sample, PointerEventConsumerRef& next) {
    view_->GestureContactCanceled(sample);
    next.reset();
    return true;
}

bool CanvasViewEventConsumer::OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) {
    return Cancel(sample, next);
}

bool CanvasViewEventConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return Cancel(sample, next);
}

bool CanvasViewEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return Cancel(sample, next);
}

}  // namespace tamborelle
