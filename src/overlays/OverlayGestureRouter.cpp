/*
 * Turns pointer samples and wheel steps into recognizer input and hands the resulting gesture
 * events to the overlay. Configure builds the recognizer and Subscribe installs handlers only for
 * the gestures the options ask for; until then the Process calls return at once. The handlers run
 * inside the Process, Tick and CompleteGesture calls and read the router's current pointer id,
 * wheel flag and touch flag as each event fires. Deliver picks the overlay's normal operation or
 * its completing twin. The consumer at the end binds one contact to a router and holds it by
 * shared ownership.
 */
#include "overlays/OverlayGestureRouter.h"

#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

constexpr const char* kWho = "overlay gesture";

}  // namespace

// An empty clock, the default of MakeOverlayGestureRouter, is replaced here, so the recognizers
// made in Configure get a callable one.
OverlayGestureRouter::OverlayGestureRouter(platform::GestureClock clock)
    : clock_(clock ? std::move(clock) : platform::GestureClock(SteadyGestureMicroseconds)) {}

std::shared_ptr<OverlayGestureRouter> MakeOverlayGestureRouter(platform::GestureClock clock) {
    return std::make_shared<OverlayGestureRouter>(std::move(clock));
}

// Assigning recognizer_ destroys the previous recognizer together with its handlers, so this must
// not be called from a gesture operation that the old one is still running. The new recognizer has
// to exist before Subscribe, whose handlers keep a reference to it.
void OverlayGestureRouter::Configure(ViewOverlay* overlay, const GestureRouterOptions& options,
                                     int routerTag) {
    overlay_ = overlay;
    options_ = options;
    options_.multiContactTaps = false;
    routerTag_ = routerTag;
    recognizer_ = MakeRouterRecognizer(clock_, options_);
    Subscribe();
}

// completing_ is read when the event fires, so one set of handlers serves both routes without
// subscribing again. This guard sits inside the one around the recognizer call: an overlay error
// stops here and does not make ProcessDown retry or ProcessUp complete the gesture.
template <typename Normal, typename Twin>
void OverlayGestureRouter::Deliver(Normal&& normal, Twin&& twin) {
    if (overlay_ == nullptr) {
        return;
    }
    GuardGestureWork(kWho, [&] {
        if (completing_) {
            twin(*overlay_);
        } else {
            normal(*overlay_);
        }
    });
}

void OverlayGestureRouter::Subscribe() {
    // The handlers reach the overlay through this router, which owns the
    // recognizer that calls them.
    platform::GestureHandlers handlers;
    platform::GestureRecognizer& r = *recognizer_;
    if (options_.tap || options_.doubleTap) {
        // One subscription serves both: the event's tap count tells them apart.
        handlers.tapped = [this, &r](const platform::TappedEvent& e) {
            Deliver([&](ViewOverlay& o) { o.OnTapped(r, e, routerTag_, pointerId_); },
                    [&](ViewOverlay& o) { o.OnTappedWhileCompleting(r, e, routerTag_, pointerId_); });
        };
    }
    if (options_.AnyManipulation()) {
        handlers.manipulationStarted = [this, &r](const platform::ManipulationStartedEvent& e) {
            Deliver(
                [&](ViewOverlay& o) {
                    o.OnManipulationStarted(r, e, wheel_, touchWithoutContactGeometry_, routerTag_);
                },
                [&](ViewOverlay& o) {
                    o.OnManipulationStartedWhileCompleting(r, e, wheel_, touchWithoutContactGeometry_,
                                                           routerTag_);
                });
        };
        handlers.manipulationUpdated = [this, &r](const platform::ManipulationUpdate& e) {
            Deliver(
                [&](ViewOverlay& o) {
                    o.OnManipulationUpdated(r, e, wheel_, touchWithoutContactGeometry_, routerTag_);
                },
                [&](ViewOverlay& o) {
                    o.OnManipulationUpdatedWhileCompleting(r, e, wheel_, touchWithoutContactGeometry_,
                                                           routerTag_);
                });
        };
        handlers.manipulationCompleted = [this, &r](const platform::ManipulationCompletedEvent& e) {
            Deliver(
                [&](ViewOverlay& o) {
                    o.OnManipulationCompleted(r, e, wheel_, touchWithoutContactGeometry_, routerTag_,
                                              pointerId_);
                },
                [&](ViewOverlay& o) {
                    o.OnManipulationCompletedWhileCompleting(r, e, wheel_, touchWithoutContactGeometry_,
                                                             routerTag_, pointerId_);
                });
            // Cleared only after delivery, so the completed event of a wheel manipulation still
            // reports wheel = true. The next wheel step then counts as the first of a new gesture.
            wheel_ = false;
        };
        if (options_.inertia) {
            handlers.manipulationInertiaStarting = [](platform::ManipulationInertiaStartingEvent&) {};
        }
    }
    if (options_.rightTap) {
        handlers.rightTapped = [this, &r](const platform::RightTappedEvent& e) {
            // The right tap a completed hold raises on its release is not one.
            if (options_.hold && holdEnded_) {
                return;
            }
            Deliver([&](ViewOverlay& o) { o.OnRightTapped(r, e, routerTag_, pointerId_); },
                    [&](ViewOverlay& o) { o.OnRightTappedWhileCompleting(r, e, routerTag_, pointerId_); });
        };
    }
    if (options_.hold) {
        handlers.holding = [this, &r](const platform::HoldingEvent& e) {
            // Set before a right tap raised in the same release can arrive: ProcessUp clears the
            // flag, the recognizer reports Completed and sets it, and the right tap handler then
            // returns early. A hold canceled by an earlier move leaves no trace, because ProcessUp
            // clears the flag before the recognizer sees the release.
            holdEnded_ =
                e.state == platform::HoldingState::Completed || e.state == platform::HoldingState::Canceled;
            Deliver([&](ViewOverlay& o) { o.OnHolding(r, e, routerTag_, pointerId_); },
                    [&](ViewOverlay& o) { o.OnHoldingWhileCompleting(r, e, routerTag_, pointerId_); });
        };
    }
    r.SetHandlers(std::move(handlers));
}

