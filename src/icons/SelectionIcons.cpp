/*
 * Connects the selection tools of the journal viewer with the icons that choose them. A link
 * object forwards what the icons ask to the viewer, so the icons keep little more than copies of
 * what they last drew. A tap on the bar's icon selects the active selection tool and shows the
 * palette, or toggles the palette when such a tool is already current; a tap in the palette
 * selects a tool and updates the controls popup. The palette's maker looks the bar up among the
 * viewer's overlays and makes nothing without it, so the bar has to come first.
 */
#include "icons/SelectionIcons.h"

#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "icons/EditingBarIcons.h"
#include "icons/JournalViewerEditingLink.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

// Beside the parent (the parent's orientation), centred on the owner icon.
constexpr DockableIconPaletteOverlay::Placement kOptionsPlacement{3, 1, 9, 0, false};

std::shared_ptr<DockableIconPaletteOverlay> AsIconPalette(const std::shared_ptr<ViewOverlay>& owner) {
    return std::dynamic_pointer_cast<DockableIconPaletteOverlay>(owner);
}

// The selection's icons over the journal viewer; the tool changes and the
// haptic go the editing bar's way.
class JournalViewerSelectionIconLink final : public SelectionIconViewer {
  public:
    // Keeps a reference to the viewer and no ownership, so the viewer has to outlive the link and
    // the icons that hold it.
    JournalViewerSelectionIconLink(JournalViewer& viewer, std::shared_ptr<OverlayViewerLink> overlays)
        : viewer_(viewer), tools_(viewer, std::move(overlays)) {}

    ToolType CurrentToolType() const override { return tools_.CurrentToolType(); }
    ToolType TemporaryToolType() const override { return tools_.TemporaryToolType(); }
    void SelectTool(ToolType type) override { tools_.SelectTool(type); }
    void SetTemporaryTool(ToolType type) override { tools_.SetTemporaryTool(type); }
    void EndTemporaryTool() override { tools_.EndTemporaryTool(); }
    void HideAllSubPalettes() override { tools_.HideAllSubPalettes(); }
    void PlayIconTapHaptic(std::uint32_t pointerId) override { tools_.PlayIconTapHaptic(pointerId); }

    bool IsSelectionToolCurrent() const override { return viewer_.IsSelectionToolCurrent(); }
    // With no active selection tool the answer is Lasso, so the bar's icon shows variety 2 and a
    // tap on it has a tool to select.
    ToolType ActiveSelectionToolType() const override {
        const std::shared_ptr<ImageTool> tool = viewer_.GetActiveSelectionTool();
        return tool ? tool->GetToolType() : ToolType::Lasso;
    }
    void ToggleSelectionToolOptions() override { viewer_.ToggleSelectionToolOptions(); }
    void UpdateSelectionControlsPopup() override { viewer_.UpdateSelectionControlsPopup(); }
    void ShowMagicWandOptions(float x, float y) override { viewer_.ShowMagicWandOptions(x, y); }

  private:
    JournalViewer& viewer_;
    JournalViewerEditingLink tools_;
};

}  // namespace

// The order matters: SelectionToolVariety returns indexes into this list, so a picture moved or
// inserted here needs the same change there. PolyLasso, for instance, gives 3, which is
// SelectionPolygonalLasso. The list is built once, at the first call.
const std::vector<std::string>& SelectionToolImages() {
    static const std::vector<std::string> images{
        EditingIconFile("SelectionRectangle"), EditingIconFile("SelectionEllipse"),
        EditingIconFile("SelectionLasso"),     EditingIconFile("SelectionPolygonalLasso"),
        EditingIconFile("MagicWand"),
    };
    return images;
}

// Marquee has no case of its own: it takes the default 0, the rectangle, as does a type that does
// not select. The result is therefore a valid index into the five pictures whatever type comes in.
int SelectionToolVariety(ToolType type) {
    switch (type) {
        case ToolType::Lasso:
            return 2;
        case ToolType::PolyLasso:
            return 3;
        case ToolType::MagicWand:
            return 4;
        case ToolType::EllipticalMarquee:
            return 1;
        default:
            return 0;
    }
}

