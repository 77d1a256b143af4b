/*
 * Turns taps on the symmetry and user-grid icons into calls on a shared ModeIconViewer and keeps
 * the icons' drawn states in step with it. An entry icon switches its mode on and toggles a
 * palette it holds weakly; that palette builds command icons which hold the same viewer and the
 * palette as a weak owner. A tap changes the viewer first, and only then are states read again and
 * palettes laid out, so that both see the new values. Static tables give each kind or command its
 * picture, tool tip and optional tint.
 */
#include "icons/ModeIcons.h"

#include "core/SymmetryParams.h"
#include "icons/EditingBarIcons.h"
#include "icons/EditingBarOverlay.h"

namespace tamborelle {

namespace {

constexpr DockableElementOptions kModeTapOnly = DockableElementOptions::TapOnly();
// Beside the parent (the parent's orientation), centred on the owner icon.
constexpr DockableIconPaletteOverlay::Placement kModeSubPlacement{3, 1, 9, 0, false};
// Shared by the Accept icons of both palettes, as the next tint is by their Dismiss icons.
constexpr platform::Canvas2DColor kModeAcceptTint{0.3f, 1.0f, 0.3f, 1.0f};
constexpr platform::Canvas2DColor kModeDismissTint{1.0f, 0.3f, 0.3f, 1.0f};

// The kind icons in palette order: kind, picture, tool tip. The vertical kind
// (mirrored top and bottom) carries the key that names the horizontal mirror
// line, and the other way round.
struct KindRow {
    // The value handed to SetSymmetryKind on a tap and compared with SymmetryKind to decide
    // whether the icon is on.
    std::int32_t kind;
    const char* picture;
    const char* toolTip;
};
// The row order is the order of the kind icons in the palette. RowOfKind also falls back on index
// 1, so moving rows changes that fallback too.
constexpr KindRow kKindRows[] = {
    {SymmetryParams::kVertical, "FlipVertical", "MirrorHorizonal_Cpp"},
    {SymmetryParams::kHorizontal, "FlipHorizonal", "MirrorVertical_Cpp"},
    {SymmetryParams::kMirrorBoth, "MirrorTwoAxis", "MirrorTwoAxis_Cpp"},
    {SymmetryParams::kSnowflake, "Snowflake", "SnowflakeSymmetry_Cpp"},
    {SymmetryParams::kRotational, "Pinwheel", "RotationalSymmetry_Cpp"},
};

// Linear search by kind. The reference points into a constant table with static storage, so
// callers may keep it or its strings.
const KindRow& RowOfKind(std::int32_t kind) {
    for (const KindRow& row : kKindRows) {
        if (row.kind == kind) {
            return row;
        }
    }
    // A kind without a row gets the picture and tool tip of the horizontal row.
    return kKindRows[1];
}

struct ModeCommandRow {
    const char* picture;
    const char* toolTip;
    // Empty means the icon takes the colours its palette passes to Draw.
    std::optional<platform::Canvas2DColor> tint;
};

// Dismiss leaves the switch and shares the final return, so a value outside the enum also yields
// the X row and every path returns something.
ModeCommandRow ModeRowOf(SymmetryCommand command) {
    switch (command) {
        case SymmetryCommand::Accept:
            return {"Check", "AcceptSymmetrySettings_Cpp", kModeAcceptTint};
        case SymmetryCommand::Clip:
            return {"Sissors", "ClipSymmetry_Cpp", std::nullopt};
        case SymmetryCommand::Visibility:
            return {"Visibility", "SymmetryVisibility_Cpp", std::nullopt};
        case SymmetryCommand::Gestures:
            return {"LockTransform", "SymmetryGestures_Cpp", std::nullopt};
        case SymmetryCommand::Settings:
            return {"Settings", "SymmetrySettings_Cpp", std::nullopt};
        case SymmetryCommand::Dismiss:
            break;
    }
    return {"X", "DismissSymmetry_Cpp", kModeDismissTint};
}

// Overload for the grid's commands; the enum type of the argument picks the table, which lets both
// command icon constructors read alike.
ModeCommandRow ModeRowOf(UserGridCommand command) {
    switch (command) {
        case UserGridCommand::Accept:
            return {"Check", "AcceptUserGrid_Cpp", kModeAcceptTint};
        case UserGridCommand::Settings:
            // The mask settings icon's key.
            return {"Settings", "FrisketSettings_Cpp", std::nullopt};
        case UserGridCommand::Dismiss:
            break;
    }
    return {"X", "DismissUserGrid_Cpp", kModeDismissTint};
}

}  // namespace

// ---- ModeIcon ----

ModeIcon::ModeIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                   std::shared_ptr<ModeIconViewer> viewer, const char* picture, const char* toolTipKey,
                   std::optional<platform::Canvas2DColor> tint)
    : DockableIcon(std::move(owner), hub, EditingIconFile(picture), EditingIconFile(picture),
                   EditingIconToolTip(hub, toolTipKey), kModeTapOnly),
      viewer_(std::move(viewer)),
      tint_(tint) {}

