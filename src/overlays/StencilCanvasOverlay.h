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
#include <optional>

#include "input/stencil/StencilHandleConsumers.h"
#include "input/stencil/StencilModel.h"
#include "input/stencil/StencilShaderConstants.h"
#include "journal/PageParamsParticipants.h"
#include "layers/FrisketParams.h"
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
    // Touch contacts paint: gestures that would paint are not the stencil's then.
    virtual bool TouchCanPaint() const = 0;
    // Touch is in use and no pen: handles are drawn and hit larger.
    virtual bool TouchHandles() const = 0;
    // The current input device is a pen (or its eraser end).
    virtual bool PenInUse() const = 0;
    // The page's mask shape, which a linked stencil follows; without one the
    // stencil has nothing to link to.
    virtual std::optional<FrisketParams> ReadFrisketParams() { return std::nullopt; }
    // The mask's participants hear of every change of the mask record.
    virtual void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>&) {}
    virtual void RemoveFrisketParticipant(const FrisketTransformChangeNotificationParticipant*) {}
    // The mask record changed (and a linked stencil followed it).
    virtual void MaskChanged(const FrisketParams&) {}
};

// The record brought back into range (a page of maxSize pixels at most, 0 for
// no upper bound): an unknown kind becomes the circle, sizes go to [3, maxSize],
// the angle to [0, 360), a centre or control point that is not finite to 0, an
// unknown snap behaviour to "onto the shape", the two switches to 0 or 1. Each
// change is named once in the debug output.
StencilParams ClampedStencilParams(const StencilParams& params, float maxSize);

// The stencil laid on the mask's shape: its kind, place, size, control points
// and visibility, the snap behaviour and the link kept.
StencilParams StencilOnMaskShape(const StencilParams& stencil, const FrisketParams& mask);
// What the mask link makes of the stencil when the mask changes: a linked
// stencil takes the shape of a visible mask and is unlinked from a hidden one;
// an unlinked stencil stays as it is.
StencilParams FollowMask(const StencilParams& stencil, const std::optional<FrisketParams>& mask);
// The match-mask icon's toggle: a linked stencil is unlinked; an unlinked one is
// linked and takes the mask's shape when both are visible, else stays as it is.
StencilParams ToggledMaskLink(const StencilParams& stencil, const std::optional<FrisketParams>& mask);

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
    ~StencilCanvasOverlay() override;

    // Re-reads the record, lays it out again and publishes what the render thread
    // draws. Only on the interface thread; elsewhere it does nothing.
    void HandleStencilParamsChanged();
    void SetDimmedForStroke(bool dimmed) override;
    // The controller's notice of a new record or page: the overlay shows while
    // the record is Visible, then lays it out again.
    void FollowStencilRecord();
    // Hidden on the canvas while the record stays on (the visibility icon):
    // not drawn, not hit and no snapper, until shown again.
    void SetHiddenOnCanvas(bool hidden) { hiddenOnCanvas_ = hidden; }
    // The GPU draws stencils (feature level 10_0 or above).
    bool DrawableOnThisGPU() const;
    // The match-mask icon: links the stencil to the mask shape, or unlinks it.
    void ToggleMaskLink();
    // Linked to a visible mask: the mask overlay is drawn in its place.
    bool MaskTakesItsPlace() const;
    // Handles do nothing while the stencil is locked.
    void SetLocked(bool locked);
    bool Locked() const { return locked_; }

    // Shown, drawable on this GPU, Visible in the record and not locked.
    bool IsStencilActive() const;
    PointerEventSnapperRef MakeSnapper(PointerEventSnapper::ViewRef snapView) const;
    void SetShape(std::int32_t kind);

    const StencilLayout& CurrentLayout() const { return layout_; }
    const StencilParams& Params() const { return params_; }
    bool GestureActive() const { return gestureActive_; }
    // The newest published snapshot (render thread).
    RenderState PublishedState() const;
    // Render thread: how many times the constant block went up to the GPU.
    std::uint64_t BlockUploads() const { return upload_.Count(); }

    // CanvasStencilOverlay
    void ShowStencil(bool visible) override;
    void SetSnapBehavior(std::int32_t kind) override;

    // ViewOverlay
    void DpiChanged(float scale) override;
    void SetOverlayRect(const DoubleRect& rect) override;
    void SetVisible(bool visible) override;
    void CurrentPageDidChange() override { FollowStencilRecord(); }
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
    class MaskParticipant;
    StencilCanvasOverlay(std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<StencilOverlayController> controller, int viewId);
    int GPUTier() const;
    DoubleRect DrawBounds(bool penInUse) const;
    void Publish();

    std::shared_ptr<StencilOverlayController> controller_;
    std::shared_ptr<MaskParticipant> maskParticipant_;
    int viewId_;
    StencilParams params_;
    StencilViewState view_;
    StencilLayout layout_;
    std::array<double, 2> targetSize_{0.0, 0.0};  // device pixels of the view
    std::weak_ptr<PointerEventConsumer> handleConsumer_;
    bool locked_ = false;
    bool gestureActive_ = false;
    bool touchHandles_ = false;
    bool maskShown_ = false;
    bool hiddenOnCanvas_ = false;
    bool dimmedForStroke_ = false;

    // Hand-over to the render thread: the newest state wins.
    ShapeRenderHandoff<RenderState> handoff_;
    std::array<std::shared_ptr<GPUPixelShader>, 8> shaders_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
    ShapeBlockUpload<StencilShaderConstants> upload_;
};

}  // namespace tamborelle
