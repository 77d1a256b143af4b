// OnCanvasViewOverlay: the base of the overlays drawn in the space of one
// canvas view (mask shape, stencil, symmetry, paper texture, transform): a
// ViewOverlay that keeps the view whose transform maps its geometry.
#pragma once

#include <memory>
#include <utility>

#include "view/ViewOverlay.h"

namespace tamborelle {

class CanvasView;

class OnCanvasViewOverlay : public ViewOverlay {
  public:
    OnCanvasViewOverlay(std::shared_ptr<ViewOverlayHost> viewer, std::shared_ptr<CanvasView> canvasView,
                        std::shared_ptr<GPUResources> hub, float unused, float uiScale)
        : ViewOverlay(std::move(viewer), std::move(hub), unused, uiScale),
          canvasView_(std::move(canvasView)) {}
    // The view goes first, then the base's hub and viewer.
    ~OnCanvasViewOverlay() override { canvasView_.reset(); }

    bool IsOnCanvasOverlay() const override { return true; }
    const std::shared_ptr<CanvasView>& GetCanvasView() const { return canvasView_; }

  private:
    std::shared_ptr<CanvasView> canvasView_;
};

}  // namespace tamborelle
