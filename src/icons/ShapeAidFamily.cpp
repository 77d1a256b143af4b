/*
 * Keeps an icon's picture, on and disabled states as copies of what the derived class reads, and
 * redraws when one of them differs. A reset and each notice lead to Refresh, which calls the three
 * Read hooks; Draw hands over to the base class, with the icon's own tint in place of the given
 * colours if it has one.
 */
#include "icons/ShapeAidFamily.h"

namespace tamborelle {

ShapeAidFamilyIcon::ShapeAidFamilyIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                       std::vector<std::string> varietyImages, std::u16string toolTipText,
                                       DockableElementOptions options, ShapeAidTint tint)
    : DockableVarietyIcon(std::move(owner), std::move(hub), std::move(varietyImages), std::move(toolTipText),
                          options),
      tint_(tint) {}

void ShapeAidFamilyIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    Refresh();
    ShowAfterReset();
}

void ShapeAidFamilyIcon::Refresh() {
    const int variety = ReadVariety();
    const bool varietyChanged = Variety() != variety;
    SelectVariety(variety);
    const bool on = ReadOn();
    const bool disabled = ReadDisabled();
    // Each exchange has its own statement: joined in one ||, a first change would skip the second
    // store and leave disabled_ out of date.
    const bool onChanged = on_.exchange(on) != on;
    const bool disabledChanged = disabled_.exchange(disabled) != disabled;
    if (varietyChanged || onChanged || disabledChanged) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

void ShapeAidFamilyIcon::Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                              const DockableDrawColors& colors) {
    if (tint_ == ShapeAidTint::None) {
        DockableIcon::Draw(target, cell, colors);
        return;
    }
    // The same tint fills all three colours, so the caller's set has no part in it.
    const platform::Canvas2DColor tint = tint_ == ShapeAidTint::Accept
                                             ? platform::Canvas2DColor{0.3f, 1.0f, 0.3f, 1.0f}
                                             : platform::Canvas2DColor{1.0f, 0.3f, 0.3f, 1.0f};
    DockableIcon::Draw(target, cell, DockableDrawColors{tint, tint, tint});
}

std::shared_ptr<DockableIconPaletteOverlay> ShapeAidFamilyIcon::OwnerPalette() const {
    return std::dynamic_pointer_cast<DockableIconPaletteOverlay>(Owner());
}

}  // namespace tamborelle
