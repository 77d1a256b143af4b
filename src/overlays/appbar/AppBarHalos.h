// The two palettes that hang beside the app bar in a wide window: the
// texture-and-undo row from the window's left side up to the bar (undo and
// redo at its left end, the paper swatch and the stroke-preview icon after
// them) and the colour row right of the bar (the colour wells, the picker
// toggle, the dropper, the colour-swatch toggle). Their elements come from
// makers, so the icons of the folders above this one join them; the app bar
// shows, lays out, draws and hands presses to them (CustomAppBar::SetHalos).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

using HaloElementMaker = std::function<std::shared_ptr<DockableUIElement>(std::weak_ptr<ViewOverlay> owner,
                                                                          std::shared_ptr<GPUResources>)>;

struct HaloElement {
    HaloElementMaker make;
    IconPaletteGroup group = IconPaletteGroup::Middle;
};

// The part of the window (DIPs) a halo may take: the window less the editing
// bar's column, say.
using HaloDockArea = std::function<DoubleRect(const DoubleRect& window)>;

class AppBarHaloOverlay : public DockableIconPaletteOverlay {
  public:
    AppBarHaloOverlay(std::string name, std::shared_ptr<ViewOverlayHost> host,
                      std::shared_ptr<GPUResources> hub, Placement placement,
                      std::weak_ptr<ViewOverlay> appBar, std::vector<HaloElement> elements, HaloDockArea area,
                      bool endsWithItsElements = false);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    DoubleRect DockArea(const DoubleRect& window) const override;
    // The app bar's frame.
    std::optional<DoubleRect> OwnerReference() const override;

  private:
    std::weak_ptr<ViewOverlay> appBar_;
    std::vector<HaloElement> makers_;
    HaloDockArea area_;
    // The row reaches no further from the bar than its elements do.
    bool endsWithItsElements_;
};

// A row docked left of the bar, full length: undo and redo lead, the swatch
// and the stroke-preview icon trail.
class TextureAndUndoAppBarHaloOverlay final : public AppBarHaloOverlay {
  public:
    static std::shared_ptr<TextureAndUndoAppBarHaloOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                                 std::weak_ptr<ViewOverlay> appBar,
                                                                 std::shared_ptr<GPUResources> hub,
                                                                 std::vector<HaloElement> elements,
                                                                 HaloDockArea area = {});
    TextureAndUndoAppBarHaloOverlay(std::shared_ptr<ViewOverlayHost> host, std::weak_ptr<ViewOverlay> appBar,
                                    std::shared_ptr<GPUResources> hub, std::vector<HaloElement> elements,
                                    HaloDockArea area);
};

// A row docked right of the bar, its elements beside the bar.
class ColorWellsAndToolsAppBarHaloOverlay final : public AppBarHaloOverlay {
  public:
    static std::shared_ptr<ColorWellsAndToolsAppBarHaloOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                                     std::weak_ptr<ViewOverlay> appBar,
                                                                     std::shared_ptr<GPUResources> hub,
                                                                     std::vector<HaloElement> elements,
                                                                     HaloDockArea area = {});
    ColorWellsAndToolsAppBarHaloOverlay(std::shared_ptr<ViewOverlayHost> host,
                                        std::weak_ptr<ViewOverlay> appBar, std::shared_ptr<GPUResources> hub,
                                        std::vector<HaloElement> elements, HaloDockArea area);
};

}  // namespace tamborelle
