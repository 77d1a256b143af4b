// The events of a stroke held while its page loads, their hand-over to the
// tool's stroke, and the binding that keeps them.
#include "tools/HeldStroke.h"

#include "tools/ToolLinks.h"

namespace tamborelle {

// Kinds other than Released, CaptureLost and Exited are kept as Canceled. Setting ended_ makes a
// later Paint hand back an empty binding.
void HeldStroke::KeepEnd(PointerEventKind kind, const PointerSample& sample) {
    const Event::Kind end = kind == PointerEventKind::Released      ? Event::Released
                            : kind == PointerEventKind::CaptureLost ? Event::CaptureLost
                            : kind == PointerEventKind::Exited      ? Event::Exited
                                                                    : Event::Canceled;
    events_.push_back({end, {sample}});
    ended_ = true;
}

HeldStrokeStart HeldStroke::Paint(PointerEventConsumerRef& consumer) {
    PointerEventConsumerRef live;
    const HeldStrokeStart started = start_(live);
    // On NotYet or Refused the kept events stay as they are and consumer is not touched, so Paint
    // can be tried again later with the whole stroke.
    if (started != HeldStrokeStart::Painting) {
        return started;
    }
    // Each event as the pointer handlers hand it over, through the binding it left.
    for (const Event& event : events_) {
        if (!live) {
            break;
        }
        // The handlers get live by reference and may clear or replace it. This second reference
        // keeps the consumer alive until its own handler has returned.
        const PointerEventConsumerRef bound = live;
        // Needs at least one sample in each event; HeldStrokeConsumer::OnMovedBatch drops empty
        // batches for that reason.
        const PointerSample& last = event.samples.back();
        switch (event.kind) {
            case Event::Move:
                bound->OnMoved(last, live);
                break;
            case Event::Batch:
                if (bound->WantsIntermediatePoints()) {
                    bound->OnMovedBatch(event.samples, live);
                } else {
                    // A consumer that does not want intermediate points gets a batch of five
                    // samples as one move to the fifth.
                    bound->OnMoved(last, live);
                }
                break;
            case Event::Released:
                bound->OnReleased(last, live);
                break;
            case Event::Canceled:
                bound->OnCanceled(last, live);
                break;
            case Event::CaptureLost:
                bound->OnCaptureLost(last, live);
                break;
            case Event::Exited:
                bound->OnExited(last, live);
                break;
        }
    }
    events_.clear();
    // Once the contact's end has been replayed, no binding may outlive it, whatever the last
    // handler left in live.
    consumer = ended_ ? nullptr : live;
    return HeldStrokeStart::Painting;
}

// Sets next only when the stroke was started. After NotYet or Refused this consumer stays bound
// and goes on keeping events until End passes the stroke to the viewer.
void HeldStrokeConsumer::TryPaint(PointerEventConsumerRef& next) {
    if (viewer_->HoldsStrokes() || viewer_->CurrentPageStillLoading()) {
        return;
    }
    PointerEventConsumerRef live;
    if (stroke_->Paint(live) == HeldStrokeStart::Painting) {
        next = live;
    }
}

bool HeldStrokeConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    // Kept before the attempt to paint, because Paint replays only what is in the list: the
    // current sample reaches the tool's stroke that way and is not forwarded separately.
    stroke_->KeepMove(sample);
    TryPaint(next);
    return true;
}

bool HeldStrokeConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    if (!samples.empty()) {
        stroke_->KeepBatch(samples);
        TryPaint(next);
    }
    return true;
}

bool HeldStrokeConsumer::End(PointerEventKind kind, const PointerSample& sample,
                             PointerEventConsumerRef& next) {
    // The end must be in the list before HoldStroke, which may paint straight away and would
    // otherwise replay a stroke without its end.
    stroke_->KeepEnd(kind, sample);
    next = nullptr;
    // The viewer paints it now if it can, else once the page is ready, or tells why it cannot.
    viewer_->HoldStroke(stroke_);
    return true;
}

bool HeldStrokeConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    return End(PointerEventKind::Released, sample, next);
}

bool HeldStrokeConsumer::OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) {
    return End(PointerEventKind::Canceled, sample, next);
}

bool HeldStrokeConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return End(PointerEventKind::CaptureLost, sample, next);
}

bool HeldStrokeConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return End(PointerEventKind::Exited, sample, next);
}

}  // namespace tamborelle
