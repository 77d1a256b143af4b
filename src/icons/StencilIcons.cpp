/*
 * Builds the stencil's bar icon and its three palettes, for controls, shapes and snapping, from
 * one icon class whose behaviour depends on its role. A table gives each role its tooltip,
 * pictures and value; the Read methods turn the viewer's state into variety, on and disabled;
 * OnTap changes the viewer or opens and closes palettes, then refreshes. The icons reach the
 * palettes through a shared set of weak slots, which the palette makers fill. The controls palette
 * hangs from the editing bar and the other two from the controls palette, so they have to be made
 * in that order.
 */
#include "icons/StencilIcons.h"

#include <functional>

#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "icons/EditingBarIcons.h"
#include "icons/JournalPaletteIcons.h"
#include "icons/JournalViewerPaletteLink.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

using Role = StencilIconRole;  // within this file

struct StencilRoleRow {
    Role role;
    const char* toolTipKey;
    std::vector<const char*> pictures;  // empty: the shape pictures
    std::optional<std::int32_t> value;  // the shape kind or snap behaviour it sets
};

// The rows stand in the order of the StencilIconRole values, as StencilRowOf indexes by them; a
// role added to the enum needs its row at the same place. MatchFrisket lists one picture twice
// because ReadVariety can answer 0 or 1 for it, and each answer has to be a valid index.
const std::vector<StencilRoleRow>& StencilRows() {
    static const std::vector<StencilRoleRow> rows{
        {Role::Stencil, "StenciIcon_Cpp", {}, std::nullopt},
        {Role::AcceptSettings, "AcceptSettings_Cpp", {"Check"}, std::nullopt},
        {Role::ShapeSelection, "StenciShapeSelection_Cpp", {}, std::nullopt},
        {Role::MatchFrisket, "StencilMatchFrisket_Cpp", {"MaskLink", "MaskLink"}, std::nullopt},
        {Role::SnappingBehaviorSelection,
         "StencilSnapBehaviorSelection_Cpp",
         {"Snap", "SnapParallel"},
         std::nullopt},
        {Role::Visibility, "Visibility_Cpp", {"Visibility"}, std::nullopt},
        {Role::Gestures, "LockGestures_Cpp", {"LockTransform"}, std::nullopt},
        {Role::Settings, "StencilSettings_Cpp", {"Settings"}, std::nullopt},
        {Role::Dismiss, "DismissStencil_Cpp", {"X"}, std::nullopt},
        {Role::InfiniteLine, "InfiniteLine_Cpp", {"ShapeInfiniteLine"}, 0},
        {Role::Line, "Line_Cpp", {"ShapeLine"}, 1},
        {Role::Curve, "Curve_Cpp", {"ShapeArch"}, 2},
        {Role::Ellipse, "Ellipse_Cpp", {"ShapeEllipse"}, 6},
        {Role::Circle, "Circle_Cpp", {"ShapeCircle"}, 5},
        {Role::Triangle, "Trianlge_Cpp", {"ShapeTriangle"}, 4},
        {Role::Square, "Square_Cpp", {"ShapeSquare"}, 3},
        {Role::Rectangle, "Rectangle_Cpp", {"ShapeRectangle"}, 7},
        {Role::SnapToEdge, "StencilSnapToEdge_Cpp", {"Snap"}, 0},
        {Role::SnapToParallel, "StencilSnapToParallel_Cpp", {"SnapParallel"}, 1},
    };
    return rows;
}

const StencilRoleRow& StencilRowOf(Role role) {
    return StencilRows()[static_cast<std::size_t>(role)];
}

// Relies on the shape roles being neighbours in the enum, from InfiniteLine to Rectangle. A shape
// role placed outside that span would be taken by TapValue for a snap behaviour.
bool IsStencilShapeValue(Role role) {
    return role >= Role::InfiniteLine && role <= Role::Rectangle;
}
bool IsStencilSnapValue(Role role) {
    return role == Role::SnapToEdge || role == Role::SnapToParallel;
}

std::vector<std::string> StencilPicturesOf(Role role) {
    const StencilRoleRow& row = StencilRowOf(role);
    if (row.pictures.empty()) {
        return StencilShapeImages();
    }
    std::vector<std::string> files;
    for (const char* picture : row.pictures) {
        files.push_back(EditingIconFile(picture));
    }
    return files;
}

