// DrawingAidOverlayFactory: the drawing-aid overlays this program makes for a
// canvas view. The stencil, mask shape and symmetry overlays follow the page
// through the controllers the program gives for each view, the paper
// placement overlay through the paper controller; the transform overlay is
// the transform tool's, so the view makes none here.
#pragma once

#include <functional>
#include <memory>

#include "view/CanvasOverlayFactory.h"

namespace tamborelle {

class StencilOverlayController;
class FrisketOverlayController;
class SymmetryOverlayController;
class PaperOverlayController;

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

    using PaperControllerFor = std::function<std::shared_ptr<PaperOverlayController>(CanvasView&)>;
    // Each view's paper placement overlay places the current paper through this controller.
    void SetPaperController(PaperControllerFor paperController) {
        paperController_ = std::move(paperController);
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
    PaperControllerFor paperController_;
};

}  // namespace tamborelle
