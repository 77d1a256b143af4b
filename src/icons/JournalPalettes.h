// The journal palette (a row of commands under the covers of the journals
// view: new, information, delete, import, export) and the page palette (a
// row under the open page of the pages view: new page, information, delete,
// import, export, share, camera, back to the journals, edit the page). Both
// are centred across the window and placed midway between what they sit
// under and the window's bottom; each draws only in its own view mode.
#pragma once

#include <memory>
#include <optional>

#include "icons/PaletteIconViewer.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

// The covers are 400 DIPs high and centred: their bottom edge is H / 2 + 200.
double JournalPaletteCentreY(double windowHeight);
// Without a journal the page's edge is taken as 1.
double PagePaletteCentreY(double windowHeight, std::optional<double> openPageBottom);

// A row of commands placed by itself that draws only in one view mode.
class ViewModePalette : public DockableIconPaletteOverlay {
  public:
    ViewModePalette(std::string name, std::shared_ptr<ViewOverlayHost> host,
                    std::shared_ptr<GPUResources> hub, std::shared_ptr<PaletteIconViewer> viewer,
                    int viewMode);
    bool NeedsRedraw() const override;

  protected:
    const std::shared_ptr<PaletteIconViewer>& Viewer() const { return viewer_; }

  private:
    std::shared_ptr<PaletteIconViewer> viewer_;
    int viewMode_;
};

class JournalViewerTwoOverlay final : public ViewModePalette {
  public:
    static std::shared_ptr<JournalViewerTwoOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<PaletteIconViewer> viewer);
    JournalViewerTwoOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<PaletteIconViewer> viewer);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    DoubleRect PlaceFreely(const DoubleRect& frame) override;
};

class PageTurningControlsOverlay final : public ViewModePalette {
  public:
    static std::shared_ptr<PageTurningControlsOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                            std::shared_ptr<GPUResources> hub,
                                                            std::shared_ptr<PaletteIconViewer> viewer);
    PageTurningControlsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                               std::shared_ptr<PaletteIconViewer> viewer);
    // Entering the pages view: the open page may have moved.
    void Refresh() override { Layout(); }

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    DoubleRect PlaceFreely(const DoubleRect& frame) override;
};

}  // namespace tamborelle
