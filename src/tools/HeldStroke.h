// A stroke begun while the current page still loads its layers. Its events are
// kept from the press on and painted by the tool that took the press once the
// page can be edited: at once when it becomes ready while the pen is still
// down, else from the viewer's queue of held strokes after the contact ended.
// A held stroke that can never be painted (the page changed, the layer cannot
// be edited) is refused, and the viewer tells the user so.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "input/PointerEventConsumer.h"

namespace tamborelle {

class ToolViewerLink;

enum class HeldStrokeStart {
    Painting,  // the tool's stroke consumer took the press
    NotYet,    // the page still loads, or the tool is still at work
    Refused,   // the stroke can never be painted
};

class HeldStroke {
  public:
    // Makes the tool's stroke consumer for the kept press into out.
    using Start = std::function<HeldStrokeStart(PointerEventConsumerRef& out)>;

    HeldStroke(Start start, std::weak_ptr<const void> page)
        : start_(std::move(start)), page_(std::move(page)), heldSince_(std::chrono::steady_clock::now()) {}

    // The page the press was made on (compared with the current one).
    const std::weak_ptr<const void>& Page() const { return page_; }
    std::chrono::steady_clock::duration HeldFor() const {
        return std::chrono::steady_clock::now() - heldSince_;
    }
    bool Ended() const { return ended_; }

    void KeepMove(const PointerSample& sample) { events_.push_back({Event::Move, {sample}}); }
    void KeepBatch(const PointerSamples& samples) { events_.push_back({Event::Batch, samples}); }
    // The contact's end: a release or a cancel, capture loss or exit.
    void KeepEnd(PointerEventKind kind, const PointerSample& sample);

    // Starts the tool's stroke and hands it every event kept since the press;
    // on Painting, consumer is the pointer's binding afterwards (empty once the
    // kept end has reached it).
    HeldStrokeStart Paint(PointerEventConsumerRef& consumer);

  private:
    struct Event {
        enum Kind { Move, Batch, Released, Canceled, CaptureLost, Exited } kind;
        PointerSamples samples;
    };

    Start start_;
    std::weak_ptr<const void> page_;
    std::chrono::steady_clock::time_point heldSince_;
    std::vector<Event> events_;
    bool ended_ = false;
};

// The pointer's binding while its stroke is held: keeps the events, goes over
// to the tool's stroke as soon as the page is ready, and hands a stroke still
// held at the contact's end to the viewer's queue.
class HeldStrokeConsumer final : public PointerEventConsumer {
  public:
    HeldStrokeConsumer(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<HeldStroke> stroke)
        : viewer_(std::move(viewer)), stroke_(std::move(stroke)) {}

    const std::shared_ptr<HeldStroke>& Stroke() const { return stroke_; }

    bool WantsIntermediatePoints() const override { return true; }
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

  private:
    // Goes over to the tool's stroke when nothing held is ahead and the page is ready.
    void TryPaint(PointerEventConsumerRef& next);
    bool End(PointerEventKind kind, const PointerSample& sample, PointerEventConsumerRef& next);

    std::shared_ptr<ToolViewerLink> viewer_;
    std::shared_ptr<HeldStroke> stroke_;
};

}  // namespace tamborelle
