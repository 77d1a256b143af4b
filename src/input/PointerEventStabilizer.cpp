/*
 * Passes each stroke sample through a subclass's FilterStep and feeds whatever that emits to the
 * next filter in the chain. Questions about the stroke's progress are answered by the next filter,
 * so the answer comes from the far end of the chain and not from the stabilizer's own state. The
 * leash variant lets the output trail the pointer at a fixed distance and keeps the leash shown on
 * the canvas in step. The functions at the end pick a stabilizer by number and link the chain from
 * its tail to its head.
 */
#include "input/PointerEventStabilizer.h"

#include <cmath>

#include "input/DynamicStabilizers.h"
#include "input/WindowStabilizers.h"

namespace tamborelle {

PointerEventStabilizer::PointerEventStabilizer(const SmoothingSettings& settings, float dpi) : dpi_(dpi) {
    switches_.SmoothPosition = settings.SmoothPosition;
    switches_.SmoothPressure = settings.SmoothPressure;
    switches_.SmoothTilt = settings.SmoothTilt;
    switches_.SmoothTwist = settings.SmoothTwist;
    switches_.SmoothMotion = settings.SmoothMotion;
    // Clearing the list keeps this capacity, so a sample that yields up to 64 outputs causes no
    // reallocation of it.
    output_.reserve(64);
}

void PointerEventStabilizer::Replay(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) {
    if (next_) {
        next_->Replay(sink, next);
    }
}

void PointerEventStabilizer::Tick(PointerEventConsumerRef& sink) {
    if (next_) {
        next_->Tick(sink);
    }
}

bool PointerEventStabilizer::ProcessSample(const PointerSample& sample, PointerEventConsumerRef& sink,
                                           PointerEventConsumerRef& next, const StrokeFilterContext& context,
                                           bool* insideFlag, float t) {
    // Kept for ForwardToNext, which has no context of its own and reuses the values of the latest
    // sample.
    context_ = context;
    t_ = t;
    const bool release = sample.Data.EventKind == PointerEventKind::Released;
    if (!next_) {
        return release;
    }
    output_.clear();
    bool hold = false;
    const bool produced = FilterStep(sample, output_, release, insideFlag, hold);
    if (release) {
        if (!produced) {
            return true;
        }
        bool any = false;
        // Only the last output may carry the release, or the next filter would see the stroke end
        // early. Three outputs go on as IntermediateMove, IntermediateMove, Released.
        for (std::size_t i = 0; i < output_.size(); ++i) {
            PointerSample copy = output_[i];
            copy.Data.EventKind =
                i + 1 == output_.size() ? PointerEventKind::Released : PointerEventKind::IntermediateMove;
            // The call stands before the || so that it runs for every output; with any first, the
            // remaining samples would be skipped after the first true.
            any = next_->ProcessSample(copy, sink, next, context, insideFlag, t) || any;
        }
        return any;
    }
    if (!produced) {
        // A held sample adds no point but still makes the next filter replay; without hold it is
        // simply absorbed. Both count as handled.
        if (hold) {
            next_->Replay(sink, next);
        }
        return true;
    }
    if (output_.empty()) {
        return true;
    }
    bool any = false;
    for (const PointerSample& s : output_) {
        any = next_->ProcessSample(s, sink, next, context, insideFlag, t) || any;
    }
    return any;
}

// Needs next_ to be set and an earlier ProcessSample call, whose context and t it reuses. It
// passes no inside flag.
void PointerEventStabilizer::ForwardToNext(const PointerSample& sample, PointerEventConsumerRef& sink,
                                           PointerEventConsumerRef& next) {
    next_->ProcessSample(sample, sink, next, context_, nullptr, t_);
}

void PointerEventStabilizer::ForwardNewestPoint(PointerEventConsumerRef& sink) {
    if (next_ && sink) {
        next_->ForwardNewestPoint(sink);
    }
}

// Resets the rest of the chain too, so resetting the head is enough.
void PointerEventStabilizer::Reset() {
    PointerEventFilterProcessor::Reset();
    if (next_) {
        next_->Reset();
    }
}

// With no next filter the stroke counts as ended, not started and with nothing to flush, so a
// caller has nothing left to drive.
bool PointerEventStabilizer::IsEnded() const {
    return next_ ? next_->IsEnded() : true;
}
bool PointerEventStabilizer::NeedsFlush() const {
    return next_ ? next_->NeedsFlush() : false;
}
bool PointerEventStabilizer::HasStarted() const {
    return next_ ? next_->HasStarted() : false;
}
bool PointerEventStabilizer::IsBefore(double time) const {
    return next_ ? next_->IsBefore(time) : false;
}

void PointerEventStabilizer::Finish(PointerEventConsumerRef& sink, PointerEventConsumerRef& next) {
    if (next_) {
        next_->Finish(sink, next);
    }
}

// ---------------------------------------------------------------------------

namespace {

SmoothingSettings PositionOnly() {
    SmoothingSettings s;
    s.SmoothPosition = 1;
    s.SmoothPressure = s.SmoothTilt = s.SmoothTwist = s.SmoothMotion = 0;
    return s;
}

}  // namespace

PointerEventLeashDraggingStabilizer::PointerEventLeashDraggingStabilizer(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    float leashLengthInMM, float dpi)
    : PointerEventStabilizer(PositionOnly(), dpi),
      viewer_(std::move(viewer)),
      canvasView_(std::move(canvasView)),
      lengthMm_(leashLengthInMM) {}

double PointerEventLeashDraggingStabilizer::LengthInViewPixels() const {
    return double{lengthMm_} * kViewPixelsPerMillimetre;
}

// Does nothing unless the leash is displayed, so the overlapping calls from FilterStep, Reset and
// Finish publish the change once.
void PointerEventLeashDraggingStabilizer::HideLeash() {
    if (canvasView_ && canvasView_->IsLeashDisplayed()) {
        canvasView_->SetLeashDisplayed(false);
        canvasView_->PublishCursorState();
        if (viewer_) {
            viewer_->RaiseRedrawFlag();
        }
    }
}

// Moves the anchor only when the pointer pulls the leash taut, and then just far enough to restore
// its length. Returning false means that no point was produced and the anchor stayed where it was.
bool PointerEventLeashDraggingStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output,
                                                     bool flush, bool* insideFlag, bool& hold) {
    hold = false;
    const bool ending = flush || sample.Data.EventKind == PointerEventKind::Released;
    if (ending) {
        HideLeash();
    }
    const double length = LengthInViewPixels();
    PointerSample out = sample;
    // The first sample passes unchanged and becomes the anchor. The leash is shown only if the
    // stroke is not already ending, as HideLeash has run by then.
    if (!hasPrevious_) {
        hasPrevious_ = true;
        if (!ending && canvasView_) {
            canvasView_->SetLeashLength(lengthMm_);
            canvasView_->SetLeashAnchor(sample.Data.Position);
            canvasView_->SetLeashDisplayed(true);
            canvasView_->PublishCursorState();
            if (viewer_) {
                viewer_->RaiseRedrawFlag();
            }
        }
    } else {
        const DoublePoint a = anchor_.Data.Position;
        const double ddx = sample.Data.Position.x - a.x;
        const double ddy = sample.Data.Position.y - a.y;
        const double d = static_cast<double>(static_cast<float>(std::sqrt(ddx * ddx + ddy * ddy)));
        if (d > length) {
            // The share of the way from the anchor to the pointer that lies beyond the leash. With
            // length 10, anchor (0, 0) and pointer (30, 40), d is 50 and f is 0.8, so the output
            // is (24, 32), exactly 10 short of the pointer.
            const double f = (d - length) / d;
            out.Data.Position = {a.x + ddx * f, a.y + ddy * f};
            if (flush) {
                out.Data.EventKind = PointerEventKind::Released;
            }
        } else if (!ending) {
            hold = true;
            // d is at most length here, so the flag turns true once the pointer is at least 0.01
            // inside the rim and false when it practically touches it.
            if (insideFlag) {
                *insideFlag = std::abs(d - length) >= 0.01;
            }
            return false;
        } else {
            // A release within the leash ends the stroke at the anchor, not under the pointer;
            // otherwise the line would jump forward on lifting.
            out.Data.Position = a;
            out.Data.EventKind = PointerEventKind::Released;
        }
    }
    output.push_back(out);
    // The filtered position becomes the anchor, not the raw one, so the next distance is measured
    // from the end of the line.
    anchor_ = out;
    lastOutput_ = out;
    return true;
}

