/*
 * Adapts the overlay gesture router to a single palette element. The inner router knows only
 * overlays, so a private Target poses as one and forwards each gesture to the element, turning the
 * separate "while completing" callbacks into flag arguments. On the input side, a consumer wraps
 * the overlay consumer for one contact, forwards its events and keeps itself bound for as long as
 * the inner one stays bound. Configure must name the element before any gesture runs, since Target
 * uses its pointer without a check.
 */
#include "overlays/dockable/DockableElementGestureRouter.h"

#include "overlays/dockable/DockableUIElement.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// What the overlay router calls: the element's gesture operations.
class DockableElementGestureRouter::Target final : public ViewOverlay {
  public:
    Target() : ViewOverlay(nullptr) {}
    // Not owned, and null until Configure sets it.
    DockableUIElement* element = nullptr;

    // The overlay interface passes an int with each gesture; it is ignored throughout this class
    // because one Target serves one element.
    bool HoldsGesture(int) const override { return element->IsPressed(); }
    void OnPointerReleasedByGesture(const DoublePoint& position, int, std::uint32_t pointerId) override {
        element->OnPointerReleasedByGesture(position, pointerId);
    }
    void OnPointerReleasedByGestureWhileCompleting(const DoublePoint& position, int,
                                                   std::uint32_t pointerId) override {
        // A release is handled alike whether or not the gesture is being completed; the 0 only
        // fills the ignored argument.
        OnPointerReleasedByGesture(position, 0, pointerId);
    }
    void OnTapped(platform::GestureRecognizer&, const platform::TappedEvent& e, int,
                  std::uint32_t pointerId) override {
        // The third argument tells the element that the tap came during the pointer's release, the
        // fourth that the gesture was being completed. This callback and the next pass opposite
        // pairs.
        element->OnTapped(e, pointerId, true, false);
    }
    void OnTappedWhileCompleting(platform::GestureRecognizer&, const platform::TappedEvent& e, int,
                                 std::uint32_t pointerId) override {
        element->OnTapped(e, pointerId, false, true);
    }
    void OnHolding(platform::GestureRecognizer&, const platform::HoldingEvent& e, int,
                   std::uint32_t pointerId) override {
        // For holds and right taps a single flag is enough: false here, true from the completing
        // callback.
        element->OnHolding(e, pointerId, false);
    }
    void OnHoldingWhileCompleting(platform::GestureRecognizer&, const platform::HoldingEvent& e, int,
                                  std::uint32_t pointerId) override {
        element->OnHolding(e, pointerId, true);
    }
    void OnRightTapped(platform::GestureRecognizer&, const platform::RightTappedEvent& e, int,
                       std::uint32_t pointerId) override {
        element->OnRightTapped(e, pointerId, false);
    }
    void OnRightTappedWhileCompleting(platform::GestureRecognizer&, const platform::RightTappedEvent& e, int,
                                      std::uint32_t pointerId) override {
        element->OnRightTapped(e, pointerId, true);
    }
};

// target_ is declared before inner_, so on destruction this object's reference to the inner router
// goes first and the Target it was given goes after.
DockableElementGestureRouter::DockableElementGestureRouter(platform::GestureClock clock)
    : target_(std::make_unique<Target>()), inner_(MakeOverlayGestureRouter(std::move(clock))) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Target type to
// delete it.
DockableElementGestureRouter::~DockableElementGestureRouter() = default;

void DockableElementGestureRouter::Configure(DockableUIElement* element,
                                             const DockableElementOptions& options) {
    // The pointer is set before the inner router is configured, so the router is never set up with
    // a Target that still lacks its element.
    target_->element = element;
    inner_->Configure(target_.get(), options.RouterOptions(), 0);
}

std::shared_ptr<DockableElementGestureRouter> MakeDockableElementGestureRouter(platform::GestureClock clock) {
    return std::make_shared<DockableElementGestureRouter>(std::move(clock));
}

namespace {

// The overlay consumer, keeping the element's router alive for the contact.
class DockableElementGestureEventConsumer final : public PointerEventConsumer {
  public:
    DockableElementGestureEventConsumer(std::shared_ptr<DockableElementGestureRouter> router,
                                        std::uint32_t pointerId, PointerDeviceKind kind)
        : router_(std::move(router)),
          inner_(MakeOverlayGesturePointerEventConsumer(router_->Inner(), pointerId, kind)) {}

    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnPressed(s, next); });
    }
    bool OnReleased(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnReleased(s, next); });
    }
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnMoved(s, next); });
    }
    bool OnHoverMoved(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnHoverMoved(s, next); });
    }
    // Batched moves are declined and do not reach the inner consumer; single moves arrive through
    // OnMoved.
    bool OnMovedBatch(const PointerSamples&, PointerEventConsumerRef&) override { return false; }
    bool OnCanceled(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnCanceled(s, next); });
    }
    bool OnCaptureLost(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnCaptureLost(s, next); });
    }
    bool OnExited(const PointerSample& s, PointerEventConsumerRef& next) override {
        return Pass(next, [&] { return inner_->OnExited(s, next); });
    }

  private:
    // The inner consumer unbinds itself by handing on null; so does this one.
    // While it stays bound, this consumer stays the bound one.
    template <typename Call>
    bool Pass(PointerEventConsumerRef& next, Call&& call) {
        // The call has to run before the comparison, since it may change next through the captured
        // reference.
        const bool handled = call();
        // If next named the inner consumer, later events would bypass this wrapper, and with it
        // the reference that keeps the router alive. Null or any other consumer passes through
        // unchanged.
        if (next.get() == inner_.get()) {
            // Needs shared ownership of this object, which the factory below provides through
            // make_shared.
            next = shared_from_this();
        }
        return handled;
    }

    // Declared before inner_ on purpose of order: members are initialised in this sequence, and
    // inner_ is made from router_->Inner() after the constructor argument has been moved away.
    std::shared_ptr<DockableElementGestureRouter> router_;
    std::shared_ptr<PointerEventConsumer> inner_;
};

}  // namespace

std::shared_ptr<PointerEventConsumer> MakeDockableElementGestureEventConsumer(
    const std::shared_ptr<DockableElementGestureRouter>& router, std::uint32_t pointerId,
    PointerDeviceKind deviceKind) {
    return std::make_shared<DockableElementGestureEventConsumer>(router, pointerId, deviceKind);
}

}  // namespace tamborelle
