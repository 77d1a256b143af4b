/*
 * A fixed table gives each icon its picture, its tool tip key and plain functions that read or act
 * on the popup, and one icon class runs whichever entry it is given. The icons and the row hold
 * the popup weakly, so neither keeps it alive and each use has to lock it first. A tap runs the
 * entry's function and then lays out the row. That layout reads every icon's state again and bumps
 * the change counter of those that differ from the last one, so a tap on one icon also updates the
 * others it affects.
 */
#include "icons/StrokePreviewHalo.h"

#include "gpu/GPUResources.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

namespace {

// A row of small cells as wide as the popup, right under it; its cells
// shrink when the row would be wider.
constexpr DockableIconPaletteOverlay::Placement kHaloPlacement{1, 2, 7, 0, true};

// Without a hub the tool tip is empty; otherwise the resource string is converted from UTF-8 to
// UTF-16.
std::u16string HaloToolTip(const std::shared_ptr<GPUResources>& hub, const char* key) {
    return hub ? platform::Utf8ToUtf16(hub->GetResourceString(key)) : std::u16string();
}

// Also fills the isDisabled slot, for icons that can always be tapped while the popup lives.
bool NeverOn(const StrokePreviewPopup&) {
    return false;
}

}  // namespace

const std::vector<HaloIconSpec>& StrokePreviewHaloIcons() {
    // Captures nothing, as it must to convert to the plain function pointers of HaloIconSpec. It
    // is the disabled test of the switches and the brush editor but the on test of the lock icon,
    // which stays enabled so that a locked preset can be unlocked.
    const auto locked = [](const StrokePreviewPopup& p) { return p.PresetLocked(); };
    static const std::vector<HaloIconSpec> icons = {
        {"StrokeLeashSettings_Cpp", "imageassets/LeashIcon.png",
         [](const StrokePreviewPopup& p) { return p.LeashInUse(); }, NeverOn,
         [](StrokePreviewPopup& p) { p.OpenLeashSettings(); }, true},
        {"StrokeStabilizationSettings_Cpp", "imageassets/ZD_Icons/ZD_StrokePreviewStabilization.png",
         [](const StrokePreviewPopup& p) { return p.StrokeSmoothingOn(); }, NeverOn,
         [](StrokePreviewPopup& p) { p.OpenSmoothingSettings(); }, true},
        {"DefeatVariationsInOpacityToolTip_Cpp", "imageassets/ZD_Icons/Dial_Brush_PressureVariesOpasity.png",
         [](const StrokePreviewPopup& p) { return !p.OpacityVariationsOff(); }, locked,
         [](StrokePreviewPopup& p) { p.ToggleOpacityVariations(); }, false},
        {"DefeatVariationsInSizeToolTip_Cpp", "imageassets/ZD_Icons/Dial_Brush_PressureVariesSize.png",
         [](const StrokePreviewPopup& p) { return !p.SizeVariationsOff(); }, locked,
         [](StrokePreviewPopup& p) { p.ToggleSizeVariations(); }, false},
        {"TiltInputToolTip_Cpp", "imageassets/ZD_Icons/ZD_Tilt.png",
         [](const StrokePreviewPopup& p) { return p.TiltInputOn(); }, locked,
         [](StrokePreviewPopup& p) { p.ToggleTiltInput(); }, false},
        {"LockPaintPreset_Cpp", "imageassets/ZD_Icons/Dial_Brush_Lock.png", locked, NeverOn,
         [](StrokePreviewPopup& p) { p.TogglePresetLock(); }, false},
        {"RestorePresetToolTip_Cpp", "imageassets/ZD_Icons/Dial_Brush_Revert.png", NeverOn,
         [](const StrokePreviewPopup& p) { return !p.CanRevertPreset(); },
         [](StrokePreviewPopup& p) { p.RevertPreset(); }, false},
        {"DuplicatePresetToolTip_Cpp", "imageassets/ZD_Icons/Dial_Brush_Add.png", NeverOn,
         [](const StrokePreviewPopup& p) { return !p.CanDuplicatePreset(); },
         [](StrokePreviewPopup& p) { p.DuplicatePreset(); }, false},
        {"DeletePresetToolTip_Cpp", "imageassets/ZD_Icons/Dial_Brush_Delete.png", NeverOn,
         [](const StrokePreviewPopup& p) { return !p.CanDeletePreset(); },
         [](StrokePreviewPopup& p) { p.DeletePreset(); }, false},
        {"BrushEditor_Cpp", "imageassets/ZD_Icons/Dial_Brush_Settings.png", NeverOn, locked,
         [](StrokePreviewPopup& p) { p.OpenBrushEditor(); }, false},
    };
    return icons;
}

