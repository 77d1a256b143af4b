// The dial controller's stepping and the wheel and test sources.
#include "platform/input/PlatformDial.h"

#include <algorithm>
#include <cmath>

namespace tamborelle::platform {

// Turns raw dial input into whole rotation steps, button events and menu invocations. The wheel
// filter and the test injector build events and hand them to the controller's Deliver, which first
// settles the echoes the menu owes, then opens the menu on a hold, then informs the sink. The menu
// keeps its selection as a shared pointer to an entry, so indexes are looked up on demand.
// Selecting through SelectMenuItem owes an echo, while MarkSelected and InvokeAt owe none.
std::int64_t PlatformDialMenuItem::AddInvoked(InvokedHandler handler) {
    // The counter only rises, so a removed handler's token is not handed out again.
    handlers_.emplace_back(++nextToken_, std::move(handler));
    return nextToken_;
}

void PlatformDialMenuItem::RemoveInvoked(std::int64_t token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
}

void PlatformDialMenuItem::Invoke() const {
    // A handler may remove itself (or another) while it runs.
    const auto handlers = handlers_;
    // Walking the copy means a handler removed during the run is still called this time, and one
    // added waits for the next Invoke.
    for (const auto& [token, handler] : handlers) {
        handler(*this);
    }
}

std::optional<std::size_t> PlatformDialMenu::IndexOf(const Item& item) const {
    const auto found = std::find(items_.begin(), items_.end(), item);
    // The null test makes an empty selection report no index. An entry appended twice yields its
    // first position.
    if (!item || found == items_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - items_.begin());
}

void PlatformDialMenu::Append(Item item) {
    if (!item) {
        return;
    }
    items_.push_back(std::move(item));
    Changed();
}

void PlatformDialMenu::RemoveAt(std::size_t index) {
    if (index >= items_.size()) {
        return;
    }
    // Compared before the erase, while the index still names the entry being removed. Echoes
    // already owed stay counted.
    if (items_[index] == selected_) {
        selected_.reset();
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
}

void PlatformDialMenu::Clear() {
    items_.clear();
    selected_.reset();
    Changed();
}

void PlatformDialMenu::SelectMenuItem(const Item& item) {
    if (!IndexOf(item)) {
        return;
    }
    selected_ = item;
    // Counted on every call, even when the entry was already selected, so two calls in a row owe
    // two echoes.
    ++pendingEchoes_;
    Changed();
}

void PlatformDialMenu::MarkSelected(const Item& item) {
    if (!IndexOf(item) || selected_ == item) {
        return;
    }
    selected_ = item;
    Changed();
}

std::optional<std::size_t> PlatformDialMenu::SelectedIndex() const {
    return IndexOf(selected_);
}

void PlatformDialMenu::InvokeAt(std::size_t index) {
    // Runs before the bounds check because the handlers it calls may change the menu and so what
    // the index refers to.
    DeliverPendingEchoes();
    if (index >= items_.size()) {
        return;
    }
    // The copy shares ownership, so the entry outlives a changed callback or handler that takes it
    // out of the menu.
    const Item item = items_[index];
    selected_ = item;
    Changed();
    item->Invoke();
}

void PlatformDialMenu::DeliverPendingEchoes() {
    while (pendingEchoes_ > 0) {
        // Lowered before the handler runs, so a handler that delivers another dial event does not
        // replay the same echo.
        --pendingEchoes_;
        // An echo whose entry went away with the menu's change is owed to the
        // entry selected now: the count of echoes and of selections stays equal.
        if (const Item item = selected_) {
            item->Invoke();
        }
    }
}

void PlatformDialController::SetWindowFocused(bool focused) {
    // The stored state starts empty, so the first call reports even when it says the window is
    // unfocused.
    if (focused_ == focused) {
        return;
    }
    focused_ = focused;
    PlatformDialEvent event;
    event.type = focused ? PlatformDialEventType::ControlAcquired : PlatformDialEventType::ControlLost;
    Deliver(event);
}

void PlatformDialController::Deliver(const PlatformDialEvent& event) {
    menu_.DeliverPendingEchoes();
    if (event.type == PlatformDialEventType::ButtonHolding && presentMenu_) {
        presentMenu_();
    }
    if (sink_ == nullptr) {
        return;
    }
    if (event.type != PlatformDialEventType::RotationChanged) {
        sink_->OnDialEvent(event);
        return;
    }
    pendingRotation_ += event.rotationDegrees;
    // Truncation rounds toward zero, so both directions need a full step. At a resolution of 10, a
    // turn of 14 reports 10 and keeps 4; a further 7 makes 11, reports 10 and keeps 1.
    const double steps = std::trunc(pendingRotation_ / resolution_);
    if (steps == 0.0) {
        return;
    }
    pendingRotation_ -= steps * resolution_;
    PlatformDialEvent stepped = event;
    stepped.rotationDegrees = steps * resolution_;
    sink_->OnDialEvent(stepped);
}

void DialTestInjector::Rotate(double degrees, bool buttonPressed,
                              std::optional<PlatformDialContact> contact) {
    PlatformDialEvent event;
    event.type = PlatformDialEventType::RotationChanged;
    event.rotationDegrees = degrees;
    event.buttonPressed = buttonPressed;
    event.contact = contact;
    controller_.Deliver(event);
}

void DialTestInjector::Send(PlatformDialEventType type, std::optional<PlatformDialContact> contact) {
    PlatformDialEvent event;
    event.type = type;
    event.contact = contact;
    controller_.Deliver(event);
}

void WheelDialFilter::OnPointerEvent(const PlatformPointerEvent& event) {
    const PlatformPointerPoint& point = event.point;
    if (event.type == PlatformPointerEventType::Pressed && point.alt && point.isMiddleButtonPressed &&
        !point.isLeftButtonPressed && !point.isRightButtonPressed) {
        buttonPointer_ = point.pointerId;
        buttonDownTime_ = point.timestamp;
        return;
    }
    // Alt is not checked again, so the release still clicks if the key was let go first.
    if (buttonPointer_ && *buttonPointer_ == point.pointerId) {
        if (event.type == PlatformPointerEventType::Released) {
            buttonPointer_.reset();
            // As the evdev dial: a long press is a hold, and every release a click.
            PlatformDialEvent press;
            // Pressed at 1,000,000 and released at 1,500,000 gives exactly 500,000, which counts
            // as a hold: ButtonHolding goes out first, then ButtonClicked.
            if (point.timestamp - buttonDownTime_ >= kHoldMicroseconds) {
                press.type = PlatformDialEventType::ButtonHolding;
                controller_.Deliver(press);
            }
            press.type = PlatformDialEventType::ButtonClicked;
            controller_.Deliver(press);
            return;
        }
        if (event.type == PlatformPointerEventType::Canceled ||
            event.type == PlatformPointerEventType::CaptureLost) {
            buttonPointer_.reset();
            return;
        }
        if (event.type == PlatformPointerEventType::Moved) {
            return;  // the press never reached the handlers, nor do its moves
        }
    }
    next_.OnPointerEvent(event);
}

void WheelDialFilter::OnWheelEvent(const PlatformWheelEvent& wheel) {
    if (!wheel.alt) {
        next_.OnWheelEvent(wheel);
        return;
    }
    // Away from the user turns clockwise. Some window systems report a wheel
    // turned with Alt held as a horizontal one (Qt's xcb does): the sign is the same.
    PlatformDialEvent event;
    event.type = PlatformDialEventType::RotationChanged;
    // Converting before dividing keeps partial notches: a delta of 60 gives 5 degrees, where
    // integer division would give 0.
    event.rotationDegrees = static_cast<double>(wheel.delta) / 120.0 * kDegreesPerNotch;
    event.buttonPressed = wheel.shift;
    controller_.Deliver(event);
}

}  // namespace tamborelle::platform
