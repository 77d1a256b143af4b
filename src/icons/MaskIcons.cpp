/*
 * Builds the mask's icons and its three palettes (controls, shapes and clipping) and carries out
 * what a tap on each icon does. One table gives every role its tooltip, picture and value; the
 * icon class adds the behaviour by switching on the role. Icons read and change the mask through a
 * MaskIconViewer and reach the palettes through a shared set of weak pointers, filled in as each
 * palette is made. The order of making matters: the controls hang on the editing bar's mask icon,
 * and the other two palettes hang on icons of the controls.
 */
#include "icons/MaskIcons.h"

#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "icons/EditingBarIcons.h"
#include "icons/JournalPaletteIcons.h"
#include "icons/JournalViewerPaletteLink.h"
#include "icons/StencilIcons.h"
#include "layers/FrisketParams.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

using MaskRole = MaskIconRole;  // within this file
using PaletteSlot = std::weak_ptr<DockableIconPaletteOverlay> MaskPalettes::*;

// Own is one fixed picture; the other two are lists, from which ReadVariety() picks the picture
// that matches the mask's present state.
enum class Pictures : std::uint8_t { Own, Shapes, Clipping };

struct MaskRoleRow {
    MaskRole role;
    const char* toolTipKey;
    Pictures pictures;
    const char* picture;                // for Pictures::Own
    // Empty for icons that open, toggle or close something. Shape kinds and clipping sides overlap
    // (1 is both Line and ClipOutside), so the role must decide which setter gets the value.
    std::optional<std::int32_t> value;  // the shape kind or clipping side it sets
};

// The rows must stand in the order of MaskIconRole, because MaskRowOf() uses the role's number as
// the index. A role added to or moved in the enum needs the same change here.
const std::vector<MaskRoleRow>& MaskRows() {
    static const std::vector<MaskRoleRow> rows{
        {MaskRole::Mask, "Mask_Cpp", Pictures::Clipping, nullptr, std::nullopt},
        {MaskRole::AcceptSettings, "Accept_Cpp", Pictures::Own, "Check", std::nullopt},
        {MaskRole::ShapeSelection, "Shape_Cpp", Pictures::Shapes, nullptr, std::nullopt},
        {MaskRole::ClippingSelection, "Clipping_Cpp", Pictures::Clipping, nullptr, std::nullopt},
        {MaskRole::Visibility, "Visibility_Cpp", Pictures::Own, "Visibility", std::nullopt},
        {MaskRole::ApplySymmetry, "RespectSymmetry_Cpp", Pictures::Own, "Symmetry", std::nullopt},
        {MaskRole::Gestures, "LockGestures_Cpp", Pictures::Own, "LockTransform", std::nullopt},
        {MaskRole::Settings, "FrisketSettings_Cpp", Pictures::Own, "Settings", std::nullopt},
        {MaskRole::Dismiss, "Cancel_Cpp", Pictures::Own, "X", std::nullopt},
        {MaskRole::InfiniteLine, "InfiniteLine_Cpp", Pictures::Own, "ShapeInfiniteLine", 0},
        {MaskRole::Line, "Line_Cpp", Pictures::Own, "ShapeLine", 1},
        {MaskRole::Curve, "Curve_Cpp", Pictures::Own, "ShapeArch", 2},
        {MaskRole::Ellipse, "Ellipse_Cpp", Pictures::Own, "ShapeEllipse", 6},
        {MaskRole::Circle, "Circle_Cpp", Pictures::Own, "ShapeCircle", 5},
        {MaskRole::Triangle, "Triangle_Cpp", Pictures::Own, "ShapeTriangle", 4},
        {MaskRole::Square, "Square_Cpp", Pictures::Own, "ShapeSquare", 3},
        {MaskRole::Rectangle, "Rectangle_Cpp", Pictures::Own, "ShapeRectangle", 7},
        {MaskRole::ClipInside, "Clip_Cpp", Pictures::Own, "MaskInside", 0},
        {MaskRole::ClipOutside, "ClipOutside_Cpp", Pictures::Own, "MaskOutside", 1},
    };
    return rows;
}

