// The viewer's side of the renderer's pointer, wheel and dial handlers: the
// steps when a pointer leaves, the wheel's routing, the dial's menus made and
// installed by view mode and the dial's routing to the menu of the current
// view mode; and the gate of the pen's haptic pulses.
#include <atomic>
#include <exception>

#include "engine/JournalViewer.h"
#include "engine/ViewerContactRouter.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/input/PlatformDial.h"
#include "platform/threading/Dispatcher.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorGestureRouter.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// The position the viewer tracks when no pointer is over the window.
constexpr double kNoPointer = -10000.0;

// Gives a mode's slot in the menu set; the order must match the one SetDialMenus stores.
// Transition has no menu and yields -1, which matches no slot, so events and installs pass it by.
int DialMenuIndexOf(ViewMode mode) {
    switch (mode) {
        case ViewMode::PageEditing:
            return 0;
        case ViewMode::Journals:
            return 1;
        case ViewMode::Pages:
            return 2;
        case ViewMode::Transition:
            break;
    }
    return -1;
}

// A function-local static is built on first use, so a maker can be registered during static
// initialization, whatever order the source files are initialized in.
DialMenuMaker& MakerSlot() {
    static DialMenuMaker maker;
    return maker;
}

// Install requests not yet served (the first one posts the install).
std::atomic<int> installRequests{0};

}  // namespace

// Replaces any maker registered before. It must run before CreateDialMenus, which makes nothing
// while the slot is empty.
void RegisterDialMenuMaker(DialMenuMaker maker) {
    MakerSlot() = std::move(maker);
}

const DialMenuMaker& RegisteredDialMenuMaker() {
    return MakerSlot();
}

void JournalViewer::CreateDialMenus(platform::PlatformDialController* controller) {
    if (controller == nullptr || !platform::PlatformDialController::IsSupported() ||
        !RegisteredDialMenuMaker()) {
        return;
    }
    try {
        const ViewerDialMenus3 menus = RegisteredDialMenuMaker()(*this, *controller);
        // Reached only once the maker has returned all three menus; if it throws, the menus set
        // earlier stay in place.
        SetDialMenus(menus[0], menus[1], menus[2]);
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("CreateDialMenus: %s\n", error.what());
    }
}

void JournalViewer::InstallRadialMenus() {
    // A request while an install is on its way is not dropped: that install
    // runs once more, with the view mode of then (a request at start-up
    // before the journals view, then the journals view's own, left the
    // journals view without its menu).
    if (installRequests.fetch_add(1) > 0) {
        return;
    }
    auto install = [](JournalViewer& viewer) {
        const DialMenuSet set = viewer.DialMenus();
        // During a transition, or when the mode has no menu, nothing is removed either, so the
        // items already installed stay.
        if (set.current >= 0) {
            if (const auto& menu = set.menus[static_cast<std::size_t>(set.current)]) {
                // The other menus' items go before the current menu's are added, so two modes'
                // items are not installed side by side.
                for (std::size_t i = 0; i < set.menus.size(); ++i) {
                    if (static_cast<int>(i) != set.current && set.menus[i]) {
                        set.menus[i]->RemoveMenuItems();
                    }
                }
                menu->InstallMenuItems(false);
            }
        }
    };
    auto installUntilNoneWaits = [install](JournalViewer& viewer) {
        int seen = installRequests.load();
        do {
            // Caught inside the loop so that the count is still cleared. Left above zero, it would
            // make every later InstallRadialMenus return at once.
            try {
                install(viewer);
            } catch (const std::exception& error) {
                platform::DebugOutput::Printf("InstallRadialMenus: %s\n", error.what());
            }
        } while (!installRequests.compare_exchange_strong(seen, 0));
    };
    const auto dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher || dispatcher->HasThreadAccess()) {
        installUntilNoneWaits(*this);
        return;
    }
    // The shared pointer keeps the viewer alive until the posted install has run.
    dispatcher->Post(platform::DispatchPriority::High,
                     [self = shared_from_this(), installUntilNoneWaits] { installUntilNoneWaits(*self); });
}

