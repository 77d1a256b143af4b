// The dial menus' base: installation, selection, the held-button stepping and
// the routing of the dial's events to the current item's consumer.
#include "dial/RadialDialMenu.h"

#include "view/ViewOverlay.h"

namespace tamborelle {

RadialDialMenu::~RadialDialMenu() = default;

// One state for all menus, made on first use, so pending echoes, a dismissal or a half-finished
// pressed turn carry over from one menu to the next.
RadialDialClassState& RadialDialMenu::ClassState() {
    static RadialDialClassState state;
    return state;
}

// Only the address is kept, so the controller must outlive its use here. Until this is called,
// installing and removing return at once.
void RadialDialMenu::SetController(platform::PlatformDialController& controller) {
    controller_ = &controller;
    defaultSystemItems_ = {platform::PlatformDialSystemItem::Volume};
}

void RadialDialMenu::AppendItem(std::string text, std::string iconPath,
                                std::shared_ptr<RadialDialEventConsumer> consumer, float rotationResolution) {
    RadialDialMenuItemEntry entry;
    // The counter is shared by all menus, so no two items get the same number; OnMenuItemInvoked
    // finds the item again by this tag.
    entry.itemNumber = ++ClassState().NextItemNumber;
    entry.menuItem = std::make_shared<platform::PlatformDialMenuItem>(std::move(text), std::move(iconPath),
                                                                      entry.itemNumber);
    entry.consumer = std::move(consumer);
    entry.rotationResolution = rotationResolution;
    items_.push_back(std::move(entry));
}

// ---- Installation ----

void RadialDialMenu::InstallMenuItems(bool force) {
    if ((installed_ && !force) || controller_ == nullptr || items_.empty()) {
        return;
    }
    platform::PlatformDialMenu& menu = controller_->Menu();
    // A forced install registers once: the earlier handlers go first.
    for (std::size_t i = 0; i < invokedTokens_.size() && i < items_.size(); ++i) {
        items_[i].menuItem->RemoveInvoked(invokedTokens_[i]);
    }
    invokedTokens_.assign(items_.size(), 0);
    // The handler is held by an item this menu owns, so a strong pointer in it would be a cycle
    // that keeps the menu alive for good. The menu must be owned by a shared_ptr, else the
    // handlers find nothing to call.
    const std::weak_ptr<RadialDialMenu> weak = weak_from_this();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i].menuItem;
        // On a forced install the items may still be in the dial's menu; the test keeps them from
        // being appended twice.
        if (!menu.IndexOf(item)) {
            menu.Append(item);
        }
        invokedTokens_[i] = item->AddInvoked([weak](const platform::PlatformDialMenuItem& sender) {
            if (const auto self = weak.lock()) {
                self->OnMenuItemInvoked(sender);
            }
        });
    }
    const std::size_t initial = static_cast<std::size_t>(initialItemIndex_);
    // at() throws on a bad initial index, a negative one included, so the unchecked indexing below
    // is reached with a valid one only.
    currentConsumer_.store(items_.at(initial).consumer);
    menu.SetDefaultMenuItems(defaultSystemItems_);
    menu.SelectMenuItem(items_[initial].menuItem);
    // The dial steps at the item's resolution from its first event on, also
    // when the selection's echo comes later than that event.
    controller_->SetRotationResolution(static_cast<double>(items_[initial].rotationResolution));
    controller_->SetUseAutomaticHapticFeedback(items_[initial].automaticHaptics);
    if (const auto consumer = currentConsumer_.load()) {
        consumer->RefreshRingVisibility();
    }
    // Counts the selection made above, so that NoteDialActivity does not take its echo for the
    // user's hand.
    ++ClassState().PendingSelectionEchoes;
    selectedItemIndex_ = initialItemIndex_;
    installed_ = true;
}

void RadialDialMenu::RemoveMenuItems() {
    if (!installed_ || controller_ == nullptr) {
        return;
    }
    platform::PlatformDialMenu& menu = controller_->Menu();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The place is looked up afresh for each item, because every RemoveAt shifts the ones
        // behind it.
        if (const auto index = menu.IndexOf(items_[i].menuItem)) {
            items_[i].menuItem->RemoveInvoked(i < invokedTokens_.size() ? invokedTokens_[i] : 0);
            menu.RemoveAt(*index);
        }
    }
    invokedTokens_.clear();
    menu.Clear();
    installed_ = false;
}

// ---- Items ----

