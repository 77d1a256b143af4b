/*
 * Holds back a gesture's samples until time and distance show whether it is an eraser stroke or an
 * area erase. While undecided, moves go both into held_, for a possible replay, and to the area
 * eraser, so either outcome has the path from its start. A stroke leaves through HandOver, after
 * which events go to the consumer put in next. An area erase stays here: the outline marks the
 * mode, leaving the threshold starts the erasing, and the release commits it. Conclude finishes
 * gestures that end without a release. The event methods and the tick share this state under
 * lock_.
 */
#include "input/AreaErasingBrushEventConsumer.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

// Both tests in OnMoved are strict, so a move at exactly 0.5 seconds decides nothing.
constexpr double kDecisionSeconds = 0.5;

}  // namespace

// Goes through make_shared because the event methods hand out shared_from_this, which needs a
// shared_ptr as owner.
std::shared_ptr<AreaErasingBrushEventConsumer> AreaErasingBrushEventConsumer::Create(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<SmoothingBrushEventConsumer> inner,
    const DoublePoint& position, std::uint32_t pointerId, PointerDeviceKind deviceKind,
    std::shared_ptr<AreaEraserLink> areaEraser) {
    return std::make_shared<AreaErasingBrushEventConsumer>(Token{}, std::move(viewer), std::move(canvasView),
                                                           std::move(tool), std::move(inner), position,
                                                           pointerId, deviceKind, std::move(areaEraser));
}

// startTime_ is read through the member viewer_, since the parameter has been moved from by then;
// that relies on viewer_ being declared before startTime_. The half second therefore counts from
// construction, not from OnPressed.
AreaErasingBrushEventConsumer::AreaErasingBrushEventConsumer(
    Token, std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<SmoothingBrushEventConsumer> inner,
    const DoublePoint& position, std::uint32_t pointerId, PointerDeviceKind deviceKind,
    std::shared_ptr<AreaEraserLink> areaEraser)
    : pointerId_(pointerId),
      deviceKind_(deviceKind),
      viewer_(std::move(viewer)),
      canvasView_(std::move(canvasView)),
      tool_(std::move(tool)),
      inner_(std::move(inner)),
      areaEraser_(std::move(areaEraser)),
      // 3 millimetres in view pixels; the display's DPI cancels out.
      threshold_(3.0 * kViewPixelsPerMillimetre),
      startTime_(viewer_ ? viewer_->FrameTimeSeconds() : 0.0),
      pressPosition_(position) {
    // Paired with ReleaseStroke in the destructor.
    if (tool_) {
        tool_->RetainStroke();
    }
}

AreaErasingBrushEventConsumer::~AreaErasingBrushEventConsumer() {
    // Dropped first, so this object's reference to the inner consumer is gone before the tool's
    // stroke is released.
    inner_.reset();
    if (tool_) {
        tool_->ReleaseStroke();
        tool_->SetInteracting(0);
    }
}

bool AreaErasingBrushEventConsumer::IsAreaMode() const {
    std::lock_guard guard(lock_);
    return areaMode_;
}

bool AreaErasingBrushEventConsumer::IsErasing() const {
    std::lock_guard guard(lock_);
    return erasing_;
}

// Without a viewer this is 0, so the time limit is not reached and area mode is not entered.
double AreaErasingBrushEventConsumer::Elapsed() const {
    return (viewer_ ? viewer_->FrameTimeSeconds() : 0.0) - startTime_;
}

// Straight-line distance from the press in view pixels, the unit of threshold_, so zoom does not
// change the 3 millimetres.
double AreaErasingBrushEventConsumer::DistanceOf(const PointerSample& sample) const {
    return std::hypot(sample.Data.Position.x - press_.Data.Position.x,
                      sample.Data.Position.y - press_.Data.Position.y);
}

// The outline is hidden on the first call alone, while the erased area is redrawn on each one, as
// new points have changed its shape.
void AreaErasingBrushEventConsumer::StartErasing() {
    if (!erasing_ && viewer_) {
        viewer_->HideAreaEraserOutline();
    }
    erasing_ = true;
    if (areaEraser_) {
        areaEraser_->RedrawErasedArea();
    }
}

