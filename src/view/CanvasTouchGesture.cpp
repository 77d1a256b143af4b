/*
 * Turns touch contacts and recognizer events into painting, canvas navigation, undo swipes or
 * taps. Press, the contact methods and Tick feed a gesture router, which reports back through the
 * OnCanvas methods. The first update that tells enough picks one mode, and that mode stays until
 * the gesture ends. Until then the first finger's samples are buffered, so a stroke decided late
 * still begins where the finger went down. EndCanvasGesture releases a running stroke and resets
 * the shared flags, counts and buffer for the next gesture.
 */
#include "view/CanvasTouchGesture.h"

#include <cmath>
#include <mutex>

#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "view/AngleWrap.h"
#include "view/CanvasView.h"
#include "view/CanvasViewEventConsumer.h"
#include "view/CanvasViewInputLink.h"
#include "view/CanvasViewLinks.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// The record the overlays are handed for a manipulation start.
platform::ManipulationUpdate StartRecord(const platform::ManipulationStartedEvent& event) {
    // Only the position and device type are known at a start, so the delta and cumulative parts
    // keep their defaults.
    platform::ManipulationUpdate update;
    update.positionX = event.positionX;
    update.positionY = event.positionY;
    update.deviceType = event.deviceType;
    return update;
}

// A pressed sample at a point, as a tap's press is synthesized.
PointerSample SynthesizedSample(const DoublePoint& position, bool inContact, PointerEventKind kind) {
    // The same position fills both point arguments. Full pressure and a fixed pointer id stand in
    // for what a tap event does not carry, and the left button follows the contact state.
    PointerSample sample;
    PointerSampleData::FillSynthesized(sample.Data, position, position, {}, {}, 0, 0.0f, inContact, kind);
    sample.Data.Pressure = 1.0f;
    sample.Data.PointerId = 1;
    sample.Data.IsInContact = inContact;
    sample.Data.IsLeftButtonPressed = inContact;
    return sample;
}

}  // namespace

CanvasTouchGesture::CanvasTouchGesture(CanvasView& view)
    : view_(view), zoomGravityWell_(view), rotationGravityWell_(view) {}

void CanvasTouchGesture::RecreateGestureRouter(platform::GestureClock clock) {
    for (const std::shared_ptr<ViewOverlay>& overlay :
         view_.overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
        overlay->ConfigureGestures();
    }
    // The old router finishes its gesture while it still reports here and is detached only then,
    // so anyone still holding it can no longer call into this object.
    if (router_) {
        router_->CompleteGesture();
        router_->Configure(nullptr, router_->Configured());
    }
    // The clock is kept as well as given to the router, so that NowSeconds and the recognizer
    // measure time alike. An empty one is replaced by the steady clock.
    clock_ = clock ? std::move(clock) : platform::GestureClock(SteadyGestureMicroseconds);
    router_ = std::make_shared<CanvasViewGestureRouter>(clock_);
    CanvasViewGestureRouter::Options options;
    options.multiContactTaps = view_.Input().MultiContactTaps();
    options.tap = true;
    options.translate = true;
    options.scale = true;
    options.rotate = true;
    options.inertia = true;
    options.rightTap = true;
    router_->Configure(this, options);
}

CanvasViewGestureRouter& CanvasTouchGesture::Router() {
    // The router is made on first use, so callers here need no null check. TouchLike and Tick test
    // router_ themselves and so never create one.
    if (!router_) {
        RecreateGestureRouter();
    }
    return *router_;
}

double CanvasTouchGesture::NowSeconds() const {
    // The clock counts microseconds: 2,500,000 becomes 2.5 seconds.
    return static_cast<double>(clock_ ? clock_() : SteadyGestureMicroseconds()) * 1e-6;
}

bool CanvasTouchGesture::TouchLike(platform::PointerDeviceType type) const {
    // Another device type also counts as touch while the router's TouchKind5() holds.
    return type == platform::PointerDeviceType::Touch || (router_ && router_->TouchKind5());
}

