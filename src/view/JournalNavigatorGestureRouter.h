// JournalNavigatorGestureRouter: the navigator's wrapper around the gesture
// recognizer. Touch contacts in the navigator are fed in as pointer samples;
// taps, manipulations and their ends go back to the navigator. Inertia is
// always on, a fling that scrolls the covers stops at once, and the last
// release ends the navigator's contact once the recognizer is idle. No
// recognizer or handler error leaves the router.
#pragma once

#include <memory>

#include "core/geometry/DoublePoint.h"
#include "view/CanvasViewGestureRouter.h"

namespace tamborelle {

class JournalNavigatorView;

class JournalNavigatorGestureRouter : private CanvasGestureOwner {
  public:
    // The navigator must outlive the router (it owns it).
    JournalNavigatorGestureRouter(JournalNavigatorView* navigator, platform::GestureClock clock);
    virtual ~JournalNavigatorGestureRouter() = default;
    JournalNavigatorGestureRouter(const JournalNavigatorGestureRouter&) = delete;
    JournalNavigatorGestureRouter& operator=(const JournalNavigatorGestureRouter&) = delete;

    // Tap, translate, scale, inertia and right tap; rotation as asked.
    virtual void Configure(bool rotate);

    void ProcessDown(const PointerSample& sample);
    void ProcessMove(const PointerSample& sample);
    void ProcessUp(const PointerSample& sample);
    void ProcessMouseWheel(const platform::PlatformWheelEvent& wheel);
    // Advances inertia and wheel idling (once a frame).
    void Tick() { router_.Tick(); }
    void CompleteGesture() { router_.CompleteGesture(); }
    bool IsActive() const { return router_.IsActive(); }
    bool IsInertial() const { return router_.IsInertial(); }
    void DisableDoubleTap() { router_.DisableDoubleTap(); }
    int ContactCount() const { return router_.ContactCount(); }
    bool WheelActive() const { return router_.WheelActive(); }
    std::uint32_t Settings() const;

  private:
    bool GestureWantsInertia() const override { return true; }
    bool GestureInContactMode() const override;
    bool CanvasGestureActive() const override;
    void EndCanvasGesture() override;
    void OnCanvasManipulationStarted(const platform::ManipulationStartedEvent& event) override;
    void OnCanvasManipulationUpdated(const platform::ManipulationUpdate& event, int contactCount,
                                     bool inertial) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationCompletedEvent& event) override;
    void OnCanvasTapped(const platform::TappedEvent& event) override;

    JournalNavigatorView* navigator_;
    CanvasViewGestureRouter router_;
    DoublePoint releasePosition_;
};

}  // namespace tamborelle
