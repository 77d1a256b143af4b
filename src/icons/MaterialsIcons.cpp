/*
 * Builds the column of drawing-material controls (undo, redo, stroke preview, color picker,
 * swatches, color wells, paper) and the lists that place the same controls in other palettes. Each
 * command icon acts on the shared MaterialsViewer and then rereads its own state from it, so the
 * viewer holds the truth and the icons hold a copy for drawing. The column docks on a side the
 * editing bar does not hold and trims its area to clear the dial and a bar along the top or
 * bottom. Its dock position has to be set before its icons are built, which the Make factory takes
 * care of.
 */
#include "icons/MaterialsIcons.h"

#include <algorithm>

#include "gpu/GPUResources.h"
#include "icons/EditingBarIcons.h"
#include "overlays/dockable/DockableColorWellsTwo.h"
#include "overlays/dockable/DockablePaperSwatch.h"

namespace tamborelle {

namespace {

// A column, centred along its edge, groups ignored.
constexpr DockableIconPaletteOverlay::Placement kMaterialsColumn{0, 1, 3, 1, false};

// The on-screen dial's dock (app/qml/OnScreenDial.qml): a 96-DIP puck whose
// centre lies a quarter of the way down the right edge, in a ring 6 DIPs
// wider; the column starts a gap below it.
constexpr double kDialRadius = 48.0;
constexpr double kDialRing = 6.0;
constexpr double kDialGap = 8.0;

// Only the viewer is bound here; the owner and hub arrive when the palette calls the maker. The
// viewer is passed on by copy, so one maker can be called again for another palette.
template <typename Icon>
HaloElementMaker IconMaker(std::shared_ptr<MaterialsViewer> viewer) {
    return [viewer](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub) {
        return std::shared_ptr<DockableUIElement>(
            CreateEditingIcon<Icon>(std::move(owner), std::move(hub), viewer));
    };
}

// Same contract as IconMaker, but for elements that are built through their own static Create.
template <typename Strip>
HaloElementMaker StripMaker(std::shared_ptr<MaterialsViewer> viewer) {
    return [viewer](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub) {
        return std::shared_ptr<DockableUIElement>(Strip::Create(std::move(owner), std::move(hub), viewer));
    };
}

}  // namespace

// The hub is copied into the base rather than moved, because the tooltip lookup in the same
// argument list also needs it and the order in which arguments are evaluated is not fixed. One
// picture serves for both image arguments.
MaterialsCommandIcon::MaterialsCommandIcon(std::weak_ptr<ViewOverlay> owner,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<MaterialsViewer> viewer, const char* picture,
                                           const char* toolTipKey, DockableElementOptions options)
    : DockableIcon(std::move(owner), hub, EditingIconFile(picture), EditingIconFile(picture),
                   EditingIconToolTip(hub, toolTipKey), options),
      viewer_(std::move(viewer)) {}

void MaterialsCommandIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    RefreshStates();
    ShowAfterReset();
}

void MaterialsCommandIcon::RefreshStates() {
    if (!viewer_) {
        // Without a viewer there is nothing to read, so the stored flags stay as they are.
        return;
    }
    const bool on = ReadOn();
    const bool disabled = ReadDisabled();
    if (on_.exchange(on) != on || disabled_.exchange(disabled) != disabled) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

// One long side is enough: a 300 by 508 window shows the icon, a 507 by 507 one hides it. When the
// editing bar is hidden in page editing the icon shows at any size.
bool CompactWindowIconShown(bool editingBarHiddenInPageEditing, const DoubleRect& window) {
    constexpr double kCompactWindowSide = 508.0;
    return editingBarHiddenInPageEditing || window.right - window.left >= kCompactWindowSide ||
           window.bottom - window.top >= kCompactWindowSide;
}

// Turning the rule on applies it at once. Turning it off brings back an icon the rule had hidden,
// since ApplyCompactWindowRule returns early from then on and would never show it again.
void MaterialsCommandIcon::FollowCompactWindowRule(bool follow) {
    compactWindow_ = follow;
    if (follow) {
        ApplyCompactWindowRule();
    } else if (!Visible()) {
        SetVisibleFlag(true);
    }
}

// Does nothing unless FollowCompactWindowRule has turned the rule on, so it can be called for
// icons that do not follow it.
void MaterialsCommandIcon::ApplyCompactWindowRule() {
    if (!compactWindow_ || !viewer_) {
        return;
    }
    const DoubleRect window = Hub() ? Hub()->Display().WindowBounds() : DoubleRect{};
    const bool shown = CompactWindowIconShown(viewer_->EditingBarHiddenInPageEditing(), window);
    // The relayout below runs up through the palette, so it is kept for a real change of
    // visibility.
    if (shown == Visible()) {
        return;
    }
    SetVisibleFlag(shown);
    RequestRedraw();
    if (const auto palette = std::dynamic_pointer_cast<DockableIconPaletteOverlay>(Owner())) {
        palette->RelayoutUpward();
    }
}

// The shared end of a tap. Call it after the viewer has acted, because RefreshStates reads the
// result of that action. The owner may already be gone, so it is locked before its layout is asked
// for.
void MaterialsCommandIcon::AfterTap(std::uint32_t pointerId) {
    RefreshStates();
    if (const auto owner = Owner()) {
        owner->Layout();
    }
    viewer_->PlayTapHaptic(pointerId);
}

DockableUndoIcon::DockableUndoIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<MaterialsViewer> viewer)
    : MaterialsCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "Undo", "Undo_Cpp",
                           DockableElementOptions::TapOnly()) {}