// The hub is copied into the base, not moved, because HaloToolTip reads it in the same argument
// list and could otherwise find it empty.
StrokePreviewHaloIcon::StrokePreviewHaloIcon(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             std::weak_ptr<StrokePreviewPopup> popup,
                                             const HaloIconSpec& spec)
    : DockableIcon(std::move(owner), hub, spec.imageFile, spec.imageFile, HaloToolTip(hub, spec.toolTipKey),
                   spec.opensSettings
                       ? DockableElementOptions(true, true, false, false, false, false, true, true)
                       : DockableElementOptions::TapOnly()),
      popup_(std::move(popup)),
      spec_(spec) {}

void StrokePreviewHaloIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    ShowAfterReset();
}

bool StrokePreviewHaloIcon::IsOn() const {
    const auto popup = popup_.lock();
    return popup && spec_.isOn(*popup);
}

// Once the popup is gone the icon reads as disabled, and IsOn reads as off.
bool StrokePreviewHaloIcon::IsDisabled() const {
    const auto popup = popup_.lock();
    return !popup || spec_.isDisabled(*popup);
}

void StrokePreviewHaloIcon::OnTap(std::uint32_t, const DoublePoint&, bool) {
    Act();
}

// Icons that don't open settings ignore this, so DeletePreset, for one, runs from OnTap alone.
void StrokePreviewHaloIcon::OnMultiTap(std::uint32_t, const DoublePoint&, bool) {
    if (spec_.opensSettings) {
        Act();
    }
}

void StrokePreviewHaloIcon::OnContextAction(std::uint32_t, const DoublePoint&) {
    if (spec_.opensSettings) {
        Act();
    }
}

void StrokePreviewHaloIcon::Act() {
    const auto popup = popup_.lock();
    // Disabled is read afresh here, since the popup may have changed after the last layout.
    if (popup && !spec_.isDisabled(*popup)) {
        spec_.tap(*popup);
    }
    // Runs even when the tap did nothing, so an icon drawn from an outdated state catches up.
    if (const auto owner = Owner()) {
        owner->Layout();
    }
}

std::shared_ptr<StrokePreviewHaloOverlay> StrokePreviewHaloOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::weak_ptr<StrokePreviewPopup> popup) {
    auto halo = std::make_shared<StrokePreviewHaloOverlay>(std::move(host), std::move(hub), std::move(popup));
    // Kept out of the constructor because BuildIcons needs weak_from_this(), which is empty until
    // a shared_ptr owns the row.
    halo->Build();
    return halo;
}

StrokePreviewHaloOverlay::StrokePreviewHaloOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::weak_ptr<StrokePreviewPopup> popup)
    : DockableIconPaletteOverlay("StrokePreviewHaloOverlay", std::move(host), std::move(hub), kHaloPlacement),
      popup_(std::move(popup)) {}

void StrokePreviewHaloOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    for (const HaloIconSpec& spec : StrokePreviewHaloIcons()) {
        auto icon = std::make_shared<StrokePreviewHaloIcon>(weak_from_this(), Hub(), popup_, spec);
        icon->ResetInteractionState();
        icon->InitializeGestures();
        icon->LoadImages();
        elements.push_back(std::move(icon));
    }
}

void StrokePreviewHaloOverlay::Layout() {
    const auto& elements = Elements();
    // New slots start as {false, false}, so at the first layout only icons that are on or disabled
    // are bumped.
    shownStates_.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto* icon = dynamic_cast<const StrokePreviewHaloIcon*>(elements[i].get());
        if (icon == nullptr) {
            // The skipped element keeps its slot, so indexes in both lists still match.
            continue;
        }
        // If only the preset lock is turned on, the lock icon goes from {false, false} to {true,
        // false} and the brush editor from {false, false} to {false, true}; both are bumped, while
        // the leash icon is not.
        const std::pair<bool, bool> state{icon->IsOn(), icon->IsDisabled()};
        if (state != shownStates_[i]) {
            shownStates_[i] = state;
            elements[i]->BumpChangeCounter();
        }
    }
    DockableIconPaletteOverlay::Layout();
}

std::optional<DoubleRect> StrokePreviewHaloOverlay::OwnerReference() const {
    const auto popup = popup_.lock();
    if (!popup) {
        return std::nullopt;
    }
    // Read at each call, so the row follows a popup that has moved or changed size.
    return popup->CurrentLayout().frameDips;
}

}  // namespace tamborelle
