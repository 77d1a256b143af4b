// The rotary dial: one controller per window that the renderer's dial handlers
// listen to, and the plain records of its events. Linux has no system dial
// service, so the controller is fed by sources of our own: a test injector,
// the mouse wheel turned with a modifier held (WheelDialFilter), and evdev
// rotary devices where the system exposes one (EvdevDialDevice).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/PlatformPointer.h"

namespace tamborelle::platform {

enum class PlatformDialEventType : std::uint8_t {
    ControlAcquired,
    ControlLost,
    ScreenContactStarted,
    ScreenContactContinued,
    ScreenContactEnded,
    RotationChanged,
    ButtonClicked,
    ButtonHolding,
};

// Where a dial set on the screen touches it: the centre and the bounds, DIP
// relative to the canvas window.
struct PlatformDialContact {
    double x = 0.0;
    double y = 0.0;
    PointerRect bounds;
};

struct PlatformDialEvent {
    PlatformDialEventType type = PlatformDialEventType::RotationChanged;
    // The screen contact the event carries; none for a dial off the screen.
    std::optional<PlatformDialContact> contact;
    // RotationChanged: degrees, positive clockwise.
    double rotationDegrees = 0.0;
    // RotationChanged: the dial's button is held down while it turns.
    bool buttonPressed = false;
};

class PlatformDialSink {
  public:
    virtual ~PlatformDialSink() = default;
    virtual void OnDialEvent(const PlatformDialEvent& event) = 0;
};

// One entry of the dial's menu: its text, its icon (a package path, empty for
// none) and a tag the program chose. Invoked runs the handlers registered on
// it, as the menu does when the user picks the entry.
class PlatformDialMenuItem {
  public:
    using InvokedHandler = std::function<void(const PlatformDialMenuItem&)>;

    PlatformDialMenuItem(std::string text, std::string iconPath, std::int32_t tag)
        : text_(std::move(text)), iconPath_(std::move(iconPath)), tag_(tag) {}

    const std::string& Text() const { return text_; }
    const std::string& IconPath() const { return iconPath_; }
    std::int32_t Tag() const { return tag_; }

    // Tokens start at 1; removing an unknown token does nothing.
    std::int64_t AddInvoked(InvokedHandler handler);
    void RemoveInvoked(std::int64_t token);
    std::size_t InvokedHandlerCount() const { return handlers_.size(); }
    void Invoke() const;

  private:
    std::string text_;
    std::string iconPath_;
    std::int32_t tag_;
    std::int64_t nextToken_ = 0;
    std::vector<std::pair<std::int64_t, InvokedHandler>> handlers_;
};

// The system's own entries a menu may keep beside the program's; Linux has
// none, so the list is kept and changes nothing.
enum class PlatformDialSystemItem : std::int32_t { Scroll = 0, Zoom = 1, UndoRedo = 2, Volume = 3 };

// The dial's menu: the entries shown when the dial's button is held, in order,
// and the selected one. A programmatic SelectMenuItem is echoed: the selected
// entry is invoked once, just before the dial's next event, as a system menu
// reports its selection back; the dial menus count that echo.
class PlatformDialMenu {
  public:
    using Item = std::shared_ptr<PlatformDialMenuItem>;

    std::optional<std::size_t> IndexOf(const Item& item) const;
    void Append(Item item);
    // An index past the end does nothing.
    void RemoveAt(std::size_t index);
    void Clear();
    std::size_t Size() const { return items_.size(); }
    const Item& At(std::size_t index) const { return items_.at(index); }
    const std::vector<Item>& Items() const { return items_; }

    // An entry the menu does not hold changes nothing.
    void SelectMenuItem(const Item& item);
    // The menu shows the entry as the selected one, without an echo: the dial
    // menu's own selection moved (a pressed turn, a tap on its navigator).
    void MarkSelected(const Item& item);
    // The selected entry's index; none when the menu is empty or holds no selection.
    std::optional<std::size_t> SelectedIndex() const;
    // The user picked the entry at index (the on-screen menu): it becomes the
    // selection and is invoked, after any echo still owed.
    void InvokeAt(std::size_t index);
    // Runs the echoes owed (each invokes the entry selected then, if still held).
    void DeliverPendingEchoes();
    int PendingEchoes() const { return pendingEchoes_; }

