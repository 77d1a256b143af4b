// The touch settings' icons the colour picker's halo carries: palm rejection,
// touch painting and the gesture rotation lock. Each is on while its setting
// is, and a tap switches it through the EditingBarViewer. They show only on
// a machine with both a pen and a touch screen (re-read at each layout of
// their palette); the rotation lock is drawn disabled while palm rejection is
// on (as last read at that re-reading), though a tap still switches it.
#pragma once

#include <atomic>
#include <memory>

#include "icons/EditingBarIcons.h"

namespace tamborelle {

class TouchSettingIcon : public EditingCommandIcon {
  public:
    using EditingCommandIcon::EditingCommandIcon;
    void ResetInteractionState() override;
    // Shown exactly on a pen-and-touch machine; answers whether the visible
    // flag changed. The palette lays itself out after.
    virtual bool UpdateVisibility();

  protected:
    // The setting switched, the state redrawn, the palette laid out, the tick.
    void AfterToggle(std::uint32_t pointerId);
};

class DockablePalmRejectionIcon final : public TouchSettingIcon {
  public:
    DockablePalmRejectionIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().PalmRejectionOn(); }
};

class DockableTouchPaintIcon final : public TouchSettingIcon {
  public:
    DockableTouchPaintIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                           std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().TouchCanPaint(); }
};

class DockableLockRotationIcon final : public TouchSettingIcon {
  public:
    DockableLockRotationIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                             std::shared_ptr<EditingBarViewer> viewer);
    bool IsDisabled() const override { return palmRejection_.load(); }
    // Also takes its copy of palm rejection.
    bool UpdateVisibility() override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().GestureRotationLocked(); }

  private:
    std::atomic<bool> palmRejection_{false};
};

}  // namespace tamborelle
