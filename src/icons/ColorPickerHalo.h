// The icons around the on-canvas colour picker: the grabber that drags the
// picker (and whose right tap asks for its size menu) and one icon for each of
// the picker's four modes, drawn on while it is the picker's mode; a mode icon
// changes nothing while a drag on the picker's ring, slice or sliders is under
// way. The row sits under the picker and moves with it; the picker shows,
// lays out, presses and draws it.
#pragma once

#include <memory>

#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "overlays/picker/HSVPickerGeometry.h"

namespace tamborelle {

class HSVPicker;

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
    DockableColorPickerMoveIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub);
    void ResetInteractionState() override;
};

class ColorPickerHaloOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<ColorPickerHaloOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                        std::shared_ptr<GPUResources> hub,
                                                        std::weak_ptr<HSVPicker> picker);
    ColorPickerHaloOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                           std::weak_ptr<HSVPicker> picker);
    // A mode icon whose on state changed since the last layout is drawn again.
    void Layout() override;
    // A primary press on the grabber drags the picker.
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    // Centred under the picker, its top on the picker's bottom.
    DoubleRect PlaceFreely(const DoubleRect& frame) override;

  private:
    std::weak_ptr<HSVPicker> picker_;
    std::vector<bool> shownOn_;
};

}  // namespace tamborelle
