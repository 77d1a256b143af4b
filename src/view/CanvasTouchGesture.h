// The canvas gesture of a view: the touch contacts (and the wheel) that the
// gesture router turns into one gesture, decided once it moves: a stroke of
// one finger (its samples held back until then), a navigation (pan, pinch and
// twist through the gravity wells), a three-finger undo swipe, or an overlay's
// own gesture; taps of one, two and three fingers. It owns the router and is
// its owner. Owned by its view; interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "platform/input/GestureRecognizer.h"
#include "view/CanvasGravityWells.h"
#include "view/CanvasViewGestureRouter.h"

namespace tamborelle {

class CanvasView;

class CanvasTouchGesture final : public CanvasGestureOwner {
  public:
    // What a touch gesture turned out to be.
    enum class GestureMode { Undecided, Contact, Navigate, Swipe };
    // A three-finger swipe steps undo or redo once per this many DIPs (12.5 mm).
    static constexpr double kSwipeStepDips = 47.244;

    explicit CanvasTouchGesture(CanvasView& view);
    CanvasTouchGesture(const CanvasTouchGesture&) = delete;
    CanvasTouchGesture& operator=(const CanvasTouchGesture&) = delete;

    // Seconds on the gesture router's clock.
    double NowSeconds() const;
    // Makes the gesture router anew, timed by clock (microseconds; the steady
    // clock when empty), configured for the canvas.
    void RecreateGestureRouter(platform::GestureClock clock = {});
    CanvasViewGestureRouter& Router();
    // A touch contact joins the gesture (the first starts it); binds the
    // contact to the view's gesture consumer, or swallows a further finger
    // while one paints.
    bool Press(const PointerSample& sample, PointerEventConsumerRef& binding);
    void ContactMoved(const PointerSample& sample);
    void ContactReleased(const PointerSample& sample);
    void ContactCanceled(const PointerSample& sample);
    // Once a frame: advances inertia and ends an idle wheel zoom.
    void Tick();

    GestureMode CurrentMode() const;
    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    // A contact paints or navigates now (the dial's origin stays put meanwhile).
    bool ContactsPaintOrNavigate() const { return (strokeActive_ || panZoomActive_) && contactCount_ > 0; }
    int ContactCount() const { return contactCount_; }
    int UndoScrubSteps() const { return undoScrubSteps_; }
    bool ShowValueLabel() const { return showValueLabel_; }
    bool OverlayHasManipulation() const { return overlayHasManipulation_; }
    std::size_t BufferedSampleCount() const { return bufferedSamples_.size(); }

    // ---- Gesture router owner ----
    bool GestureWantsInertia() const override;
    bool GestureInContactMode() const override { return strokeActive_; }
    bool CanvasGestureActive() const override { return active_; }
    void EndCanvasGesture() override;
    void OnCanvasManipulationStarted(const platform::ManipulationStartedEvent& event) override;
    void OnCanvasManipulationUpdated(const platform::ManipulationUpdate& event, int contactCount,
                                     bool inertial) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationCompletedEvent& event) override;
    void OnCanvasTapped(const platform::TappedEvent& event) override;

  private:
    bool TouchLike(platform::PointerDeviceType type) const;
    void StoreLastSample(const PointerSample& sample);
    void ClearModes();
    void FeedBufferedSamplesToStroke();
    void ContactModeUpdate(const platform::ManipulationUpdate& event, bool decidedNow, bool touchLike);
    void SwipeUpdate(const platform::ManipulationUpdate& event);
    void NavigateUpdate(const platform::ManipulationUpdate& event, bool decidedNow, bool touchLike,
                        bool inertial);
    // Offers a manipulation to the overlays that want gestures (while painting
    // when asked); true when one took it.
    bool OfferManipulationToOverlays(const platform::ManipulationUpdate& event, bool whilePainting);

    CanvasView& view_;
    platform::GestureClock clock_;
    std::shared_ptr<CanvasViewGestureRouter> router_;
    CanvasZoomGravityWell zoomGravityWell_;
    CanvasRotationGravityWell rotationGravityWell_;
    PointerEventConsumerRef strokeConsumer_;
    std::vector<PointerSample> bufferedSamples_;
    PointerSample lastSample_;
    std::uint32_t firstPointerId_ = 0;
    int contactCount_ = 0;
    int undoScrubSteps_ = 0;
    double startTime_ = 0.0;
    DoublePoint startPosition_;
    // Set and cleared by the gesture (interface thread), read by the frame.
    std::atomic<bool> showValueLabel_{false};
    bool active_ = false;
    bool undoScrubActive_ = false;
    bool strokeActive_ = false;
    bool overlayHasManipulation_ = false;
    bool panZoomActive_ = false;
    bool palmRejected_ = false;
};

}  // namespace tamborelle