const MaskRoleRow& MaskRowOf(MaskRole role) {
    // The index is not checked, so the role must be one that has a row.
    return MaskRows()[static_cast<std::size_t>(role)];
}

bool IsMaskShapeValue(MaskRole role) {
    // Relies on the shape roles being contiguous in the enum; a role inserted between InfiniteLine
    // and Rectangle would be taken for a shape.
    return role >= MaskRole::InfiniteLine && role <= MaskRole::Rectangle;
}
bool IsMaskClipValue(MaskRole role) {
    return role == MaskRole::ClipInside || role == MaskRole::ClipOutside;
}

std::vector<std::string> MaskPicturesOf(MaskRole role) {
    const MaskRoleRow& row = MaskRowOf(role);
    switch (row.pictures) {
        case Pictures::Shapes:
            return StencilShapeImages();
        case Pictures::Clipping:
            return MaskClippingImages();
        case Pictures::Own:
            // Leaves the switch for the single-picture return. The row's picture is null for the
            // other two kinds, so they must return before it.
            break;
    }
    return {EditingIconFile(row.picture)};
}

// Accepts null, because the palettes come from weak pointers that may be empty.
void HideIfShown(const std::shared_ptr<DockableIconPaletteOverlay>& palette) {
    if (palette && palette->Visible()) {
        palette->SetVisible(false);
    }
}

// The mask's icons over the journal viewer.
class JournalViewerMaskIconLink final : public MaskIconViewer {
  public:
    explicit JournalViewerMaskIconLink(JournalViewer& viewer) : viewer_(viewer), palettes_(viewer) {}
    bool HasCurrentPage() const override { return viewer_.CurrentPage() != nullptr; }
    // Without a page the mask reads as off, whatever the viewer's frisket flag says.
    bool IsMaskOn() const override { return HasCurrentPage() && viewer_.IsFrisketVisible(); }
    void TurnMaskOn() override {
        // The viewer offers a toggle here, so the test is what makes a second call harmless:
        // without it, a mask already on would be turned off.
        if (!viewer_.IsFrisketVisible()) {
            viewer_.ToggleFrisketVisibility();
        }
    }
    void DismissMask() override { viewer_.DismissFrisket(); }
    // With no page the shape reads as 5, the circle, and the clipping mode below as 0, inside, so
    // the icons still have a valid picture to show.
    std::int32_t MaskShape() const override { return HasCurrentPage() ? viewer_.GetFrisketShape() : 5; }
    void SetMaskShape(std::int32_t kind) override { viewer_.SetFrisketShape(kind); }
    std::int32_t MaskClippingMode() const override {
        return HasCurrentPage() ? viewer_.GetFrisketClippingMode() : 0;
    }
    void SetMaskClippingMode(std::int32_t mode) override { viewer_.SetFrisketClippingMode(mode); }
    bool IsMaskShown() const override { return viewer_.FrisketShownOnCanvas(); }
    void ToggleMaskShown() override { viewer_.ToggleFrisketShownOnCanvas(); }
    bool IsPageSymmetryOn() const override { return HasCurrentPage() && viewer_.IsSymmetryOn(); }
    bool IsMaskApplySymmetryOn() const override { return viewer_.IsFrisketApplySymmetryOn(); }
    void ToggleMaskApplySymmetry() override { viewer_.ToggleFrisketApplySymmetry(); }
    // Locked is the reverse of the viewer's editing flag.
    bool IsMaskLocked() const override { return !viewer_.FrisketEditingEnabled(); }
    void ToggleMaskLock() override { viewer_.ToggleFrisketEditing(); }
    void ShowMaskSettings() override { viewer_.ShowFrisketSettings(); }
    bool TransformToolCurrent() const override {
        return viewer_.Tools().GetCurrentToolType() == ToolType::Transform;
    }
    void PlayIconTapHaptic(std::uint32_t pointerId) override {
        tamborelle::PlayIconTapHaptic(palettes_, pointerId);
    }

