// TransformCanvasOverlay: the floating content's frame over one canvas view,
// drawn from the shared TransformModel: the outline with eight scale handles
// and four rotation handles (QuadOverlayDX10 over the 128-byte
// TransformConstants block, uploaded only when its bytes change), the
// rotation handles as a small picture each. A press on
// a corner scales from the opposite corner (Shift or the constrain switch
// keeps the proportions), on a side stretches from the opposite side, on a
// rotation handle turns about the centre (Shift snaps to 15 degrees), and a
// pen or mouse press anywhere else moves the content (Shift locks the axis
// after 10 DIPs); a touch press off the handles goes on to the tool. The
// handle consumers hold the overlay and the model weakly, so a consumer that
// outlives a committed transform does nothing.
#pragma once

#include <array>
#include <memory>

#include "gpu/OverlayShaderBlocks.h"
#include "overlays/ShapeOverlayParts.h"
#include "overlays/transform/TransformModel.h"
#include "overlays/transform/TransformOverlayGeometry.h"
#include "view/CanvasOverlayFactory.h"
#include "view/ViewTransform.h"

namespace tamborelle {

class GPUCPUTexture2D;
class GPUPixelShader;
class GPUShaderConstantBuffer;

class TransformCanvasOverlay final : public CanvasTransformOverlay, public TransformModelListener {
  public:
    // largeTargets answers whether a pen is in use (handles drawn and hit larger).
    static std::shared_ptr<TransformCanvasOverlay> Make(std::shared_ptr<GPUResources> hub,
                                                        std::shared_ptr<TransformModel> model, int viewId,
                                                        std::function<bool()> largeTargets = {});
    ~TransformCanvasOverlay() override;

    const std::shared_ptr<TransformModel>& Model() const { return model_; }
    int ViewId() const { return viewId_; }
    const ViewTransform& View() const { return view_; }
    const TransformLayout& FrameLayout() const { return layout_; }
    // View DIPs to page pixels, the mirror honoured.
    DoublePoint ToPage(const DoublePoint& viewPoint) const { return view_.ViewToPagePoint(viewPoint); }
    // A move of the content by a view delta (DIPs): unmirrored and unturned into page pixels.
    DoublePoint ViewDeltaToPage(const DoublePoint& delta) const;

    // CanvasTransformOverlay
    bool IsTransforming() const override { return model_ && !model_->Closed(); }

    // ViewOverlay
    bool IsOnCanvasOverlay() const override { return true; }
    void Refresh() override;
    void SetOverlayRect(const DoubleRect& rect) override;
    void Layout() override { Publish(); }
    void CurrentPageDidChange() override;
    bool IsInteracting() const override { return model_ && model_->Interacting(); }
    bool HitTest(const DoublePoint& point) const override;
    bool HitTestPress(const PointerSample& sample) override;
    bool HitTestHover(const PointerSample& sample) override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    // Two fingers scale (uniformly), turn and move the content about its centre
    // as the switches allow; a tap nudges it one page pixel towards the tap.
    bool WantsGestures() const override;
    void OnCanvasManipulationStarted(const platform::ManipulationUpdate& update) override;
    bool OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationUpdate& update) override;
    bool HitTestTap(const PointerSample& sample) override;
    bool OnCanvasTapped(const PointerSample& sample, int tapCount) override;
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void Update() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // TransformModelListener
    void TransformModelChanged() override { Publish(); }

    // How many times the block went up to the GPU (an unchanged frame uploads nothing).
    int Uploads() const { return uploads_; }
    // What the render thread draws next (tests).
    TransformConstants PublishedBlock() const { return handoff_.Published().block; }

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    TransformCanvasOverlay(std::shared_ptr<GPUResources> hub, std::shared_ptr<TransformModel> model,
                           int viewId, std::function<bool()> largeTargets);
    void Publish();
    // Render thread: the shader and the constant block, once.
    void MakeDeviceResources();
    // The cumulative pinch in page pixels and degrees (the mirror undone).
    DoublePoint PinchTranslation(const platform::ManipulationUpdate& update) const;
    double PinchRotation(const platform::ManipulationUpdate& update) const;

    struct RenderState {
        bool visible = false;
        TransformConstants block;
        DoubleRect quad;
        // Where the rotation handles' icon is drawn, target pixels.
        std::array<DoubleRect, 4> rotationIcons{};
    };

    std::shared_ptr<TransformModel> model_;
    int viewId_;
    std::function<bool()> largeTargets_;
    ViewTransform view_;
    TransformLayout layout_;
    ShapeRenderHandoff<RenderState> handoff_;
    // Render thread.
    std::shared_ptr<GPUPixelShader> shader_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
    // The rotation handles' picture (decoded at making; empty when missing).
    std::shared_ptr<GPUCPUTexture2D> rotateIcon_;
    TransformConstants uploaded_;
    bool uploadedValid_ = false;
    int uploads_ = 0;
};

}  // namespace tamborelle