// Follows the undo history alone; a page that cannot be edited is turned away in OnTap instead.
bool DockableUndoIcon::ReadDisabled() const {
    return !Viewer().CanUndo();
}

void DockableUndoIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    if (!Viewer().CanUndo() || !Viewer().IsCurrentPageEditable()) {
        return;  // nothing to undo: no tick, no change
    }
    Viewer().Undo();
    AfterTap(pointerId);
}

DockableRedoIcon::DockableRedoIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<MaterialsViewer> viewer)
    : MaterialsCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "Redo", "Redo_Cpp",
                           DockableElementOptions::TapOnly()) {}

bool DockableRedoIcon::ReadDisabled() const {
    return !Viewer().CanRedo();
}

void DockableRedoIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // As with undo, a refused tap returns before AfterTap, so it gives no haptic and no layout.
    if (!Viewer().CanRedo() || !Viewer().IsCurrentPageEditable()) {
        return;
    }
    Viewer().Redo();
    AfterTap(pointerId);
}

DockableStrokePreviewToggleIcon::DockableStrokePreviewToggleIcon(std::weak_ptr<ViewOverlay> owner,
                                                                 std::shared_ptr<GPUResources> hub,
                                                                 std::shared_ptr<MaterialsViewer> viewer)
    : MaterialsCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "BrushSlider",
                           "StrokePreview_Cpp", DockableElementOptions::TapOnly()) {}

void DockableStrokePreviewToggleIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().ToggleStrokePreview();
    AfterTap(pointerId);
}

DockableColorPickerToggleIcon::DockableColorPickerToggleIcon(std::weak_ptr<ViewOverlay> owner,
                                                             std::shared_ptr<GPUResources> hub,
                                                             std::shared_ptr<MaterialsViewer> viewer)
    : MaterialsCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "ColorPicker",
                           "ColorPicker_Cpp", DockableElementOptions::TapOnly()) {}

void DockableColorPickerToggleIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Viewer().ToggleColorPicker();
    AfterTap(pointerId);
}

DockableColorSwatchIcon::DockableColorSwatchIcon(std::weak_ptr<ViewOverlay> owner,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<MaterialsViewer> viewer)
    : MaterialsCommandIcon(std::move(owner), std::move(hub), std::move(viewer), "Swatches",
                           "ColorSwatches_Cpp", DockableElementOptions::TapHoldAndRightTap()) {}

// Shared by tap and context action. Other sub-palettes are hidden before the swatch popup is
// toggled, with this icon passed along to the call. The relayout comes last, once the popup and
// the icon's state have changed.
void DockableColorSwatchIcon::Toggle() {
    if (auto* palette = dynamic_cast<DockableIconPaletteOverlay*>(Owner().get())) {
        palette->HideSubPalettes(this);
    }
    Viewer().ToggleColorSwatchPopup();
    RefreshStates();
    if (auto* palette = dynamic_cast<DockableIconPaletteOverlay*>(Owner().get())) {
        palette->RelayoutUpward();
    }
}

void DockableColorSwatchIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    Toggle();
    // Toggle has already refreshed and laid out, so only the haptic is left and AfterTap is not
    // used. The context action plays none from here.
    Viewer().PlayTapHaptic(pointerId);
}

void DockableColorSwatchIcon::OnContextAction(std::uint32_t, const DoublePoint&) {
    Toggle();
}

std::vector<HaloElement> TextureAndUndoHaloElements(std::shared_ptr<MaterialsViewer> viewer) {
    using G = IconPaletteGroup;
    return {{IconMaker<DockableUndoIcon>(viewer), G::Leading},
            {IconMaker<DockableRedoIcon>(viewer), G::Leading},
            {StripMaker<DockablePaperSwatch>(viewer), G::Trailing},
            {IconMaker<DockableStrokePreviewToggleIcon>(viewer), G::Trailing}};
}

std::vector<HaloElement> ColorWellsAndToolsHaloElements(std::shared_ptr<MaterialsViewer> viewer,
                                                        HaloElementMaker dropper) {
    using G = IconPaletteGroup;
    // An empty dropper still takes its place in this list, so whoever builds from it has to check
    // the maker before calling it.
    return {{StripMaker<DockableColorWellsTwo>(viewer), G::Middle},
            {IconMaker<DockableColorPickerToggleIcon>(viewer), G::Middle},
            {std::move(dropper), G::Middle},
            {IconMaker<DockableColorSwatchIcon>(viewer), G::Middle}};
}

