// The renderer's pointer, wheel, dial and timer handlers: the GPU gates and
// the controller's steps around each event, the bound consumers reached
// through the delivery step (PointerEventRouter), the dial's contact and its
// menus, and the periodic ticks.
#include <exception>

#include "engine/RendererInputLink.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "input/PointerEventRouter.h"
#include "journal/Journal.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

using platform::PlatformDialEventType;
using platform::PlatformPointerEventType;

// A point can come without a device; it then counts as not touch, so HandlePointerEnd passes false
// for it.
bool IsTouch(const platform::PlatformPointerPoint& point) {
    return point.device && point.device->type == platform::PointerDeviceType::Touch;
}

// Every handler swallows what fails inside it.
template <typename Body>
bool Guarded(const char* handler, Body&& body) {
    // The body's result becomes the handler's answer. A std::exception is logged under the
    // handler's name and answered with false, so a failed event counts as not handled. Handlers
    // that have no answer to give return true from their body and drop the result.
    try {
        return body();
    } catch (const std::exception& e) {
        platform::DebugOutput::Printf("TamborelleRenderer::%s failed: %s\n", handler, e.what());
        return false;
    }
}

// The delivery step and the dial notice; whether the event was marked handled.
bool Deliver(PointerEventRouter& router, RendererInputLink& input,
             const platform::PlatformPointerEvent& event) {
    // The router runs first, because the answer is read back from it afterwards. If it throws, the
    // dial notice is skipped and Guarded answers false for the event.
    router.OnPointerEvent(event);
    input.NotifyDialOfPointerEvent();
    return router.LastHandled();
}

}  // namespace

void TamborelleRenderer::SetInputLink(std::shared_ptr<RendererInputLink> link) {
    // The old router was built on the old link, so it goes first, while input_ still holds that
    // link.
    router_.reset();
    input_ = std::move(link);
    // A null link leaves both members empty. Otherwise the two are set together, which is why the
    // handlers test only input_ before they dereference router_.
    if (input_) {
        router_ = std::make_unique<PointerEventRouter>(input_->PointerDevices(), *input_);
    }
}

bool TamborelleRenderer::InputGPUCapable() const {
    // The order of the tests matters: Resources() can be null, and the capability test is reached
    // only once the device is flagged ready.
    return Resources() && Resources()->Readiness().Is(GPUReadyFlag::DeviceReady) && GPUCapable(*Resources());
}

bool TamborelleRenderer::InputGPUReady() const {
    // InputGPUCapable has already found Resources() non-null, so it is dereferenced here without
    // another test.
    return InputGPUCapable() && Resources()->Readiness().Is(GPUReadyFlag::BasicShadersReady);
}

// ---- Pointer handlers ----

void TamborelleRenderer::OnPointerEvent(const platform::PlatformPointerEvent& event) {
    // The handlers' answers are dropped here, as this entry returns nothing; only a direct caller
    // of a handler sees whether the event was marked handled.
    switch (event.type) {
        case PlatformPointerEventType::Entered:
            OnPointerEntered(event);
            break;
        case PlatformPointerEventType::Pressed:
            OnPointerPressed(event);
            break;
        case PlatformPointerEventType::Moved:
            OnPointerMoved(event);
            break;
        case PlatformPointerEventType::Released:
            OnPointerReleased(event);
            break;
        case PlatformPointerEventType::Canceled:
            OnPointerCanceled(event);
            break;
        case PlatformPointerEventType::CaptureLost:
            OnPointerCaptureLost(event);
            break;
        case PlatformPointerEventType::Exited:
            OnPointerExited(event);
            break;
    }
}

void TamborelleRenderer::OnWheelEvent(const platform::PlatformWheelEvent& wheel) {
    OnPointerWheelChanged(wheel);
}

