// DrawingAidOverlayFactory: the drawing-aid overlays this program makes for a
// canvas view. The stencil, mask shape and symmetry overlays follow the page
// through the controllers the program gives for each view; the paper-texture
// and transform overlays have no classes yet, so the view goes without them.
#pragma once

#include <functional>
#include <memory>

#include "view/CanvasOverlayFactory.h"

namespace tamborelle {

class StencilOverlayController;
class FrisketOverlayController;
class SymmetryOverlayController;

class DrawingAidOverlayFactory final : public CanvasOverlayFactory {
  public:
    using StencilControllerFor = std::function<std::shared_ptr<StencilOverlayController>(CanvasView&)>;

    using FrisketControllerFor = std::function<std::shared_ptr<FrisketOverlayController>(CanvasView&)>;

    // Without a controller for a view (an empty function, or null from it) the
    // view gets no overlay of that kind.
    explicit DrawingAidOverlayFactory(StencilControllerFor stencilController,
                                      FrisketControllerFor frisketController = {});

    using SymmetryControllerFor = std::function<std::shared_ptr<SymmetryOverlayController>(CanvasView&)>;
    // The symmetry axes of each view follow the page through this controller.
    void SetSymmetryController(SymmetryControllerFor symmetryController) {
        symmetryController_ = std::move(symmetryController);
    }

    std::shared_ptr<ViewOverlay> MakeSymmetryOverlay(CanvasView& view) override;
    std::shared_ptr<CanvasStencilOverlay> MakeStencilOverlay(CanvasView& view) override;
    std::shared_ptr<CanvasFrisketOverlay> MakeFrisketOverlay(CanvasView& view) override;
    std::shared_ptr<ViewOverlay> MakePaperTextureOverlay(CanvasView& view) override;
    std::shared_ptr<CanvasTransformOverlay> MakeTransformOverlay(CanvasView& view) override;

  private:
    StencilControllerFor stencilController_;
    FrisketControllerFor frisketController_;
    SymmetryControllerFor symmetryController_;
};

}  // namespace tamborelle
