// The canvas view's input: where a new contact finds its consumer, how touch
// contacts become one canvas gesture (a stroke, a navigation, an undo swipe or
// an overlay's gesture), taps, hover with grid haptics, and the wheel.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/UserGridParams.h"
#include "view/AngleWrap.h"
#include "view/CanvasView.h"
#include "view/CanvasViewEventConsumer.h"
#include "view/CanvasViewInputLink.h"
#include "view/CanvasViewLinks.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

bool IsPenKind(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::Pen || kind == PointerDeviceKind::PenEraser;
}

std::uint64_t SteadyMicroseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The record the overlays are handed for a manipulation start.
platform::ManipulationUpdate StartRecord(const platform::ManipulationStartedEvent& event) {
    platform::ManipulationUpdate update;
    update.positionX = event.positionX;
    update.positionY = event.positionY;
    update.deviceType = event.deviceType;
    return update;
}

// A pressed sample at a point, as a tap's press is synthesized.
PointerSample SynthesizedSample(const DoublePoint& position, bool inContact, PointerEventKind kind) {
    PointerSample sample;
    PointerSampleData::FillSynthesized(sample.Data, position, position, {}, {}, 0, 0.0f, inContact, kind);
    sample.Data.Pressure = 1.0f;
    sample.Data.PointerId = 1;
    sample.Data.IsInContact = inContact;
    sample.Data.IsLeftButtonPressed = inContact;
    return sample;
}

}  // namespace

const CanvasViewInputLink& CanvasView::Input() const {
    static const CanvasViewInputLink defaults;
    return input_ ? *input_ : defaults;
}

CanvasViewInputLink& CanvasView::Input() {
    static CanvasViewInputLink defaults;
    return input_ ? *input_ : defaults;
}

void CanvasView::RecreateGestureRouter(platform::GestureClock clock) {
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
        overlay->ConfigureGestures();
    }
    if (gestureRouter_) {
        gestureRouter_->CompleteGesture();
        gestureRouter_->Configure(nullptr, gestureRouter_->Configured());
    }
    gestureClock_ = clock ? std::move(clock) : platform::GestureClock(SteadyMicroseconds);
    gestureRouter_ = std::make_shared<CanvasViewGestureRouter>(gestureClock_);
    CanvasViewGestureRouter::Options options;
    options.multiContactTaps = Input().MultiContactTaps();
    options.tap = true;
    options.translate = true;
    options.scale = true;
    options.rotate = true;
    options.inertia = true;
    options.rightTap = true;
    gestureRouter_->Configure(this, options);
}

CanvasViewGestureRouter& CanvasView::GestureRouter() {
    if (!gestureRouter_) {
        RecreateGestureRouter();
    }
    return *gestureRouter_;
}

double CanvasView::GestureNowSeconds() const {
    return static_cast<double>(gestureClock_ ? gestureClock_() : SteadyMicroseconds()) * 1e-6;
}

bool CanvasView::TouchLike(platform::PointerDeviceType type) const {
    return type == platform::PointerDeviceType::Touch || (gestureRouter_ && gestureRouter_->TouchKind5());
}