// Publishes the anchor as the last sample left it; after a held sample this is the same position
// as before.
void PointerEventLeashDraggingStabilizer::AfterSample() {
    if (!canvasView_) {
        return;
    }
    if (viewer_) {
        viewer_->RaiseRedrawFlag();
    }
    canvasView_->SetLeashAnchor(anchor_.Data.Position);
    canvasView_->PublishCursorState();
    if (viewer_) {
        viewer_->RaiseRedrawFlag();
    }
}

// The base call clears hasPrevious_, so the next stroke sets a new anchor and is not pulled from
// the old one.
void PointerEventLeashDraggingStabilizer::Reset() {
    PointerEventStabilizer::Reset();
    HideLeash();
}

void PointerEventLeashDraggingStabilizer::Finish(PointerEventConsumerRef& sink,
                                                 PointerEventConsumerRef& next) {
    HideLeash();
    PointerEventStabilizer::Finish(sink, next);
}

// ---------------------------------------------------------------------------

std::shared_ptr<PointerEventStabilizer> MakePointerEventStabilizer(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    const SmoothingSettings& settings, float dpi, float reportRate) {
    // Types 1 and 2 share the mean stabilizer, which receives the full settings. The report rate
    // goes only to types 5, 7 and 8.
    switch (settings.InputSmoothingType) {
        case 0:
            return std::make_shared<PointerEventDampeningStabilizer>(std::move(viewer), std::move(canvasView),
                                                                     settings, dpi);
        case 1:
        case 2:
            return std::make_shared<PointerEventMeanStabilizer>(settings, dpi);
        case 3:
            return std::make_shared<PointerEventTentStabilizer>(settings, dpi);
        case 4:
            return std::make_shared<PointerEventDynadrawStabilizer>(settings, dpi);
        case 5:
            return std::make_shared<PointerEventOneEuroStabilizer>(settings, dpi, reportRate);
        case 6:
            return std::make_shared<PointerEventTaubinStabilizer>(settings, dpi);
        case 7:
            return std::make_shared<PointerEventTwoEuroStabilizer>(settings, dpi, reportRate);
        case 8:
            return std::make_shared<PointerEventDoubleExpStabilizer>(settings, dpi, reportRate);
        // An unknown type yields null, which MakeStrokeFilterChain takes as no smoothing.
        default:
            return nullptr;
    }
}