// ---- The editing bar's icon ----

DockableSelectionIcon::DockableSelectionIcon(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<SelectionIconViewer> viewer)
    : DockableVarietyIcon(std::move(owner), hub, SelectionToolImages(),
                          EditingIconToolTip(hub, "SelectionTool_Cpp"), DockableElementOptions::TapOnly()),
      viewer_(std::move(viewer)) {}

void DockableSelectionIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    Refresh();
    ShowAfterReset();
}

void DockableSelectionIcon::Refresh() {
    const ToolType tool = viewer_->ActiveSelectionToolType();
    shownTool_ = tool;
    const int variety = SelectionToolVariety(tool);
    // Compared before SelectVariety replaces the old value; afterwards the two would match and the
    // change would go unseen.
    const bool varietyChanged = Variety() != variety;
    SelectVariety(variety);
    const bool on = viewer_->IsSelectionToolCurrent();
    // The exchange stands first so that on_ is stored even when the variety changed; with the
    // operands swapped, || would skip it and leave a stale on state. From lasso to wand, say, on
    // stays true but the variety goes from 2 to 4, which still redraws.
    if (on_.exchange(on) != on || varietyChanged) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

void DockableSelectionIcon::HideSubPalette() {
    if (const auto palette = SubPalette()) {
        palette->SetVisible(false);
    }
}

// While a selection tool is current, the tool stays and the options palette is toggled. Otherwise
// the tool used last becomes current and a hidden palette is shown. Both ways end with a refresh
// and the haptic, so the icon copies the state the tap left behind.
void DockableSelectionIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool duringPointerUp) {
    if (!duringPointerUp) {
        return;
    }
    const auto owner = AsIconPalette(Owner());
    if (viewer_->IsSelectionToolCurrent()) {
        if (owner) {
            owner->HideSubPalettes(this);
        }
        viewer_->ToggleSelectionToolOptions();
    } else {
        // Selecting comes before the palette's icons are told to read their states, so that they
        // pick up the new tool and not the one being left.
        viewer_->SelectTool(viewer_->ActiveSelectionToolType());
        if (owner) {
            owner->HideSubPalettes(this);
        }
        if (const auto palette = SubPalette(); palette && !palette->Visible()) {
            // The sub-palettes are hidden first and this one is shown last, so it ends up visible
            // even if the call covers it too. Its states and layout are settled while it is still
            // hidden.
            viewer_->HideAllSubPalettes();
            palette->IconStatesDidChange();
            palette->Layout();
            palette->SetVisible(true);
        }
        viewer_->UpdateSelectionControlsPopup();
        if (owner) {
            owner->RelayoutUpward();
        }
    }
    Refresh();
    viewer_->PlayIconTapHaptic(pointerId);
}

// ---- The options palette's tool icons ----

DockableSelectionToolIcon::DockableSelectionToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<SelectionIconViewer> viewer,
                                                     ToolType type, const char* picture,
                                                     const char* toolTipKey, DockableElementOptions options)
    : DockableToolIcon(std::move(owner), hub, viewer, type, EditingIconFile(picture),
                       EditingIconToolTip(hub, toolTipKey), options),
      viewer_(std::move(viewer)) {}

std::shared_ptr<DockableIconPaletteOverlay> DockableSelectionToolIcon::OwnerPalette() const {
    return AsIconPalette(Owner());
}

void DockableSelectionToolIcon::ResetInteractionState() {
    const bool wasVisible = Visible();
    DockableToolIcon::ResetInteractionState();
    if (!wasVisible) {
        RequestRedraw();
    }
}

void DockableSelectionToolIcon::IconStatesDidChange() {
    // The tool state is read again: the palette may have been hidden while the tool changed.
    CurrentToolDidChange();
    if (const auto owner = OwnerPalette()) {
        owner->Layout();
    }
}