CanvasView::GestureMode CanvasView::CurrentGestureMode() const {
    if (touchStrokeActive_) {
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

void CanvasView::ClearGestureModes() {
    touchStrokeActive_ = false;
    panZoomActive_ = false;
    undoScrubActive_ = false;
    palmRejected_ = false;
    undoScrubSteps_ = 0;
}

// ---- Presses ----

bool CanvasView::HandlePointerPressed(const PointerSample& sample, PointerEventConsumerRef& binding) {
    CanvasViewGestureRouter& router = GestureRouter();
    if (router.IsInertial()) {
        router.CompleteGesture();
    }
    CanvasViewInputLink& input = Input();
    const bool toolBusy = input.IsToolBusy();
    const bool overlayInteracting = AnyOverlayInteracting();
    const PointerDeviceKind kind = sample.Data.DeviceKind;

    if (kind == PointerDeviceKind::PenEraser && (!touchGestureActive_ || overlayInteracting) && !toolBusy) {
        input.StopAllCanvasAnimations(true);
        touchGestureActive_ = false;
        input.DismissTransientUI();
        if (input.OfferPressToEraserTool(sample, binding)) {
            return true;
        }
    }
    if (!IsTouchPointerKind(kind) || !sample.Data.IsLeftButtonPressed || (!touchGestureActive_ && toolBusy)) {
        if (!input.HasCurrentTool()) {
            return false;
        }
        StopAnimation(true);
        touchGestureActive_ = false;
        input.DismissTransientUI();
        if (toolBusy) {
            binding = BlackHoleEventConsumer::Create(sample.Data.PointerId, kind);
            return true;
        }
        return input.OfferPressToCurrentTool(sample, binding);
    }
    return GesturePress(sample, binding);
}

bool CanvasView::GesturePress(const PointerSample& sample, PointerEventConsumerRef& binding) {
    CanvasViewGestureRouter& router = GestureRouter();
    if (!touchGestureActive_) {
        router.DisableDoubleTap();
        Input().DismissTransientUI();
        touchContactCount_ = 0;
        bufferedTouchSamples_.clear();
        touchStrokeConsumer_.reset();
        firstTouchPointerId_ = sample.Data.PointerId;
        if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen) {
            bufferedTouchSamples_.push_back(sample);
        }
        ClearGestureModes();
    } else if (touchStrokeActive_) {
        // A further finger while one paints is swallowed.
        binding = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
        return true;
    }
    if (++touchContactCount_ == 2) {
        bufferedTouchSamples_.clear();  // a second finger means no painting
    }
    touchGestureActive_ = true;
    router.ProcessDown(sample);
    binding = std::make_shared<CanvasViewEventConsumer>(shared_from_this(), sample.Data.PointerId,
                                                        sample.Data.DeviceKind);
    return true;
}

void CanvasView::GestureContactMoved(const PointerSample& sample) {
    CanvasViewGestureRouter& router = GestureRouter();
    if (router.IsActive()) {
        router.ProcessMove(sample);
    }
    if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen &&
        sample.Data.PointerId == firstTouchPointerId_ && touchContactCount_ == 1 && touchGestureActive_) {
        bufferedTouchSamples_.push_back(sample);
        if (touchStrokeActive_ && touchStrokeConsumer_) {
            FeedBufferedSamplesToStroke();
        }
    }
}

void CanvasView::StoreLastTouchSample(const PointerSample& sample) {
    if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen &&
        sample.Data.PointerId == firstTouchPointerId_ && touchContactCount_ == 1) {
        lastTouchSample_ = sample;
    }
}

void CanvasView::GestureContactReleased(const PointerSample& sample) {
    StoreLastTouchSample(sample);
    CanvasViewGestureRouter& router = GestureRouter();
    if (router.IsActive() && !router.WheelActive()) {
        router.ProcessUp(sample);
    }
}

void CanvasView::GestureContactCanceled(const PointerSample& sample) {
    StoreLastTouchSample(sample);
    CanvasViewGestureRouter& router = GestureRouter();
    if (router.IsActive()) {
        router.CompleteGesture();
    }
    // A cancelled recognizer reports no completion when nothing was
    // manipulating; the gesture ends here then.
    if (touchGestureActive_ && !router.IsActive()) {
        EndCanvasGesture();
    }
}

// ---- Recognizer events ----

bool CanvasView::GestureWantsInertia() const {
    const CanvasViewInputLink& input = Input();
    if (input.HasTemporaryTool() || input.IsSpaceKeyDown()) {
        return true;
    }
    const std::vector<std::shared_ptr<ViewOverlay>> overlays = Overlays(kGestureOrder);
    return std::none_of(overlays.begin(), overlays.end(),
                        [](const std::shared_ptr<ViewOverlay>& overlay) { return overlay->WantsGestures(); });
}