bool AreaErasingBrushEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    areaMode_ = false;
    press_ = sample;
    pressPosition_ = sample.Data.Position;
    erasing_ = false;
    // The area eraser starts at the press, before anything is decided, so its outline includes the
    // first half second.
    if (areaEraser_) {
        DoublePoint p = pressPosition_;
        if (canvasView_) {
            const StrokeViewTransform t = canvasView_->GetViewTransform();
            p = t.viewToPage.TransformPoint(p);
            // A mirrored page is flipped about its width: with a page 1000 wide, x = 300 becomes
            // 700.
            if (t.mirrored) {
                p.x = t.pageWidth - p.x;
            }
        }
        areaEraser_->Start(p);
    }
    next = shared_from_this();
    return true;
}

// Replays the press and the held moves into the inner consumer and makes it the receiver of what
// follows. The inner consumer may replace or clear binding during the press, so the moves go to
// binding and next takes its final value. Without an inner consumer, next becomes null.
bool AreaErasingBrushEventConsumer::HandOver(PointerEventConsumerRef& next) {
    PointerEventConsumerRef binding = inner_;
    if (inner_) {
        const auto inner = inner_;
        inner->OnPressed(press_, binding);
        if (!held_.empty() && binding) {
            binding->OnMovedBatch(held_, binding);
        }
    }
    next = binding;
    inner_.reset();
    return true;
}

bool AreaErasingBrushEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (areaEraser_) {
        areaEraser_->AddPoint(sample);
    }
    // Keeps the maximum, so a pointer that goes 4 millimetres out and comes back still counts as
    // having moved.
    farthest_ = std::max(farthest_, DistanceOf(sample));
    if (!areaMode_) {
        // Stored before the decision, so that the sample which crosses the threshold is part of
        // the replay.
        held_.push_back(sample);
        const double elapsed = Elapsed();
        // A late sample that is also past the threshold matches neither test and stays held;
        // Update, which looks at time alone, then turns area mode on.
        if (elapsed > kDecisionSeconds && farthest_ <= threshold_) {
            areaMode_ = true;
        } else if (elapsed < kDecisionSeconds && farthest_ > threshold_) {
            return HandOver(next);
        } else {
            return true;
        }
    }
    // From here the gesture is an area erase, so the stroke consumer is no longer needed.
    inner_.reset();
    next = shared_from_this();
    if (farthest_ > threshold_) {
        StartErasing();
    }
    return true;
}

bool AreaErasingBrushEventConsumer::OnMovedBatch(const PointerSamples& samples,
                                                 PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (areaMode_) {
        for (const auto& s : samples) {
            farthest_ = std::max(farthest_, DistanceOf(s));
            if (areaEraser_) {
                areaEraser_->AddPoint(s);
            }
        }
        next = shared_from_this();
        if (farthest_ > threshold_) {
            StartErasing();
        }
        return true;
    }
    bool stroke = false;
    bool enteredArea = false;
    // Read once, so all samples of the batch are judged at the same time.
    const double elapsed = Elapsed();
    for (const auto& s : samples) {
        // Once a sample has decided, the rest of the batch follows it without further tests: into
        // held_ for a stroke, to the area eraser for an area erase.
        if (stroke) {
            held_.push_back(s);
            continue;
        }
        if (enteredArea) {
            if (areaEraser_) {
                areaEraser_->AddPoint(s);
            }
            continue;
        }
        farthest_ = std::max(farthest_, DistanceOf(s));
        if (elapsed > kDecisionSeconds && farthest_ <= threshold_) {
            enteredArea = areaMode_ = true;
            if (areaEraser_) {
                areaEraser_->AddPoint(s);
            }
        } else if (farthest_ > threshold_) {
            held_.push_back(s);
            stroke = true;
        } else {
            held_.push_back(s);
            if (areaEraser_) {
                areaEraser_->AddPoint(s);
            }
        }
    }
    if (stroke) {
        // Called after the loop, so the replay contains the whole batch and no sample is lost
        // between the two consumers.
        return HandOver(next);
    }
    if (enteredArea) {
        next = shared_from_this();
        if (farthest_ > threshold_) {
            StartErasing();
        }
    }
    return true;
}