// The stencil's icons over the journal viewer.
class JournalViewerStencilIconLink final : public StencilIconViewer {
  public:
    explicit JournalViewerStencilIconLink(JournalViewer& viewer) : viewer_(viewer), palettes_(viewer) {}
    bool IsStencilOn() const override { return viewer_.IsStencilVisible() && viewer_.StencilDrawable(); }
    void TurnStencilOn() override { viewer_.ShowStencil(true); }
    void DismissStencil() override { viewer_.DismissStencil(); }
    // Without a current page the parameters are not read, and the shape is given as Line. The snap
    // and mask readers test for a page likewise and give 0 or false.
    std::int32_t StencilShape() const override {
        return viewer_.CurrentPage() ? viewer_.ReadStencilParams().Kind
                                     : static_cast<std::int32_t>(StencilKind::Line);
    }
    void SetStencilShape(std::int32_t kind) override { viewer_.SetStencilShape(kind); }
    std::int32_t SnapBehavior() const override {
        return viewer_.CurrentPage() ? viewer_.ReadStencilParams().SnapBehavior : 0;
    }
    void SetSnapBehavior(std::int32_t behaviour) override { viewer_.SetStencilSnapBehavior(behaviour); }
    bool IsMaskOn() const override { return viewer_.CurrentPage() && viewer_.IsFrisketVisible(); }
    std::int32_t MaskClippingMode() const override {
        return viewer_.CurrentPage() ? viewer_.GetFrisketClippingMode() : 0;
    }
    bool IsLinkedToMask() const override {
        return viewer_.CurrentPage() && viewer_.ReadStencilParams().LinkedToMask != 0;
    }
    void ToggleMaskLink() override { viewer_.ToggleStencilMaskLink(); }
    bool IsStencilShown() const override { return viewer_.StencilShownOnCanvas(); }
    void ToggleStencilShown() override { viewer_.ToggleStencilShownOnCanvas(); }
    bool IsStencilLocked() const override { return viewer_.StencilLocked(); }
    void ToggleStencilLock() override { viewer_.ToggleStencilLock(); }
    void ShowStencilSettings() override { viewer_.ShowStencilSettings(); }
    bool TransformToolCurrent() const override {
        return viewer_.Tools().GetCurrentToolType() == ToolType::Transform;
    }
    void PlayIconTapHaptic(std::uint32_t pointerId) override {
        // The qualified name picks the free function; a bare PlayIconTapHaptic would find this
        // member, which takes one argument, and would not compile.
        tamborelle::PlayIconTapHaptic(palettes_, pointerId);
    }

  private:
    JournalViewer& viewer_;
    JournalViewerPaletteLink palettes_;
};

void HideStencilPalette(const std::weak_ptr<DockableIconPaletteOverlay>& palette) {
    if (const auto shown = palette.lock()) {
        shown->SetVisible(false);
    }
}

}  // namespace

const std::vector<std::string>& StencilShapeImages() {
    static const std::vector<std::string> images{
        EditingIconFile("ShapeInfiniteLine"), EditingIconFile("ShapeLine"),
        EditingIconFile("ShapeArch"),         EditingIconFile("ShapeSquare"),
        EditingIconFile("ShapeTriangle"),     EditingIconFile("ShapeCircle"),
        EditingIconFile("ShapeRectangle"),    EditingIconFile("ShapeEllipse"),
    };
    return images;
}

// Maps a kind to its index in StencilShapeImages. Only the last two are crossed, since the
// pictures have rectangle before ellipse: kind 6, Ellipse, gives 7, the ShapeEllipse picture, and
// kind 7 gives 6. A kind below 0 or above 7 gives 0, the infinite line. A new shape needs the
// table, the bound and the picture list changed together.
int StencilShapeVariety(std::int32_t kind) {
    static constexpr std::array<int, 8> kVariety{0, 1, 2, 3, 4, 5, 7, 6};
    return kind >= 0 && kind < 8 ? kVariety[static_cast<std::size_t>(kind)] : 0;
}

const std::vector<StencilIconRole>& StencilControlsRoles() {
    static const std::vector<Role> roles{
        Role::AcceptSettings, Role::ShapeSelection, Role::MatchFrisket, Role::SnappingBehaviorSelection,
        Role::Visibility,     Role::Gestures,       Role::Settings,     Role::Dismiss};
    return roles;
}