// Stores the states outright, without the comparison RefreshState makes. ReadOn and ReadDisabled
// are virtual and not called in the constructor, where a subclass's override would not yet be
// reached; until a reset or a notice comes, both states are false.
void ModeIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    on_ = ReadOn();
    disabled_ = ReadDisabled();
    ShowAfterReset();
}

// Redraws only when a state differs from its copy, so a notice that changes nothing costs two
// reads of the viewer and no drawing.
void ModeIcon::RefreshState() {
    const bool on = ReadOn();
    const bool disabled = ReadDisabled();
    // This exchange has its own statement and the other stands left of the ||, so both copies are
    // always stored. With on going false to true and disabled staying false, onChanged is true,
    // the second comparison is false, and the icon redraws once.
    const bool onChanged = on_.exchange(on) != on;
    if (disabled_.exchange(disabled) != disabled || onChanged) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

void ModeIcon::Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                    const DockableDrawColors& colors) {
    if (!tint_) {
        DockableIcon::Draw(target, cell, colors);
        return;
    }
    DockableDrawColors own = colors;
    // All three colours become the tint, so none of them can show the icon as on or disabled. The
    // change is made on a copy; the caller's colours stay as they are for other icons.
    own.icon = own.highlight = own.disabled = *tint_;
    DockableIcon::Draw(target, cell, own);
}

std::shared_ptr<DockableIconPaletteOverlay> ModeIcon::OwnerPalette() const {
    // Null when the owner is gone or is not an icon palette, so callers test the result before
    // using it.
    return std::dynamic_pointer_cast<DockableIconPaletteOverlay>(Owner());
}

void ModeIcon::CloseOwner() {
    if (const auto owner = OwnerPalette()) {
        // Sub-palettes close before their owner hides, and the upward layout comes last so that it
        // sees the owner already hidden.
        owner->HideSubPalettes(this);
        owner->SetVisible(false);
        owner->RelayoutUpward();
    }
}

void ModeIcon::AfterChange(bool upward) {
    Viewer().RefreshIconStates();
    // Reads this icon directly as well. If the viewer's notice has already reached it, the copies
    // match and nothing is redrawn a second time.
    RefreshState();
    if (const auto owner = OwnerPalette()) {
        if (upward) {
            owner->RelayoutUpward();
        } else {
            owner->Layout();
        }
    }
}

void ModeEntryIcon::HideSubPalette() {
    // The palette is held weakly, so one that has been destroyed locks to null and there is
    // nothing to hide.
    if (const std::shared_ptr<ViewOverlay> palette = SubPalette()) {
        palette->SetVisible(false);
    }
}

void ModeEntryIcon::ToggleSubPalette() {
    const auto owner = OwnerPalette();
    if (owner) {
        // Passes this icon so that its own palette is left alone. Were it closed here too, the
        // toggle below would find it hidden and open it again on every tap.
        owner->HideSubPalettes(this);
    }
    if (const std::shared_ptr<ViewOverlay> palette = SubPalette()) {
        // Laid out only on the way from hidden to shown, and before it becomes visible, so it does
        // not first appear at an old place.
        if (!palette->Visible()) {
            palette->Layout();  // beside where the bar is now
        }
        palette->SetVisible(!palette->Visible());
    }
    if (owner) {
        // Runs after the visibility has flipped, for an opening and a closing alike.
        owner->Layout();
        owner->RelayoutUpward();
    }
}

// ---- Symmetry ----