CanvasTouchGesture::GestureMode CanvasTouchGesture::CurrentMode() const {
    // The flags are tested in a fixed order, so a stroke would win over the others. With none set
    // the gesture is still undecided.
    if (strokeActive_) {
        return GestureMode::Contact;
    }
    if (panZoomActive_) {
        return GestureMode::Navigate;
    }
    if (undoScrubActive_) {
        return GestureMode::Swipe;
    }
    return GestureMode::Undecided;
}

// Clears the mode only. The contact count, the sample buffer and the overlay flag are separate,
// and callers reset them where needed.
void CanvasTouchGesture::ClearModes() {
    strokeActive_ = false;
    panZoomActive_ = false;
    undoScrubActive_ = false;
    palmRejected_ = false;
    undoScrubSteps_ = 0;
}

bool CanvasTouchGesture::Press(const PointerSample& sample, PointerEventConsumerRef& binding) {
    CanvasViewGestureRouter& router = Router();
    // The first contact of a gesture starts from a clean slate: no samples, no stroke and no mode
    // left from the one before.
    if (!active_) {
        router.DisableDoubleTap();
        view_.Input().DismissTransientUI();
        contactCount_ = 0;
        bufferedSamples_.clear();
        strokeConsumer_.reset();
        // Only this finger's samples are buffered and can become a stroke.
        firstPointerId_ = sample.Data.PointerId;
        if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen) {
            bufferedSamples_.push_back(sample);
        }
        ClearModes();
    } else if (strokeActive_) {
        // A further finger while one paints is swallowed.
        binding = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
        return true;
    }
    // This counts presses, not fingers still down: releases do not lower it. Once a second finger
    // has landed, the count cannot fall back to 1 within the gesture, so lifting that finger does
    // not resume buffering.
    if (++contactCount_ == 2) {
        bufferedSamples_.clear();  // a second finger means no painting
    }
    active_ = true;
    router.ProcessDown(sample);
    binding = std::make_shared<CanvasViewEventConsumer>(view_.shared_from_this(), sample.Data.PointerId,
                                                        sample.Data.DeviceKind);
    return true;
}

void CanvasTouchGesture::ContactMoved(const PointerSample& sample) {
    CanvasViewGestureRouter& router = Router();
    // The router sees the move before it is buffered. If that move settles on painting, the
    // earlier samples go to the stroke first and this one follows in order.
    if (router.IsActive()) {
        router.ProcessMove(sample);
    }
    if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen &&
        sample.Data.PointerId == firstPointerId_ && contactCount_ == 1 && active_) {
        bufferedSamples_.push_back(sample);
        // Once the stroke runs, the buffer is only a passage: each sample is handed on at once.
        if (strokeActive_ && strokeConsumer_) {
            FeedBufferedSamplesToStroke();
        }
    }
}

void CanvasTouchGesture::StoreLastSample(const PointerSample& sample) {
    // Keeps the sample that EndCanvasGesture turns into the stroke's release, and only for a
    // gesture of one finger.
    if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen &&
        sample.Data.PointerId == firstPointerId_ && contactCount_ == 1) {
        lastSample_ = sample;
    }
}

void CanvasTouchGesture::ContactReleased(const PointerSample& sample) {
    // Stored before the router hears of the release, because that may complete the gesture and
    // need the sample.
    StoreLastSample(sample);
    CanvasViewGestureRouter& router = Router();
    if (router.IsActive() && !router.WheelActive()) {
        router.ProcessUp(sample);
    }
}

void CanvasTouchGesture::ContactCanceled(const PointerSample& sample) {
    StoreLastSample(sample);
    CanvasViewGestureRouter& router = Router();
    if (router.IsActive()) {
        router.CompleteGesture();
    }
    // A cancelled recognizer reports no completion when nothing was
    // manipulating; the gesture ends here then.
    if (active_ && !router.IsActive()) {
        EndCanvasGesture();
    }
}