void RadialDialMenu::OnMenuItemInvoked(const platform::PlatformDialMenuItem& sender) {
    // Noting comes first and may use up a pending echo, but the item is selected either way.
    NoteDialActivity(true, false);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].itemNumber == sender.Tag()) {
            SelectItem(static_cast<std::int32_t>(i));
            return;
        }
    }
}

void RadialDialMenu::SelectItem(std::int32_t index) {
    // An index past either end is ignored, and RotatePressed relies on this: stepping stops at the
    // first and last item without wrapping round.
    if (index < 0 || index >= static_cast<std::int32_t>(items_.size())) {
        return;
    }
    const RadialDialMenuItemEntry& entry = items_[static_cast<std::size_t>(index)];
    const std::shared_ptr<RadialDialEventConsumer> previous = currentConsumer_.load();
    // Choosing the current item again does not tell its consumer of a loss, but the preparation
    // below still runs again.
    if (previous && previous != entry.consumer) {
        previous->OnControlLost();
    }
    currentConsumer_.store(entry.consumer);
    if (entry.consumer) {
        // The controller is set first so that the later calls can use it. The base marks the
        // consumer current only in OnSelected, after the ring was refreshed.
        entry.consumer->SetController(controller_);
        entry.consumer->PrepareForSelection();
        entry.consumer->RefreshRingVisibility();
        entry.consumer->OnSelected();
    }
    const bool selectedIsRegular = selectedItemIndex_ >= 0 &&
                                   selectedItemIndex_ < static_cast<std::int32_t>(items_.size()) &&
                                   !items_[static_cast<std::size_t>(selectedItemIndex_)].actionOnly;
    // With regular item 2 selected, choosing action-only item 4 makes the consumer of 4 current,
    // but the selected index stays 2 and the dial's menu is sent back to 2. The resolution and
    // haptics of 2 stay in force too.
    if (entry.actionOnly && selectedIsRegular) {
        if (controller_ != nullptr) {
            // The menu echoes this selection too: count it, as installing does.
            controller_->Menu().SelectMenuItem(items_[static_cast<std::size_t>(selectedItemIndex_)].menuItem);
            ++ClassState().PendingSelectionEchoes;
        }
        return;
    }
    selectedItemIndex_ = index;
    if (controller_ != nullptr) {
        // The dial's own menu marks the item now in force.
        controller_->Menu().MarkSelected(entry.menuItem);
        controller_->SetRotationResolution(static_cast<double>(entry.rotationResolution));
        controller_->SetUseAutomaticHapticFeedback(entry.automaticHaptics);
    }
}

void RadialDialMenu::NoteDialActivity(bool fromMenuInvoke, bool) {
    RadialDialClassState& state = ClassState();
    std::int32_t echoes = state.PendingSelectionEchoes.load();
    while (echoes > 0) {
        // A failed exchange reloads the count into echoes, so the loop tests it again and the
        // count cannot be taken below zero here. With one echo pending, the next noted event of
        // any kind brings it to 0 and ends there; the one after counts as activity.
        if (state.PendingSelectionEchoes.compare_exchange_weak(echoes, echoes - 1)) {
            return;
        }
    }
    // The first menu invocation that no echo accounted for is passed over once for all menus.
    // Other events do not use up this exception.
    if (fromMenuInvoke && !state.FirstInvokeSeen) {
        state.FirstInvokeSeen = true;
        return;
    }
    state.DialActivitySeen = true;
    state.RingsDismissed = false;
}

bool RadialDialMenu::NeedsRedraw() const {
    const auto consumer = currentConsumer_.load();
    const auto ring = consumer ? consumer->GetRingOverlay() : nullptr;
    return ring != nullptr && ring->NeedsRedraw();
}

// ---- Dial events ----

void RadialDialMenu::OnControlAcquired(bool contact, const DoublePoint& movement) {
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnControlAcquired(contact, contactPosition_, movement, contactBounds_);
    }
}

void RadialDialMenu::OnControlLost() {
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnControlLost();
    }
}

void RadialDialMenu::OnButtonClicked(bool, const DoublePoint&) {
    NoteDialActivity(false, true);
    RadialDialClassState& state = ClassState();
    const auto consumer = currentConsumer_.load();
    // A hold or a pressed turn sets the flag, so the click that ends it is swallowed and clears
    // the flag; the next click reaches the consumer again.
    if (consumer && !state.RotatedWhileHolding) {
        consumer->OnButtonClicked();
        return;
    }
    state.RotatedWhileHolding = false;
}