// Unlike the bar's icon, this does not test duringPointerUp itself but hands it to the base tap.
// Selecting precedes the popup update, which can then go by the new tool. The local owner pointer
// keeps the palette alive until the tap is done.
void DockableSelectionToolIcon::OnTap(std::uint32_t pointerId, const DoublePoint& position,
                                      bool duringPointerUp) {
    DockableToolIcon::OnTap(pointerId, position, duringPointerUp);
    const auto owner = OwnerPalette();
    if (owner) {
        owner->HideSubPalettes(this);
    }
    viewer_->SelectTool(GetToolType());
    viewer_->UpdateSelectionControlsPopup();
    if (owner) {
        owner->RelayoutUpward();
    }
    viewer_->PlayIconTapHaptic(pointerId);
}

DockableMarqueeToolIcon::DockableMarqueeToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<SelectionIconViewer> viewer)
    : DockableSelectionToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Marquee,
                                "SelectionRectangle", "MarqueeToolToolTip_Cpp",
                                DockableElementOptions::TapOnly()) {}

DockableElipticalMarqueeToolIcon::DockableElipticalMarqueeToolIcon(
    std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<SelectionIconViewer> viewer)
    : DockableSelectionToolIcon(std::move(owner), std::move(hub), std::move(viewer),
                                ToolType::EllipticalMarquee, "SelectionEllipse",
                                "ElipticalMarqueeToolToolTip_Cpp", DockableElementOptions::TapOnly()) {}

DockableLassoToolIcon::DockableLassoToolIcon(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<SelectionIconViewer> viewer)
    : DockableSelectionToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::Lasso,
                                "SelectionLasso", "LassoToolToolTip_Cpp", DockableElementOptions::TapOnly()) {
}

DockableMagicWandToolIcon::DockableMagicWandToolIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<SelectionIconViewer> viewer)
    : DockableSelectionToolIcon(std::move(owner), std::move(hub), std::move(viewer), ToolType::MagicWand,
                                "MagicWand", "MagicWandToolToolTip_Cpp",
                                DockableElementOptions(true, true, false, false, false, false, true, true)) {}

// Passes false to the base tap whatever the caller received, and names DockableToolIcon directly,
// so the tap of DockableSelectionToolIcon, with its SelectTool call and haptic, is bypassed.
void DockableMagicWandToolIcon::ShowOptions(std::uint32_t pointerId, const DoublePoint& position) {
    DockableToolIcon::OnTap(pointerId, position, false);
    const auto owner = OwnerPalette();
    // The popup's point is worked out from the icon's frame and not from the pointer, so it does
    // not matter where on the icon the tap fell.
    const DoublePoint at = PopupPointOf(owner.get(), DipFrame());
    Viewer().ShowMagicWandOptions(static_cast<float>(at.x), static_cast<float>(at.y));
    if (owner) {
        owner->Layout();
    }
}

// The test reads the viewer's current tool and not the icon's drawn state, so the first tap only
// selects the wand and the next one, finding it current, asks for the options. The last argument
// is ignored.
void DockableMagicWandToolIcon::OnTap(std::uint32_t pointerId, const DoublePoint& position, bool) {
    if (Viewer().CurrentToolType() == ToolType::MagicWand) {
        ShowOptions(pointerId, position);
        return;
    }
    if (const auto owner = OwnerPalette()) {
        owner->HideSubPalettes(this);
    }
    Viewer().SelectTool(ToolType::MagicWand);
    Viewer().UpdateSelectionControlsPopup();
    CurrentToolDidChange();
}

void DockableMagicWandToolIcon::SelectFromOtherGesture() {
    Viewer().HideAllSubPalettes();
    Viewer().SelectTool(ToolType::MagicWand);
    Viewer().UpdateSelectionControlsPopup();
    CurrentToolDidChange();
}