const std::vector<StencilIconRole>& StencilShapeRoles() {
    // Ellipse before circle and square after triangle, whatever their kinds' numbers.
    static const std::vector<Role> roles{Role::InfiniteLine, Role::Line,     Role::Curve,  Role::Ellipse,
                                         Role::Circle,       Role::Triangle, Role::Square, Role::Rectangle};
    return roles;
}

const std::vector<StencilIconRole>& StencilSnappingRoles() {
    static const std::vector<Role> roles{Role::SnapToEdge, Role::SnapToParallel};
    return roles;
}

// ---- The icons ----

DockableStencilFamilyIcon::DockableStencilFamilyIcon(std::weak_ptr<ViewOverlay> owner,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<StencilIconViewer> viewer,
                                                     std::shared_ptr<StencilPalettes> palettes,
                                                     StencilIconRole role)
    : ShapeAidFamilyIcon(std::move(owner), hub, StencilPicturesOf(role),
                         EditingIconToolTip(hub, StencilRowOf(role).toolTipKey),
                         DockableElementOptions::TapOnly(),
                         role == Role::AcceptSettings ? ShapeAidTint::Accept
                         : role == Role::Dismiss      ? ShapeAidTint::Dismiss
                                                      : ShapeAidTint::None),
      viewer_(std::move(viewer)),
      palettes_(std::move(palettes)),
      role_(role) {}

std::optional<std::int32_t> DockableStencilFamilyIcon::Value() const {
    return StencilRowOf(role_).value;
}

// MatchFrisket needs both the link and the mask, so a linked stencil without a mask reads as off.
// A value icon is on when its number is the current one: with kind 5, Circle is on and the other
// seven shapes are off. The roles that only act, such as Settings, are never on.
bool DockableStencilFamilyIcon::ReadOn() const {
    switch (role_) {
        case Role::Stencil:
            return viewer_->IsStencilOn();
        case Role::MatchFrisket:
            return viewer_->IsLinkedToMask() && viewer_->IsMaskOn();
        case Role::Visibility:
            return viewer_->IsStencilOn() && viewer_->IsStencilShown();
        case Role::Gestures:
            return viewer_->IsStencilLocked();
        default:
            break;
    }
    if (IsStencilShapeValue(role_)) {
        return viewer_->StencilShape() == *Value();
    }
    if (IsStencilSnapValue(role_)) {
        return viewer_->SnapBehavior() == *Value();
    }
    return false;
}

bool DockableStencilFamilyIcon::ReadDisabled() const {
    switch (role_) {
        case Role::Stencil:
            return viewer_->TransformToolCurrent();
        case Role::MatchFrisket:
            return !viewer_->IsMaskOn();
        default:
            return false;
    }
}

// The answer indexes the pictures chosen by StencilPicturesOf, so it has to stay below their
// number. Snap and clipping values other than 1 fall back to 0, and roles with a single picture
// get 0 only.
int DockableStencilFamilyIcon::ReadVariety() const {
    switch (role_) {
        case Role::Stencil:
        case Role::ShapeSelection:
            return StencilShapeVariety(viewer_->StencilShape());
        case Role::SnappingBehaviorSelection:
            return viewer_->SnapBehavior() == 1 ? 1 : 0;
        case Role::MatchFrisket:
            return viewer_->MaskClippingMode() == 1 ? 1 : 0;
        default:
            return 0;
    }
}

// Locks a weak slot, so the answer is null before the palette is made and after it is gone, as
// well as for roles that open none. The weak slots also keep the palettes and their icons from
// owning each other in a circle.
std::shared_ptr<DockableIconPaletteOverlay> DockableStencilFamilyIcon::OwnSubPalette() const {
    switch (role_) {
        case Role::Stencil:
            return palettes_->controls.lock();
        case Role::ShapeSelection:
            return palettes_->shapes.lock();
        case Role::SnappingBehaviorSelection:
            return palettes_->snapping.lock();
        default:
            return nullptr;
    }
}

// Closing the controls closes the shape and snapping palettes too, which are opened from icons on
// it and would otherwise be left standing alone.
void DockableStencilFamilyIcon::HideSubPalette() {
    if (const auto palette = OwnSubPalette()) {
        palette->SetVisible(false);
        if (role_ == Role::Stencil) {
            HideStencilPalette(palettes_->shapes);
            HideStencilPalette(palettes_->snapping);
        }
    }
}

