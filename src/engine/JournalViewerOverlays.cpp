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

void JournalViewer::SetEditingOverlay(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay) {
    editingOverlays_.Set(slot, std::move(overlay));
    overlays_.clear();
    for (const auto& entry : editingOverlays_.Snapshot()) {
        if (entry) {
            overlays_.push_back(entry);
        }
    }
    RequestRedraw();
}

JournalViewer::EditingOverlaySet JournalViewer::EditingOverlays() const {
    return editingOverlays_.Snapshot();
}

void JournalViewer::RenderModeOverlays(GPUContext& context) {
    const ViewMode mode = CurrentViewMode();
    std::vector<std::shared_ptr<ViewOverlay>> drawn;
    std::shared_ptr<RadialDialMenu> menu;
    if (mode == ViewMode::Journals || !navigator_ || !navigator_->DrawnState().journal) {
        drawn = modes_.DrawnOverlays(true);
        menu = frames_.RenderDialMenu(1);
    } else if (mode == ViewMode::Pages) {
        drawn = modes_.DrawnOverlays(false);
        menu = frames_.RenderDialMenu(2);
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