std::shared_ptr<PointerEventLeashDraggingStabilizer> MakePointerEventLeashDraggingStabilizer(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    float leashLengthInMM, float dpi) {
    return std::make_shared<PointerEventLeashDraggingStabilizer>(std::move(viewer), std::move(canvasView),
                                                                 leashLengthInMM, dpi);
}

// Builds from the tail forwards, each new filter taking the current head as its next. With both
// options on, samples run leash, stabilizer, curve fitter; with both off, the fitter itself is
// returned.
std::shared_ptr<PointerEventFilterProcessor> MakeStrokeFilterChain(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    const StrokeSmoothingPreferences& preferences, float dpi, float reportRate,
    std::shared_ptr<PointerEventFilterProcessor> curveFitter) {
    std::shared_ptr<PointerEventFilterProcessor> head = curveFitter;
    if (preferences.ApplyStrokeSmoothing) {
        // The links are passed as copies, not moved, because the leash below may need them as
        // well.
        if (auto stabilizer =
                MakePointerEventStabilizer(viewer, canvasView, preferences.settings, dpi, reportRate)) {
            stabilizer->SetNext(head);
            head = stabilizer;
        }
    }
    // Added last and therefore first to run: the leash measures raw pointer positions, and the
    // stabilizer smooths what the leash lets through.
    if (preferences.LeashInUse) {
        auto leash =
            MakePointerEventLeashDraggingStabilizer(viewer, canvasView, preferences.LeashLengthInMM, dpi);
        leash->SetNext(head);
        head = leash;
    }
    return head;
}

}  // namespace tamborelle
