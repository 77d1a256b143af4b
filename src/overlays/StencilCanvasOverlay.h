// StencilCanvasOverlay: the stencil (ruler) of one canvas view. It mirrors the
// current page's stencil record, lays the shape and its handles out for the
// view, draws it with the stencil pixel shader of its kind, binds the handle
// consumers to presses on the handles, moves, turns and sizes the stencil with
// two-finger manipulations, and makes the snapper of a new brush contact.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "input/stencil/StencilHandleConsumers.h"
#include "input/stencil/StencilModel.h"
#include "input/stencil/StencilShaderConstants.h"
#include "overlays/ShapeOverlayParts.h"
#include "view/CanvasOverlayFactory.h"

namespace tamborelle {

class GPUPixelShader;
class GPUShaderConstantBuffer;

// What the overlay needs of the program around it: the page's stencil record and
// the interaction state of tools and input.
class StencilOverlayController {
  public:
    virtual ~StencilOverlayController() = default;
    // The current page's stencil record.
    virtual StencilParams ReadStencilParams() = 0;
    // Writes the record to the page (and tells everyone who follows it).
    virtual void WriteStencilParams(const StencilParams& params) = 0;
    // A tool is in an interaction (the stencil fades back meanwhile).
    virtual bool IsToolInteracting() const = 0;
    // Touch contacts paint: gestures that would paint are not the stencil's then.
    virtual bool TouchCanPaint() const = 0;
    // Touch is in use and no pen: handles are drawn and hit larger.
    virtual bool TouchHandles() const = 0;
    // The current input device is a pen (or its eraser end).
    virtual bool PenInUse() const = 0;
};

class StencilCanvasOverlay final : public CanvasStencilOverlay, public StencilHandleHost {
  public:
    // The snapshot the render thread draws from.
    struct RenderState {
        StencilShaderConstants constants;
        DoubleRect bounds;  // device pixels of the target that are drawn
        std::int32_t kind = 0;
        bool visible = false;
    };

    static std::shared_ptr<StencilCanvasOverlay> Make(std::shared_ptr<GPUResources> hub,
                                                      std::shared_ptr<StencilOverlayController> controller,
                                                      int viewId);

    // Re-reads the record, lays it out again and publishes what the render thread
    // draws. Only on the interface thread; elsewhere it does nothing.
    void HandleStencilParamsChanged();
    // Handles do nothing while the stencil is locked.
    void SetLocked(bool locked);
    bool Locked() const { return locked_; }

    // Shown, drawable on this GPU, Visible in the record and not locked.
    bool IsStencilActive() const;
    PointerEventSnapperRef MakeSnapper(PointerEventSnapper::ViewRef snapView) const;
    void SetShape(std::int32_t kind);
    // a and b in view pixels.
    void SetLineFromEndPoints(const DoublePoint& a, const DoublePoint& b, bool flip);
    void SetAngleAndSize(double screenAngle, double size);

    const StencilLayout& CurrentLayout() const { return layout_; }
    const StencilParams& Params() const { return params_; }
    bool GestureActive() const { return gestureActive_; }
    // The newest published snapshot (render thread).
    RenderState PublishedState() const;

    // CanvasStencilOverlay
    void ShowStencil(bool visible) override;
    void SetSnapBehavior(std::int32_t kind) override;

    // ViewOverlay
    void DpiChanged(float scale) override;
    void SetOverlayRect(const DoubleRect& rect) override;
    void SetVisible(bool visible) override;
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    bool HitTestPress(const PointerSample& sample) override;
    bool HitTestHover(const PointerSample& sample) override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool IsInteracting() const override;
    bool WantsGestures() const override { return IsStencilActive(); }
    bool WantsGesturesWhilePainting() const override;
    void OnCanvasManipulationStarted(const platform::ManipulationUpdate& update) override;
    bool OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationUpdate& update) override;
    void Update() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // StencilHandleHost
    StencilParams ReadStencilParams() override { return controller_->ReadStencilParams(); }
    void StoreStencilParams(const StencilParams& params) override;
    StencilViewState StencilView() const override { return view_; }
    int ViewId() const override { return viewId_; }

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    StencilCanvasOverlay(std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<StencilOverlayController> controller, int viewId);
    bool DrawableOnThisGPU() const;
    int GPUTier() const;
    DoubleRect DrawBounds() const;
    void Publish();

    std::shared_ptr<StencilOverlayController> controller_;
    int viewId_;
    StencilParams params_;
    StencilViewState view_;
    StencilLayout layout_;
    std::array<double, 2> targetSize_{0.0, 0.0};  // device pixels of the view
    std::weak_ptr<PointerEventConsumer> handleConsumer_;
    bool locked_ = false;
    bool gestureActive_ = false;
    bool touchHandles_ = false;

    // Hand-over to the render thread: the newest state wins.
    ShapeRenderHandoff<RenderState> handoff_;
    std::array<std::shared_ptr<GPUPixelShader>, 8> shaders_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
};

}  // namespace tamborelle
