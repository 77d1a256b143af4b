// The stencil's icons and palettes: the editing bar's stencil icon (its
// picture is the current stencil shape, on while the stencil is on, disabled
// while the transform tool is current), which turns the stencil on and opens
// the stencil controls palette (accept, shape, match the mask, snapping,
// visibility, lock, settings, dismiss); two of those open the shape palette
// and the snapping-behaviour palette, each of which sets its value and closes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "icons/EditingBarOverlay.h"
#include "icons/ShapeAidFamily.h"

namespace tamborelle {

class JournalViewer;
class ViewerOverlayMakers;

// What the stencil's icons ask of the viewer.
class StencilIconViewer {
  public:
    virtual ~StencilIconViewer() = default;
    // The page's stencil is on (its record's Visible) on a GPU that draws it.
    virtual bool IsStencilOn() const = 0;
    virtual void TurnStencilOn() = 0;
    // Off in both views, and shown again by the next turning on.
    virtual void DismissStencil() = 0;
    // The current page's stencil kind (1 without a page) and snap behaviour (0).
    virtual std::int32_t StencilShape() const = 0;
    virtual void SetStencilShape(std::int32_t kind) = 0;
    virtual std::int32_t SnapBehavior() const = 0;
    virtual void SetSnapBehavior(std::int32_t behaviour) = 0;
    // The mask shape shows in the main view; its clipping side.
    virtual bool IsMaskOn() const = 0;
    virtual std::int32_t MaskClippingMode() const = 0;
    virtual bool IsLinkedToMask() const = 0;
    virtual void ToggleMaskLink() = 0;
    // The visibility icon's switch: the stencil hidden on the canvas while it stays on.
    virtual bool IsStencilShown() const = 0;
    virtual void ToggleStencilShown() = 0;
    virtual bool IsStencilLocked() const = 0;
    virtual void ToggleStencilLock() = 0;
    virtual void ShowStencilSettings() = 0;
    virtual bool TransformToolCurrent() const = 0;
    virtual void PlayIconTapHaptic(std::uint32_t pointerId) = 0;
};

// The pictures of the stencil kinds in variety order (kinds 6 and 7 are
// varieties 7 and 6), and the variety of a kind (one outside 0 to 7: 0).
const std::vector<std::string>& StencilShapeImages();
int StencilShapeVariety(std::int32_t kind);

// Each icon of the stencil's family.
enum class StencilIconRole : std::uint8_t {
    Stencil,  // the editing bar's
    AcceptSettings,
    ShapeSelection,
    MatchFrisket,
    SnappingBehaviorSelection,
    Visibility,
    Gestures,
    Settings,
    Dismiss,
    InfiniteLine,
    Line,
    Curve,
    Ellipse,
    Circle,
    Triangle,
    Square,
    Rectangle,
    SnapToEdge,
    SnapToParallel,
};

// The three palettes of the family, as each icon finds them.
struct StencilPalettes {
    std::weak_ptr<DockableIconPaletteOverlay> controls;
    std::weak_ptr<DockableIconPaletteOverlay> shapes;
    std::weak_ptr<DockableIconPaletteOverlay> snapping;
};

// One icon of the family; what it shows and does is its role's.
class DockableStencilFamilyIcon : public ShapeAidFamilyIcon {
  public:
    DockableStencilFamilyIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<StencilIconViewer> viewer,
                              std::shared_ptr<StencilPalettes> palettes, StencilIconRole role);
    StencilIconRole Role() const { return role_; }
    // The shape kind or snap behaviour a value icon sets.
    std::optional<std::int32_t> Value() const;

    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void HideSubPalette() override;

  protected:
    bool ReadOn() const override;
    bool ReadDisabled() const override;
    int ReadVariety() const override;

  private:
    std::shared_ptr<DockableIconPaletteOverlay> OwnSubPalette() const;
    void TapStencil();
    void TapSelection(const std::shared_ptr<DockableIconPaletteOverlay>& palette);
    void TapValue();
    void RelayoutOwner();

