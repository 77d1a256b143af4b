// DockablePaperSwatch: the three paper pots of the viewer's texture palette,
// each a disc of its paper as it lies on the page. Pot 0 is the paper the
// tools paint with, pots 1 and 2 the page's papers. A tap on a pot that is
// not the selected one selects it; a tap on the selected one opens the paper
// editor at the pot's centre (the tool's paper only while the current tool
// paints with paper). The selected pot is marked while the current tool's
// preset uses paper. A paper whose image cannot be found shows the default
// paper, named once in the debug output; its record is left as it is.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "brushes/TexturePalette.h"
#include "overlays/dockable/DockablePotStrip.h"

namespace tamborelle {

class PaperTexture;

// The grey picture of a paper under a pot's disc of that side (pixels):
// the image tiled, scaled, turned and offset by its parameters; empty
// without an image.
PotPaperPicture MakePotPaperPicture(PaperTexture& paper, std::int32_t side);

class DockablePaperSwatch final : public DockablePotStrip {
  public:
    static constexpr std::size_t kPotCount = 3;
    // The paper pictures' side, paper pixels: a pot shows this much of its paper.
    static constexpr std::int32_t kPictureSide = 48;

    static std::shared_ptr<DockablePaperSwatch> Create(std::weak_ptr<ViewOverlay> owner,
                                                       std::shared_ptr<GPUResources> hub,
                                                       std::shared_ptr<MaterialsViewer> viewer);
    DockablePaperSwatch(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                        std::shared_ptr<MaterialsViewer> viewer);
    ~DockablePaperSwatch() override;

    void ResetInteractionState() override;
    void CurrentToolDidChange() override { Refresh(); }
    void OnTexturePaletteChanged() { RefreshSoon(); }

  protected:
    bool BuildPictures(std::vector<PotPicture>& pictures) override;
    std::u16string PotToolTip(std::size_t pot) const override;
    void OnPotTap(std::uint32_t pointerId, const DoublePoint& position) override;

  private:
    class PaletteNotifier;
    std::shared_ptr<TexturePalette> palette_;
    std::shared_ptr<PaletteNotifier> notifier_;
    std::u16string toolsTip_;
    std::u16string pagesTip_;
    std::set<std::string> reportedMissing_;
};

}  // namespace tamborelle