// ---- Recognizer events ----

bool CanvasTouchGesture::GestureWantsInertia() const {
    const CanvasViewInputLink& input = view_.Input();
    // A temporary tool or the space key claims the gesture for the canvas, so the overlays' wishes
    // count only without them.
    if (input.HasTemporaryTool() || input.IsSpaceKeyDown()) {
        return true;
    }
    return !view_.overlays_.AnyWantsGestures();
}

bool CanvasTouchGesture::OfferManipulationToOverlays(const platform::ManipulationUpdate& event,
                                                     bool whilePainting) {
    for (const std::shared_ptr<ViewOverlay>& overlay :
         view_.overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
        // Overlays answer separately for gestures during painting and otherwise. The first one
        // that wants the update and accepts it ends the search.
        const bool wants = whilePainting ? overlay->WantsGesturesWhilePainting() : overlay->WantsGestures();
        if (wants && overlay->OnCanvasManipulationUpdated(event)) {
            return true;
        }
    }
    return false;
}

void CanvasTouchGesture::OnCanvasManipulationStarted(const platform::ManipulationStartedEvent& event) {
    CanvasViewInputLink& input = view_.Input();
    input.RecordGestureTime();
    {
        // The lock covers only the reset of the gesture's state and is released before any overlay
        // is called.
        std::lock_guard lock(view_.mutex_);
        startPosition_ = {event.positionX, event.positionY};
        startTime_ = NowSeconds();
        ClearModes();
        overlayHasManipulation_ = false;
    }
    // Here the overlays are not told of the start. Their flag stays false, so they are not told of
    // the completion either.
    if (input.HasTemporaryTool() || input.IsSpaceKeyDown() || !TouchLike(event.deviceType)) {
        return;
    }
    const platform::ManipulationUpdate record = StartRecord(event);
    for (const std::shared_ptr<ViewOverlay>& overlay :
         view_.overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
        if (overlay->WantsGestures()) {
            overlay->OnCanvasManipulationStarted(record);
            overlayHasManipulation_ = true;
        }
    }
}

void CanvasTouchGesture::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& event,
                                                     int contactCount, bool inertial) {
    CanvasViewInputLink& input = view_.Input();
    input.RecordGestureTime();
    const bool touchLike = TouchLike(event.deviceType);
    if (!view_.page_) {
        return;
    }
    bool decidedNow = false;
    // The mode is chosen once. Later updates skip this block, so a pan does not turn into a stroke
    // when the fingers change.
    if (CurrentMode() == GestureMode::Undecided) {
        const bool wheel = router_ && router_->WheelActive();
        // Three contacts scrub through undo and redo; any other number navigates.
        auto navigateOrSwipe = [&] { (contactCount == 3 ? undoScrubActive_ : panZoomActive_) = true; };
        // With palm rejection the gesture is held in contact mode without a stroke, so a resting
        // hand neither paints nor moves the canvas.
        if (touchLike && input.IsPenAndTouchDevice() && input.PalmRejectionOn()) {
            strokeActive_ = true;
            palmRejected_ = true;
        } else if (!input.TouchCanPaint() && input.PenDigitizerFound() &&
                   contactCount >= (overlayHasManipulation_ ? 3 : 2)) {
            // contactCount_ is the number of presses in this gesture, while contactCount is what
            // the recognizer reports for this update. A second press therefore rules out painting
            // even if that finger has already lifted.
            navigateOrSwipe();
        } else if (event.cumulative.scale != 1.0 || contactCount_ > 1 || !touchLike || wheel) {
            navigateOrSwipe();
        } else if (event.cumulative.translationX != 0.0 || event.cumulative.translationY != 0.0) {
            // A busy tool must not be given a second stroke, so the finger pans. With no pen
            // present it paints; with one present it paints only if touch and stylus both may and
            // a digitizer was found.
            if (input.IsToolBusy()) {
                panZoomActive_ = true;
            } else if (!input.IsPenPresent()) {
                strokeActive_ = true;
            } else if (input.TouchCanPaint() && input.StylusCanPaint() && input.PenDigitizerFound()) {
                strokeActive_ = true;
            } else {
                panZoomActive_ = true;
            }
        }
        // True only for the update that settles the mode; it opens the stroke or starts the
        // gravity wells exactly then.
        decidedNow = CurrentMode() != GestureMode::Undecided;
    }
    switch (CurrentMode()) {
        case GestureMode::Contact:
            ContactModeUpdate(event, decidedNow, touchLike);
            break;
        case GestureMode::Swipe:
            // If a finger lifts, the swipe pauses at the steps already made instead of changing
            // mode.
            if (contactCount == 3) {
                SwipeUpdate(event);
            }
            break;
        case GestureMode::Navigate:
            NavigateUpdate(event, decidedNow, touchLike, inertial);
            break;
        case GestureMode::Undecided:
            break;
    }
    if (view_.gpuResources_) {
        view_.gpuResources_->RequestRedraw();
    }
}

