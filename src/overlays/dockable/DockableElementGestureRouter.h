// DockableElementGestureRouter: a palette element's gesture recognizer. It
// wraps the overlays' OverlayGestureRouter (the same recognizer set-up, the
// same retry and completing rules) and hands taps, holds, right taps and the
// release that ends a gesture to the element; the element's options choose
// the gestures. DockableElementGestureEventConsumer feeds one contact into it.
// Interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "overlays/OverlayGestureRouter.h"
#include "overlays/dockable/DockableElementOptions.h"

namespace tamborelle {

class DockableUIElement;

class DockableElementGestureRouter {
  public:
    explicit DockableElementGestureRouter(platform::GestureClock clock);
    ~DockableElementGestureRouter();
    DockableElementGestureRouter(const DockableElementGestureRouter&) = delete;
    DockableElementGestureRouter& operator=(const DockableElementGestureRouter&) = delete;

    // The element owns the router and outlives it.
    void Configure(DockableUIElement* element, const DockableElementOptions& options);
    bool IsActive() const { return inner_->IsActive(); }
    // Completes the running gesture; its last events reach the element as completing.
    void CompleteGestures() { inner_->CompleteGestures(); }
    void Tick() { inner_->Tick(); }
    const std::shared_ptr<OverlayGestureRouter>& Inner() const { return inner_; }

  private:
    class Target;
    std::unique_ptr<Target> target_;
    std::shared_ptr<OverlayGestureRouter> inner_;
};

std::shared_ptr<DockableElementGestureRouter> MakeDockableElementGestureRouter(
    platform::GestureClock clock = {});

// One contact of an element, from its press to its release or cancel.
std::shared_ptr<PointerEventConsumer> MakeDockableElementGestureEventConsumer(
    const std::shared_ptr<DockableElementGestureRouter>& router, std::uint32_t pointerId,
    PointerDeviceKind deviceKind);

}  // namespace tamborelle