bool AreaErasingBrushEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (areaMode_) {
        next.reset();
        inner_.reset();
        if (viewer_) {
            viewer_->HideAreaEraserOutline();
        }
        if (!finished_) {
            // The release can itself be the first sample past the threshold, and then still counts
            // as an erase.
            if (!erasing_) {
                farthest_ = std::max(farthest_, DistanceOf(sample));
                if (farthest_ > threshold_) {
                    erasing_ = true;
                }
            }
            held_.push_back(sample);
            if (areaEraser_) {
                areaEraser_->AddPoint(sample);
                // A pointer held still and lifted within the threshold commits nothing.
                if (erasing_) {
                    areaEraser_->RedrawErasedArea();
                    areaEraser_->Commit();
                }
            }
        }
        // Keeps Update from showing the outline again and Conclude from committing a second time.
        finished_ = true;
        if (tool_) {
            tool_->SetInteracting(0);
        }
        return true;
    }
    // A tap or a short small movement: a dab of the normal eraser.
    if (inner_) {
        const auto inner = inner_;
        PointerEventConsumerRef binding = inner;
        // The inner consumer has seen nothing so far, so it gets the press, then any held moves,
        // then the release.
        inner->OnPressed(press_, binding);
        if (!held_.empty()) {
            if (binding) {
                binding->OnMovedBatch(held_, binding);
            }
        } else {
            next.reset();
        }
        if (binding) {
            binding->OnReleased(sample, binding);
        }
    }
    next.reset();
    return true;
}

// Ends a gesture that got no release; the caller holds lock_. A running area erase is committed,
// not undone. An undecided gesture with held moves becomes a stroke whose last held sample serves
// as the release; a press without moves leaves no mark. finished_ makes a second call harmless to
// the drawing.
void AreaErasingBrushEventConsumer::Conclude() {
    if (!finished_) {
        if (areaMode_ && erasing_ && areaEraser_) {
            areaEraser_->RedrawErasedArea();
            areaEraser_->Commit();
        } else if (!areaMode_ && inner_ && !held_.empty()) {
            const auto inner = inner_;
            PointerEventConsumerRef binding = inner;
            inner->OnPressed(press_, binding);
            if (binding) {
                binding->OnMovedBatch(held_, binding);
            }
            if (binding) {
                binding->OnReleased(held_.back(), binding);
            }
        }
        if (areaMode_ && canvasView_ && viewer_) {
            viewer_->HideAreaEraserOutline();
        }
        inner_.reset();
        finished_ = true;
    }
    if (tool_) {
        tool_->SetInteracting(0);
    }
}

// A hover means the contact is over, so a gesture still open is concluded here.
bool AreaErasingBrushEventConsumer::OnHoverMoved(const PointerSample&, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    next.reset();
    Conclude();
    return false;
}

bool AreaErasingBrushEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    Conclude();
    next.reset();
    inner_.reset();
    return false;
}

bool AreaErasingBrushEventConsumer::OnCaptureLost(const PointerSample& sample,
                                                  PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

bool AreaErasingBrushEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

// Brings the outline in line with the mode; the caller holds lock_. Ticks return early once
// erasing has begun, while IsUpdateDue still comes through and hides an outline that is showing.
void AreaErasingBrushEventConsumer::Update(bool fromTick) {
    if (!canvasView_ || !viewer_ || finished_) {
        return;
    }
    if (fromTick && erasing_) {
        return;
    }
    if (!areaMode_ && Elapsed() > kDecisionSeconds) {
        // A pen held still is decided without moving.
        areaMode_ = true;
    }
    if (!areaMode_) {
        return;
    }
    bool changed = false;
    if (erasing_) {
        if (viewer_->IsAreaEraserOutlineShown()) {
            viewer_->HideAreaEraserOutline();
            changed = true;
        }
    } else if (!viewer_->IsAreaEraserOutlineShown()) {
        // Reached while the outline is not shown, so the haptic marks the entry into area mode and
        // does not repeat on each tick.
        viewer_->StopPenHaptics(pointerId_);
        viewer_->PlayCanvasHaptics(pointerId_, 1.0f);
        viewer_->ShowAreaEraserOutline(pressPosition_);
        changed = true;
    }
    // The render loop draws the change on its own thread; the interface
    // thread never draws or waits for a vertical blank here.
    if (changed) {
        viewer_->RaiseRedrawFlag();
    }
}

void AreaErasingBrushEventConsumer::OnTick() {
    std::lock_guard guard(lock_);
    Update(true);
}

void AreaErasingBrushEventConsumer::OnFrameStarted() {
    std::lock_guard guard(lock_);
    if (inner_) {
        inner_->OnFrameStarted();
    }
}

bool AreaErasingBrushEventConsumer::IsUpdateDue() {
    std::lock_guard guard(lock_);
    Update(false);
    // False although Update may have changed something: a change is announced through the redraw
    // flag instead.
    return false;
}

}  // namespace tamborelle