void DockableStencilFamilyIcon::RelayoutOwner() {
    if (const auto owner = OwnerPalette()) {
        owner->RelayoutUpward();
    }
}

// This tap does not turn the stencil off. It makes sure the stencil is on and then toggles the
// controls palette: with the stencil on and the controls open, a tap closes them and leaves the
// stencil as it is. Taking the stencil away is left to the Dismiss role.
void DockableStencilFamilyIcon::TapStencil() {
    if (!viewer_->IsStencilOn()) {
        viewer_->TurnStencilOn();
    }
    const auto owner = OwnerPalette();
    if (owner) {
        owner->HideSubPalettes(this);
    }
    if (const auto controls = palettes_->controls.lock()) {
        if (controls->Visible()) {
            HideSubPalette();
        } else {
            controls->Layout();  // beside where the bar is now
            controls->SetVisible(true);
        }
    }
    if (owner) {
        owner->Layout();
        owner->RelayoutUpward();
    }
}

// The palette is laid out only on the way to being shown, while still hidden. A null palette skips
// the toggle, but the owner is still told to hide its sub-palettes and to lay out again.
void DockableStencilFamilyIcon::TapSelection(const std::shared_ptr<DockableIconPaletteOverlay>& palette) {
    if (const auto owner = OwnerPalette()) {
        owner->HideSubPalettes(this);
    }
    if (palette) {
        if (!palette->Visible()) {
            palette->Layout();
        }
        palette->SetVisible(!palette->Visible());
    }
    RelayoutOwner();
}

// Sets the role's value, then closes the palette it was chosen from. With snap behaviour 1, a tap
// on SnapToEdge finds ReadOn false and sets 0; the same tap with 0 already set goes straight to
// the closing.
void DockableStencilFamilyIcon::TapValue() {
    // The value already set is not set again (a linked stencil stays linked).
    if (!ReadOn()) {
        if (IsStencilShapeValue(role_)) {
            viewer_->SetStencilShape(*Value());
        } else {
            // Reached by whatever is not a shape, so OnTap has to send only roles with a value
            // here. A new role without one needs its own case there, or this would dereference an
            // empty optional.
            viewer_->SetSnapBehavior(*Value());
        }
        // The selection icons show the new value.
        if (const auto controls = palettes_->controls.lock()) {
            controls->IconStatesDidChange();
        }
        RelayoutOwner();
    }
    const auto owner = OwnerPalette();
    if (owner) {
        owner->HideSubPalettes(this);
        owner->SetVisible(!owner->Visible());
    }
}

// Does the role's action, then plays the haptic and refreshes last, so the icon copies the state
// as the action left it. Roles without a case of their own are taken for value roles and go to
// TapValue.
void DockableStencilFamilyIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    // Tests the copy made at the last Refresh and does not ask the viewer anew. A disabled icon
    // gives no haptic either.
    if (IsDisabled()) {
        return;
    }
    switch (role_) {
        case Role::Stencil:
            TapStencil();
            break;
        case Role::AcceptSettings:
        case Role::Dismiss:
            if (role_ == Role::Dismiss) {
                viewer_->DismissStencil();
            }
            if (const auto owner = OwnerPalette()) {
                owner->HideSubPalettes(this);
                owner->SetVisible(false);
                owner->RelayoutUpward();
            }
            break;
        case Role::ShapeSelection:
            TapSelection(palettes_->shapes.lock());
            break;
        case Role::SnappingBehaviorSelection:
            TapSelection(palettes_->snapping.lock());
            break;
        case Role::MatchFrisket:
            viewer_->ToggleMaskLink();
            RelayoutOwner();
            break;
        case Role::Visibility:
            viewer_->ToggleStencilShown();
            RelayoutOwner();
            break;
        case Role::Gestures:
            viewer_->ToggleStencilLock();
            RelayoutOwner();
            break;
        case Role::Settings:
            viewer_->ShowStencilSettings();
            break;
        default:
            TapValue();
            break;
    }
    viewer_->PlayIconTapHaptic(pointerId);
    Refresh();
}