DockableSymmetryIcon::DockableSymmetryIcon(std::weak_ptr<ViewOverlay> owner,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<ModeIconViewer> viewer)
    : ModeEntryIcon(std::move(owner), std::move(hub), std::move(viewer), "Symmetry", "Symmetry_Cpp") {}

void DockableSymmetryIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // Leaves before any change, so a tap then gives no haptic tick either.
    if (Viewer().IsTransformToolCurrent()) {
        return;
    }
    // Skipped only when symmetry is on and its axes show. With symmetry on but the axes hidden,
    // ShowSymmetry(true) is still called. A tap that closes the palette leaves symmetry on.
    if (!(Viewer().IsSymmetryOn() && Viewer().SymmetryAxesShown())) {
        Viewer().ShowSymmetry(true);
    }
    ToggleSubPalette();
    Viewer().RefreshIconStates();
    Viewer().PlayIconTapHaptic(pointerId);
}

SymmetryKindIcon::SymmetryKindIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<ModeIconViewer> viewer, std::int32_t kind)
    : ModeIcon(std::move(owner), std::move(hub), std::move(viewer), RowOfKind(kind).picture,
               RowOfKind(kind).toolTip),
      kind_(kind) {}

bool SymmetryKindIcon::ReadOn() const {
    return (Viewer().HasCurrentPage() ? Viewer().SymmetryKind() : 0) == kind_;
}

void SymmetryKindIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // Without a page no kind is set, but the states are still read again and the tick still plays.
    if (Viewer().HasCurrentPage()) {
        Viewer().SetSymmetryKind(kind_);
    }
    AfterChange(true);
    Viewer().PlayIconTapHaptic(pointerId);
}

SymmetryCommandIcon::SymmetryCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<ModeIconViewer> viewer, SymmetryCommand command)
    : ModeIcon(std::move(owner), std::move(hub), std::move(viewer), ModeRowOf(command).picture,
               ModeRowOf(command).toolTip, ModeRowOf(command).tint),
      command_(command) {}

bool SymmetryCommandIcon::ReadOn() const {
    switch (command_) {
        case SymmetryCommand::Clip:
            return Viewer().HasCurrentPage() && Viewer().IsSymmetryClipOn();
        case SymmetryCommand::Visibility:
            // Needs both: axes set to show while symmetry is off leave the icon off.
            return Viewer().IsSymmetryOn() && Viewer().SymmetryAxesShown();
        case SymmetryCommand::Gestures:
            return Viewer().SymmetryAxesLocked();
        // Accept, Settings and Dismiss act once and have no on state.
        default:
            return false;
    }
}

void SymmetryCommandIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    switch (command_) {
        case SymmetryCommand::Accept:
            // Nothing is applied here: the other icons act on the viewer as they are tapped, so
            // accepting only closes the palette.
            CloseOwner();
            break;
        case SymmetryCommand::Clip:
            if (Viewer().HasCurrentPage()) {
                Viewer().ToggleSymmetryClip();
            }
            AfterChange(true);
            break;
        case SymmetryCommand::Visibility:
            Viewer().ToggleSymmetryAxes();
            // Lays out this palette alone, whereas clipping and the lock lay out the parent as
            // well.
            AfterChange(false);
            break;
        case SymmetryCommand::Gestures:
            Viewer().ToggleSymmetryLock();
            AfterChange(true);
            break;
        case SymmetryCommand::Settings:
            if (const auto owner = OwnerPalette()) {
                owner->HideSubPalettes(this);
            }
            Viewer().ShowSymmetrySettings();
            break;
        case SymmetryCommand::Dismiss:
            // Symmetry goes off before the refresh below, so the bar's entry icon reads it as off.
            Viewer().ShowSymmetry(false);
            CloseOwner();
            Viewer().RefreshIconStates();
            break;
    }
    Viewer().PlayIconTapHaptic(pointerId);
}

std::shared_ptr<SymmetryControlsOverlay> SymmetryControlsOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<ModeIconViewer> viewer, const std::shared_ptr<EditingBarOverlay>& bar) {
    return MakeBarSubPalette<SymmetryControlsOverlay, ModeEntryIcon>(
        std::move(host), std::move(hub), std::move(viewer), bar, EditingBarIcon::Symmetry);
}

