// The overlays a canvas view is given for its page's drawing aids.
#include "overlays/DrawingAidOverlayFactory.h"

#include <utility>

#include "overlays/FrisketCanvasOverlay.h"
#include "overlays/PaperTextureCanvasOverlay.h"
#include "overlays/StencilCanvasOverlay.h"
#include "overlays/SymmetryCanvasOverlay.h"
#include "view/CanvasView.h"

namespace tamborelle {

// Makes a canvas view's drawing-aid overlays by asking a stored function for that view's
// controller and handing the result, with the view's hub, to the overlay's own Make. The
// constructor takes the stencil and mask shape functions; the symmetry and paper functions come
// through the setters, so those must be set before a view asks for these overlays. An unset
// function and a null controller both end in a null overlay.
DrawingAidOverlayFactory::DrawingAidOverlayFactory(StencilControllerFor stencilController,
                                                   FrisketControllerFor frisketController)
    : stencilController_(std::move(stencilController)), frisketController_(std::move(frisketController)) {}

std::shared_ptr<ViewOverlay> DrawingAidOverlayFactory::MakeSymmetryOverlay(CanvasView& view) {
    // Calling an empty std::function throws std::bad_function_call, so the function is tested
    // before the call; the same test guards the other three kinds.
    std::shared_ptr<SymmetryOverlayController> controller =
        symmetryController_ ? symmetryController_(view) : nullptr;
    if (!controller) {
        return nullptr;
    }
    return SymmetryCanvasOverlay::Make(view.Hub(), std::move(controller), view.Id());
}

std::shared_ptr<CanvasStencilOverlay> DrawingAidOverlayFactory::MakeStencilOverlay(CanvasView& view) {
    std::shared_ptr<StencilOverlayController> controller =
        stencilController_ ? stencilController_(view) : nullptr;
    if (!controller) {
        return nullptr;
    }
    return StencilCanvasOverlay::Make(view.Hub(), std::move(controller), view.Id());
}

std::shared_ptr<CanvasFrisketOverlay> DrawingAidOverlayFactory::MakeFrisketOverlay(CanvasView& view) {
    std::shared_ptr<FrisketOverlayController> controller =
        frisketController_ ? frisketController_(view) : nullptr;
    if (!controller) {
        return nullptr;
    }
    return FrisketCanvasOverlay::Make(view.Hub(), std::move(controller), view.Id());
}

// Unlike the other three overlays, this one is made without the view's id.
std::shared_ptr<ViewOverlay> DrawingAidOverlayFactory::MakePaperTextureOverlay(CanvasView& view) {
    std::shared_ptr<PaperOverlayController> controller = paperController_ ? paperController_(view) : nullptr;
    if (!controller) {
        return nullptr;
    }
    // Hidden until the paper editor's switch shows it.
    return PaperTextureCanvasOverlay::Make(view.Hub(), std::move(controller));
}

// Null whatever the view, with no controller asked.
std::shared_ptr<CanvasTransformOverlay> DrawingAidOverlayFactory::MakeTransformOverlay(CanvasView&) {
    return nullptr;
}

}  // namespace tamborelle
