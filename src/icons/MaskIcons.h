// The mask shape's icons and palettes: the editing bar's mask icon (its picture
// is the clipping side, on while the mask is on, disabled while the transform
// tool is current), which turns the mask on and opens the mask controls palette
// (accept, shape, clipping side, visibility, follow symmetry, lock, settings,
// dismiss); the shape and clipping icons of that palette open the shape
// palette and the clipping palette, each of which sets its value and closes.
#pragma once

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

// What the mask's icons ask of the viewer.
class MaskIconViewer {
  public:
    virtual ~MaskIconViewer() = default;
    virtual bool HasCurrentPage() const = 0;
    // The page's mask is on (painting keeps to its side) on a GPU that draws it.
    virtual bool IsMaskOn() const = 0;
    virtual void TurnMaskOn() = 0;
    // Off in both views; shown on the canvas again at the next turning on.
    virtual void DismissMask() = 0;
    // The current page's shape kind (5, the circle, without a page) and
    // clipping side (0, inside, without a page).
    virtual std::int32_t MaskShape() const = 0;
    virtual void SetMaskShape(std::int32_t kind) = 0;
    virtual std::int32_t MaskClippingMode() const = 0;
    virtual void SetMaskClippingMode(std::int32_t mode) = 0;
    // Drawn on the canvas with its handles (hidden, it still keeps paint to its side).
    virtual bool IsMaskShown() const = 0;
    virtual void ToggleMaskShown() = 0;
    // The page paints symmetrically; the mask follows the symmetry copies.
    virtual bool IsPageSymmetryOn() const = 0;
    virtual bool IsMaskApplySymmetryOn() const = 0;
    virtual void ToggleMaskApplySymmetry() = 0;
    // The handles do not answer on the canvas.
    virtual bool IsMaskLocked() const = 0;
    virtual void ToggleMaskLock() = 0;
    virtual void ShowMaskSettings() = 0;
    virtual bool TransformToolCurrent() const = 0;
    virtual void PlayIconTapHaptic(std::uint32_t pointerId) = 0;
};

// The clipping side's pictures (inside, outside) and the variety a side shows
// (one other than 1: inside); the shape variety of a kind is the stencil's.
const std::vector<std::string>& MaskClippingImages();
int MaskClippingVariety(std::int32_t mode);

// Each icon of the family.
enum class MaskIconRole : std::uint8_t {
    Mask,  // the editing bar's
    AcceptSettings,
    ShapeSelection,
    ClippingSelection,
    Visibility,
    ApplySymmetry,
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
    ClipInside,
    ClipOutside,
};

// The three palettes of the family, as each icon finds them.
struct MaskPalettes {
    std::weak_ptr<DockableIconPaletteOverlay> controls;
    std::weak_ptr<DockableIconPaletteOverlay> shapes;
    std::weak_ptr<DockableIconPaletteOverlay> clipping;
};

// One icon of the family; what it shows and does is its role's.
class DockableFrisketFamilyIcon : public ShapeAidFamilyIcon {
  public:
    DockableFrisketFamilyIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<MaskIconViewer> viewer, std::shared_ptr<MaskPalettes> palettes,
                              MaskIconRole role);
    MaskIconRole Role() const { return role_; }
    // The shape kind or clipping side a value icon sets.
    std::optional<std::int32_t> Value() const;

    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void HideSubPalette() override;

  protected:
    bool ReadOn() const override;
    bool ReadDisabled() const override;
    int ReadVariety() const override;

  private:
    using Slot = std::weak_ptr<DockableIconPaletteOverlay> MaskPalettes::*;
    std::shared_ptr<DockableIconPaletteOverlay> Palette(Slot which) const;
    void TapMask();
    // Hides the other palette of the pair, then opens or closes this one.
    void ToggleOneOfPair(Slot open, Slot other);
    void CloseOwnerUpward();

    std::shared_ptr<MaskIconViewer> viewer_;
    std::shared_ptr<MaskPalettes> palettes_;
    MaskIconRole role_;
};