void OverlayGestureRouter::ProcessDown(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    // These fields are set before the recognizer sees the press, since events raised during that
    // call already carry them. Moves and releases leave the pointer id as it is.
    wheel_ = false;
    touchWithoutContactGeometry_ = sample.Data.DeviceKind == PointerDeviceKind::OtherTouch;
    pointerId_ = sample.Data.PointerId;
    const platform::PlatformPointerPoint point = GesturePointOf(sample);
    if (!GuardGestureWork(kWho, [&] { recognizer_->ProcessDownEvent(point); })) {
        // A gesture stuck in the recognizer: end it and offer the press again.
        CompleteGesture();
        GuardGestureWork(kWho, [&] { recognizer_->ProcessDownEvent(point); });
    }
}

void OverlayGestureRouter::ProcessMove(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    // A failed move is dropped and the gesture goes on; only presses and releases have a recovery
    // step.
    const platform::PlatformPointerPoints points = GesturePointsOf(sample);
    GuardGestureWork(kWho, [&] { recognizer_->ProcessMoveEvents(points); });
}

void OverlayGestureRouter::ProcessUp(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    holdEnded_ = false;
    const platform::PlatformPointerPoint point = GesturePointOf(sample);
    if (!GuardGestureWork(kWho, [&] { recognizer_->ProcessUpEvent(point); })) {
        CompleteGesture();
        return;
    }
    // Covers a release that leaves the recognizer idle while the overlay still holds the gesture
    // under this tag, so the overlay can let go. While inertia runs the recognizer is still active
    // and this is skipped; the manipulation's completed event comes later.
    if (overlay_ != nullptr && !IsActive()) {
        const bool released = GuardGestureWork(kWho, [&] {
            if (overlay_->HoldsGesture(routerTag_)) {
                const DoublePoint position = sample.Data.Position;
                if (completing_) {
                    overlay_->OnPointerReleasedByGestureWhileCompleting(position, routerTag_, pointerId_);
                } else {
                    overlay_->OnPointerReleasedByGesture(position, routerTag_, pointerId_);
                }
            }
        });
        if (!released) {
            CompleteGesture();
        }
    }
    holdEnded_ = false;
}

void OverlayGestureRouter::ProcessMouseWheel(const platform::PlatformWheelEvent& wheel, bool shift,
                                             bool control) {
    if (!recognizer_) {
        return;
    }
    // The flag goes up only after the earlier gesture has completed, because that completion
    // reports the old value and its handler clears the flag. Setting it first would mark a
    // finger's manipulation as a wheel one and then lose the mark for this step.
    if (!wheel_) {
        CompleteGesture();
    }
    wheel_ = true;
    GuardGestureWork(kWho, [&] { recognizer_->ProcessMouseWheelEvent(wheel, shift, control); });
}

// Reaches the router only while the contact is bound. After the release, inertia advances through
// the overlay's own calls to Tick.
void OverlayGesturePointerEventConsumer::OnTick() {
    router_->Tick();
}

void OverlayGestureRouter::Tick() {
    if (IsActive()) {
        GuardGestureWork(kWho, [&] { recognizer_->ProcessInertia(); });
    }
}

bool OverlayGestureRouter::IsActive() const {
    return recognizer_ != nullptr && recognizer_->IsActive();
}

// Called on its own, as for a lost contact, this sends the final events to the overlay's normal
// operations; only CompleteGestures switches to the twins.
void OverlayGestureRouter::CompleteGesture() {
    if (recognizer_) {
        GuardGestureWork(kWho, [&] { recognizer_->CompleteGesture(); });
    }
}

void OverlayGestureRouter::CompleteGestures() {
    if (!IsActive()) {
        return;
    }
    // The earlier value is put back rather than false, so a nested call cannot end the outer one's
    // completing state.
    const bool was = completing_;
    completing_ = true;
    CompleteGesture();
    completing_ = was;
}

std::shared_ptr<OverlayGesturePointerEventConsumer> MakeOverlayGesturePointerEventConsumer(
    std::shared_ptr<OverlayGestureRouter> router, std::uint32_t pointerId, PointerDeviceKind deviceKind) {
    return std::make_shared<OverlayGesturePointerEventConsumer>(std::move(router), pointerId, deviceKind);
}

bool OverlayGesturePointerEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    router_->ProcessDown(sample);
    return true;
}

bool OverlayGesturePointerEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    router_->ProcessMove(sample);
    return true;
}

bool OverlayGesturePointerEventConsumer::OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    router_->ProcessMove(sample);
    return true;
}

// The router sees the release before the consumer unbinds. Unbinding does not stop inertia, which
// belongs to the router.
bool OverlayGesturePointerEventConsumer::OnReleased(const PointerSample& sample,
                                                    PointerEventConsumerRef& next) {
    router_->ProcessUp(sample);
    next.reset();
    return true;
}

bool OverlayGesturePointerEventConsumer::End(PointerEventConsumerRef& next) {
    router_->CompleteGesture();
    next.reset();
    return true;
}

bool OverlayGesturePointerEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    return End(next);
}

bool OverlayGesturePointerEventConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    return End(next);
}

bool OverlayGesturePointerEventConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    return End(next);
}

}  // namespace tamborelle