void CanvasTouchGesture::ContactModeUpdate(const platform::ManipulationUpdate& event, bool decidedNow,
                                           bool touchLike) {
    // An overlay that takes the update also takes its samples, which are dropped so that they
    // cannot paint later.
    if (overlayHasManipulation_ && touchLike && OfferManipulationToOverlays(event, true)) {
        bufferedSamples_.clear();
        return;
    }
    if (decidedNow) {
        strokeConsumer_.reset();
        // The oldest buffered sample becomes the press and leaves the buffer, or it would be
        // replayed as a move. With samples A, B and C, the stroke gets A pressed, then B and C
        // moved.
        if (!palmRejected_ && !bufferedSamples_.empty()) {
            const PointerSample first = bufferedSamples_.front();
            bufferedSamples_.erase(bufferedSamples_.begin());
            strokeConsumer_ = view_.Input().MakeTouchStrokeConsumer(first);
            if (strokeConsumer_) {
                PointerEventConsumerRef next;
                CallThroughNext(strokeConsumer_, next,
                                [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
                                    return c.OnPressed(first, n);
                                });
            }
        }
    }
    FeedBufferedSamplesToStroke();
}

void CanvasTouchGesture::FeedBufferedSamplesToStroke() {
    // Without a stroke, as after palm rejection, the samples are discarded so the buffer does not
    // grow.
    if (!strokeConsumer_) {
        bufferedSamples_.clear();
        return;
    }
    std::vector<PointerSample> samples;
    // The buffer is emptied before the consumer runs, so a sample added during a call cannot upset
    // this loop.
    samples.swap(bufferedSamples_);
    for (const PointerSample& sample : samples) {
        PointerEventConsumerRef next;
        CallThroughNext(strokeConsumer_, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnMoved(sample, n);
        });
    }
}

void CanvasTouchGesture::SwipeUpdate(const platform::ManipulationUpdate& event) {
    // Whole steps toward either side, so that the swipe must travel one step
    // before the first undo just as before the first redo.
    const int steps = static_cast<int>(std::trunc(event.cumulative.translationX / kSwipeStepDips));
    if (steps == undoScrubSteps_) {
        return;
    }
    CanvasViewInputLink& input = view_.Input();
    // At most one of the two loops runs. Going from 0 to -2 steps undoes twice; coming back from
    // -2 to -1 redoes once.
    for (int i = steps; i < undoScrubSteps_; ++i) {
        if (input.CanUndo()) {
            input.Undo();
        }
    }
    for (int i = undoScrubSteps_; i < steps; ++i) {
        if (input.CanRedo()) {
            input.Redo();
        }
    }
    undoScrubSteps_ = steps;
    if (view_.journal_) {
        view_.journal_->MarkModified();
    }
}

