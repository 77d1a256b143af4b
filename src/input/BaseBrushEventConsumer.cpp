// The base brush consumer: forwarding to the applicator, the pen-following
// second view, the tool's interacting state and the paused engine timer.
#include "input/BaseBrushEventConsumer.h"

#include <exception>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

// The second view follows the pen below this zoom: 7.9 tracks, 8.0 does not.
constexpr float kTrackingZoomLimit = 8.0f;

// Rethrows the exception being handled to get at its message, so it may be called from a catch
// block alone; with no exception in flight, throw ends the program.
void ReportDropped(const char* step) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        platform::DebugOutput::Printf("~BaseBrushEventConsumer: %s failed: %s\n", step, e.what());
    } catch (...) {
        platform::DebugOutput::Printf("~BaseBrushEventConsumer: %s failed\n", step);
    }
}

}  // namespace

std::shared_ptr<BaseBrushEventConsumer> BaseBrushEventConsumer::Create(
    std::shared_ptr<StrokeViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> canvasView,
    std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<StrokeApplicatorLink> applicator,
    std::uint32_t pointerId, PointerDeviceKind deviceKind) {
    return std::make_shared<BaseBrushEventConsumer>(Token{}, std::move(viewer), std::move(canvasView),
                                                    std::move(tool), std::move(applicator), pointerId,
                                                    deviceKind);
}

// Takes the tool's stroke and pauses the engine timer for as long as this object lives; the
// destructor gives both back. It then picks the view that will follow the pen.
BaseBrushEventConsumer::BaseBrushEventConsumer(Token, std::shared_ptr<StrokeViewerLink> viewer,
                                               std::shared_ptr<StrokeCanvasViewLink> canvasView,
                                               std::shared_ptr<StrokeToolLink> tool,
                                               std::shared_ptr<StrokeApplicatorLink> applicator,
                                               std::uint32_t pointerId, PointerDeviceKind deviceKind)
    : pointerId_(pointerId),
      deviceKind_(deviceKind),
      viewer_(std::move(viewer)),
      canvasView_(std::move(canvasView)),
      tool_(std::move(tool)),
      applicator_(std::move(applicator)) {
    if (tool_) {
        tool_->RetainStroke();
    }
    if (viewer_) {
        if (const auto timer = viewer_->EngineTimer()) {
            timer->PauseEngineTimer();
        }
    }
    if (canvasView_ && canvasView_->Zoom() < kTrackingZoomLimit) {
        tracking_ = true;
        std::shared_ptr<StrokeCanvasViewLink> other;
        if (viewer_) {
            const auto main = viewer_->MainCanvasView();
            // The follower is the view not drawn in: the magnifier for a stroke in the main view,
            // the main view for any other. Views are compared by id, not by pointer.
            other = (main && main->ViewId() == canvasView_->ViewId()) ? viewer_->MagnifierCanvasView() : main;
        }
        if (other && other->IsValid() && !other->IsSuspended()) {
            trackedView_ = other;
            // Saved before the first Track call moves the view, so that OnReleased can put it
            // back.
            savedTransform_ = other->GetViewTransform();
        }
    }
}

// Undoes the constructor's work after ending an open stroke. The steps have separate try blocks so
// that a failure in one, such as the cancel, still leaves the tool released and the timer resumed.
BaseBrushEventConsumer::~BaseBrushEventConsumer() {
    // Destruction never raises: each step's failure is dropped on its own.
    try {
        EndWithoutRelease();
    } catch (...) {
        ReportDropped("ending the stroke");
    }
    try {
        if (tool_) {
            tool_->ReleaseStroke();
            // A cancelled stroke can arrive here with the state still set, because OnCanceled does
            // not clear it.
            if (tool_->Interacting() != 0) {
                tool_->SetInteracting(0);
            }
        }
    } catch (...) {
        ReportDropped("releasing the tool");
    }
    try {
        if (viewer_) {
            if (const auto timer = viewer_->EngineTimer()) {
                timer->ResumeEngineTimer();
            }
        }
    } catch (...) {
        ReportDropped("resuming the engine timer");
    }
}

// Called after the applicator has taken a press or a move. Does nothing without a tracked view,
// which is the case at high zoom or when the other view is missing, invalid or suspended.
void BaseBrushEventConsumer::Track() {
    if (tracking_ && trackedView_) {
        trackedView_->TrackPen();
    }
}