    void SetDefaultMenuItems(std::vector<PlatformDialSystemItem> items) { defaultItems_ = std::move(items); }
    const std::vector<PlatformDialSystemItem>& DefaultMenuItems() const { return defaultItems_; }

    // Told after every change of the entries or the selection (the on-screen menu).
    void SetChangedCallback(std::function<void()> callback) { changed_ = std::move(callback); }

  private:
    void Changed() const {
        if (changed_) {
            changed_();
        }
    }

    std::vector<Item> items_;
    Item selected_;
    int pendingEchoes_ = 0;
    std::vector<PlatformDialSystemItem> defaultItems_;
    std::function<void()> changed_;
};

// The window's dial. Sources call Deliver; rotation is reported in steps of the
// rotation resolution, the remainder kept for the next turn, so a slowly turned
// source reports whole steps as a physical dial does.
class PlatformDialController {
  public:
    // A controller exists once a source may feed it; the wheel source always can.
    static bool IsSupported() { return true; }

    void SetSink(PlatformDialSink* sink) { sink_ = sink; }
    // Degrees per reported step (1.0 unless set).
    void SetRotationResolution(double degrees) { resolution_ = degrees > 0.0 ? degrees : 1.0; }
    double RotationResolution() const { return resolution_; }
    // Every source here can tell whether the button is held while turning.
    bool HasButtonPressedEvents() const { return true; }

    // Pen-like pulses on every step; no dial here can play them, so the switch is kept only.
    void SetUseAutomaticHapticFeedback(bool on) { automaticHaptics_ = on; }
    bool UseAutomaticHapticFeedback() const { return automaticHaptics_; }

    PlatformDialMenu& Menu() { return menu_; }
    const PlatformDialMenu& Menu() const { return menu_; }
    // Shows the menu (the on-screen one) when the button is held.
    void SetMenuPresenter(std::function<void()> present) { presentMenu_ = std::move(present); }

    // The window gained or lost the keyboard focus: the dial's control is
    // acquired or lost (each reported once per change).
    void SetWindowFocused(bool focused);

    void Deliver(const PlatformDialEvent& event);

  private:
    PlatformDialSink* sink_ = nullptr;
    PlatformDialMenu menu_;
    std::function<void()> presentMenu_;
    bool automaticHaptics_ = false;
    std::optional<bool> focused_;
    double resolution_ = 1.0;
    double pendingRotation_ = 0.0;
};

// The test injector: a dial's gestures as one call each.
class DialTestInjector {
  public:
    explicit DialTestInjector(PlatformDialController& controller) : controller_(controller) {}
    void Rotate(double degrees, bool buttonPressed = false,
                std::optional<PlatformDialContact> contact = std::nullopt);
    void Send(PlatformDialEventType type, std::optional<PlatformDialContact> contact = std::nullopt);

  private:
    PlatformDialController& controller_;
};

// Sits between the pointer adapter and the pointer handlers: a wheel step with
// the dial modifier (Alt) held turns the dial by kDegreesPerNotch a notch, and
// the middle button pressed with Alt is the dial's button (its release a
// click, after a hold when kHoldMicroseconds passed); neither reaches the pointer
// handlers. Everything else passes through.
class WheelDialFilter final : public PlatformPointerSink {
  public:
    static constexpr double kDegreesPerNotch = 10.0;
    static constexpr std::uint64_t kHoldMicroseconds = 500'000;

    WheelDialFilter(PlatformPointerSink& next, PlatformDialController& controller)
        : next_(next), controller_(controller) {}

    void OnPointerEvent(const PlatformPointerEvent& event) override;
    void OnWheelEvent(const PlatformWheelEvent& wheel) override;
    void OnManipulationStarted(const ManipulationStartedEvent& event) override {
        next_.OnManipulationStarted(event);
    }
    void OnManipulationUpdated(const ManipulationUpdate& update, int contactCount) override {
        next_.OnManipulationUpdated(update, contactCount);
    }
    void OnManipulationCompleted(const ManipulationCompletedEvent& event) override {
        next_.OnManipulationCompleted(event);
    }
    void OnTapped(const TappedEvent& event) override { next_.OnTapped(event); }

  private:
    PlatformPointerSink& next_;
    PlatformDialController& controller_;
    // The pointer whose middle button went down with Alt, and when.
    std::optional<std::uint32_t> buttonPointer_;
    std::uint64_t buttonDownTime_ = 0;
};

}  // namespace tamborelle::platform
