// The canvas views' drawing aids as the journal viewer sets them up (the
// overlays library's factory),
// and what the viewer's frame draws above the page: the views' cursors and,
// while a navigation gesture runs, their zoom and rotation label; the
// page-editing overlays in their drawing order, and the search of those that
// want another frame; the overlays and dial menus of the other view modes.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/JournalViewer.h"
#include "gpu/GPUContext.h"
#include "overlays/DrawingAidOverlayFactory.h"
#include "tools/ImageTool.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

using Slot = JournalViewer::EditingOverlay;

// The order in which the page-editing frame asks its overlays for another
// frame (after the dial menu): the popups and the chrome before the tool palettes.
constexpr std::array<Slot, JournalViewer::kEditingOverlayCount> kRedrawSearchOrder{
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

const std::shared_ptr<ViewOverlay>& At(const JournalViewer::EditingOverlaySet& overlays, Slot slot) {
    return overlays[static_cast<std::size_t>(slot)];
}

bool ShownAt(const JournalViewer::EditingOverlaySet& overlays, Slot slot) {
    const std::shared_ptr<ViewOverlay>& overlay = At(overlays, slot);
    return overlay && overlay->Visible();
}

// The slots left out of this frame's drawing and redraw search.
bool SkippedInFrame(const JournalViewer::EditingOverlaySet& overlays, Slot slot, bool narrowAppBar) {
    return (slot == Slot::Materials && narrowAppBar) ||
           (slot == Slot::ChromeTab && !At(overlays, Slot::EditingBar));
}

}  // namespace

void JournalViewer::SetEditingOverlay(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay) {
    {
        std::lock_guard lock(editingOverlaysMutex_);
        editingOverlays_[static_cast<std::size_t>(slot)] = std::move(overlay);
    }
    overlays_.clear();
    for (const auto& entry : editingOverlays_) {
        if (entry) {
            overlays_.push_back(entry);
        }
    }
    RequestRedraw();
}

JournalViewer::EditingOverlaySet JournalViewer::EditingOverlays() const {
    std::lock_guard lock(editingOverlaysMutex_);
    return editingOverlays_;
}

bool JournalViewer::AppBarNarrow(const EditingOverlaySet& overlays, double windowWidth) {
    const std::shared_ptr<ViewOverlay>& appBar = At(overlays, Slot::AppBar);
    return appBar && appBar->OverlayRect().Width() < 0.3 * windowWidth;
}

bool JournalViewer::EditingFrameHeldOpen(const EditingOverlaySet& overlays, double windowWidth,
                                         const std::shared_ptr<ImageTool>& temporaryTool) {
    if (temporaryTool && ShownAt(overlays, Slot::EditingBar)) {
        const ToolType type = temporaryTool->GetToolType();
        if (IsNavigationToolType(type) || type == ToolType::Dropper) {
            return true;
        }
    }
    return ShownAt(overlays, Slot::Materials) && !AppBarNarrow(overlays, windowWidth);
}

bool JournalViewer::EditingOverlaysNeedRedraw(const RadialDialMenu* dialMenu,
                                              const EditingOverlaySet& overlays, double windowWidth) {
    if (dialMenu && dialMenu->NeedsRedraw()) {
        return true;
    }
    const bool narrow = AppBarNarrow(overlays, windowWidth);
    return std::any_of(kRedrawSearchOrder.begin(), kRedrawSearchOrder.end(), [&](Slot slot) {
        const std::shared_ptr<ViewOverlay>& overlay = At(overlays, slot);
        return overlay && !SkippedInFrame(overlays, slot, narrow) && overlay->NeedsRedraw();
    });
}

void JournalViewer::RenderEditingOverlays(GPUContext& context, const EditingOverlaySet& overlays,
                                          double windowWidth) {
    const bool narrow = AppBarNarrow(overlays, windowWidth);
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const std::shared_ptr<ViewOverlay>& overlay = overlays[i];
        if (overlay && overlay->Visible() && !SkippedInFrame(overlays, static_cast<Slot>(i), narrow)) {
            overlay->Render(context);
        }
    }
}

void JournalViewer::RenderModeOverlays(GPUContext& context) {
    const ViewMode mode = CurrentViewMode();
    std::vector<std::shared_ptr<ViewOverlay>> drawn;
    std::shared_ptr<RadialDialMenu> menu;
    if (mode == ViewMode::Journals || !navigator_ || !navigator_->DrawnState().journal) {
        drawn = {modeOverlays_.journalCovers};
        menu = renderDialMenus_[1].load();
    } else if (mode == ViewMode::Pages) {
        drawn = {modeOverlays_.previousPage, modeOverlays_.nextPage, modeOverlays_.pageTurningControls,
                 modeOverlays_.pageSelectionButton};
        menu = renderDialMenus_[2].load();
    }
    for (const auto& overlay : drawn) {
        if (overlay && overlay->Visible()) {
            overlay->Render(context);
        }
    }
    if (menu) {
        menu->Render(context);
    }
}

void JournalViewer::SetUpViewOverlays(CanvasView& view) {
    // No stencil controller is given yet, so the views go without a stencil
    // overlay (the factory's answer without a controller).
    view.SetOverlayFactory(
        std::make_shared<DrawingAidOverlayFactory>(DrawingAidOverlayFactory::StencilControllerFor{}));
}

bool JournalViewer::DrawViewCursors(GPUContext& context) {
    bool drawn = false;
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            drawn = view->DrawCursors(context) || drawn;
        }
    }
    return drawn;
}

void JournalViewer::DrawViewValueLabels(GPUContext& context) {
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view && view->ShowValueLabel()) {
            view->DrawValueLabel(context);
        }
    }
}

}  // namespace tamborelle