bool BaseBrushEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    if (!applicator_) {
        return false;
    }
    // next goes on to the applicator, which may choose another receiver for the events that
    // follow.
    const bool result = applicator_->BeginStroke(sample, next);
    // Set even when BeginStroke answers false, so the stroke is still ended or cancelled later. If
    // BeginStroke throws, it stays false and no cancel is sent.
    pressed_ = true;
    Track();
    return result;
}

bool BaseBrushEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    // Gives the following view back before the stroke ends. savedTransform_ is valid here because
    // it is filled together with trackedView_.
    if (tracking_ && trackedView_) {
        trackedView_->SetViewTransform(savedTransform_);
    }
    if (applicator_ && !ended_) {
        // Set before the call, so that if EndStroke throws, the destructor does not send
        // CancelStroke on top of it.
        ended_ = true;
        applicator_->EndStroke(sample);
    }
    // The contact is over, so no consumer is left to receive its events. This and the steps below
    // run even without an applicator.
    next.reset();
    if (viewer_) {
        viewer_->EndTemporaryTool();
    }
    if (tool_) {
        tool_->SetInteracting(0);
    }
    return true;
}

bool BaseBrushEventConsumer::OnMovedWithData(const PointerSample& sample, const PointerSample* data,
                                             PointerEventConsumerRef&) {
    if (!applicator_) {
        return false;
    }
    const bool result = applicator_->ContinueStrokeWithData(sample, data);
    Track();
    return result;
}

bool BaseBrushEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    if (!applicator_) {
        return false;
    }
    const bool result = applicator_->ContinueStroke(sample);
    Track();
    return result;
}

bool BaseBrushEventConsumer::OnMovedBatchWithData(const PointerSamples& samples, const PointerSample* data,
                                                  PointerEventConsumerRef&) {
    // An empty batch counts as handled, even without an applicator, and does not move the second
    // view.
    if (samples.empty()) {
        return true;
    }
    if (!applicator_) {
        return false;
    }
    const bool result = applicator_->ContinueStrokeBatchWithData(samples, data);
    Track();
    return result;
}

// Unlike the variant with data, this passes an empty batch on to the applicator.
bool BaseBrushEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef&) {
    if (!applicator_) {
        return false;
    }
    const bool result = applicator_->ContinueStrokeBatch(samples);
    Track();
    return result;
}

// Cancels a stroke that was begun and has not ended. OnCanceled and the destructor both come here,
// and ended_ keeps the applicator from getting a second cancel, or one after its EndStroke.
void BaseBrushEventConsumer::EndWithoutRelease() {
    if (applicator_ && pressed_ && !ended_) {
        ended_ = true;
        applicator_->CancelStroke();
    }
}

// The view that followed the pen stays where it went: only a release gives it
// back. The contact is over all the same, and so is a temporary tool.
bool BaseBrushEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    EndWithoutRelease();
    next.reset();
    if (viewer_) {
        viewer_->EndTemporaryTool();
    }
    return false;
}

bool BaseBrushEventConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

bool BaseBrushEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

void BaseBrushEventConsumer::OnTick() {
    // Ticks reach the applicator before the press and after the end as well; frame starts, below,
    // are passed on during the stroke alone.
    if (applicator_) {
        applicator_->OnTick();
    }
}

void BaseBrushEventConsumer::OnFrameStarted() {
    if (applicator_ && pressed_ && !ended_) {
        applicator_->OnFrameStarted();
    }
}

bool BaseBrushEventConsumer::IsUpdateDue() {
    return applicator_ && applicator_->IsUpdateDue();
}

void BaseBrushEventConsumer::OnPressFiltered(PointerEventConsumerRef&) {
    // Filter notices count from the press on. ended_ is not tested, so a late one after the end
    // still reaches the applicator.
    if (applicator_ && pressed_) {
        applicator_->OnPressFiltered();
    }
}

void BaseBrushEventConsumer::OnMoveFiltered(const PointerSample&, PointerEventFilterProcessor&) {
    if (applicator_ && pressed_) {
        applicator_->OnMoveFiltered();
    }
}

}  // namespace tamborelle