void JournalViewer::RefreshDialMenus() {
    for (const auto& menu : frames_.DialMenus()) {
        if (menu) {
            menu->NotifyRings(&ViewOverlay::Refresh);
        }
    }
    RequestRedraw();
}

// ---- Pen haptics ----

void JournalViewer::PlayControlsHaptics(std::uint32_t pointerId, float strength) {
    // The gate weighs the preferences, the channel and the strength. An empty result means there
    // is no pulse to play.
    if (const auto pulse = GatePenHapticPulse(prefs_.haptics, PenHapticChannel::Controls, strength)) {
        PointerDevices().PlayHaptics(pointerId, pulse->feedbackKind, pulse->intensity);
    }
    StopPenHaptics(pointerId);
}

void JournalViewer::PlayCanvasHaptics(std::uint32_t pointerId, float strength) {
    if (const auto pulse = GatePenHapticPulse(prefs_.haptics, PenHapticChannel::Canvas, strength)) {
        PointerDevices().PlayHaptics(pointerId, pulse->feedbackKind, pulse->intensity);
    }
    StopPenHaptics(pointerId);
}

void JournalViewer::PlayHoverHaptics(std::uint32_t pointerId, float strength) {
    if (const auto pulse = GatePenHapticPulse(prefs_.haptics, PenHapticChannel::Hover, strength)) {
        PointerDevices().PlayHaptics(pointerId, pulse->feedbackKind, pulse->intensity);
    }
    StopPenHaptics(pointerId);
}

// The unnamed float is ignored; the pulse is worked out from value and its minimum and maximum.
void JournalViewer::PlayControlsHapticsRamp(std::uint32_t pointerId, float, float value, float minimum,
                                            float maximum) {
    if (const auto pulse = GatePenHapticRamp(prefs_.haptics, value, minimum, maximum)) {
        PointerDevices().PlayHaptics(pointerId, pulse->feedbackKind, pulse->intensity);
    }
}

void JournalViewer::StopPenHaptics(std::uint32_t pointerId) {
    if (const auto haptics = PointerDevices().GetHapticsForPointer(pointerId)) {
        haptics->Stop();
    }
}

// Goes through every tool, not just the current one, since a tool may still be marked as
// interacting after another was chosen.
void JournalViewer::ClearStuckInteractions() {
    for (std::size_t i = 0; i < tools_->ToolCount(); ++i) {
        const std::shared_ptr<ImageTool> tool = tools_->ToolAt(static_cast<std::uint32_t>(i));
        if (tool && tool->IsInteracting()) {
            tool->SetInteracting(false);
        }
    }
}

void JournalViewer::HandlePointerLeft(PointerEventKind kind, bool touch) {
    if (kind != PointerEventKind::Canceled) {
        RestoreUIAfterStroke();
    }
    HideCanvasCursors();
    // A touch that ends without exiting leaves the tip alone, and so does an exit while the tip is
    // already showing.
    if (kind != PointerEventKind::Exited && !touch) {
        HideToolTip();
    } else if (kind == PointerEventKind::Exited && !toolTip_.Shown()) {
        // Gone before its tip's delay ended (a pen lifted out of range): no tip.
        HideToolTip();
    }
    // Moving the tracked place far away also makes the pointer's return to its old spot count as a
    // move; otherwise TrackPointerPosition would ignore it as a repeat.
    TrackPointerPosition(kNoPointer, kNoPointer);
    if (kind == PointerEventKind::Exited) {
        SetSystemCursor(SystemCursor::Arrow);
    }
    RequestRedraw();
}

void JournalViewer::HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel) {
    Contacts().HandlePointerWheelChanged(wheel);
}

void JournalViewer::NotifyDialOfPointerEvent() {
    // Only the page editing menu, slot 0, follows the pointer with its origin; in other modes
    // pointer events leave the dial alone.
    if (const auto& editing = frames_.DialMenus()[0]; CurrentViewMode() == ViewMode::PageEditing && editing) {
        editing->UpdateTransformOrigin();
    }
}

