// The icons around the on-canvas colour picker: the grabber that drags the
// picker (and whose right tap asks for its size menu) and one icon for each of
// the picker's four modes, drawn on while it is the picker's mode; a mode icon
// changes nothing while a drag on the picker's ring, slice or sliders is under
// way. After them come the quick icons the program hands in (the dropper, the
// touch settings, the stroke preview, the layers, the transform tool, redo,
// undo); those marked so follow the compact-window rule (CompactWindowIconShown)
// and the touch settings' icons show only on a pen-and-touch machine, both
// read again at each layout. The icons lie on an arc round the picker, from just
// right of straight up clockwise, 1 mm (at 96 DPI; 2 mm at 192) outside its
// ring, so the arc follows the picker's moves and size; the picker shows, lays
// out, presses and draws it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "overlays/appbar/AppBarHalos.h"
#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "overlays/picker/HSVPickerGeometry.h"

namespace tamborelle {

class HSVPicker;

// A quick icon after the picker's own; compactWindow: it gives way in a small window.
struct PickerQuickIcon {
    HaloElementMaker make;
    bool compactWindow = false;
};

// Shows the picker in one mode.
class DockablePickerModeIcon : public DockableIcon {
  public:
    DockablePickerModeIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                           std::weak_ptr<HSVPicker> picker, ColorPickerMode mode, const char* image,
                           const char* toolTipKey);
    void ResetInteractionState() override;
    bool IsOn() const override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    ColorPickerMode Mode() const { return mode_; }

  private:
    std::weak_ptr<HSVPicker> picker_;
    ColorPickerMode mode_;
};

class DockableHSBSliderPickerIcon final : public DockablePickerModeIcon {
  public:
    DockableHSBSliderPickerIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                std::weak_ptr<HSVPicker> picker);
};
class DockableRGBSliderPickerIcon final : public DockablePickerModeIcon {
  public:
    DockableRGBSliderPickerIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                std::weak_ptr<HSVPicker> picker);
};
class DockableHSBTrianglePickerIcon final : public DockablePickerModeIcon {
  public:
    DockableHSBTrianglePickerIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                  std::weak_ptr<HSVPicker> picker);
};
class DockableHSBSphericalPickerIcon final : public DockablePickerModeIcon {
  public:
    DockableHSBSphericalPickerIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::weak_ptr<HSVPicker> picker);
};

// The grabber: a press drags the picker (the halo hands the contact to it).
class DockableColorPickerMoveIcon final : public DockableIcon {
  public:
    DockableColorPickerMoveIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                std::weak_ptr<HSVPicker> picker = {});
    void ResetInteractionState() override;
    // A hold or right tap offers the picker's sizes.
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;

  private:
    std::weak_ptr<HSVPicker> picker_;
};

class ColorPickerHaloOverlay final : public DockableIconPaletteOverlay {
  public:
    // quickIcons come after the picker's own; editingBarHidden (page editing
    // with its editing bar hidden) feeds the compact-window rule.
    static std::shared_ptr<ColorPickerHaloOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                        std::shared_ptr<GPUResources> hub,
                                                        std::weak_ptr<HSVPicker> picker,
                                                        std::vector<PickerQuickIcon> quickIcons = {},
                                                        std::function<bool()> editingBarHidden = {});
    ColorPickerHaloOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                           std::weak_ptr<HSVPicker> picker, std::vector<PickerQuickIcon> quickIcons,
                           std::function<bool()> editingBarHidden);
    // The picker's own icons: the grabber and the four modes.
    static constexpr std::size_t kPickerIcons = 5;
    // A mode icon whose on state changed since the last layout is drawn again.
    void Layout() override;
    // A primary press on the grabber drags the picker.
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    // The picker's centre; its outer radius plus DPI x 0.03937 taken as DIPs.
    std::optional<PaletteRingAnchor> RingAnchor() const override;

  private:
    std::weak_ptr<HSVPicker> picker_;
    std::vector<PickerQuickIcon> quickIcons_;
    std::function<bool()> editingBarHidden_;
    // Per element, whether it follows the compact-window rule.
    std::vector<bool> compactWindow_;
    std::vector<bool> shownOn_;
};

}  // namespace tamborelle