bool TamborelleRenderer::OnPointerPressed(const platform::PlatformPointerEvent& event) {
    // A press before the GPU can draw goes no further, and nothing is bound.
    if (!InputGPUReady()) {
        // This test comes before the one for input_, so an early press is answered as handled even
        // with no link set. The other pointer handlers answer false when their GPU gate is closed.
        return true;
    }
    if (!input_) {
        return false;
    }
    // An archive import or export blocks new contacts.
    if (!Journal::IsArchiveTransferIdle()) {
        // Only a press is held back by a transfer. Moves, releases and ends are not tested for it,
        // so a contact begun earlier can still run to its end.
        return false;
    }
    return Guarded("OnPointerPressed", [&] {
        input_->StampActivity();
        // Asked before Deliver, so that the answer describes the state ahead of this press: with
        // no consumer bound, whatever interaction is still open is a leftover and is cleared
        // first.
        if (!input_->PointerDevices().AnyConsumerBound()) {
            input_->ClearStuckInteractions();
        }
        return Deliver(*router_, *input_, event);
    });
}

bool TamborelleRenderer::OnPointerReleased(const platform::PlatformPointerEvent& event) {
    if (!InputGPUReady() || !input_) {
        return false;
    }
    return Guarded("OnPointerReleased", [&] {
        input_->StampActivity();
        return Deliver(*router_, *input_, event);
    });
}

bool TamborelleRenderer::OnPointerMoved(const platform::PlatformPointerEvent& event) {
    if (!InputGPUReady() || !input_) {
        return false;
    }
    return Guarded("OnPointerMoved", [&] {
        const auto& batch = event.intermediatePoints;
        // The last intermediate point stands for the whole batch: with three points, the third
        // decides. event.point is used only when the batch is absent or empty.
        const platform::PlatformPointerPoint& newest = batch && !batch->empty() ? batch->back() : event.point;
        // A hovering move is delivered like any other but does not count as activity.
        if (newest.isInContact) {
            input_->StampActivity();
        }
        return Deliver(*router_, *input_, event);
    });
}

bool TamborelleRenderer::HandlePointerEnd(const platform::PlatformPointerEvent& event,
                                          PointerEventKind kind) {
    // The link hears of the end before the router delivers it. Callers must have tested input_ and
    // run this inside Guarded, since neither is done here.
    input_->HandlePointerLeft(kind, IsTouch(event.point));
    return Deliver(*router_, *input_, event);
}

bool TamborelleRenderer::OnPointerCanceled(const platform::PlatformPointerEvent& event) {
    // Cancelling needs only a capable GPU: it also ends contacts taken while
    // the first shaders load.
    if (!InputGPUCapable() || !input_) {
        return false;
    }
    return Guarded("OnPointerCanceled", [&] { return HandlePointerEnd(event, PointerEventKind::Canceled); });
}

bool TamborelleRenderer::OnPointerCaptureLost(const platform::PlatformPointerEvent& event) {
    if (!InputGPUReady() || !input_) {
        return false;
    }
    return Guarded("OnPointerCaptureLost",
                   [&] { return HandlePointerEnd(event, PointerEventKind::CaptureLost); });
}

bool TamborelleRenderer::OnPointerExited(const platform::PlatformPointerEvent& event) {
    if (!InputGPUReady() || !input_) {
        return false;
    }
    return Guarded("OnPointerExited", [&] { return HandlePointerEnd(event, PointerEventKind::Exited); });
}

bool TamborelleRenderer::OnPointerEntered(const platform::PlatformPointerEvent& event) {
    if (!InputGPUReady() || !input_) {
        return false;
    }
    return Guarded("OnPointerEntered", [&] {
        // The same clean-up as for a press, but without the activity stamp: merely entering the
        // window does not count as activity here.
        if (!input_->PointerDevices().AnyConsumerBound()) {
            input_->ClearStuckInteractions();
        }
        return Deliver(*router_, *input_, event);
    });
}

void TamborelleRenderer::OnPointerWheelChanged(const platform::PlatformWheelEvent& wheel) {
    if (!InputGPUReady() || !input_) {
        return;
    }
    Guarded("OnPointerWheelChanged", [&] {
        // The wheel bypasses the router and its consumers; the link handles it directly.
        input_->HandlePointerWheelChanged(wheel);
        return true;
    });
}

// ---- Dial handlers ----