// ---- Dial routing ----

DialMenuSet JournalViewer::DialMenus() const {
    // Pairs the menus with the mode's slot as read now, so a caller working through the set keeps
    // to one mode even if the view changes meanwhile.
    DialMenuSet set;
    set.menus = frames_.DialMenus();
    set.current = DialMenuIndexOf(CurrentViewMode());
    return set;
}

void JournalViewer::SetDialMenus(std::shared_ptr<ViewerDialMenu> editing,
                                 std::shared_ptr<ViewerDialMenu> picking,
                                 std::shared_ptr<ViewerDialMenu> turning) {
    // Slots 0, 1 and 2 are page editing, journals and pages, as DialMenuIndexOf numbers them.
    frames_.SetDialMenus({std::move(editing), std::move(picking), std::move(turning)});
    RequestRedraw();
}

namespace {

// The event to the current mode's menu; then every menu is told the contact
// state, with the dial's place while it rests on the screen.
template <typename Call>
void RouteDialEvent(const DialMenuSet& set, bool contact, const DoublePoint& position,
                    const DoubleRect& bounds, Call&& call) {
    for (std::size_t i = 0; i < set.menus.size(); ++i) {
        if (!set.menus[i]) {
            continue;
        }
        // The current menu handles the event before it is told the new contact state. With current
        // at -1 no menu gets the event, yet each still learns the contact.
        if (static_cast<int>(i) == set.current) {
            call(*set.menus[i]);
        }
        // Off the screen the place and bounds are sent as defaults, so no menu keeps a stale
        // contact place.
        set.menus[i]->UpdateContact(contact, contact ? position : DoublePoint{},
                                    contact ? bounds : DoubleRect{});
    }
}

}  // namespace

void JournalViewer::HandleDialControlAcquired(bool contact, const DoublePoint& contactDelta) {
    // Until the GPU and start-up resources are ready the event is dropped whole: no menu hears of
    // it and no activity is stamped.
    if (!GPUCapable() || !StartupResourcesSettled()) {
        return;
    }
    RouteDialEvent(DialMenus(), contact, dialContactPosition_, dialContactBounds_,
                   [&](ViewerDialMenu& menu) { menu.OnControlAcquired(contact, contactDelta); });
    StampActivity();
}

void JournalViewer::HandleDialButtonClicked(bool contact, const DoublePoint& contactDelta) {
    if (!GPUCapable() || !StartupResourcesSettled()) {
        return;
    }
    RouteDialEvent(DialMenus(), contact, dialContactPosition_, dialContactBounds_,
                   [&](ViewerDialMenu& menu) { menu.OnButtonClicked(contact, contactDelta); });
    StampActivity();
}

void JournalViewer::HandleDialContactEnded() {
    // Not held back by the readiness checks above, so the menus always learn that the dial was
    // lifted.
    RouteDialEvent(DialMenus(), false, {}, {}, [](ViewerDialMenu& menu) { menu.OnScreenContactEnded(); });
    StampActivity();
}

void JournalViewer::HandleDialScreenContactStarted() {
    if (prefs_.dialFullScreen) {
        shell_->EnterWindowFullScreen();
    }
}

void JournalViewer::HandleDialRotationChanged(double degrees, const DoublePoint& contactDelta, bool contact,
                                              bool buttonPressed) {
    const auto dispatcher = platform::Dispatcher::Interface();
    // A rotation arriving on another thread is dropped, not posted; the menus are turned only from
    // the interface thread, or directly when there is no dispatcher.
    if (dispatcher && !dispatcher->HasThreadAccess()) {
        return;
    }
    RouteDialEvent(DialMenus(), contact, dialContactPosition_, dialContactBounds_, [&](ViewerDialMenu& menu) {
        if (contact) {
            menu.OnRotationChangedWithContact(degrees, buttonPressed, contactDelta);
        } else {
            menu.OnRotationChanged(degrees, buttonPressed);
        }
    });
    StampActivity();
}

}  // namespace tamborelle