void CanvasTouchGesture::NavigateUpdate(const platform::ManipulationUpdate& event, bool decidedNow,
                                        bool touchLike, bool inertial) {
    CanvasViewInputLink& input = view_.Input();
    CanvasViewGestureRouter& router = Router();
    const bool wheel = router.WheelActive();
    // Where only the pen paints, the canvas follows exactly two contacts, so it holds still while
    // a finger is being added or lifted. Wheel input is exempt.
    if (!input.TouchCanPaint() && input.PenDigitizerFound() && router.ContactCount() != 2 && !wheel) {
        return;
    }
    const DoublePoint position{event.positionX, event.positionY};
    // An update taken by an overlay leaves the canvas where it is.
    if (touchLike && OfferManipulationToOverlays(event, false)) {
        return;
    }
    if (decidedNow) {
        // The zoom well is anchored at the contacts, the rotation well at the middle of the view
        // rectangle.
        zoomGravityWell_.Begin(position, input.ScaleGestureGravityWellStrength(), false);
        rotationGravityWell_.Begin({(view_.viewRect_.left + view_.viewRect_.right) * 0.5,
                                    (view_.viewRect_.top + view_.viewRect_.bottom) * 0.5},
                                   input.RotationGestureGravityWellStrength(),
                                   input.CanvasRotationSnappingAngle(), false);
    }
    float zoom = view_.transform_.Zoom();
    float rotation = view_.transform_.Rotation();
    // Input that is neither touch nor wheel keeps the zoom and rotation, and only its translation
    // is applied.
    if (touchLike || wheel) {
        const float deltaScale = static_cast<float>(event.delta.scale);
        const float deltaRotation = static_cast<float>(event.delta.rotation);
        // While a tool is busy the wells are bypassed and the raw deltas apply: a zoom of 2 with a
        // delta scale of 1.1 becomes 2.2.
        if (input.IsToolBusy()) {
            zoom = deltaScale * zoom;
            if (touchLike) {
                rotation = WrapDegrees(rotation + deltaRotation);
            }
        } else {
            // Both wells get the same time for one update.
            const double now = NowSeconds();
            bool zoomCaptured = false;
            bool rotationCaptured = false;
            zoom = zoomGravityWell_.Filter(zoom, deltaScale, now, zoomCaptured);
            // A wheel zooms but does not rotate.
            if (touchLike && !input.GestureRotationLocked()) {
                rotation = rotationGravityWell_.Filter(rotation, deltaRotation, now, rotationCaptured);
            }
            if ((zoomCaptured || rotationCaptured) && event.deviceType == platform::PointerDeviceType::Pen) {
                input.PlayCanvasHaptics(router.HapticPointerId(), 1.0f);
            }
        }
    }
    // The page point under the contacts' previous centre follows the centre.
    const DoublePoint delta{event.delta.translationX, event.delta.translationY};
    // With the centre now at (120, 80) after moving by (20, -10), the pivot is (100, 90), where
    // the centre was before.
    const DoublePoint pivot{position.x - delta.x, position.y - delta.y};
    bool moved = false;
    view_.transform_.ZoomRotateAboutViewPoint(zoom, rotation, delta, pivot, moved);
    view_.PublishAfterViewChange();
    // The label belongs to movement under the user's hand; OnCanvasManipulationCompleted takes it
    // down again.
    if (!inertial) {
        showValueLabel_ = true;
    }
    // The first inertial update is applied and then ends the gesture, so the canvas does not glide
    // on. Wheel input keeps its inertia.
    if (inertial && !wheel) {
        router.CompleteGesture();
    }
}