void DockableMagicWandToolIcon::OnMultiTap(std::uint32_t pointerId, const DoublePoint& position, bool) {
    if (Viewer().CurrentToolType() == ToolType::MagicWand) {
        ShowOptions(pointerId, position);
    } else {
        SelectFromOtherGesture();
    }
}

void DockableMagicWandToolIcon::OnContextAction(std::uint32_t pointerId, const DoublePoint& position) {
    OnMultiTap(pointerId, position, false);
}

// ---- The palette ----

std::shared_ptr<SelectionToolOptionsOverlay> SelectionToolOptionsOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<SelectionIconViewer> viewer, const std::shared_ptr<DockableIconPaletteOverlay>& parent,
    const std::shared_ptr<DockableSelectionIcon>& owner) {
    // Checked before anything is built, as the placement is relative to the parent. A missing
    // owner icon, by contrast, still gives a palette, only one that no bar icon refers to.
    if (!parent) {
        return nullptr;
    }
    auto palette =
        std::make_shared<SelectionToolOptionsOverlay>(std::move(host), std::move(hub), std::move(viewer));
    // These steps cannot move into the constructor: BuildIcons needs weak_from_this, which is
    // empty until a shared_ptr owns the object, and an override is not reached from a base class
    // constructor.
    palette->SetParent(parent, owner);
    palette->Build();
    palette->SetVisible(false);
    if (owner) {
        owner->SetSubPalette(palette);
    }
    return palette;
}

SelectionToolOptionsOverlay::SelectionToolOptionsOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<SelectionIconViewer> viewer)
    : DockableIconPaletteOverlay("SelectionToolOptionsOverlay", std::move(host), std::move(hub),
                                 kOptionsPlacement),
      viewer_(std::move(viewer)) {}

// The icons get a weak reference to the palette that will hold them; a shared one would form a
// cycle and neither would be freed. The polygon lasso has no icon here, though the bar's icon can
// show it as the active tool.
void SelectionToolOptionsOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    elements.reserve(5);
    elements.push_back(CreateEditingIcon<DockableMarqueeToolIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableElipticalMarqueeToolIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableLassoToolIcon>(self, Hub(), viewer_));
    elements.push_back(CreateEditingIcon<DockableMagicWandToolIcon>(self, Hub(), viewer_));
    for (const auto& icon : elements) {
        icon->SetPlacementGroup(IconPaletteGroup::Middle);
    }
}

// ---- The program's makers ----

void RegisterSelectionToolOptions(ViewerOverlayMakers& makers) {
    makers.Register(
        ViewerOverlayKind::SelectionToolOptions,
        [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            const auto bar = std::dynamic_pointer_cast<EditingBarOverlay>(
                context.journalViewer->OverlayOf(ViewerOverlayKind::EditingBar));
            const auto owner = std::dynamic_pointer_cast<DockableSelectionIcon>(
                bar ? bar->Remembered(EditingBarIcon::Selection) : nullptr);
            // This link is a different object from the one the bar's icon uses. They agree as long
            // as both stand over the same viewer, where the tool state lives.
            return SelectionToolOptionsOverlay::Make(
                context.viewer, context.hub,
                std::make_shared<JournalViewerSelectionIconLink>(*context.journalViewer, context.viewer), bar,
                owner);
        });
}

EditingBarIconMaker SelectionEditingBarIconMaker(JournalViewer& viewer,
                                                 std::shared_ptr<OverlayViewerLink> overlays) {
    // One link serves each icon the returned maker creates. The capture keeps the link alive after
    // this function returns, but not the viewer it refers to.
    auto link = std::make_shared<JournalViewerSelectionIconLink>(viewer, std::move(overlays));
    return [link](std::weak_ptr<ViewOverlay> bar, std::shared_ptr<GPUResources> hub) {
        return std::shared_ptr<DockableUIElement>(CreateEditingIcon<DockableSelectionIcon>(bar, hub, link));
    };
}

}  // namespace tamborelle
