// The canvas views' drawing aids as the journal viewer sets them up (the
// overlays library's factory),
// and what the viewer's frame draws of the views above the page: their cursors
// and, while a navigation gesture runs, their zoom and rotation label.
#include "engine/JournalViewer.h"
#include "gpu/GPUContext.h"
#include "overlays/DrawingAidOverlayFactory.h"
#include "view/CanvasView.h"

namespace tamborelle {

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