std::shared_ptr<StencilFamilyPalette> MakeStencilPalette(
    const char* name, std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<StencilIconViewer> viewer, std::shared_ptr<StencilPalettes> palettes,
    const std::shared_ptr<DockableIconPaletteOverlay>& parent,
    const std::shared_ptr<DockableUIElement>& owner, const std::vector<StencilIconRole>& roles) {
    return StencilFamilyPalette::Make(name, std::move(host), std::move(hub), std::move(viewer),
                                      std::move(palettes), parent, owner, roles);
}

// ---- The program's makers ----

namespace {

// What the makers share: the palettes and the link over the viewer they were made for.
struct StencilFamily {
    std::shared_ptr<StencilPalettes> palettes = std::make_shared<StencilPalettes>();
    std::shared_ptr<StencilIconViewer> link;
    JournalViewer* viewer = nullptr;

    // Makes the link at the first call and again when a different viewer asks, so palettes made in
    // turn for one viewer share one link. A replaced link lives on in the icons that hold it. The
    // viewer is not owned and has to outlive them.
    const std::shared_ptr<StencilIconViewer>& LinkFor(JournalViewer& v) {
        if (!link || viewer != &v) {
            link = std::make_shared<JournalViewerStencilIconLink>(v);
            viewer = &v;
        }
        return link;
    }
};

}  // namespace

// Registers three makers that share one family, so they fill slots of the same set. The returned
// set is the one to hand to StencilEditingBarIconMaker; with another set the bar's icon would not
// find the controls palette made here.
std::shared_ptr<StencilPalettes> RegisterStencilPalettes(ViewerOverlayMakers& makers) {
    auto family = std::make_shared<StencilFamily>();
    const auto maker = [family](ViewerOverlayKind parentKind, Role ownerRole, const char* name,
                                const std::vector<Role>& roles,
                                std::weak_ptr<DockableIconPaletteOverlay> StencilPalettes::*slot) {
        // The maker runs after this call has returned, yet it holds roles by reference and name as
        // a bare pointer. That works because the role lists are function statics and the names are
        // literals; a temporary list would leave the reference dangling.
        return [family, parentKind, ownerRole, name, &roles,
                slot](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            const auto parent = std::dynamic_pointer_cast<DockableIconPaletteOverlay>(
                context.journalViewer->OverlayOf(parentKind));
            std::shared_ptr<DockableUIElement> owner;
            if (ownerRole == Role::Stencil) {
                const auto bar = std::dynamic_pointer_cast<EditingBarOverlay>(parent);
                owner = bar ? bar->Remembered(EditingBarIcon::Stencil) : nullptr;
            } else {
                owner = StencilFamilyPalette::IconOf(parent, ownerRole);
            }
            auto palette =
                MakeStencilPalette(name, context.viewer, context.hub, family->LinkFor(*context.journalViewer),
                                   family->palettes, parent, owner, roles);
            (*family->palettes).*slot = palette;
            return palette;
        };
    };
    makers.Register(ViewerOverlayKind::StencilControls,
                    maker(ViewerOverlayKind::EditingBar, Role::Stencil, "StencilControlsOverlay",
                          StencilControlsRoles(), &StencilPalettes::controls));
    makers.Register(ViewerOverlayKind::StencilSelection,
                    maker(ViewerOverlayKind::StencilControls, Role::ShapeSelection, "StencilSelectionOverlay",
                          StencilShapeRoles(), &StencilPalettes::shapes));
    makers.Register(
        ViewerOverlayKind::StencilSnapBehaviorSelection,
        maker(ViewerOverlayKind::StencilControls, Role::SnappingBehaviorSelection,
              "StencilSnapBehaviorSelectionOverlay", StencilSnappingRoles(), &StencilPalettes::snapping));
    return family->palettes;
}

// Makes a link of its own, apart from the palettes' one. Both read and change the same state when
// given the same viewer; what has to be shared is the palette set, through which a tap on the
// bar's icon finds the controls.
EditingBarIconMaker StencilEditingBarIconMaker(JournalViewer& viewer,
                                               std::shared_ptr<StencilPalettes> palettes) {
    return ShapeAidBarIconMaker<DockableStencilIcon, StencilIconViewer>(
        std::make_shared<JournalViewerStencilIconLink>(viewer), std::move(palettes));
}

}  // namespace tamborelle