bool CanvasView::OfferManipulationToOverlays(const platform::ManipulationUpdate& event, bool whilePainting) {
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
        const bool wants = whilePainting ? overlay->WantsGesturesWhilePainting() : overlay->WantsGestures();
        if (wants && overlay->OnManipulationUpdated(event)) {
            return true;
        }
    }
    return false;
}

void CanvasView::OnCanvasManipulationStarted(const platform::ManipulationStartedEvent& event) {
    CanvasViewInputLink& input = Input();
    input.RecordGestureTime();
    {
        std::lock_guard lock(mutex_);
        gestureStartPosition_ = {event.positionX, event.positionY};
        gestureStartTime_ = GestureNowSeconds();
        ClearGestureModes();
        overlayHasManipulation_ = false;
    }
    if (input.HasTemporaryTool() || input.IsSpaceKeyDown() || !TouchLike(event.deviceType)) {
        return;
    }
    const platform::ManipulationUpdate record = StartRecord(event);
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
        if (overlay->WantsGestures()) {
            overlay->OnManipulationStarted(record);
            overlayHasManipulation_ = true;
        }
    }
}

void CanvasView::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& event, int contactCount,
                                             bool inertial) {
    CanvasViewInputLink& input = Input();
    input.RecordGestureTime();
    const bool touchLike = TouchLike(event.deviceType);
    if (!page_) {
        return;
    }
    bool decidedNow = false;
    if (CurrentGestureMode() == GestureMode::Undecided) {
        const bool wheel = gestureRouter_ && gestureRouter_->WheelActive();
        auto navigateOrSwipe = [&] { (contactCount == 3 ? undoScrubActive_ : panZoomActive_) = true; };
        if (touchLike && input.IsPenAndTouchDevice() && input.PalmRejectionOn()) {
            touchStrokeActive_ = true;
            palmRejected_ = true;
        } else if (!input.TouchCanPaint() && input.PenDigitizerFound() &&
                   contactCount >= (overlayHasManipulation_ ? 3 : 2)) {
            navigateOrSwipe();
        } else if (event.cumulative.scale != 1.0 || touchContactCount_ > 1 || !touchLike || wheel) {
            navigateOrSwipe();
        } else if (event.cumulative.translationX != 0.0 || event.cumulative.translationY != 0.0) {
            if (input.IsToolBusy()) {
                panZoomActive_ = true;
            } else if (!input.IsPenPresent()) {
                touchStrokeActive_ = true;
            } else if (input.TouchCanPaint() && input.StylusCanPaint() && input.PenDigitizerFound()) {
                touchStrokeActive_ = true;
            } else {
                panZoomActive_ = true;
            }
        }
        decidedNow = CurrentGestureMode() != GestureMode::Undecided;
    }
    switch (CurrentGestureMode()) {
        case GestureMode::Contact:
            ContactModeUpdate(event, decidedNow, touchLike);
            break;
        case GestureMode::Swipe:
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
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

void CanvasView::ContactModeUpdate(const platform::ManipulationUpdate& event, bool decidedNow,
                                   bool touchLike) {
    if (overlayHasManipulation_ && touchLike && OfferManipulationToOverlays(event, true)) {
        bufferedTouchSamples_.clear();
        return;
    }
    if (decidedNow) {
        touchStrokeConsumer_.reset();
        if (!palmRejected_ && !bufferedTouchSamples_.empty()) {
            const PointerSample first = bufferedTouchSamples_.front();
            bufferedTouchSamples_.erase(bufferedTouchSamples_.begin());
            touchStrokeConsumer_ = Input().MakeTouchStrokeConsumer(first);
            if (touchStrokeConsumer_) {
                PointerEventConsumerRef next;
                CallThroughNext(touchStrokeConsumer_, next,
                                [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
                                    return c.OnPressed(first, n);
                                });
            }
        }
    }
    FeedBufferedSamplesToStroke();
}

void CanvasView::FeedBufferedSamplesToStroke() {
    if (!touchStrokeConsumer_) {
        bufferedTouchSamples_.clear();
        return;
    }
    std::vector<PointerSample> samples;
    samples.swap(bufferedTouchSamples_);
    for (const PointerSample& sample : samples) {
        PointerEventConsumerRef next;
        CallThroughNext(touchStrokeConsumer_, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnMoved(sample, n);
        });
    }
}

void CanvasView::SwipeUpdate(const platform::ManipulationUpdate& event) {
    // Whole steps toward either side, so that the swipe must travel one step
    // before the first undo just as before the first redo.
    const int steps = static_cast<int>(std::trunc(event.cumulative.translationX / kSwipeStepDips));
    if (steps == undoScrubSteps_) {
        return;
    }
    CanvasViewInputLink& input = Input();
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
    if (journal_) {
        journal_->MarkModified();
    }
}

void CanvasView::NavigateUpdate(const platform::ManipulationUpdate& event, bool decidedNow, bool touchLike,
                                bool inertial) {
    CanvasViewInputLink& input = Input();
    CanvasViewGestureRouter& router = GestureRouter();
    const bool wheel = router.WheelActive();
    if (!input.TouchCanPaint() && input.PenDigitizerFound() && router.ContactCount() != 2 && !wheel) {
        return;
    }
    const DoublePoint position{event.positionX, event.positionY};
    if (touchLike && OfferManipulationToOverlays(event, false)) {
        return;
    }
    if (decidedNow) {
        zoomGravityWell_.Begin(position, input.ScaleGestureGravityWellStrength(), false);
        rotationGravityWell_.Begin(
            {(viewRect_.left + viewRect_.right) * 0.5, (viewRect_.top + viewRect_.bottom) * 0.5},
            input.RotationGestureGravityWellStrength(), input.CanvasRotationSnappingAngle(), false);
    }
    float zoom = transform_.Zoom();
    float rotation = transform_.Rotation();
    if (touchLike || wheel) {
        const float deltaScale = static_cast<float>(event.delta.scale);
        const float deltaRotation = static_cast<float>(event.delta.rotation);
        if (input.IsToolBusy()) {
            zoom = deltaScale * zoom;
            if (touchLike) {
                rotation = WrapDegrees(rotation + deltaRotation);
            }
        } else {
            const double now = GestureNowSeconds();
            bool zoomCaptured = false;
            bool rotationCaptured = false;
            zoom = zoomGravityWell_.Filter(zoom, deltaScale, now, zoomCaptured);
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
    const DoublePoint pivot{position.x - delta.x, position.y - delta.y};
    bool moved = false;
    transform_.ZoomRotateAboutViewPoint(zoom, rotation, delta, pivot, moved);
    PublishAfterViewChange();
    if (!inertial) {
        showValueLabel_ = true;
    }
    if (inertial && !wheel) {
        router.CompleteGesture();
    }
}

void CanvasView::OnCanvasManipulationCompleted(const platform::ManipulationCompletedEvent& event) {
    Input().RecordGestureTime();
    if (overlayHasManipulation_ && TouchLike(event.deviceType)) {
        platform::ManipulationUpdate record;
        record.positionX = event.positionX;
        record.positionY = event.positionY;
        record.deviceType = event.deviceType;
        record.cumulative = event.cumulative;
        for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
            if (overlay->WantsGestures()) {
                overlay->OnManipulationCompleted(record);
            }
        }
    }
    EndCanvasGesture();
    if (showValueLabel_) {
        showValueLabel_ = false;
        if (gpuResources_) {
            gpuResources_->RequestRedraw();
        }
    }
}

void CanvasView::EndCanvasGesture() {
    if (touchStrokeActive_ && touchStrokeConsumer_) {
        FeedBufferedSamplesToStroke();
        PointerSample release = lastTouchSample_;
        release.Data.EventKind = PointerEventKind::Released;
        release.Data.IsInContact = false;
        PointerEventConsumerRef next;
        CallThroughNext(touchStrokeConsumer_, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnReleased(release, n);
        });
        touchStrokeConsumer_.reset();
    } else if (!undoScrubActive_) {
        bufferedTouchSamples_.clear();
        touchStrokeConsumer_.reset();
    }
    Input().EndTemporaryTool();
    ClearGestureModes();
    overlayHasManipulation_ = false;
    touchContactCount_ = 0;
    // The next touch starts a gesture of its own.
    touchGestureActive_ = false;
}

// ---- Taps ----

void CanvasView::OnCanvasTapped(const platform::TappedEvent& event) {
    CanvasViewInputLink& input = Input();
    if (viewer_ && viewer_->JournalsNotReady()) {
        return;
    }
    input.RecordGestureTime();
    const PointerSample sample =
        SynthesizedSample({event.positionX, event.positionY}, true, PointerEventKind::Pressed);
    bool taken = false;
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
        if (overlay->HitTestTap(sample) && overlay->OnTapped(sample, event.tapCount)) {
            taken = true;
            break;
        }
    }
    if (!taken && GestureRouter().Configured().multiContactTaps) {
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
    ClearGestureModes();
    overlayHasManipulation_ = false;
    touchContactCount_ = 0;
}

// ---- Hover, grid haptics, wheel ----

bool CanvasView::HandlePointerHover(const PointerSample& sample) {
    if (!transform_.Visible()) {
        return false;
    }
    CanvasViewInputLink& input = Input();
    if (input.HoverHapticsEnabled()) {
        PlayGridHaptics(sample, true);
    }
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
        if (overlay->HandleCanvasHover(sample)) {
            input.HideCanvasCursors();
            return true;
        }
    }
    return false;
}

