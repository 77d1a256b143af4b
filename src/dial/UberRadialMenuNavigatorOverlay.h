// The small palette beside each dial ring: seven icons that switch to another
// ring (HSB, RGB, brush, navigation, undo, smoothing) with the pen or a finger,
// show which ring is current, and close the rings. A column beside its ring,
// on the side away from the ring's label; the icons act only through the
// page-editing conduit.
#pragma once

#include <atomic>
#include <memory>

#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

class JournalViewer;
class RadialPageEditingMenuConduit;
class RadialRingOverlay;

enum class SpeedDialRing { HSB, RGB, Brush, Navigation, Undo, Smoothing, Close };

// One icon of the navigator: a tap shows its ring unless it shows already
// (the close icon hides every ring until the dial is used again). On while
// its ring shows; the undo icon is drawn disabled without an undo history
// and still switches; the close icon is hidden while the dial rests on the
// screen. A hold or right tap on the brush icon shows the brush ring and the
// brush-parameter menu at the press, on the navigation icon the navigation
// ring and the canvas-origin menu at the icon's centre.
class DockableSpeedDialIcon final : public DockableIcon {
  public:
    DockableSpeedDialIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          RadialPageEditingMenuConduit* conduit, std::weak_ptr<JournalViewer> viewer,
                          SpeedDialRing ring);
    void ResetInteractionState() override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;
    bool IsOn() const override { return on_.load(); }
    bool IsDisabled() const override { return disabled_.load(); }
    SpeedDialRing Ring() const { return ring_; }
    // Reads the conduit again (interface thread); true when what is drawn changed.
    bool RefreshState();

  private:
    RadialPageEditingMenuConduit* conduit_;
    std::weak_ptr<JournalViewer> viewer_;
    SpeedDialRing ring_;
    std::atomic<bool> on_{false};
    std::atomic<bool> disabled_{false};
};

class UberRadialMenuNavigatorOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<UberRadialMenuNavigatorOverlay> Make(std::weak_ptr<JournalViewer> viewer,
                                                                std::shared_ptr<GPUResources> hub,
                                                                RadialPageEditingMenuConduit* conduit,
                                                                std::weak_ptr<RadialRingOverlay> owner);
    UberRadialMenuNavigatorOverlay(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
                                   RadialPageEditingMenuConduit* conduit,
                                   std::weak_ptr<RadialRingOverlay> owner);
    // The icons' states read again, then the column laid out beside the ring.
    void Layout() override;

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    DoubleRect PlaceFreely(const DoubleRect& frame) override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
    RadialPageEditingMenuConduit* conduit_;
    std::weak_ptr<RadialRingOverlay> owner_;
};

}  // namespace tamborelle
