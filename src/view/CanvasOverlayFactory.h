// The drawing-aid overlays a canvas view keeps for its page (symmetry, stencil,
// frisket, paper texture and, while the transform tool is current, the
// transform), as the view sees them: a ViewOverlay each, and for the stencil,
// frisket and transform the few calls the view makes of them beyond that. The
// overlay classes live in the overlays library; the view makes them through
// the CanvasOverlayFactory the program hands it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "view/ViewOverlay.h"

namespace tamborelle {

class CanvasView;
class GPUShaderConstantBuffer;

// The view's slots, one overlay each.
enum class CanvasOverlayRole : std::uint8_t { Transform, Symmetry, Frisket, Stencil, PaperTexture };
inline constexpr std::size_t kCanvasOverlayRoleCount = 5;

class CanvasStencilOverlay : public ViewOverlay {
  public:
    using ViewOverlay::ViewOverlay;
    // Shows or hides the stencil, keeps the choice in the page's stencil record
    // and lays the stencil out again.
    virtual void ShowStencil(bool visible) = 0;
    // When the page has a stencil record: its snap behaviour becomes kind, the
    // record is written back and the stencil laid out again.
    virtual void SetSnapBehavior(std::int32_t kind) = 0;
};

class CanvasFrisketOverlay : public ViewOverlay {
  public:
    using ViewOverlay::ViewOverlay;
    // Shows or hides the frisket and keeps the choice (its enabled flag) in the
    // page's frisket record.
    virtual void ShowFrisket(bool visible) = 0;
    // The shape constants the page composite masks with while the frisket is
    // enabled and drawable; null otherwise.
    virtual std::shared_ptr<GPUShaderConstantBuffer> CompositeMaskConstants() const = 0;
};

class CanvasTransformOverlay : public ViewOverlay {
  public:
    using ViewOverlay::ViewOverlay;
    // A transform of the page's content is being edited.
    virtual bool IsTransforming() const = 0;
};

// Makes the overlays of one view. Each maker may answer null (no overlay of that
// kind in this program); the view then goes without it.
class CanvasOverlayFactory {
  public:
    virtual ~CanvasOverlayFactory() = default;
    virtual std::shared_ptr<ViewOverlay> MakeSymmetryOverlay(CanvasView& view) = 0;
    virtual std::shared_ptr<CanvasStencilOverlay> MakeStencilOverlay(CanvasView& view) = 0;
    virtual std::shared_ptr<CanvasFrisketOverlay> MakeFrisketOverlay(CanvasView& view) = 0;
    virtual std::shared_ptr<ViewOverlay> MakePaperTextureOverlay(CanvasView& view) = 0;
    // For the transform tool, over the view's current journal and page.
    virtual std::shared_ptr<CanvasTransformOverlay> MakeTransformOverlay(CanvasView& view) = 0;
};

}  // namespace tamborelle
