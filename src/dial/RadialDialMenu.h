// The base of the program's dial menus: one set of items the program puts into
// the dial's menu, each with the consumer that carries out what the item
// means. The base owns the items, keeps the current item, routes every dial
// event to the current item's consumer, steps from item to item while the dial
// turns with its button pressed, and counts the dial's use in the class-wide
// state every menu shares. Derived menus supply the items (BuildMenu).
//
// Everything runs on the interface thread except the render loop's reads of
// the current consumer, which is published whole (PublishedPointer).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/system/PublishedPointer.h"
#include "dial/RadialDialEventConsumer.h"
#include "engine/ViewerDialMenu.h"
#include "platform/input/PlatformDial.h"

namespace tamborelle {

class GPUResources;

struct RadialDialMenuItemEntry {
    std::shared_ptr<platform::PlatformDialMenuItem> menuItem;
    std::int32_t itemNumber = 0;
    std::shared_ptr<RadialDialEventConsumer> consumer;
    float rotationResolution = 1.0f;
    bool actionOnly = false;
    bool automaticHaptics = false;
};

// One for the process, shared by every menu (and read by the consumers).
struct RadialDialClassState {
    // Rotation summed while the button is pressed; a step moves it back by 20.
    float PressedRotationDegrees = 0.0f;
    // Turned with the button pressed, or held: the next click is swallowed.
    bool RotatedWhileHolding = false;
    // Incremented before use: the first item gets 1.
    std::atomic<std::int32_t> NextItemNumber{0};
    // Programmatic selections whose echo must not count as use of the dial.
    std::atomic<std::int32_t> PendingSelectionEchoes{0};
    bool FirstInvokeSeen = false;
    // The dial has been used; a consumer shows its ring only once this is set.
    bool DialActivitySeen = false;
    // The rings were hidden on request; the next use of the dial clears it.
    bool RingsDismissed = false;
};

class RadialDialMenu : public ViewerDialMenu, public std::enable_shared_from_this<RadialDialMenu> {
  public:
    // A held-button turn steps one item per this many degrees.
    static constexpr float kItemStepDegrees = 20.0f;

    ~RadialDialMenu() override;

    static RadialDialClassState& ClassState();

    // ---- Installation (the viewer, by view mode) ----
    void InstallMenuItems(bool force) override;
    void RemoveMenuItems() override;
    bool IsInstalled() const { return installed_; }

    // ---- Items ----
    void SelectItem(std::int32_t index);
    // An item of the dial's menu was invoked (its Invoked handler): the item
    // whose number the tag holds is selected; another tag changes nothing.
    void OnMenuItemInvoked(const platform::PlatformDialMenuItem& sender);
    std::int32_t SelectedItemIndex() const { return selectedItemIndex_; }
    std::int32_t InitialItemIndex() const { return initialItemIndex_; }
    const std::vector<RadialDialMenuItemEntry>& Items() const { return items_; }
    std::shared_ptr<RadialDialEventConsumer> CurrentConsumer() const { return currentConsumer_.load(); }
    platform::PlatformDialController* Controller() const { return controller_; }

    // ---- Dial events (the viewer routes them to the current mode's menu) ----
    void OnControlAcquired(bool contact, const DoublePoint& movement) override;
    void OnControlLost() override;
    void OnButtonClicked(bool contact, const DoublePoint& movement) override;
    void OnButtonHolding(bool contact, const DoublePoint& movement) override;
    void OnRotationChanged(double delta, bool buttonPressed) override;
    void OnRotationChangedWithContact(double delta, bool buttonPressed, const DoublePoint& movement) override;
    void OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) override;
    void OnScreenContactContinued(const DoublePoint& position, const DoublePoint& movement,
                                  const DoubleRect& bounds) override;
    void OnScreenContactEnded() override;
    void UpdateContact(bool inContact, const DoublePoint& position, const DoubleRect& bounds) override;

    // Counts one use of the dial, unless it is the echo of a programmatic
    // selection or the first invocation of the run.
    virtual void NoteDialActivity(bool fromMenuInvoke, bool buttonPressed);
    // The rendering loop's view of the current ring: none in the base's menus.
    bool NeedsRedraw() const override;

  protected:
    RadialDialMenu() = default;

    // What BuildMenu leaves behind: the controller, the Volume system item, an item.
    void SetController(platform::PlatformDialController& controller);
    void AppendItem(std::string text, std::string iconPath, std::shared_ptr<RadialDialEventConsumer> consumer,
                    float rotationResolution);
    void SetInitialItemIndex(std::int32_t index) { initialItemIndex_ = selectedItemIndex_ = index; }

  private:
    void RotatePressed(double delta);
    void UpdateEveryConsumer(bool inContact, const DoublePoint& position, const DoubleRect& bounds);

    std::vector<RadialDialMenuItemEntry> items_;
    std::vector<platform::PlatformDialSystemItem> defaultSystemItems_;
    std::vector<std::int64_t> invokedTokens_;
    std::int32_t initialItemIndex_ = 0;
    std::int32_t selectedItemIndex_ = 0;
    PublishedPointer<RadialDialEventConsumer> currentConsumer_;
    platform::PlatformDialController* controller_ = nullptr;
    bool installed_ = false;
    // The contact last told, for the consumers' rotation with contact.
    DoublePoint contactPosition_;
    DoubleRect contactBounds_;
};

}  // namespace tamborelle