  private:
    JournalViewer& viewer_;
    JournalViewerPaletteLink palettes_;
};

}  // namespace

// The order is tied to MaskClippingVariety(): index 0 is inside and index 1 is outside.
const std::vector<std::string>& MaskClippingImages() {
    static const std::vector<std::string> images{EditingIconFile("MaskInside"),
                                                 EditingIconFile("MaskOutside")};
    return images;
}

int MaskClippingVariety(std::int32_t mode) {
    // Any mode but 1 maps to the inside picture, so the index stays within the two images: 0 gives
    // 0, 1 gives 1 and an unexpected 2 gives 0.
    return mode == 1 ? 1 : 0;
}

// The icons of the controls palette. ShapeSelection and ClippingSelection must stay in this list,
// because MakeMaskPalette() looks them up as the owners of the other two palettes.
const std::vector<MaskIconRole>& MaskControlsRoles() {
    static const std::vector<MaskRole> roles{
        MaskRole::AcceptSettings, MaskRole::ShapeSelection, MaskRole::ClippingSelection, MaskRole::Visibility,
        MaskRole::ApplySymmetry,  MaskRole::Gestures,       MaskRole::Settings,          MaskRole::Dismiss};
    return roles;
}

const std::vector<MaskIconRole>& MaskShapeRoles() {
    // Ellipse before circle, triangle, square and rectangle last, whatever their kinds' numbers.
    static const std::vector<MaskRole> roles{MaskRole::InfiniteLine, MaskRole::Line,     MaskRole::Curve,
                                             MaskRole::Ellipse,      MaskRole::Circle,   MaskRole::Triangle,
                                             MaskRole::Square,       MaskRole::Rectangle};
    return roles;
}

const std::vector<MaskIconRole>& MaskClippingRoles() {
    static const std::vector<MaskRole> roles{MaskRole::ClipInside, MaskRole::ClipOutside};
    return roles;
}

// ---- The icons ----

DockableFrisketFamilyIcon::DockableFrisketFamilyIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<MaskIconViewer> viewer,
                                                     std::shared_ptr<MaskPalettes> palettes,
                                                     MaskIconRole role)
    : ShapeAidFamilyIcon(std::move(owner), hub, MaskPicturesOf(role),
                         EditingIconToolTip(hub, MaskRowOf(role).toolTipKey),
                         role == MaskRole::Mask || role == MaskRole::ShapeSelection
                             ? DockableElementOptions::TapAndRightTap()
                             : DockableElementOptions::TapOnly(),
                         role == MaskRole::AcceptSettings ? ShapeAidTint::Accept
                         : role == MaskRole::Dismiss      ? ShapeAidTint::Dismiss
                                                          : ShapeAidTint::None),
      viewer_(std::move(viewer)),
      palettes_(std::move(palettes)),
      role_(role) {}

std::optional<std::int32_t> DockableFrisketFamilyIcon::Value() const {
    // Empty for the roles that set nothing; callers dereference it after establishing that the
    // role is a shape or a clipping side.
    return MaskRowOf(role_).value;
}

bool DockableFrisketFamilyIcon::ReadDisabled() const {
    switch (role_) {
        case MaskRole::Mask:
            return viewer_->TransformToolCurrent();
        case MaskRole::ApplySymmetry:
            // Following the symmetry needs a page with symmetry on and a shape other than the
            // infinite line. With symmetry on, a circle leaves the icon enabled, and a change to
            // the infinite line disables it.
            return !viewer_->HasCurrentPage() || !viewer_->IsPageSymmetryOn() ||
                   viewer_->MaskShape() == FrisketParams::kInfiniteLine;
        default:
            return false;
    }
}

