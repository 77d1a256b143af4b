// The page-editing frame's overlay slots.
#include "engine/EditingOverlaySlots.h"

#include <algorithm>

#include "engine/ViewerDialMenu.h"
#include "tools/ImageTool.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

using Slot = EditingOverlay;

// The order in which the page-editing frame asks its overlays for another
// frame (after the dial menu): the popups and the chrome before the tool palettes.
constexpr std::array<Slot, kEditingOverlayCount> kRedrawSearchOrder{
    Slot::StrokePreview,
    Slot::ColorPicker,
    Slot::SpeechVisualizer,
    Slot::AppBar,
    Slot::ChromeTab,
    Slot::EditingBar,
    Slot::Materials,
    Slot::TransformControls,
    Slot::FrisketControls,
    Slot::FrisketShapeSelection,
    Slot::FrisketMaskSelection,
    Slot::StencilControls,
    Slot::SelectionToolOptions,
    Slot::UserGridControls,
    Slot::ToolSelection,
    Slot::CanvasFilters,
    Slot::StencilSelection,
    Slot::StencilSnapBehaviorSelection,
    Slot::SymmetryControls,
};

const std::shared_ptr<ViewOverlay>& At(const EditingOverlaySet& overlays, Slot slot) {
    return overlays[static_cast<std::size_t>(slot)];
}

bool ShownAt(const EditingOverlaySet& overlays, Slot slot) {
    const std::shared_ptr<ViewOverlay>& overlay = At(overlays, slot);
    return overlay && overlay->Visible();
}

// The slots left out of this frame's drawing and redraw search.
bool SkippedInFrame(const EditingOverlaySet& overlays, Slot slot, bool narrowAppBar) {
    return (slot == Slot::Materials && narrowAppBar) ||
           (slot == Slot::ChromeTab && !At(overlays, Slot::EditingBar));
}

}  // namespace

void EditingOverlaySlots::Set(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay) {
    {
        std::lock_guard lock(mutex_);
        slots_[static_cast<std::size_t>(slot)].swap(overlay);
    }
    // The overlay replaced goes here, outside the leaf lock.
}

EditingOverlaySet EditingOverlaySlots::Snapshot() const {
    std::lock_guard lock(mutex_);
    return slots_;
}

bool AppBarNarrow(const EditingOverlaySet& overlays, double windowWidth) {
    const std::shared_ptr<ViewOverlay>& appBar = At(overlays, Slot::AppBar);
    return appBar && appBar->GetFrameDips().Width() < 0.3 * windowWidth;
}

bool EditingFrameHeldOpen(const EditingOverlaySet& overlays,
                          const std::shared_ptr<ImageTool>& temporaryTool) {
    if (temporaryTool && ShownAt(overlays, Slot::EditingBar)) {
        const ToolType type = temporaryTool->GetToolType();
        if (IsNavigationToolType(type) || type == ToolType::Dropper) {
            return true;
        }
    }
    // The materials palette shown does not hold the frame open: it asks for a
    // frame when it changes, and a narrow window idles like a wide one.
    return false;
}

bool EditingOverlaysNeedRedraw(const ViewerDialMenu* dialMenu, const EditingOverlaySet& overlays,
                               double windowWidth) {
    if (dialMenu && dialMenu->NeedsRedraw()) {
        return true;
    }
    const bool narrow = AppBarNarrow(overlays, windowWidth);
    return std::any_of(kRedrawSearchOrder.begin(), kRedrawSearchOrder.end(), [&](Slot slot) {
        const std::shared_ptr<ViewOverlay>& overlay = At(overlays, slot);
        return overlay && !SkippedInFrame(overlays, slot, narrow) && overlay->NeedsRedraw();
    });
}

void RenderEditingOverlays(GPUContext& context, const EditingOverlaySet& overlays, double windowWidth) {
    const bool narrow = AppBarNarrow(overlays, windowWidth);
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const std::shared_ptr<ViewOverlay>& overlay = overlays[i];
        if (overlay && overlay->Visible() && overlay->ReadyToDraw() &&
            !SkippedInFrame(overlays, static_cast<Slot>(i), narrow)) {
            overlay->Render(context);
        }
    }
}

}  // namespace tamborelle
