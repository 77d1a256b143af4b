/*
 * Builds the editing bar and its two sub-palettes and keeps the bar docked at the edge the viewer
 * reports. The bar's icon list is filled in one pass that also records, by list index, the icons
 * that may be asked for later. A sub-palette finds its owner icon through that record, so the bar
 * has to be made first. Page and hand-preference changes lead back to the viewer's edge.
 */
#include "icons/EditingBarOverlay.h"

#include <algorithm>

#include "icons/EditingBarIcons.h"
#include "overlays/HideShowChromeOverlay.h"

namespace tamborelle {

namespace {

// Must stay above any index the bar can reach, since Remembered detects a missing icon only by a
// failed range check. The bar holds at most 16 icons, so its highest index is 15.
constexpr std::size_t kNoIcon = 99;
// A column at the left edge, groups A (top) and B (centred in the rest); at
// the top or bottom edge a row, group A from its left end.
constexpr DockableIconPaletteOverlay::Placement kBarPlacement{0, 0, 2, 0, false};
// Beside the parent (the parent's orientation), centred on the owner icon.
constexpr DockableIconPaletteOverlay::Placement kSubPlacement{3, 1, 9, 0, false};

// Fixes the owner type for both palettes below. If the bar has no icon of that type for ownerKind,
// the cast in MakeBarSubPalette gives null, and the palette is still built but registered with no
// icon.
template <typename Palette>
std::shared_ptr<Palette> MakeSubPalette(std::shared_ptr<ViewOverlayHost> host,
                                        std::shared_ptr<GPUResources> hub,
                                        std::shared_ptr<EditingBarViewer> viewer,
                                        const std::shared_ptr<EditingBarOverlay>& bar,
                                        EditingBarIcon ownerKind) {
    return MakeBarSubPalette<Palette, SubPaletteOwnerIcon>(std::move(host), std::move(hub), std::move(viewer),
                                                           bar, ownerKind);
}

}  // namespace

std::shared_ptr<EditingBarOverlay> EditingBarOverlay::Make(std::shared_ptr<ViewOverlayHost> host,
                                                           std::shared_ptr<GPUResources> hub,
                                                           std::shared_ptr<EditingBarViewer> viewer,
                                                           EditingBarExtraIcons extras) {
    auto bar = std::make_shared<EditingBarOverlay>(std::move(host), std::move(hub), std::move(viewer),
                                                   std::move(extras));
    // A separate step, because BuildIcons hands out weak_from_this(), which stays empty until a
    // shared_ptr owns the bar; building from the constructor would leave the icons without their
    // owner.
    bar->Build();
    // The viewer parameter was moved from above, so the edge is asked through the bar's own
    // member.
    bar->SetDockingSide(bar->viewer_->BarEdge());
    return bar;
}

EditingBarOverlay::EditingBarOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                     std::shared_ptr<EditingBarViewer> viewer, EditingBarExtraIcons extras)
    : DockableIconPaletteOverlay("EditingBarOverlay", std::move(host), std::move(hub), kBarPlacement),
      viewer_(std::move(viewer)),
      extras_(std::move(extras)) {
    // The header's initializer leaves zeros, and 0 is a real index, that of the menu icon; kNoIcon
    // marks the slots as unfilled.
    remembered_.fill(kNoIcon);
}

void EditingBarOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    // A further run must not keep an index from an earlier one, as a place without a maker writes
    // nothing to its slot.
    remembered_.fill(kNoIcon);
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    // Null icons are dropped here, so a maker may decline by returning null.
    const auto add = [&](std::shared_ptr<DockableUIElement> icon, IconPaletteGroup group) {
        if (icon) {
            icon->SetPlacementGroup(group);
            elements.push_back(std::move(icon));
        }
    };
    // Records the last element in the list, so it has to follow the add of its icon directly,
    // before another icon is appended.
    const auto remember = [&](EditingBarIcon which) {
        remembered_[static_cast<std::size_t>(which)] = elements.empty() ? kNoIcon : elements.size() - 1;
    };
    // Place and icon are passed separately because their enums are ordered differently: Symmetry
    // is place 1 but icon 7. Without a maker nothing is added and the slot keeps kNoIcon.
    const auto extra = [&](EditingBarPlace place, EditingBarIcon which, bool remembered) {
        const EditingBarIconMaker& maker = extras_.makers[static_cast<std::size_t>(place)];
        if (!maker) {
            return;
        }
        // If the maker returns null the size stays the same; remembering then would record the
        // preceding icon under this name.
        const std::size_t before = elements.size();
        add(maker(self, Hub()), IconPaletteGroup::Middle);
        if (remembered && elements.size() > before) {
            remember(which);
        }
    };
    using G = IconPaletteGroup;
    add(CreateEditingIcon<DockableHamburgerMenuIcon>(self, Hub(), viewer_), G::Leading);
    add(CreateEditingIcon<DockableFullScreenToggleIcon>(self, Hub(), viewer_), G::Leading);
    add(CreateEditingIcon<DockableGoToPageTurningIcon>(self, Hub(), viewer_), G::Leading);
    add(CreateEditingIcon<DockableSpeechRecognitionToolIcon>(self, Hub(), viewer_), G::Leading);
    add(CreateEditingIcon<DockableTransformToolIcon>(self, Hub(), viewer_), G::Middle);
    // With all four leading icons present this records 4. CanvasInteractionOptions below then gets
    // 6 with a selection icon and 5 without one, which is why indexes are recorded and not fixed.
    remember(EditingBarIcon::Transform);
    extra(EditingBarPlace::Selection, EditingBarIcon::Selection, true);
    add(CreateEditingIcon<DockableCanvasInteractionOptionsIcon>(self, Hub(), viewer_), G::Middle);
    remember(EditingBarIcon::CanvasInteractionOptions);
    add(CreateEditingIcon<DockableViewFiltersIcon>(self, Hub(), viewer_), G::Middle);
    remember(EditingBarIcon::ViewFilters);
    add(CreateEditingIcon<DockableBucketToolIcon>(self, Hub(), viewer_), G::Middle);
    add(CreateEditingIcon<DockableMagicEraserToolIcon>(self, Hub(), viewer_), G::Middle);
    extra(EditingBarPlace::Symmetry, EditingBarIcon::Symmetry, true);
    extra(EditingBarPlace::Mask, EditingBarIcon::Mask, true);
    extra(EditingBarPlace::Stencil, EditingBarIcon::Stencil, true);
    extra(EditingBarPlace::UserGrid, EditingBarIcon::UserGrid, true);
    remembered_[static_cast<std::size_t>(EditingBarIcon::Reserved)] = kNoIcon;
    add(CreateEditingIcon<DockableLayerInfoIcon>(self, Hub(), viewer_), G::Middle);
    add(CreateEditingIcon<DockableLayerPaletteIcon>(self, Hub(), viewer_), G::Middle);
}

