/*
 * Keeps three setting icons in step with the viewer's settings and the kind of device. The OnTap
 * methods share one path: flip the setting in the viewer, then call AfterToggle, which re-reads
 * the on state, lays the palette out and plays the haptic. Visibility goes through the virtual
 * UpdateVisibility, which asks for a redraw when the value differs from the last one.
 */
#include "icons/TouchInputIcons.h"

namespace tamborelle {

namespace {

constexpr DockableElementOptions kTouchIconTap = DockableElementOptions::TapOnly();

}  // namespace

void TouchSettingIcon::ResetInteractionState() {
    EditingCommandIcon::ResetInteractionState();
    // The call is virtual, so a reset also refreshes the rotation lock's copy of palm rejection.
    UpdateVisibility();
}

bool TouchSettingIcon::UpdateVisibility() {
    const bool shown = Viewer().IsPenAndTouchDevice();
    // An unchanged flag ends here, so repeated calls cost no redraw.
    if (shown == Visible()) {
        return false;
    }
    SetVisibleFlag(shown);
    BumpChangeCounter();
    RequestRedraw();
    return true;
}

void TouchSettingIcon::AfterToggle(std::uint32_t pointerId) {
    // Has to follow the flip of the setting; earlier it would pick up the old value.
    RefreshOn();
    // The palette may already be gone; the haptic still plays then.
    if (const std::shared_ptr<DockableIconPaletteOverlay> owner = OwnerPalette()) {
        owner->Layout();
    }
    Viewer().PlayIconTapHaptic(pointerId);
}

DockablePalmRejectionIcon::DockablePalmRejectionIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<EditingBarViewer> viewer)
    : TouchSettingIcon(std::move(owner), std::move(hub), std::move(viewer), "Dial_PamlRejection",
                       "PalmRejection_Cpp", kTouchIconTap) {}

void DockablePalmRejectionIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().TogglePalmRejection();
    AfterToggle(pointerId);
}

DockableTouchPaintIcon::DockableTouchPaintIcon(std::weak_ptr<ViewOverlay> owner,
                                               std::shared_ptr<GPUResources> hub,
                                               std::shared_ptr<EditingBarViewer> viewer)
    : TouchSettingIcon(std::move(owner), std::move(hub), std::move(viewer), "EnableTouch",
                       "TouchCanPaint_Cpp", kTouchIconTap) {}

void DockableTouchPaintIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().ToggleTouchCanPaint();
    AfterToggle(pointerId);
}

DockableLockRotationIcon::DockableLockRotationIcon(std::weak_ptr<ViewOverlay> owner,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<EditingBarViewer> viewer)
    : TouchSettingIcon(std::move(owner), std::move(hub), std::move(viewer), "Dial_LockRotaion",
                       "GestureRotationLock_Cpp", kTouchIconTap) {}

bool DockableLockRotationIcon::UpdateVisibility() {
    const bool palm = Viewer().PalmRejectionOn();
    // exchange stores the new value and returns the old one, so false to true asks for a redraw
    // and true to true does not. The method's result reports the visible flag alone, not this
    // change.
    if (palmRejection_.exchange(palm) != palm) {
        BumpChangeCounter();
        RequestRedraw();
    }
    return TouchSettingIcon::UpdateVisibility();
}

void DockableLockRotationIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().ToggleGestureRotationLock();
    AfterToggle(pointerId);
}

}  // namespace tamborelle