bool DockableFrisketFamilyIcon::ReadOn() const {
    switch (role_) {
        case MaskRole::Mask:
            return viewer_->IsMaskOn();
        case MaskRole::Visibility:
            return viewer_->IsMaskOn() && viewer_->IsMaskShown();
        case MaskRole::ApplySymmetry:
            // While the icon is disabled it reads as off even if the mask's flag is set; the flag
            // itself is kept and shows again once the icon is enabled.
            return viewer_->IsMaskApplySymmetryOn() && !ReadDisabled();
        case MaskRole::Gestures:
            return viewer_->IsMaskLocked();
        default:
            break;
    }
    // Exactly the icon whose value equals the current kind reads as on: with shape 5 that is
    // Circle, while Ellipse, 6, is off.
    if (IsMaskShapeValue(role_)) {
        return viewer_->MaskShape() == *Value();
    }
    if (IsMaskClipValue(role_)) {
        return viewer_->MaskClippingMode() == *Value();
    }
    return false;
}

// The index into the pictures given to the constructor. Roles with a single picture must answer 0.
int DockableFrisketFamilyIcon::ReadVariety() const {
    switch (role_) {
        case MaskRole::Mask:
        case MaskRole::ClippingSelection:
            return MaskClippingVariety(viewer_->MaskClippingMode());
        case MaskRole::ShapeSelection:
            return StencilShapeVariety(viewer_->MaskShape());
        default:
            return 0;
    }
}

std::shared_ptr<DockableIconPaletteOverlay> DockableFrisketFamilyIcon::Palette(PaletteSlot which) const {
    // Null when that palette has not been made yet or has since been destroyed, so each caller
    // tests the result.
    return ((*palettes_).*which).lock();
}

// Closes what hangs on this icon: all three palettes for the mask icon, one for each selection
// icon, none for the rest.
void DockableFrisketFamilyIcon::HideSubPalette() {
    switch (role_) {
        case MaskRole::Mask:
            // The controls take their two palettes with them.
            HideIfShown(Palette(&MaskPalettes::clipping));
            HideIfShown(Palette(&MaskPalettes::shapes));
            HideIfShown(Palette(&MaskPalettes::controls));
            break;
        case MaskRole::ShapeSelection:
            HideIfShown(Palette(&MaskPalettes::shapes));
            break;
        case MaskRole::ClippingSelection:
            HideIfShown(Palette(&MaskPalettes::clipping));
            break;
        default:
            break;
    }
}

// Used by accept and dismiss, which sit in the controls, so the owner closed here is the controls
// palette. What hangs on it is hidden first, and the layout is redone upward last, when the
// palette is already hidden.
void DockableFrisketFamilyIcon::CloseOwnerUpward() {
    if (const auto owner = OwnerPalette()) {
        owner->HideSubPalettes(this);
        owner->SetVisible(false);
        owner->RelayoutUpward();
    }
}

// Toggles one of the shapes and clipping palettes and closes the other, so the two are not left
// open together. The selection icons use it to open or close their palette; a value icon uses it
// to close the palette it was picked from, which is visible at that moment.
void DockableFrisketFamilyIcon::ToggleOneOfPair(PaletteSlot open, PaletteSlot other) {
    if (const auto owner = OwnerPalette()) {
        owner->HideSubPalettes(this);
    }
    // Closed whether the first palette is about to open or to close.
    HideIfShown(Palette(other));
    if (const auto palette = Palette(open)) {
        if (!palette->Visible()) {
            palette->Layout();  // beside where its owner is now
        }
        palette->SetVisible(!palette->Visible());
    }
}

// The first tap turns the mask on and opens the controls. A second tap closes the controls but
// leaves the mask on; turning it off is left to the dismiss icon.
void DockableFrisketFamilyIcon::TapMask() {
    if (!viewer_->IsMaskOn()) {
        viewer_->TurnMaskOn();
    }
    const auto owner = OwnerPalette();
    if (owner) {
        owner->HideSubPalettes(this);
    }
    if (const auto controls = Palette(&MaskPalettes::controls)) {
        if (controls->Visible()) {
            // Goes through HideSubPalette() and not just the controls, so an open shapes or
            // clipping palette closes as well.
            HideSubPalette();
        } else {
            controls->Layout();  // beside where the bar is now
            controls->SetVisible(true);
        }
    }
    // Laid out last, once the controls have their final visibility.
    if (owner) {
        owner->Layout();
        owner->RelayoutUpward();
    }
}

void DockableFrisketFamilyIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // Only the mask icon is ever disabled, and the follow-symmetry icon, which
    // flips the page's flag all the same.
    if (role_ == MaskRole::Mask && IsDisabled()) {
        // Leaves before the haptic and the refresh at the end, so a tap on the disabled mask icon
        // has no effect at all.
        return;
    }
    // Looks the owner up at the time of the call, since it may be gone; then there is nothing to
    // lay out.
    const auto relayout = [this] {
        if (const auto owner = OwnerPalette()) {
            owner->RelayoutUpward();
        }
    };
    switch (role_) {
        case MaskRole::Mask:
            TapMask();
            break;
        case MaskRole::AcceptSettings:
            // Accepting changes nothing in the mask: it stays as it was set, and the controls
            // close.
            CloseOwnerUpward();
            break;
        case MaskRole::Dismiss:
            // The mask goes first, then the controls that edited it.
            viewer_->DismissMask();
            CloseOwnerUpward();
            break;
        case MaskRole::ShapeSelection:
            ToggleOneOfPair(&MaskPalettes::shapes, &MaskPalettes::clipping);
            relayout();
            break;
        case MaskRole::ClippingSelection:
            ToggleOneOfPair(&MaskPalettes::clipping, &MaskPalettes::shapes);
            relayout();
            break;
        case MaskRole::Visibility:
            viewer_->ToggleMaskShown();
            relayout();
            break;
        case MaskRole::ApplySymmetry:
            viewer_->ToggleMaskApplySymmetry();
            relayout();
            break;
        case MaskRole::Gestures:
            viewer_->ToggleMaskLock();
            relayout();
            break;
        case MaskRole::Settings:
            viewer_->ShowMaskSettings();
            break;
        // The shape and clipping values. Any role without a case above ends here and must have a
        // value in its row, because Value() is dereferenced unchecked.
        default: {
            // A shape already current is not set again; a clipping side is.
            const bool shape = IsMaskShapeValue(role_);
            // With shape 5 current, a tap on Circle sets nothing and just closes the palette,
            // while a tap on Ellipse sets 6, updates the controls and then closes it.
            if (!shape || !ReadOn()) {
                if (shape) {
                    viewer_->SetMaskShape(*Value());
                } else {
                    viewer_->SetMaskClippingMode(*Value());
                }
                // The controls' shape and clipping icons show the new value.
                if (const auto controls = Palette(&MaskPalettes::controls)) {
                    controls->IconStatesDidChange();
                }
                relayout();
            }
            // The palette of the pick closes.
            ToggleOneOfPair(shape ? &MaskPalettes::shapes : &MaskPalettes::clipping,
                            shape ? &MaskPalettes::clipping : &MaskPalettes::shapes);
            break;
        }
    }
    // Reached by every tap that was not turned away at the top, even one that changed no value.
    viewer_->PlayIconTapHaptic(pointerId);
    // Comes after the action, so the icon takes up the state the tap has just produced.
    Refresh();
}

namespace {

struct MaskPaletteRow {
    const char* name;
    // Which of the shared weak pointers this palette fills in once it is made.
    PaletteSlot slot;
    // A function and not a list, so the role lists stay in one place and the row just points to
    // them.
    const std::vector<MaskRole>& (*roles)();
    MaskRole ownerRole;  // in the controls; Mask: the bar's
};

// Indexed by the kind's number, so the rows must keep the order of MaskPaletteKind: controls,
// shapes, clipping.
const MaskPaletteRow& MaskPaletteRowOf(MaskPaletteKind kind) {
    static const MaskPaletteRow rows[] = {
        {"FrisketControlsOverlay", &MaskPalettes::controls, &MaskControlsRoles, MaskRole::Mask},
        {"FrisketShapeSelectionOverlay", &MaskPalettes::shapes, &MaskShapeRoles, MaskRole::ShapeSelection},
        {"FrisketMaskSelectionOverlay", &MaskPalettes::clipping, &MaskClippingRoles,
         MaskRole::ClippingSelection},
    };
    return rows[static_cast<std::size_t>(kind)];
}

}  // namespace