void TamborelleRenderer::OnDialEvent(const platform::PlatformDialEvent& event) {
    switch (event.type) {
        case PlatformDialEventType::ControlAcquired:
            OnDialControlAcquired(event);
            break;
        case PlatformDialEventType::ControlLost:
            OnDialControlLost(event);
            break;
        case PlatformDialEventType::ScreenContactStarted:
            OnDialScreenContactStarted(event);
            break;
        case PlatformDialEventType::ScreenContactContinued:
            OnDialScreenContactContinued(event);
            break;
        case PlatformDialEventType::ScreenContactEnded:
            OnDialScreenContactEnded(event);
            break;
        case PlatformDialEventType::RotationChanged:
            OnDialRotationChanged(event);
            break;
        case PlatformDialEventType::ButtonClicked:
            OnDialButtonClicked(event);
            break;
        case PlatformDialEventType::ButtonHolding:
            OnDialButtonHolding(event);
            break;
    }
}

void TamborelleRenderer::UpdateDialContact(const std::optional<platform::PlatformDialContact>& contact,
                                           DoublePoint& delta) {
    // Zeroed first, so that both a missing contact and the first contact report no movement.
    delta = {0.0, 0.0};
    if (!contact) {
        // The old point and bounds stay in dialContact_, but with active false the next contact
        // does not measure its delta from them.
        dialContact_.active = false;
        if (input_) {
            input_->SetDialContactPlace({}, {});
        }
        return;
    }
    const DoublePoint position{contact->x, contact->y};
    const DoublePoint windowPoint = Resources() ? Resources()->OffsetPointByWindowBounds(position) : position;
    // Must run before previousWindowPoint is overwritten. With the window's origin at (100, 50), a
    // contact going from (10, 10) to (13, 8) goes from (110, 60) to (113, 58) in window points, so
    // delta is (3, -2).
    if (dialContact_.active) {
        delta = {windowPoint.x - dialContact_.previousWindowPoint.x,
                 windowPoint.y - dialContact_.previousWindowPoint.y};
    }
    dialContact_.previousWindowPoint = windowPoint;
    dialContact_.position = position;
    // Turns origin and size into edges: x 10, y 20, width 30, height 40 becomes {10, 20, 40, 60}.
    dialContact_.bounds = {contact->bounds.x, contact->bounds.y, contact->bounds.x + contact->bounds.width,
                           contact->bounds.y + contact->bounds.height};
    dialContact_.active = true;
    if (input_) {
        input_->SetDialContactPlace(dialContact_.position, dialContact_.bounds);
    }
}

template <typename Call>
void TamborelleRenderer::SweepDialMenus(Call&& call, bool contactState) {
    if (!input_) {
        return;
    }
    // Callers update dialContact_ first, because each menu is given its position and bounds from
    // there.
    const DialMenuSet set = input_->DialMenus();
    for (int i = 0; i < static_cast<int>(set.menus.size()); ++i) {
        const std::shared_ptr<ViewerDialMenu>& menu = set.menus[static_cast<std::size_t>(i)];
        if (!menu) {
            continue;
        }
        // The current menu gets the event before its contact update. A negative current matches no
        // index, so the menus then get only the contact update.
        if (i == set.current) {
            call(*menu);
        }
        menu->UpdateContact(contactState, dialContact_.position, dialContact_.bounds);
    }
    input_->StampActivity();
}

void TamborelleRenderer::OnDialControlAcquired(const platform::PlatformDialEvent& event) {
    DoublePoint delta;
    // Done before input_ is tested, so the contact is tracked even without a link and the next
    // delta has a starting point.
    UpdateDialContact(event.contact, delta);
    if (input_) {
        Guarded("OnDialControlAcquired", [&] {
            input_->HandleDialControlAcquired(dialContact_.active, delta);
            return true;
        });
    }
}

void TamborelleRenderer::OnDialButtonClicked(const platform::PlatformDialEvent& event) {
    DoublePoint delta;
    UpdateDialContact(event.contact, delta);
    if (input_) {
        Guarded("OnDialButtonClicked", [&] {
            input_->HandleDialButtonClicked(dialContact_.active, delta);
            return true;
        });
    }
}

void TamborelleRenderer::OnDialScreenContactEnded(const platform::PlatformDialEvent&) {
    // The event's own contact is not read. Clearing the flag is enough to make the next contact
    // start with a delta of (0, 0).
    dialContact_.active = false;
    if (input_) {
        Guarded("OnDialScreenContactEnded", [&] {
            input_->HandleDialContactEnded();
            return true;
        });
    }
}

