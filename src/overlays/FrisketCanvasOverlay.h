// FrisketCanvasOverlay: the page's mask shape over one canvas view. It mirrors
// the page's mask record, draws the shape tinted on the side paint reaches with
// its handles (the ShapeOverlay*DX10 shader of its kind over the 576-byte screen
// block), and edits the shape through the handles and two-finger gestures. The
// shape, its handles, hit tests, handle consumers and gesture edits are the
// stencil's (input/stencil): the mask shares the stencil's shape fields, so the
// overlay hands the handle consumers the mask's shape as a stencil record and
// stores their edits back into the mask record.
#pragma once

#include <array>
#include <memory>

#include "core/SymmetryParams.h"
#include "gpu/OverlayShaderBlocks.h"
#include "input/stencil/StencilHandleConsumers.h"
#include "input/stencil/StencilModel.h"
#include "journal/PageParamsParticipants.h"
#include "layers/FrisketParams.h"
#include "overlays/ShapeOverlayParts.h"
#include "view/CanvasOverlayFactory.h"

namespace tamborelle {

class GPUPixelShader;
class GPUShaderConstantBuffer;

// What the overlay needs of the program around it.
class FrisketOverlayController {
  public:
    virtual ~FrisketOverlayController() = default;
    // The current page's mask record (the defaults without a page).
    virtual FrisketParams ReadFrisketParams() = 0;
    // Stores the record into the page and tells every mask participant.
    virtual void WriteFrisketParams(const FrisketParams& params) = 0;
    virtual SymmetryParams ReadSymmetryParams() = 0;
    // The mask's participants hear of every change of the record.
    virtual void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) = 0;
    virtual void RemoveFrisketParticipant(
        const FrisketTransformChangeNotificationParticipant* participant) = 0;
    // The shape's handles answer (false: locked against edits on the canvas).
    virtual bool FrisketEditingEnabled() const = 0;
    // The shape is drawn with its handles while it is on (hidden, it still masks).
    virtual bool FrisketShownOnCanvas() const { return true; }
    // Touch is in use and no pen: handles are drawn and hit larger.
    virtual bool TouchHandles() const = 0;
};

// The mask record's shape fields as a stencil record, and back.
StencilParams ShapeOfFrisket(const FrisketParams& params);
FrisketParams FrisketWithShape(FrisketParams params, const StencilParams& shape);

// The feather's lever (view pixels): the feather handle slides along it from
// the anchor, 0 there and 800 at the end; scale is feather units per view pixel.
struct FrisketLever {
    DoublePoint anchor;
    DoublePoint end;
    DoublePoint handle;
    double scale = 0.0;
};
// Where the lever lies for the record laid out as layout: by kind, beside the
// shape's first handle or side, pointing away from the shape; 800 page pixels
// long for the line kinds and 400 for the others, at the view's zoom.
FrisketLever ComputeFrisketLever(const FrisketParams& params, const StencilLayout& layout,
                                 const StencilViewState& view);
// The feather a point (view pixels) on or beside the lever gives: its
// projection onto the lever, from the anchor, times the scale, in [0, 800].
float FeatherAlongLever(const FrisketLever& lever, const DoublePoint& point);

// The record with its shape changed to kind (a circle becoming an ellipse takes
// 0.66 of its width as height, a box keeps both sizes; a curve starts along the
// shape's axis); an unknown kind changes nothing.
FrisketParams FrisketWithKind(const FrisketParams& params, std::int32_t kind);

// The screen block of the mask shape overlay: the record laid out for the view
// (layout in view pixels, scale device pixels per view pixel) on a target of
// targetSize pixels, with the symmetry's copies mapped to the screen.
ShapeOverlayGeometry BuildFrisketScreenBlock(const FrisketParams& params, const StencilLayout& layout,
                                             const StencilViewState& view, const SymmetryParams& symmetry,
                                             double scale, const std::array<double, 2>& targetSize,
                                             bool toolBusy);

class FrisketCanvasOverlay final : public CanvasFrisketOverlay, public StencilHandleHost {
  public:
    struct RenderState {
        ShapeOverlayGeometry block;
        std::int32_t kind = 0;
        bool visible = false;
    };

    static std::shared_ptr<FrisketCanvasOverlay> Make(std::shared_ptr<GPUResources> hub,
                                                      std::shared_ptr<FrisketOverlayController> controller,
                                                      int viewId);
    ~FrisketCanvasOverlay() override;

    // Re-reads the record, lays it out and publishes what the render thread
    // draws; the overlay shows while the record is visible. Interface thread only.
    void HandleFrisketParamsChanged();

    bool IsShapeShown() const;
    bool EditingEnabled() const;
    const FrisketParams& Params() const { return params_; }
    const StencilLayout& CurrentLayout() const { return layout_; }
    const FrisketLever& Lever() const { return lever_; }
    // The feather handle's drag: stores feather (clamped to [0, 800]).
    void SetFeather(float feather);
    // Render thread: how many times the screen block went up to the GPU.
    std::uint64_t BlockUploads() const { return upload_.Count(); }

    // CanvasFrisketOverlay
    void ShowFrisket(bool visible) override;
    std::shared_ptr<GPUShaderConstantBuffer> CompositeMaskConstants() const override { return nullptr; }

    // ViewOverlay
    void DpiChanged(float scale) override;
    void SetOverlayRect(const DoubleRect& rect) override;
    void CurrentPageDidChange() override;
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    bool HitTestPress(const PointerSample& sample) override;
    bool HitTestHover(const PointerSample& sample) override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool IsInteracting() const override;
    bool WantsGestures() const override { return IsShapeShown() && EditingEnabled(); }
    void SetDimmedForStroke(bool dimmed) override;
    void OnCanvasManipulationStarted(const platform::ManipulationUpdate& update) override;
    bool OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationUpdate& update) override;
    void Update() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // StencilHandleHost: the handles edit the mask's shape.
    StencilParams ReadStencilParams() override;
    void StoreStencilParams(const StencilParams& shape) override;
    StencilViewState StencilView() const override { return view_; }
    int ViewId() const override { return viewId_; }

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    class Participant;
    FrisketCanvasOverlay(std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<FrisketOverlayController> controller, int viewId);
    bool DrawableOnThisGPU() const;
    bool OnFeatherHandle(const DoublePoint& point) const;
    void Publish();

    std::shared_ptr<FrisketOverlayController> controller_;
    std::shared_ptr<Participant> participant_;
    int viewId_;
    FrisketParams params_;
    StencilViewState view_;
    StencilLayout layout_;
    FrisketLever lever_;
    std::array<double, 2> targetSize_{0.0, 0.0};
    std::weak_ptr<PointerEventConsumer> handleConsumer_;
    bool gestureActive_ = false;
    bool touchHandles_ = false;
    bool dimmedForStroke_ = false;

    ShapeRenderHandoff<RenderState> handoff_;
    std::array<std::shared_ptr<GPUPixelShader>, 8> shaders_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
    ShapeBlockUpload<ShapeOverlayGeometry> upload_;
};

}  // namespace tamborelle