// The names the icons go by.
template <MaskIconRole R>
using DockableFrisketRoleIcon = ShapeAidRoleIcon<DockableFrisketFamilyIcon, R>;
using DockableFrisketIcon = DockableFrisketRoleIcon<MaskIconRole::Mask>;
using DockableAcceptSettingsFrisketIcon = DockableFrisketRoleIcon<MaskIconRole::AcceptSettings>;
using DockableFrisketShapeIcon = DockableFrisketRoleIcon<MaskIconRole::ShapeSelection>;
using DockableFrisketClippingIcon = DockableFrisketRoleIcon<MaskIconRole::ClippingSelection>;
using DockableFrisketVisibilityIcon = DockableFrisketRoleIcon<MaskIconRole::Visibility>;
using DockableFrisketApplySymmetryIcon = DockableFrisketRoleIcon<MaskIconRole::ApplySymmetry>;
using DockableFrisketGesturesIcon = DockableFrisketRoleIcon<MaskIconRole::Gestures>;
using DockableFrisketSettingsIcon = DockableFrisketRoleIcon<MaskIconRole::Settings>;
using DockableDismissFrisketIcon = DockableFrisketRoleIcon<MaskIconRole::Dismiss>;
using DockableFrisketInfiniteLineIcon = DockableFrisketRoleIcon<MaskIconRole::InfiniteLine>;
using DockableFrisketLineIcon = DockableFrisketRoleIcon<MaskIconRole::Line>;
using DockableFrisketCurveIcon = DockableFrisketRoleIcon<MaskIconRole::Curve>;
using DockableFrisketEllipseIcon = DockableFrisketRoleIcon<MaskIconRole::Ellipse>;
using DockableFrisketCircleIcon = DockableFrisketRoleIcon<MaskIconRole::Circle>;
using DockableFrisketTriangleIcon = DockableFrisketRoleIcon<MaskIconRole::Triangle>;
using DockableFrisketSquareIcon = DockableFrisketRoleIcon<MaskIconRole::Square>;
using DockableFrisketRectangleIcon = DockableFrisketRoleIcon<MaskIconRole::Rectangle>;
using DockableFrisketClippingInsideIcon = DockableFrisketRoleIcon<MaskIconRole::ClipInside>;
using DockableFrisketClippingOutsideIcon = DockableFrisketRoleIcon<MaskIconRole::ClipOutside>;

// A palette of the family ("FrisketControlsOverlay",
// "FrisketShapeSelectionOverlay" or "FrisketMaskSelectionOverlay").
using MaskFamilyPalette =
    ShapeAidFamilyPalette<DockableFrisketFamilyIcon, MaskIconViewer, MaskPalettes, MaskIconRole>;

// The roles of each palette, in build order.
const std::vector<MaskIconRole>& MaskControlsRoles();
const std::vector<MaskIconRole>& MaskShapeRoles();
const std::vector<MaskIconRole>& MaskClippingRoles();

enum class MaskPaletteKind : std::uint8_t { Controls, Shapes, Clipping };

// Makes one palette of the family, hidden, and keeps it in palettes: the
// controls beside the bar's mask icon, the shape and clipping palettes beside
// their icons in the controls (made first). Null without its parent or owner.
std::shared_ptr<MaskFamilyPalette> MakeMaskPalette(MaskPaletteKind kind,
                                                   std::shared_ptr<ViewOverlayHost> host,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<MaskIconViewer> viewer,
                                                   const std::shared_ptr<MaskPalettes>& palettes,
                                                   const std::shared_ptr<EditingBarOverlay>& bar);

// The mask over the running viewer: the makers of the three palettes (after
// the editing bar's), and the maker of the bar's mask icon; both share the
// palettes returned.
std::shared_ptr<MaskPalettes> RegisterMaskPalettes(ViewerOverlayMakers& makers);
EditingBarIconMaker MaskEditingBarIconMaker(JournalViewer& viewer, std::shared_ptr<MaskPalettes> palettes);

}  // namespace tamborelle