SymmetryControlsOverlay::SymmetryControlsOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<ModeIconViewer> viewer)
    : DockableIconPaletteOverlay("SymmetryControlsOverlay", std::move(host), std::move(hub),
                                 kModeSubPlacement),
      viewer_(std::move(viewer)) {}

void SymmetryControlsOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    // weak_from_this needs a shared_ptr to own the palette already, so this cannot run from the
    // constructor. The icons get a weak owner because the palette holds them; a strong one would
    // form a cycle and keep both alive.
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    elements.clear();
    // One Accept, five kinds and five further commands make 11. A new icon or table row should
    // come with a matching change to kIconCount.
    elements.reserve(kIconCount);
    const auto command = [&](SymmetryCommand c) {
        elements.push_back(CreateEditingIcon<SymmetryCommandIcon>(self, Hub(), viewer_, c));
    };
    command(SymmetryCommand::Accept);
    for (const KindRow& row : kKindRows) {
        elements.push_back(CreateEditingIcon<SymmetryKindIcon>(self, Hub(), viewer_, row.kind));
    }
    command(SymmetryCommand::Clip);
    command(SymmetryCommand::Visibility);
    command(SymmetryCommand::Gestures);
    command(SymmetryCommand::Settings);
    command(SymmetryCommand::Dismiss);
}

// ---- The user grid ----

DockableUserGridIcon::DockableUserGridIcon(std::weak_ptr<ViewOverlay> owner,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<ModeIconViewer> viewer)
    : ModeEntryIcon(std::move(owner), std::move(hub), std::move(viewer), "UserGrid", "UserGrid_Cpp") {}

void DockableUserGridIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // Only ever switches the grid on; hiding it is left to Dismiss in the palette.
    if (!Viewer().IsUserGridVisible()) {
        Viewer().SetUserGridVisible(true);
    }
    ToggleSubPalette();
    Viewer().RefreshIconStates();
    Viewer().PlayIconTapHaptic(pointerId);
}

UserGridCommandIcon::UserGridCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<ModeIconViewer> viewer, UserGridCommand command)
    : ModeIcon(std::move(owner), std::move(hub), std::move(viewer), ModeRowOf(command).picture,
               ModeRowOf(command).toolTip, ModeRowOf(command).tint),
      command_(command) {}

void UserGridCommandIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    switch (command_) {
        case UserGridCommand::Accept:
            CloseOwner();
            break;
        case UserGridCommand::Settings: {
            const auto owner = OwnerPalette();
            // The popup's point is taken from the icon's frame before the owner lays out again.
            // The owner may be null here, which is why the layout after it is guarded.
            Viewer().ShowGridSettings(PopupPointOf(owner.get(), DipFrame()));
            if (owner) {
                owner->Layout();
            }
            break;
        }
        case UserGridCommand::Dismiss:
            // Hidden before the refresh, so the entry icon reads the grid as off; closing the
            // palette alone, as Accept does, leaves the grid showing.
            Viewer().SetUserGridVisible(false);
            CloseOwner();
            Viewer().RefreshIconStates();
            break;
    }
    Viewer().PlayIconTapHaptic(pointerId);
}

std::shared_ptr<UserGridControlsOverlay> UserGridControlsOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<ModeIconViewer> viewer, const std::shared_ptr<EditingBarOverlay>& bar) {
    return MakeBarSubPalette<UserGridControlsOverlay, ModeEntryIcon>(
        std::move(host), std::move(hub), std::move(viewer), bar, EditingBarIcon::UserGrid);
}

UserGridControlsOverlay::UserGridControlsOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<ModeIconViewer> viewer)
    : DockableIconPaletteOverlay("UserGridControlsOverlay", std::move(host), std::move(hub),
                                 kModeSubPlacement),
      viewer_(std::move(viewer)) {}

void UserGridControlsOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    elements.clear();
    // The list order is the order in the palette, and its length matches kIconCount, 3.
    for (const UserGridCommand c :
         {UserGridCommand::Accept, UserGridCommand::Settings, UserGridCommand::Dismiss}) {
        elements.push_back(CreateEditingIcon<UserGridCommandIcon>(self, Hub(), viewer_, c));
    }
}

}  // namespace tamborelle