void CanvasTouchGesture::OnCanvasManipulationCompleted(const platform::ManipulationCompletedEvent& event) {
    view_.Input().RecordGestureTime();
    if (overlayHasManipulation_ && TouchLike(event.deviceType)) {
        platform::ManipulationUpdate record;
        record.positionX = event.positionX;
        record.positionY = event.positionY;
        record.deviceType = event.deviceType;
        record.cumulative = event.cumulative;
        for (const std::shared_ptr<ViewOverlay>& overlay :
             view_.overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
            if (overlay->WantsGestures()) {
                overlay->OnCanvasManipulationCompleted(record);
            }
        }
    }
    // The overlays were told above because this call clears the flag that says they follow the
    // manipulation.
    EndCanvasGesture();
    if (showValueLabel_) {
        showValueLabel_ = false;
        // Without another frame the label would stay on screen after the gesture.
        if (view_.gpuResources_) {
            view_.gpuResources_->RequestRedraw();
        }
    }
}

void CanvasTouchGesture::EndCanvasGesture() {
    if (strokeActive_ && strokeConsumer_) {
        // Samples still waiting must reach the stroke before its release, or its end would be
        // lost.
        FeedBufferedSamplesToStroke();
        PointerSample release = lastSample_;
        // The stored sample supplies the position and pointer; only its kind and contact state are
        // changed to make it a release.
        release.Data.EventKind = PointerEventKind::Released;
        release.Data.IsInContact = false;
        PointerEventConsumerRef next;
        CallThroughNext(strokeConsumer_, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnReleased(release, n);
        });
        strokeConsumer_.reset();
    } else if (!undoScrubActive_) {
        bufferedSamples_.clear();
        strokeConsumer_.reset();
    }
    view_.Input().EndTemporaryTool();
    // Cleared only now, because the branches above read the mode flags.
    ClearModes();
    overlayHasManipulation_ = false;
    contactCount_ = 0;
    // The next touch starts a gesture of its own.
    active_ = false;
}

// ---- Taps ----

void CanvasTouchGesture::OnCanvasTapped(const platform::TappedEvent& event) {
    CanvasViewInputLink& input = view_.Input();
    // While journals are not ready the tap is dropped before its time is recorded or an overlay
    // sees it.
    if (view_.viewer_ && view_.viewer_->JournalsNotReady()) {
        return;
    }
    input.RecordGestureTime();
    const PointerSample sample =
        SynthesizedSample({event.positionX, event.positionY}, true, PointerEventKind::Pressed);
    bool taken = false;
    for (const std::shared_ptr<ViewOverlay>& overlay :
         view_.overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
        // An overlay must both be hit and accept the tap; one that declines lets the next try.
        if (overlay->HitTestTap(sample) && overlay->OnCanvasTapped(sample, event.tapCount)) {
            taken = true;
            break;
        }
    }
    // This condition covers the one-finger tap below as well as the undo and redo taps.
    if (!taken && Router().Configured().multiContactTaps) {
        switch (event.contactCount) {
            case 2:
                if (input.TwoFingerTapPerformsUndo() && input.CanUndo()) {
                    input.Undo();
                }
                break;
            case 3:
                if (input.ThreeFingerTapPerformsRedo() && input.CanRedo()) {
                    input.Redo();
                }
                break;
            case 1:
                // The consumer is made from the press and given a release at the same point, which
                // completes the tap in one call. A null consumer means there is nothing to do.
                if (PointerEventConsumerRef consumer = input.MakeTapConsumer(sample)) {
                    PointerSample release = sample;
                    release.Data.IsInContact = false;
                    release.Data.IsLeftButtonPressed = false;
                    release.Data.EventKind = PointerEventKind::Released;
                    PointerEventConsumerRef next = consumer;
                    consumer->OnReleased(release, next);
                }
                break;
            default:
                break;
        }
    }
    // A tap does not pass through EndCanvasGesture here, so the mode and count are reset for the
    // next press to count as the first finger.
    ClearModes();
    overlayHasManipulation_ = false;
    contactCount_ = 0;
}

void CanvasTouchGesture::Tick() {
    // Before the first contact there may be no router, and then there is nothing to advance.
    if (router_) {
        router_->Tick();
    }
}

}  // namespace tamborelle