void TamborelleRenderer::OnDialRotationChanged(const platform::PlatformDialEvent& event) {
    DoublePoint delta;
    UpdateDialContact(event.contact, delta);
    if (input_) {
        Guarded("OnDialRotationChanged", [&] {
            // By now the contact is updated: active describes this event, and delta runs from the
            // contact before it.
            input_->HandleDialRotationChanged(event.rotationDegrees, delta, dialContact_.active,
                                              event.buttonPressed);
            return true;
        });
    }
}

void TamborelleRenderer::OnDialScreenContactStarted(const platform::PlatformDialEvent& event) {
    DoublePoint delta;
    UpdateDialContact(event.contact, delta);
    Guarded("OnDialScreenContactStarted", [&] {
        SweepDialMenus(
            [&](ViewerDialMenu& menu) {
                menu.OnScreenContactStarted(dialContact_.position, dialContact_.bounds);
            },
            true);
        // SweepDialMenus returns quietly without a link, so input_ needs its own test here. The
        // link is told after the menus.
        if (input_) {
            input_->HandleDialScreenContactStarted();
        }
        return true;
    });
}

void TamborelleRenderer::OnDialScreenContactContinued(const platform::PlatformDialEvent& event) {
    DoublePoint delta;
    // Only the current menu receives this delta; the others learn just the new place through
    // UpdateContact.
    UpdateDialContact(event.contact, delta);
    Guarded("OnDialScreenContactContinued", [&] {
        SweepDialMenus(
            [&](ViewerDialMenu& menu) {
                menu.OnScreenContactContinued(dialContact_.position, delta, dialContact_.bounds);
            },
            true);
        return true;
    });
}

void TamborelleRenderer::OnDialButtonHolding(const platform::PlatformDialEvent& event) {
    DoublePoint delta;
    UpdateDialContact(event.contact, delta);
    // The dial's button can be held off the screen, so the menus get the actual contact state
    // here, not a fixed true.
    const bool active = dialContact_.active;
    Guarded("OnDialButtonHolding", [&] {
        SweepDialMenus([&](ViewerDialMenu& menu) { menu.OnButtonHolding(active, delta); }, active);
        return true;
    });
}

void TamborelleRenderer::OnDialControlLost(const platform::PlatformDialEvent&) {
    // Cleared ahead of the gates, so that the contact is forgotten even when the menu cannot be
    // told.
    dialContact_.active = false;
    if (!input_ || !InputGPUCapable() || !input_->StartupResourcesSettled()) {
        return;
    }
    Guarded("OnDialControlLost", [&] {
        const DialMenuSet set = input_->DialMenus();
        // The sign is tested before the cast, since -1 as a size_t would be a huge index. Only the
        // current menu is told, without a sweep.
        if (set.current >= 0 && set.menus[static_cast<std::size_t>(set.current)]) {
            set.menus[static_cast<std::size_t>(set.current)]->OnControlLost();
        }
        input_->StampActivity();
        return true;
    });
}

// ---- Timers ----

void TamborelleRenderer::OnTimerTick() {
    TimerTick(false);
}

void TamborelleRenderer::OnSaveTimerTick() {
    TimerTick(true);
}

void TamborelleRenderer::OnFrameStarted() {
    // The notice was posted from the loop's thread and arrives later, so the link and the device
    // are tested afresh.
    if (!input_ || !InputGPUCapable()) {
        return;
    }
    Guarded("OnFrameStarted", [&] {
        input_->PointerDevices().NotifyConsumersFrameStarted();
        return true;
    });
}

void TamborelleRenderer::TimerTick(bool save) {
    if (!input_ || !InputGPUCapable() || !input_->StartupResourcesSettled()) {
        return;
    }
    Guarded(save ? "OnSaveTimerTick" : "OnTimerTick", [&] {
        input_->PointerDevices().TickConsumers();
        input_->TickViewGestures();
        // Consumers and view gestures keep ticking during a pause, but journal work waits: with a
        // pause count of 1, even the save timer saves nothing. The count is read once, so a pause
        // that begins later does not interrupt this tick.
        if (pauseCount_.load() == 0) {
            input_->MakeJournalsReady();
            if (save) {
                input_->AutoSaveJournals();
            }
            // Pages are released last, after a save tick has had its turn at the journals.
            input_->ReleasePagesLeftBehind();
        }
        return true;
    });
}

}  // namespace tamborelle