void CanvasView::PlayGridHaptics(const PointerSample& sample, bool hovering) {
    if (!IsPenKind(sample.Data.DeviceKind)) {
        return;
    }
    const DoublePoint position = sample.Data.Position;
    if (position == lastHoverPosition_ || !journal_ || !page_) {
        return;
    }
    lastHoverPosition_ = position;
    const DoublePoint p = transform_.ViewToPagePoint(position);
    const ViewExtent page = transform_.PageSize();
    if (!(p.x >= 0.0 && p.x < page.width && p.y >= 0.0 && p.y < page.height)) {
        return;
    }
    UserGridGeometry grid;
    journal_->GetUserGridGeometry(page_, grid);
    if (!(grid.majorLineA > 0.0f || grid.minorLineA > 0.0f)) {
        return;
    }
    // A spacing that is not a positive finite number makes no cells at all.
    const double sx = grid.minorSpacingX;
    const double sy = grid.minorSpacingY;
    if (!(std::isfinite(sx) && sx > 0.0 && std::isfinite(sy) && sy > 0.0)) {
        return;
    }
    const std::array<std::int64_t, 2> cell{static_cast<std::int64_t>(p.x / sx),
                                           static_cast<std::int64_t>(p.y / sy)};
    if (cell == lastGridCell_) {
        return;
    }
    if (hovering) {
        Input().PlayHoverHaptics(sample.Data.PointerId);
    } else {
        Input().PlayCanvasHaptics(sample.Data.PointerId, 1.0f);
    }
    lastGridCell_ = cell;
}

bool CanvasView::HandleMouseWheel(const platform::PlatformWheelEvent& wheel) {
    if (viewer_ && viewer_->JournalsNotReady()) {
        return true;
    }
    if (!transform_.Visible()) {
        return false;
    }
    Input().RecordGestureTime();
    for (const std::shared_ptr<ViewOverlay>& overlay : Overlays(kGestureOrder)) {
        if (overlay->HandleWheel(wheel)) {
            return true;
        }
    }
    if (wheel.x >= viewRect_.left && wheel.x < viewRect_.right && wheel.y >= viewRect_.top &&
        wheel.y < viewRect_.bottom) {
        GestureRouter().ProcessMouseWheel(wheel);
        return true;
    }
    return false;
}

void CanvasView::TickGestures() {
    if (gestureRouter_) {
        gestureRouter_->Tick();
    }
}

}  // namespace tamborelle