// The top is a quarter of the window's height plus 48 + 6 + 8 = 62: a window from 0 to 1080 gives
// 270 + 62 = 332. In a very short window, say 60 high, 15 + 62 = 77 passes the bottom and is held
// at 60, leaving an area of no height rather than an inverted one.
DoubleRect BelowDialDock(const DoubleRect& window) {
    const double top = window.top + window.Height() / 4.0 + kDialRadius + kDialRing + kDialGap;
    return {window.left, std::min(top, window.bottom), window.right, window.bottom};
}

std::shared_ptr<MaterialsOverlay> MaterialsOverlay::Make(std::shared_ptr<ViewOverlayHost> host,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<MaterialsViewer> viewer,
                                                         std::function<int()> barEdge,
                                                         HaloElementMaker dropper) {
    auto palette = std::make_shared<MaterialsOverlay>(std::move(host), std::move(hub), std::move(viewer),
                                                      std::move(barEdge), std::move(dropper));
    // The dock position is settled first so that the build starts from the right side. Building
    // waits until make_shared has returned because BuildIcons hands out weak_from_this, which is
    // empty during construction.
    palette->Redock();
    palette->Build();
    return palette;
}

MaterialsOverlay::MaterialsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<MaterialsViewer> viewer, std::function<int()> barEdge,
                                   HaloElementMaker dropper)
    : DockableIconPaletteOverlay("MaterialsOverlay", std::move(host), std::move(hub), kMaterialsColumn),
      viewer_(std::move(viewer)),
      barEdge_(std::move(barEdge)),
      dropper_(std::move(dropper)) {}

void MaterialsOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    using G = IconPaletteGroup;
    // The order here is the build order. The viewer and dropper are copied, not moved, so the
    // members remain usable for a later build.
    const std::vector<HaloElement> makers = {
        {IconMaker<DockableColorSwatchIcon>(viewer_), G::Leading},
        {IconMaker<DockableColorPickerToggleIcon>(viewer_), G::Leading},
        {IconMaker<DockableStrokePreviewToggleIcon>(viewer_), G::Leading},
        {dropper_, G::Leading},
        {StripMaker<DockableColorWellsTwo>(viewer_), G::Middle},
        {StripMaker<DockablePaperSwatch>(viewer_), G::Middle},
        {IconMaker<DockableUndoIcon>(viewer_), G::Trailing},
        {IconMaker<DockableRedoIcon>(viewer_), G::Trailing},
    };
    for (const HaloElement& maker : makers) {
        if (!maker.make) {
            continue;  // no dropper without the editing bar's viewer
        }
        std::shared_ptr<DockableUIElement> element = maker.make(weak_from_this(), Hub());
        element->SetPlacementGroup(maker.group);
        elements.push_back(std::move(element));
    }
}

int MaterialsOverlay::BarEdge() const {
    // Without a callback the bar counts as being on edge 2, which sends the column to 3 and
    // reserves no strip in DockArea.
    return barEdge_ ? barEdge_() : 2;
}

DoubleRect MaterialsOverlay::DockArea(const DoubleRect& window) const {
    // Only position 3 shares its side with the dial, so the column on the other side keeps the
    // window's full height.
    DoubleRect area = DockPosition() == 3 ? BelowDialDock(window) : window;
    const int edge = BarEdge();
    if (edge == 0 || edge == 1) {
        // The bar's row across the top or bottom edge: as thick as a column of full-size cells.
        const IconPaletteSizes sizes = IconPaletteCellSizes(Dpi(), 1.0, false);
        // One cell with a gap on either side: a cell of 48 and gaps of 4 would give 56.
        const double strip = sizes.cellDips + 2.0 * sizes.gapDips;
        if (edge == 0) {
            // The lower of the two limits wins; they are not added. With the dial's limit at 332
            // and a strip of 56 the top stays at 332. The outer min keeps the top from passing the
            // bottom.
            area.top = std::min(std::max(area.top, window.top + strip), area.bottom);
        } else {
            // The mirror case: the strip is cut from the bottom, but never above the area's top.
            area.bottom = std::max(std::min(area.bottom, window.bottom - strip), area.top);
        }
    }
    return area;
}

void MaterialsOverlay::Redock() {
    // The column takes 3 unless the bar is there, and then 2, so the two do not share a side. The
    // edge is read only at this moment, so a bar that moves later needs another call.
    SetDockPosition(BarEdge() == 3 ? 2 : 3);
}

void MaterialsOverlay::CurrentPageDidChange() {
    // Redocked first, so the base handler already runs with the new position.
    Redock();
    DockableIconPaletteOverlay::CurrentPageDidChange();
}

void MaterialsOverlay::HandPreferenceDidChange() {
    Redock();
}

}  // namespace tamborelle
