/*
 * Builds the icon rows beside the app bar from caller-supplied makers and works out how much of
 * the window each row may take. A row is constructed first, then built, then hidden; that order
 * matters because the makers receive a weak reference to the finished row. The base class handles
 * the palette itself, while the overrides here supply its elements, its dock area and the bar's
 * frame as reference. The bar is held weakly and locked at each use, so both geometry overrides
 * have an answer for a bar that is gone.
 */
#include "overlays/appbar/AppBarHalos.h"

#include <algorithm>

namespace tamborelle {

namespace {

// Rows beside the bar, full length with groups; the colour row's elements
// start at its beginning, next to the bar.
constexpr DockableIconPaletteOverlay::Placement kTextureRow{1, 0, 8, 0, false};
constexpr DockableIconPaletteOverlay::Placement kColourRow{1, 0, 9, 2, false};

// BuildIcons hands weak_from_this() to the makers, and that is empty until a shared_ptr owns the
// object, so building is a step after make_shared and not part of the constructor.
template <typename Halo, typename... Args>
std::shared_ptr<Halo> MakeHalo(Args&&... args) {
    auto halo = std::make_shared<Halo>(std::forward<Args>(args)...);
    halo->Build();
    halo->SetVisible(false);
    return halo;
}

}  // namespace

// Stores the makers without running them; no element exists until BuildIcons is called.
AppBarHaloOverlay::AppBarHaloOverlay(std::string name, std::shared_ptr<ViewOverlayHost> host,
                                     std::shared_ptr<GPUResources> hub, Placement placement,
                                     std::weak_ptr<ViewOverlay> appBar, std::vector<HaloElement> elements,
                                     HaloDockArea area, bool endsWithItsElements)
    : DockableIconPaletteOverlay(std::move(name), std::move(host), std::move(hub), placement),
      appBar_(std::move(appBar)),
      makers_(std::move(elements)),
      area_(std::move(area)),
      endsWithItsElements_(endsWithItsElements) {}

void AppBarHaloOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    for (const HaloElement& maker : makers_) {
        // A std::function without a target throws when called, so an entry without a maker is
        // passed over.
        if (!maker.make) {
            continue;
        }
        // A maker may return null to leave its element out; the others keep the order of the list.
        if (std::shared_ptr<DockableUIElement> element = maker.make(weak_from_this(), Hub())) {
            element->SetPlacementGroup(maker.group);
            elements.push_back(std::move(element));
        }
    }
}

// Without an area function the whole window is the starting area. With the flag set and the bar
// alive, the right edge is pulled in to where the visible elements end.
DoubleRect AppBarHaloOverlay::DockArea(const DoubleRect& window) const {
    DoubleRect area = area_ ? area_(window) : window;
    const std::shared_ptr<ViewOverlay> bar = appBar_.lock();
    if (endsWithItsElements_ && bar) {
        const IconPaletteSizes sizes = IconPaletteCellSizes(Dpi(), 1.0, false);
        int cells = 0;
        for (const auto& element : Elements()) {
            int columns = 1;
            int rows = 1;
            element->GetCellCount(true, columns, rows);
            // The longer side counts as the element's length along the row, and a hidden element
            // takes no room. A strip of 6 by 1 cells and two visible single icons give 8 cells.
            cells += element->Visible() ? std::max(columns, rows) : 0;
        }
        // One gap goes with each cell and one more closes the row: with the bar's right edge at
        // 500, 8 cells of 40 and gaps of 4, the end is 500 + 8 * 44 + 4 = 856.
        const double end =
            bar->GetFrameDips().right + cells * (sizes.cellDips + sizes.gapDips) + sizes.gapDips;
        // The minimum lets the elements shorten the area but never widen it past what the area
        // function allows.
        area.right = std::min(area.right, end);
    }
    return area;
}

std::optional<DoubleRect> AppBarHaloOverlay::OwnerReference() const {
    if (const std::shared_ptr<ViewOverlay> bar = appBar_.lock()) {
        return bar->GetFrameDips();
    }
    return std::nullopt;
}

// Callers need this and not the bare constructor, which leaves out the build and hide steps.
std::shared_ptr<TextureAndUndoAppBarHaloOverlay> TextureAndUndoAppBarHaloOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::weak_ptr<ViewOverlay> appBar,
    std::shared_ptr<GPUResources> hub, std::vector<HaloElement> elements, HaloDockArea area) {
    return MakeHalo<TextureAndUndoAppBarHaloOverlay>(std::move(host), std::move(appBar), std::move(hub),
                                                     std::move(elements), std::move(area));
}

TextureAndUndoAppBarHaloOverlay::TextureAndUndoAppBarHaloOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                                 std::weak_ptr<ViewOverlay> appBar,
                                                                 std::shared_ptr<GPUResources> hub,
                                                                 std::vector<HaloElement> elements,
                                                                 HaloDockArea area)
    : AppBarHaloOverlay("TextureAndUndoAppBarHaloOverlay", std::move(host), std::move(hub), kTextureRow,
                        std::move(appBar), std::move(elements), std::move(area)) {}

std::shared_ptr<ColorWellsAndToolsAppBarHaloOverlay> ColorWellsAndToolsAppBarHaloOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::weak_ptr<ViewOverlay> appBar,
    std::shared_ptr<GPUResources> hub, std::vector<HaloElement> elements, HaloDockArea area) {
    return MakeHalo<ColorWellsAndToolsAppBarHaloOverlay>(std::move(host), std::move(appBar), std::move(hub),
                                                         std::move(elements), std::move(area));
}

// The final true makes DockArea stop the row after its last visible element; the texture row
// leaves the flag false and keeps its full area.
ColorWellsAndToolsAppBarHaloOverlay::ColorWellsAndToolsAppBarHaloOverlay(
    std::shared_ptr<ViewOverlayHost> host, std::weak_ptr<ViewOverlay> appBar,
    std::shared_ptr<GPUResources> hub, std::vector<HaloElement> elements, HaloDockArea area)
    : AppBarHaloOverlay("ColorWellsAndToolsAppBarHaloOverlay", std::move(host), std::move(hub), kColourRow,
                        std::move(appBar), std::move(elements), std::move(area), true) {}

}  // namespace tamborelle
