/*
 * Builds a palette of ten transform icons and turns their taps into calls on the link or on the
 * open transform's model. Make creates the palette, ties it to its parent, builds it and hides it;
 * BuildIcons supplies one icon per action. An icon keeps no transform state beyond its on flag,
 * which RefreshOn reads again after a reset, a tap on a model action or a change notice. The model
 * is fetched anew for each use, so no icon holds on to a transform that has ended.
 */
#include "icons/TransformControlsOverlay.h"

#include <array>
#include <utility>

#include "icons/EditingBarIcons.h"
#include "overlays/transform/TransformModel.h"

namespace tamborelle {

namespace {

// One icon's picture name and tooltip key, resolved in the icon's constructor by EditingIconFile
// and EditingIconToolTip.
struct TransformIconRow {
    const char* picture;
    const char* toolTipKey;
};

// Palette order, by TransformPaletteAction.
constexpr std::array<TransformIconRow, kTransformPaletteIconCount> kTransformIcons{{
    {"Check", "AcceptTransform_Cpp"},
    {"Scale", "TransformScale_Cpp"},
    {"RotaionTool", "TransformRotate_Cpp"},
    {"FlipVertical", "TransformFlipVert_Cpp"},
    {"FlipHorizonal", "TransformFlipHorz_Cpp"},
    {"RotateLeft90", "TransformRotateLeft_Cpp"},
    {"RotateRight90", "TransformRotateRight_Cpp"},
    {"Link", "TransformConstrain_Cpp"},
    {"Settings", "TransformSettings_Cpp"},
    {"X", "DismissTransform_Cpp"},
}};

// The action's value is the index: RotateLeft is 5 and gets the sixth row. A change to the enum's
// order must be made in the table too, and the index is not checked against the table's size.
const TransformIconRow& TransformRowOf(TransformPaletteAction action) {
    return kTransformIcons[static_cast<std::size_t>(action)];
}

// Beside the parent (the parent's orientation), centred on the owner icon.
constexpr DockableIconPaletteOverlay::Placement kBesideTheBarsIcon{3, 1, 9, 0, false};

}  // namespace

// hub is copied into the base, not moved, because the tooltip argument of the same call reads it
// too and the order in which arguments are evaluated is not fixed.
DockableTransformIcon::DockableTransformIcon(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<TransformPaletteLink> link,
                                             TransformPaletteAction action)
    : DockableIcon(std::move(owner), hub, EditingIconFile(TransformRowOf(action).picture),
                   EditingIconFile(TransformRowOf(action).picture),
                   EditingIconToolTip(hub, TransformRowOf(action).toolTipKey),
                   DockableElementOptions::TapOnly()),
      link_(std::move(link)),
      action_(action) {}

void DockableTransformIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    RefreshOn();
    ShowAfterReset();
}

// Without a link or an open transform the icon is off. Actions that have no lasting state, such as
// the quarter turns, take the default case and stay off as well.
void DockableTransformIcon::RefreshOn() {
    const std::shared_ptr<TransformModel> model = link_ ? link_->OpenModel() : nullptr;
    bool on = false;
    if (model) {
        switch (action_) {
            case TransformPaletteAction::Scale:
                on = model->ScaleEnabled();
                break;
            case TransformPaletteAction::Rotate:
                on = model->RotationEnabled();
                break;
            case TransformPaletteAction::FlipVertical:
                on = model->FlipVertical();
                break;
            case TransformPaletteAction::FlipHorizontal:
                on = model->FlipHorizontal();
                break;
            case TransformPaletteAction::Constrain:
                on = model->ConstrainProportions();
                break;
            default:
                break;
        }
    }
    // Stored once, after the whole read, so a thread calling IsOn meanwhile sees the old or the
    // new value and no passing false.
    on_ = on;
}

void DockableTransformIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    if (!link_) {
        return;
    }
    // Null when the owner is gone or is not an icon palette; the frame lookup and the final layout
    // both check for it.
    const auto palette = std::dynamic_pointer_cast<DockableIconPaletteOverlay>(Owner());
    // These two need no model here: Accept passes true to keep the placed pixels, Dismiss passes
    // false. Nothing is refreshed afterwards, as neither icon has an on state.
    if (action_ == TransformPaletteAction::Accept || action_ == TransformPaletteAction::Dismiss) {
        link_->PlayIconTapHaptic(pointerId);
        link_->EndTransform(action_ == TransformPaletteAction::Accept);
        return;
    }
    if (action_ == TransformPaletteAction::Settings) {
        // Beside the palette's outer edge, level with its middle (under it for a row).
        const DoubleRect frame = palette ? palette->GetFrameDips() : DoubleRect{};
        link_->ShowSettings(PopupPointOf(palette.get(), frame));
        return;
    }
    // Each acts on the open transform; without one (neither view shows it) nothing happens.
    const std::shared_ptr<TransformModel> model = link_->OpenModel();
    if (!model) {
        return;
    }
    // Switches are set to the opposite of what the model holds now, not of on_, which dates from
    // the last RefreshOn.
    switch (action_) {
        case TransformPaletteAction::Scale:
            model->SetScaleEnabled(!model->ScaleEnabled());
            break;
        case TransformPaletteAction::Rotate:
            model->SetRotationEnabled(!model->RotationEnabled());
            break;
        case TransformPaletteAction::FlipVertical:
            model->ToggleFlipVertical();
            break;
        case TransformPaletteAction::FlipHorizontal:
            model->ToggleFlipHorizontal();
            break;
        case TransformPaletteAction::RotateLeft:
            // The sign gives the direction: -1 is one quarter turn to the left, 1 is one to the
            // right.
            model->TurnByQuarters(-1);
            break;
        case TransformPaletteAction::RotateRight:
            model->TurnByQuarters(1);
            break;
        case TransformPaletteAction::Constrain:
            model->SetConstrainProportions(!model->ConstrainProportions());
            break;
        default:
            break;
    }
    link_->PlayIconTapHaptic(pointerId);
    // Read back after the change, so the icon takes its new state from the model before the
    // palette is laid out.
    RefreshOn();
    if (palette) {
        palette->Layout();
    }
}

void DockableTransformIcon::Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                                 const DockableDrawColors& colors) {
    // The incoming colours are const, so a copy is tinted; apart from the icon colour, everything
    // passes through unchanged.
    DockableDrawColors tinted = colors;
    if (action_ == TransformPaletteAction::Accept) {
        tinted.icon = {0.3f, 1.0f, 0.3f, 1.0f};
    } else if (action_ == TransformPaletteAction::Dismiss) {
        tinted.icon = {1.0f, 0.3f, 0.3f, 1.0f};
    }
    DockableIcon::Draw(target, cell, tinted);
}

std::shared_ptr<TransformControlsOverlay> TransformControlsOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<TransformPaletteLink> link, std::weak_ptr<DockableIconPaletteOverlay> parent,
    std::weak_ptr<DockableUIElement> ownerIcon) {
    auto palette =
        std::make_shared<TransformControlsOverlay>(std::move(host), std::move(hub), std::move(link));
    palette->SetParent(std::move(parent), std::move(ownerIcon));
    palette->Build();
    palette->SetVisible(false);
    return palette;
}

TransformControlsOverlay::TransformControlsOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                   std::shared_ptr<GPUResources> hub,
                                                   std::shared_ptr<TransformPaletteLink> link)
    : DockableIconPaletteOverlay("TransformControlsOverlay", std::move(host), std::move(hub),
                                 kBesideTheBarsIcon),
      link_(std::move(link)) {}

void TransformControlsOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    // Weak, because icons that held their palette strongly would form a cycle with it. It also
    // needs a shared_ptr to own the palette already, so this cannot run from the constructor.
    const std::weak_ptr<ViewOverlay> self = weak_from_this();
    elements.reserve(kTransformPaletteIconCount);
    // The loop index becomes the action, 0 for Accept up to 9 for Dismiss, so
    // kTransformPaletteIconCount has to match the number of enumerators.
    for (std::size_t i = 0; i < kTransformPaletteIconCount; ++i) {
        elements.push_back(CreateEditingIcon<DockableTransformIcon>(self, Hub(), link_,
                                                                    static_cast<TransformPaletteAction>(i)));
    }
}

}  // namespace tamborelle
