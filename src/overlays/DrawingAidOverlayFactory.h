// DrawingAidOverlayFactory: the drawing-aid overlays this program makes for a
// canvas view. The stencil overlay follows the page through the controller the
// program gives for each view; the symmetry, frisket, paper-texture and
// transform overlays have no classes yet, so the view goes without them.
#pragma once

#include <functional>
#include <memory>

#include "view/CanvasOverlayFactory.h"

namespace tamborelle {

class StencilOverlayController;

class DrawingAidOverlayFactory final : public CanvasOverlayFactory {
  public:
    using StencilControllerFor = std::function<std::shared_ptr<StencilOverlayController>(CanvasView&)>;

    // Without a controller for a view (an empty function, or null from it) the
    // view gets no stencil overlay.
    explicit DrawingAidOverlayFactory(StencilControllerFor stencilController);

    std::shared_ptr<ViewOverlay> MakeSymmetryOverlay(CanvasView& view) override;
    std::shared_ptr<CanvasStencilOverlay> MakeStencilOverlay(CanvasView& view) override;
    std::shared_ptr<CanvasFrisketOverlay> MakeFrisketOverlay(CanvasView& view) override;
    std::shared_ptr<ViewOverlay> MakePaperTextureOverlay(CanvasView& view) override;
    std::shared_ptr<CanvasTransformOverlay> MakeTransformOverlay(CanvasView& view) override;

  private:
    StencilControllerFor stencilController_;
};

}  // namespace tamborelle
