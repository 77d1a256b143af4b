// The editing bar: the column of page editing along the left edge (the right
// one for a left-handed user, or a row along the top or bottom edge when the
// user docks it there), the menu, full-screen, page-turning and speech icons
// at its top (a row's left end), the mode and tool icons below them, the
// layer information and layers editor icons last. Two of its icons open sub-palettes beside it:
// the tool-selection palette (hand, zoom, canvas rotation) and the
// view-filters palette (mirror view, x-ray, tonal filter).
//
// Icons of the modes other folders build (selection, symmetry, mask, stencil,
// user grid) join through EditingBarExtraIcons: a maker for a place puts its
// icon there; a place without one is left out and the bar closes up.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "icons/EditingBarViewer.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

// The icons the bar hands out, in the order of hand-out. Reserved is never an icon.
enum class EditingBarIcon : std::uint8_t {
    Transform,
    CanvasInteractionOptions,
    ViewFilters,
    Reserved,
    Selection,
    Stencil,
    Mask,
    Symmetry,
    UserGrid,
};
inline constexpr std::size_t kEditingBarIconCount = 9;

// The places other folders' icons take in the bar.
enum class EditingBarPlace : std::uint8_t {
    Selection,  // after the transform icon
    Symmetry,   // after the magic eraser, in this order on
    Mask,
    Stencil,
    UserGrid,
};
inline constexpr std::size_t kEditingBarPlaceCount = 5;

using EditingBarIconMaker = std::function<std::shared_ptr<DockableUIElement>(std::weak_ptr<ViewOverlay> bar,
                                                                             std::shared_ptr<GPUResources>)>;

struct EditingBarExtraIcons {
    std::array<EditingBarIconMaker, kEditingBarPlaceCount> makers{};
    void Set(EditingBarPlace place, EditingBarIconMaker maker) {
        makers[static_cast<std::size_t>(place)] = std::move(maker);
    }
};

class EditingBarOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<EditingBarOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<EditingBarViewer> viewer,
                                                   EditingBarExtraIcons extras = {});
    EditingBarOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                      std::shared_ptr<EditingBarViewer> viewer, EditingBarExtraIcons extras);

    // The icon handed out for the place: empty for Reserved and for a mode
    // whose icon the bar does not have.
    std::shared_ptr<DockableUIElement> Remembered(EditingBarIcon icon) const;
    // Docks at the viewer's bar edge (the hand preference or the user's choice).
    void CurrentPageDidChange() override;
    void HandPreferenceDidChange() override;

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    // The whole window, but a row at the bottom ends left of the chrome tab.
    DoubleRect DockArea(const DoubleRect& window) const override;

  private:
    std::shared_ptr<EditingBarViewer> viewer_;
    EditingBarExtraIcons extras_;
    std::array<std::size_t, kEditingBarIconCount> remembered_{};
};

// A sub-palette of the bar (Palette made over host, hub and viewer), laid out
// beside the icon the bar handed out for ownerKind and registered with it (an
// Owner, which has SetSubPalette); built and hidden. Null without a bar.
template <typename Palette, typename Owner, typename Viewer>
std::shared_ptr<Palette> MakeBarSubPalette(std::shared_ptr<ViewOverlayHost> host,
                                           std::shared_ptr<GPUResources> hub, std::shared_ptr<Viewer> viewer,
                                           const std::shared_ptr<EditingBarOverlay>& bar,
                                           EditingBarIcon ownerKind) {
    if (!bar) {
        return nullptr;
    }
    auto owner = std::dynamic_pointer_cast<Owner>(bar->Remembered(ownerKind));
    auto palette = std::make_shared<Palette>(std::move(host), std::move(hub), std::move(viewer));
    palette->SetParent(bar, owner);
    palette->Build();
    if (owner) {
        owner->SetSubPalette(palette);
    }
    return palette;
}

// The tool-selection and view-filters palettes: sub-palettes of the bar,
// opened by their owner icon, made hidden.
class CanvasViewToolSelectionOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<CanvasViewToolSelectionOverlay> Make(
        std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
        std::shared_ptr<EditingBarViewer> viewer, const std::shared_ptr<EditingBarOverlay>& bar);
    CanvasViewToolSelectionOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<EditingBarViewer> viewer);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;

  private:
    std::shared_ptr<EditingBarViewer> viewer_;
};

class CanvasViewFiltersOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<CanvasViewFiltersOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                          std::shared_ptr<GPUResources> hub,
                                                          std::shared_ptr<EditingBarViewer> viewer,
                                                          const std::shared_ptr<EditingBarOverlay>& bar);
    CanvasViewFiltersOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                             std::shared_ptr<EditingBarViewer> viewer);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;

  private:
    std::shared_ptr<EditingBarViewer> viewer_;
};

}  // namespace tamborelle
