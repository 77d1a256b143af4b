// A dial menu as the renderer's dial handlers and the viewer's dial routing
// see it: the events of the dial passed to the menu of the current view mode,
// and the contact state every menu is told. The menus themselves (their items,
// rings and settings) are the dial folder's `RadialDialMenu` and its kinds; it
// registers the maker below, and the viewer asks it for its three menus
// (JournalViewer::CreateDialMenus). Without a maker every dial event finds no
// menu and only stamps the activity time.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

class GPUContext;
class JournalViewer;
class ViewOverlay;
struct PointerSample;

namespace platform {
class PlatformDialController;
}

class ViewerDialMenu {
  public:
    virtual ~ViewerDialMenu() = default;
    // Puts the menu's items into the dial's menu (again only with force) and
    // takes them out; both ignore a call in the wrong state.
    virtual void InstallMenuItems(bool /*force*/) {}
    virtual void RemoveMenuItems() {}
    virtual void OnControlAcquired(bool contact, const DoublePoint& contactDelta) = 0;
    virtual void OnControlLost() = 0;
    virtual void OnButtonClicked(bool contact, const DoublePoint& contactDelta) = 0;
    virtual void OnButtonHolding(bool contact, const DoublePoint& contactDelta) = 0;
    virtual void OnRotationChanged(double degrees, bool buttonPressed) = 0;
    virtual void OnRotationChangedWithContact(double degrees, bool buttonPressed,
                                              const DoublePoint& contactDelta) = 0;
    virtual void OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) = 0;
    virtual void OnScreenContactContinued(const DoublePoint& position, const DoublePoint& delta,
                                          const DoubleRect& bounds) = 0;
    virtual void OnScreenContactEnded() = 0;
    // Every menu is told after each routed event whether the dial rests on the
    // screen, and where (zero position and bounds when it does not).
    virtual void UpdateContact(bool contact, const DoublePoint& position, const DoubleRect& bounds) = 0;
    // Page-editing menu: shows or hides its transform-origin marker.
    virtual void UpdateTransformOrigin() {}
    // Page-editing menu: the canvas views were mirrored or unmirrored.
    virtual void OnMirrorViewChanged() {}
    // Page-editing menu: the brush parameter its brush ring adjusts from now on
    // (0 Diameter, 1 Tip Opacity … 11 Resaturation).
    virtual void SelectBrushRingItem(int item) { (void)item; }
    // Page-editing menu: a stroke at point (DIPs) hides the free rings near it;
    // they come back when it ends. The current tool changed.
    virtual void HideRingsUnderStroke(const DoublePoint& point) { (void)point; }
    virtual void RestoreRingsAfterStroke() {}
    // Escape: the rings that show go (as the navigator's close icon sends
    // them); false when none showed.
    virtual bool DismissShownRings() { return false; }
    virtual void OnToolChanged() {}
    // Page-editing menu: the viewer's notices, the device's loss and the
    // display's changes (DPI, window bounds) passed to every ring; a ring's
    // failure is its own. Notices do nothing without a page.
    virtual void NotifyRings(void (ViewOverlay::*notice)()) { (void)notice; }
    virtual void ReleaseRingDeviceResources() {}
    virtual void RingsDisplayChanged() {}
    // The undo, redo, tool or selection states changed (the undo ring counts again).
    virtual void OnIconStatesChanged() {}

    // Render thread, renderer mutex and GPU mutex held: draws the current
    // item's ring over the frame (nothing while no ring is shown), asks for
    // another frame while the ring animates, and steps every item's ring on a
    // pass with nothing to draw. A menu without rings draws and wants nothing.
    virtual void Render(GPUContext&) {}
    // Render thread, before Render: the pixels (render target) the next frame
    // of the rings may change, what they drew last and what they will draw;
    // empty when that cannot be bounded (then the whole frame is drawn).
    virtual std::optional<DoubleRect> RingChangedPixels() { return std::nullopt; }
    virtual bool NeedsRedraw() const { return false; }
    virtual void StepAnimation() {}

    // The ring overlay shown under a press or a point (DIPs); null while no ring
    // is shown or the point is off it.
    virtual std::shared_ptr<ViewOverlay> RingOverlayForPress(const PointerSample&) const { return nullptr; }
    virtual std::shared_ptr<ViewOverlay> RingOverlayAtPoint(const DoublePoint&) const { return nullptr; }
};

// The viewer's three menus, by view mode: page editing, journal picking, page turning.
using ViewerDialMenus3 = std::array<std::shared_ptr<ViewerDialMenu>, 3>;
// Makes and builds the three menus for a viewer and its dial; an empty slot is a
// menu not made.
using DialMenuMaker = std::function<ViewerDialMenus3(JournalViewer&, platform::PlatformDialController&)>;
// Set once at start-up, before the viewer creates its menus (interface thread).
void RegisterDialMenuMaker(DialMenuMaker maker);
const DialMenuMaker& RegisteredDialMenuMaker();

}  // namespace tamborelle
