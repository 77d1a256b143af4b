// OverlayGestureRouter: an overlay's wrapper around the gesture recognizer.
// The overlay's contacts arrive as pointer samples (through the
// OverlayGesturePointerEventConsumer it binds on a press); taps, holds, right
// taps and manipulations go back to the overlay's gesture operations with the
// router's tag, so one overlay can tell several routers apart. While the
// overlay cancels its gestures (CompleteGestures), the final events go to the
// ...WhileCompleting twins instead. No recognizer or overlay error leaves the
// router: a press that fails is retried once after the stuck gesture is
// completed, a release that fails completes the gesture.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "platform/input/GestureRecognizer.h"
#include "view/CanvasViewGestureRouter.h"

namespace tamborelle {

class ViewOverlay;

class OverlayGestureRouter : public std::enable_shared_from_this<OverlayGestureRouter> {
  public:
    // Use MakeOverlayGestureRouter.
    explicit OverlayGestureRouter(platform::GestureClock clock);
    OverlayGestureRouter(const OverlayGestureRouter&) = delete;
    OverlayGestureRouter& operator=(const OverlayGestureRouter&) = delete;

    // Makes a fresh recognizer (the previous one and its subscriptions go)
    // for the gestures of options and routes its events to overlay, which
    // owns the router and outlives it. Options' multi-contact flag is not used
    // here. Errors of the recognizer's set-up propagate.
    void Configure(ViewOverlay* overlay, const GestureRouterOptions& options, int routerTag);

    void ProcessDown(const PointerSample& sample);
    // The sample's intermediate points (or its own point).
    void ProcessMove(const PointerSample& sample);
    void ProcessUp(const PointerSample& sample);
    // One wheel step: the first of a gesture completes whatever ran before,
    // and the manipulation it starts reports wheel = true until it completes
    // or the next press.
    void ProcessMouseWheel(const platform::PlatformWheelEvent& wheel, bool shift, bool control);
    // Advances to the clock's now while the recognizer is active: a hold
    // that became due starts, inertia steps, an idle wheel manipulation ends.
    // The overlay calls it once a frame while IsActive.
    void Tick();
    bool IsActive() const;
    void CompleteGesture();
    // What an overlay's CancelInteraction does with each of its routers: when
    // active, completes the gesture with its final events going to the
    // ...WhileCompleting twins. The router takes new contacts afterwards.
    void CompleteGestures();

    bool Configured() const { return recognizer_ != nullptr; }
    const GestureRouterOptions& Options() const { return options_; }
    int RouterTag() const { return routerTag_; }
    std::uint32_t PointerId() const { return pointerId_; }
    bool Wheel() const { return wheel_; }
    bool TouchWithoutContactGeometry() const { return touchWithoutContactGeometry_; }
    platform::GestureRecognizer* Recognizer() { return recognizer_.get(); }

  private:
    // Calls the overlay through normal, or twin while completing; an error the
    // overlay raises is dropped.
    template <typename Normal, typename Twin>
    void Deliver(Normal&& normal, Twin&& twin);
    void Subscribe();

    platform::GestureClock clock_;
    ViewOverlay* overlay_ = nullptr;
    std::unique_ptr<platform::GestureRecognizer> recognizer_;
    GestureRouterOptions options_;
    bool wheel_ = false;
    bool touchWithoutContactGeometry_ = false;
    bool completing_ = false;
    bool holdEnded_ = false;
    int routerTag_ = 0;
    std::uint32_t pointerId_ = 0;
};

// A router with no recognizer yet; clock defaults to the steady clock.
std::shared_ptr<OverlayGestureRouter> MakeOverlayGestureRouter(platform::GestureClock clock = {});

// Feeds one contact into a router for the contact's whole life: a press, the
// moves (hovers too) and the release go to the router, which unbinds on the
// release; a cancelled or lost contact completes the gesture and unbinds.
class OverlayGesturePointerEventConsumer final : public PointerEventConsumer {
  public:
    OverlayGesturePointerEventConsumer(std::shared_ptr<OverlayGestureRouter> router, std::uint32_t pointerId,
                                       PointerDeviceKind deviceKind)
        : router_(std::move(router)), pointerId_(pointerId), deviceKind_(deviceKind) {}

    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples&, PointerEventConsumerRef&) override { return false; }
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    // The housekeeping tick: a contact held still becomes a hold.
    void OnTick() override;

    std::uint32_t PointerId() const { return pointerId_; }
    PointerDeviceKind DeviceKind() const { return deviceKind_; }

  private:
    bool End(PointerEventConsumerRef& next);

    std::shared_ptr<OverlayGestureRouter> router_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
};

std::shared_ptr<OverlayGesturePointerEventConsumer> MakeOverlayGesturePointerEventConsumer(
    std::shared_ptr<OverlayGestureRouter> router, std::uint32_t pointerId, PointerDeviceKind deviceKind);

}  // namespace tamborelle