    std::shared_ptr<StencilIconViewer> viewer_;
    std::shared_ptr<StencilPalettes> palettes_;
    StencilIconRole role_;
};

// The names the icons go by.
template <StencilIconRole R>
using DockableStencilRoleIcon = ShapeAidRoleIcon<DockableStencilFamilyIcon, R>;
using DockableStencilIcon = DockableStencilRoleIcon<StencilIconRole::Stencil>;
using DockableAcceptSettingsStencilIcon = DockableStencilRoleIcon<StencilIconRole::AcceptSettings>;
using DockableStencilShapeSelectionIcon = DockableStencilRoleIcon<StencilIconRole::ShapeSelection>;
using DockableStencilMatchFrisketIcon = DockableStencilRoleIcon<StencilIconRole::MatchFrisket>;
using DockableStencilSnappingBehaviorSelectionIcon =
    DockableStencilRoleIcon<StencilIconRole::SnappingBehaviorSelection>;
using DockableStencilVisibilityIcon = DockableStencilRoleIcon<StencilIconRole::Visibility>;
using DockableStencilGesturesIcon = DockableStencilRoleIcon<StencilIconRole::Gestures>;
using DockableStencilSettingsIcon = DockableStencilRoleIcon<StencilIconRole::Settings>;
using DockableDismissStencilIcon = DockableStencilRoleIcon<StencilIconRole::Dismiss>;
using DockableStencilInfiniteLineIcon = DockableStencilRoleIcon<StencilIconRole::InfiniteLine>;
using DockableStencilLineIcon = DockableStencilRoleIcon<StencilIconRole::Line>;
using DockableStencilCurveIcon = DockableStencilRoleIcon<StencilIconRole::Curve>;
using DockableStencilEllipseIcon = DockableStencilRoleIcon<StencilIconRole::Ellipse>;
using DockableStencilCircleIcon = DockableStencilRoleIcon<StencilIconRole::Circle>;
using DockableStencilTriangleIcon = DockableStencilRoleIcon<StencilIconRole::Triangle>;
using DockableStencilSquareIcon = DockableStencilRoleIcon<StencilIconRole::Square>;
using DockableStencilRectangleIcon = DockableStencilRoleIcon<StencilIconRole::Rectangle>;
using DockableStencilSnapToEdgeIcon = DockableStencilRoleIcon<StencilIconRole::SnapToEdge>;
using DockableStencilSnapToParallelIcon = DockableStencilRoleIcon<StencilIconRole::SnapToParallel>;

// A palette of the family: the icons of its roles, beside its parent and
// centred on its owner icon, made hidden.
using StencilFamilyPalette =
    ShapeAidFamilyPalette<DockableStencilFamilyIcon, StencilIconViewer, StencilPalettes, StencilIconRole>;

// The roles of each palette, in build order.
const std::vector<StencilIconRole>& StencilControlsRoles();
const std::vector<StencilIconRole>& StencilShapeRoles();
const std::vector<StencilIconRole>& StencilSnappingRoles();

// Makes a palette of the family beside parent, centred on owner (which opens
// it), hidden; null without a parent.
std::shared_ptr<StencilFamilyPalette> MakeStencilPalette(
    const char* name, std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<StencilIconViewer> viewer, std::shared_ptr<StencilPalettes> palettes,
    const std::shared_ptr<DockableIconPaletteOverlay>& parent,
    const std::shared_ptr<DockableUIElement>& owner, const std::vector<StencilIconRole>& roles);

// The stencil over the running viewer: the makers of the three palettes (after
// the editing bar's), and the maker of the bar's stencil icon; both share the
// palettes returned.
std::shared_ptr<StencilPalettes> RegisterStencilPalettes(ViewerOverlayMakers& makers);
EditingBarIconMaker StencilEditingBarIconMaker(JournalViewer& viewer,
                                               std::shared_ptr<StencilPalettes> palettes);

}  // namespace tamborelle