void RadialDialMenu::OnButtonHolding(bool, const DoublePoint&) {
    NoteDialActivity(false, false);
    ClassState().RotatedWhileHolding = true;
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnButtonHolding();
    }
}

void RadialDialMenu::RotatePressed(double delta) {
    RadialDialClassState& state = ClassState();
    state.RotatedWhileHolding = true;
    // Small turns add up across events. Two turns of 0.6 of an item step make 1.2: one item is
    // selected and 0.2 is kept. One event moves at most one item, and what is left over waits for
    // the next. At either end the step is still taken off, though SelectItem ignores it.
    state.PressedRotationDegrees += static_cast<float>(delta);
    if (selectedItemIndex_ >= 0 && state.PressedRotationDegrees < -kItemStepDegrees) {
        SelectItem(selectedItemIndex_ - 1);
        state.PressedRotationDegrees += kItemStepDegrees;
    }
    if (selectedItemIndex_ >= 0 && state.PressedRotationDegrees > kItemStepDegrees) {
        SelectItem(selectedItemIndex_ + 1);
        state.PressedRotationDegrees -= kItemStepDegrees;
    }
    // No dial here carries a haptics controller, so a step plays nothing.
}

void RadialDialMenu::OnRotationChanged(double delta, bool buttonPressed) {
    NoteDialActivity(false, buttonPressed);
    if (buttonPressed) {
        RotatePressed(delta);
        return;
    }
    // Turned with the button up: the click that would have ended a pressed
    // turn is not coming (the wheel's Shift emulation has no release).
    ClassState().RotatedWhileHolding = false;
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnRotationChanged(delta, false, nullptr);
    }
}

void RadialDialMenu::OnRotationChangedWithContact(double delta, bool buttonPressed,
                                                  const DoublePoint& movement) {
    NoteDialActivity(false, buttonPressed);
    if (buttonPressed) {
        RotatePressed(delta);
        return;
    }
    ClassState().RotatedWhileHolding = false;
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnRotationChangedWithContact(delta, false, contactPosition_, movement, contactBounds_,
                                               nullptr);
    }
    // The event brings no place of its own, so the stored one is told again to all consumers.
    UpdateEveryConsumer(true, contactPosition_, contactBounds_);
}

void RadialDialMenu::OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) {
    NoteDialActivity(false, false);
    // Stored before the consumer is called. The current consumer hears of the start first, while
    // its own InContact still has the earlier value.
    contactPosition_ = position;
    contactBounds_ = bounds;
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnScreenContactStarted(position, bounds);
    }
    UpdateEveryConsumer(true, position, bounds);
}

void RadialDialMenu::OnScreenContactContinued(const DoublePoint& position, const DoublePoint& movement,
                                              const DoubleRect& bounds) {
    // Unlike the start, a continued contact is not noted as activity.
    contactPosition_ = position;
    contactBounds_ = bounds;
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnScreenContactContinued(position, movement, bounds);
    }
    UpdateEveryConsumer(true, position, bounds);
}

void RadialDialMenu::OnScreenContactEnded() {
    if (const auto consumer = currentConsumer_.load()) {
        consumer->OnScreenContactEnded();
    }
    // The default place overwrites the stored one, so a finished contact leaves no position
    // behind.
    UpdateEveryConsumer(false, {}, {});
}

void RadialDialMenu::UpdateContact(bool inContact, const DoublePoint& position, const DoubleRect& bounds) {
    // Only a contact that is present counts as activity; its end does not.
    if (inContact) {
        NoteDialActivity(false, false);
    }
    UpdateEveryConsumer(inContact, position, bounds);
}

void RadialDialMenu::UpdateEveryConsumer(bool inContact, const DoublePoint& position,
                                         const DoubleRect& bounds) {
    // A contact told with no place (the viewer's routing knows only the flag)
    // keeps the place last told.
    const bool keepPlace = inContact && bounds.IsEmpty() && !contactBounds_.IsEmpty();
    // After a contact told with real bounds, a bare "in contact" with empty bounds leaves them as
    // they are, while "not in contact" overwrites them. The arguments may be these very members,
    // so do not clear the members before reading the arguments.
    if (!keepPlace) {
        contactPosition_ = position;
        contactBounds_ = bounds;
    }
    // All items are told, not just the current one, so an item selected while the dial rests on
    // the screen already knows where it is.
    for (const RadialDialMenuItemEntry& entry : items_) {
        if (entry.consumer) {
            entry.consumer->UpdateContact(inContact, contactPosition_, contactBounds_);
        }
    }
}

}  // namespace tamborelle