// Makes one palette, attached to the icon that opens it, and records it in the shared set. Returns
// null, with the set unchanged, when the parent palette or the owner icon does not exist; so the
// bar has to be there before the controls, and the controls before the shapes and clipping
// palettes.
std::shared_ptr<MaskFamilyPalette> MakeMaskPalette(MaskPaletteKind kind,
                                                   std::shared_ptr<ViewOverlayHost> host,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<MaskIconViewer> viewer,
                                                   const std::shared_ptr<MaskPalettes>& palettes,
                                                   const std::shared_ptr<EditingBarOverlay>& bar) {
    const MaskPaletteRow& row = MaskPaletteRowOf(kind);
    std::shared_ptr<DockableIconPaletteOverlay> parent;
    std::shared_ptr<DockableUIElement> owner;
    // Mask marks the controls palette, whose owner is an icon of the editing bar; the other two
    // find theirs in the controls.
    if (row.ownerRole == MaskRole::Mask) {
        parent = bar;
        owner = bar ? bar->Remembered(EditingBarIcon::Mask) : nullptr;
    } else {
        // Empty unless the controls were made earlier with this same set and are still alive.
        parent = palettes->controls.lock();
        owner = MaskFamilyPalette::IconOf(parent, row.ownerRole);
    }
    if (!parent || !owner) {
        return nullptr;
    }
    // The set gets just a weak pointer to the result, so the caller must keep the returned palette
    // alive; once it is released, the icons find an empty slot.
    auto palette = MaskFamilyPalette::Make(row.name, std::move(host), std::move(hub), std::move(viewer),
                                           palettes, parent, owner, row.roles());
    (*palettes).*row.slot = palette;
    return palette;
}

// ---- The program's makers ----

std::shared_ptr<MaskPalettes> RegisterMaskPalettes(ViewerOverlayMakers& makers) {
    // One set shared by the three makers and returned for MaskEditingBarIconMaker(). With a
    // different set there, the bar's mask icon would not find the controls it is meant to open.
    auto palettes = std::make_shared<MaskPalettes>();
    const auto maker = [palettes](MaskPaletteKind kind) {
        // Captured by value: each maker shares ownership of the set, which therefore lasts as long
        // as any maker is registered.
        return [palettes, kind](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            // The bar is looked up when the maker runs and not at registration, so it may be built
            // in between. A missing bar, or an overlay of another type, gives null, and then no
            // controls are made.
            const auto bar = std::dynamic_pointer_cast<EditingBarOverlay>(
                context.journalViewer->OverlayOf(ViewerOverlayKind::EditingBar));
            return MakeMaskPalette(kind, context.viewer, context.hub,
                                   std::make_shared<JournalViewerMaskIconLink>(*context.journalViewer),
                                   palettes, bar);
        };
    };
    makers.Register(ViewerOverlayKind::FrisketControls, maker(MaskPaletteKind::Controls));
    makers.Register(ViewerOverlayKind::FrisketShapeSelection, maker(MaskPaletteKind::Shapes));
    makers.Register(ViewerOverlayKind::FrisketMaskSelection, maker(MaskPaletteKind::Clipping));
    return palettes;
}

// The palettes must be the set returned by RegisterMaskPalettes(), and the viewer must outlive the
// icons made, because the link holds it by reference.
EditingBarIconMaker MaskEditingBarIconMaker(JournalViewer& viewer, std::shared_ptr<MaskPalettes> palettes) {
    return ShapeAidBarIconMaker<DockableFrisketIcon, MaskIconViewer>(
        std::make_shared<JournalViewerMaskIconLink>(viewer), std::move(palettes));
}

}  // namespace tamborelle