// The index holds only for the list BuildIcons filled; reordering or removing elements later would
// make it name another icon. kNoIcon fails the comparison and yields null.
std::shared_ptr<DockableUIElement> EditingBarOverlay::Remembered(EditingBarIcon icon) const {
    const std::size_t index = remembered_[static_cast<std::size_t>(icon)];
    return index < Elements().size() ? Elements()[index] : nullptr;
}

void EditingBarOverlay::CurrentPageDidChange() {
    SetDockingSide(viewer_->BarEdge());
    DockableIconPaletteOverlay::CurrentPageDidChange();
}

// Asks BarEdge and not LeftHanded, so that an edge the user chose is respected.
void EditingBarOverlay::HandPreferenceDidChange() {
    SetDockingSide(viewer_->BarEdge());
}

DoubleRect EditingBarOverlay::DockArea(const DoubleRect& window) const {
    if (DockPosition() != 1) {
        return window;
    }
    // Along the bottom the row ends short of the chrome tab in the lower right corner.
    const double right = std::max(window.left, window.right - ChromeTabSideDips(Dpi()));
    // With a window from 0 to 1000 and a tab side of 40 the row ends at 960. In a window only 30
    // wide the difference is -10, and the max holds right at 0, giving zero width and not a
    // negative one.
    return {window.left, window.top, right, window.bottom};
}

std::shared_ptr<CanvasViewToolSelectionOverlay> CanvasViewToolSelectionOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<EditingBarViewer> viewer, const std::shared_ptr<EditingBarOverlay>& bar) {
    // The bar must already be built, or its icon is not found and the palette has no icon to open
    // it.
    return MakeSubPalette<CanvasViewToolSelectionOverlay>(std::move(host), std::move(hub), std::move(viewer),
                                                          bar, EditingBarIcon::CanvasInteractionOptions);
}

CanvasViewToolSelectionOverlay::CanvasViewToolSelectionOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                               std::shared_ptr<GPUResources> hub,
                                                               std::shared_ptr<EditingBarViewer> viewer)
    : DockableIconPaletteOverlay("CanvasViewToolSelectionOverlay", std::move(host), std::move(hub),
                                 kSubPlacement),
      viewer_(std::move(viewer)) {}

void CanvasViewToolSelectionOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    // No placement group is set here, unlike in the bar; the icons join in the order hand, zoom,
    // rotation.
    elements.push_back(CreateEditingIcon<DockableHandToolIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableZoomToolIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableCanvasRotationToolIcon>(self, Hub(), viewer_));
}

std::shared_ptr<CanvasViewFiltersOverlay> CanvasViewFiltersOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<EditingBarViewer> viewer, const std::shared_ptr<EditingBarOverlay>& bar) {
    return MakeSubPalette<CanvasViewFiltersOverlay>(std::move(host), std::move(hub), std::move(viewer), bar,
                                                    EditingBarIcon::ViewFilters);
}

CanvasViewFiltersOverlay::CanvasViewFiltersOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<EditingBarViewer> viewer)
    : DockableIconPaletteOverlay("CanvasViewFiltersOverlay", std::move(host), std::move(hub), kSubPlacement),
      viewer_(std::move(viewer)) {}

void CanvasViewFiltersOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    elements.push_back(CreateEditingIcon<DockableMirrorViewIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableXRayVisionIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableUseTonalFilterIcon>(self, Hub(), viewer_));
}

}  // namespace tamborelle
