// DockableColorWellsTwo: the strip of six colour wells of the viewer's colour
// palette, each a round pot of its well's colour, the current one marked. A
// tap makes the pot's well current; a double tap also opens the colour
// editor at the tap; a hold makes it current and fills the current layer
// with its colour; a right tap only makes it current. Hovering a pot tells
// its colour ("R 255 G 0 B 0"). The strip follows the palette (its current
// well, its wells) and every well's colour.
#pragma once

#include <memory>

#include "core/color/ColorChangeNotificationParticipant.h"
#include "core/color/ColorPaletteChangeNotificationParticipant.h"
#include "overlays/dockable/DockablePotStrip.h"

namespace tamborelle {

class ColorPalette;

// The tool tip of a colour: its 8-bit channels in decimal.
std::u16string ColorWellToolTip(float red, float green, float blue);

class DockableColorWellsTwo final : public DockablePotStrip {
  public:
    static constexpr std::size_t kWellCount = 6;

    // Made, attached to the viewer's palette (its first well made current)
    // and shown.
    static std::shared_ptr<DockableColorWellsTwo> Create(std::weak_ptr<ViewOverlay> owner,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<MaterialsViewer> viewer);
    DockableColorWellsTwo(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<MaterialsViewer> viewer);
    ~DockableColorWellsTwo() override;

    void OnWellColorChanged() { RefreshSoon(); }
    void OnColorPaletteChanged();

  protected:
    bool BuildPictures(std::vector<PotPicture>& pictures) override;
    std::u16string PotToolTip(std::size_t pot) const override;
    void OnPotTap(std::uint32_t pointerId, const DoublePoint& position) override;
    void OnPotMultiTap(std::uint32_t pointerId, const DoublePoint& position) override;
    void OnPotHoldStarted() override;
    void OnPotRightTap() override;

  private:
    void AttachToColorPalette();
    // Makes the pressed pot's well current (refused while the current well
    // is edited elsewhere); an unchanged index does nothing.
    void SelectPressedWell();

    class PaletteNotifier;
    class ColourNotifier;
    std::shared_ptr<ColorPalette> palette_;
    std::shared_ptr<PaletteNotifier> paletteNotifier_;
    std::shared_ptr<ColourNotifier> colourNotifier_;
};

}  // namespace tamborelle
