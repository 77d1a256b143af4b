/*
 * Finds the open transform by asking the main view first and the magnifier second, passing over a
 * view that is missing, has no transform overlay of this type or holds a closed model.
 */
#include "engine/ViewerTransform.h"

#include "engine/JournalViewer.h"
#include "overlays/transform/TransformCanvasOverlay.h"
#include "view/CanvasView.h"

namespace tamborelle {

std::shared_ptr<TransformModel> OpenTransformModel(const JournalViewer& viewer) {
    for (const auto& view : {viewer.MainCanvasView(), viewer.MagnifierCanvasView()}) {
        if (!view) {
            continue;
        }
        const auto overlay = std::dynamic_pointer_cast<TransformCanvasOverlay>(view->TransformOverlay());
        if (overlay && overlay->Model() && !overlay->Model()->Closed()) {
            return overlay->Model();
        }
    }
    return nullptr;
}

}  // namespace tamborelle
