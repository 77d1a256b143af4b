// The stencil overlay: interface-thread layout and edits, render-thread drawing
// from the newest published snapshot.
#include "overlays/StencilCanvasOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "overlays/FrisketCanvasOverlay.h"
#include "platform/diagnostics/DebugOutput.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {

// The compiled-file name the shader loader expects for a stencil shader file.
std::string CompiledName(const char* frag) {
    std::string name(frag);
    return name.substr(0, name.rfind('.')) + ".cso";
}

}  // namespace

StencilParams ClampedStencilParams(const StencilParams& params, float maxSize) {
    // The shape fields are the mask's: its clamp serves both.
    FrisketParams shape = FrisketWithShape(FrisketParams{}, params);
    shape.visible = params.Visible != 0;
    shape.Clamp(maxSize, "stencil");
    StencilParams out = ShapeOfFrisket(shape);
    out.Visible = params.Visible != 0 ? 1 : 0;
    out.LinkedToMask = params.LinkedToMask != 0 ? 1 : 0;
    out.SnapBehavior = params.SnapBehavior;
    if (params.SnapBehavior < 0 || params.SnapBehavior > 2) {
        platform::DebugOutput::Printf("stencil: snap behaviour %d is unknown; snapping onto the shape\n",
                                      static_cast<int>(params.SnapBehavior));
        out.SnapBehavior = static_cast<std::int32_t>(StencilSnapBehavior::OnShape);
    }
    return out;
}

StencilParams StencilOnMaskShape(const StencilParams& stencil, const FrisketParams& mask) {
    StencilParams out = ShapeOfFrisket(mask);
    out.LinkedToMask = stencil.LinkedToMask;
    out.SnapBehavior = stencil.SnapBehavior;
    return out;
}

StencilParams FollowMask(const StencilParams& stencil, const std::optional<FrisketParams>& mask) {
    if (stencil.LinkedToMask == 0) {
        return stencil;
    }
    if (mask && mask->visible) {
        return StencilOnMaskShape(stencil, *mask);
    }
    StencilParams out = stencil;
    out.LinkedToMask = 0;
    return out;
}

StencilParams ToggledMaskLink(const StencilParams& stencil, const std::optional<FrisketParams>& mask) {
    StencilParams out = stencil;
    if (stencil.LinkedToMask != 0) {
        out.LinkedToMask = 0;
        return out;
    }
    if (stencil.Visible != 0 && mask && mask->visible) {
        out.LinkedToMask = 1;
        out = StencilOnMaskShape(out, *mask);
    }
    return out;
}

// Every change of the mask record keeps a linked stencil on the mask's shape.
class StencilCanvasOverlay::MaskParticipant final : public FrisketTransformChangeNotificationParticipant {
  public:
    explicit MaskParticipant(std::weak_ptr<StencilCanvasOverlay> overlay) : overlay_(std::move(overlay)) {}
    void FrisketTransformChanged(FrisketTransformChangeNotificationParticipant*, const FrisketParams& mask,
                                 std::int32_t) override {
        const auto overlay = overlay_.lock();
        if (!overlay) {
            return;
        }
        const StencilParams current = overlay->controller_->ReadStencilParams();
        const StencilParams followed = FollowMask(current, overlay->controller_->ReadFrisketParams());
        // Each view's overlay hears the change; the first one stores it.
        if (!(followed == current)) {
            overlay->StoreStencilParams(followed);
        } else {
            overlay->HandleStencilParamsChanged();
        }
        overlay->controller_->MaskChanged(mask);
    }

  private:
    std::weak_ptr<StencilCanvasOverlay> overlay_;
};

std::shared_ptr<StencilCanvasOverlay> StencilCanvasOverlay::Make(
    std::shared_ptr<GPUResources> hub, std::shared_ptr<StencilOverlayController> controller, int viewId) {
    std::shared_ptr<StencilCanvasOverlay> overlay(
        new StencilCanvasOverlay(std::move(hub), std::move(controller), viewId));
    overlay->maskParticipant_ = std::make_shared<MaskParticipant>(overlay);
    overlay->controller_->AddFrisketParticipant(overlay->maskParticipant_);
    overlay->HandleStencilParamsChanged();
    return overlay;
}

StencilCanvasOverlay::~StencilCanvasOverlay() {
    if (maskParticipant_) {
        controller_->RemoveFrisketParticipant(maskParticipant_.get());
    }
}

void StencilCanvasOverlay::FollowStencilRecord() {
    const auto& hub = Hub();
    if (hub && !hub->IsInterfaceThread()) {
        return;
    }
    ViewOverlay::SetVisible(controller_->ReadStencilParams().Visible != 0 && !hiddenOnCanvas_);
    HandleStencilParamsChanged();
}

void StencilCanvasOverlay::ToggleMaskLink() {
    const StencilParams current = controller_->ReadStencilParams();
    const StencilParams toggled = ToggledMaskLink(current, controller_->ReadFrisketParams());
    if (!(toggled == current)) {
        StoreStencilParams(toggled);
    }
}

bool StencilCanvasOverlay::MaskTakesItsPlace() const {
    return params_.LinkedToMask != 0 && maskShown_;
}

StencilCanvasOverlay::StencilCanvasOverlay(std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<StencilOverlayController> controller, int viewId)
    : CanvasStencilOverlay(std::move(hub)), controller_(std::move(controller)), viewId_(viewId) {}

bool StencilCanvasOverlay::DrawableOnThisGPU() const {
    return GPUTier() >= 4;
}

int StencilCanvasOverlay::GPUTier() const {
    const auto& hub = Hub();
    return hub && static_cast<std::uint32_t>(hub->Capabilities().FeatureLevel()) >=
                       static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0)
               ? 4
               : 3;
}

bool StencilCanvasOverlay::IsStencilActive() const {
    return Visible() && DrawableOnThisGPU() && params_.Visible != 0 && !locked_;
}

bool StencilCanvasOverlay::WantsGesturesWhilePainting() const {
    return IsStencilActive() && !controller_->TouchCanPaint();
}

void StencilCanvasOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    view_ = ShapeViewStateOf(view, targetSize_);
    HandleStencilParamsChanged();
}

void StencilCanvasOverlay::DpiChanged(float scale) {
    ViewOverlay::DpiChanged(scale);
    view_.dpi = 96.0f * scale;
    HandleStencilParamsChanged();
}

void StencilCanvasOverlay::SetOverlayRect(const DoubleRect& rect) {
    ViewOverlay::SetOverlayRect(rect);
    HandleStencilParamsChanged();
}

void StencilCanvasOverlay::SetVisible(bool visible) {
    ViewOverlay::SetVisible(visible);
    HandleStencilParamsChanged();
}

void StencilCanvasOverlay::SetLocked(bool locked) {
    if (locked_ != locked) {
        locked_ = locked;
        HandleStencilParamsChanged();
    }
}

void StencilCanvasOverlay::HandleStencilParamsChanged() {
    const auto& hub = Hub();
    if (hub && !hub->IsInterfaceThread()) {
        return;
    }
    params_ = controller_->ReadStencilParams();
    const std::optional<FrisketParams> mask = controller_->ReadFrisketParams();
    maskShown_ = mask && mask->visible;
    touchHandles_ = controller_->TouchHandles();
    if (OverlayRect().IsEmpty()) {
        layout_ = {};
    } else {
        layout_ = ComputeStencilLayout(params_, view_, touchHandles_, locked_);
    }
    Publish();
    BumpChangeCounter();
    RequestRedraw();
}

DoubleRect StencilCanvasOverlay::DrawBounds(bool penInUse) const {
    const double s = Scale();
    const DoubleRect& o = OverlayRect();
    const DoubleRect whole{o.left * s, o.top * s, o.right * s, o.bottom * s};
    const auto kind = static_cast<StencilKind>(params_.Kind);
    if (!penInUse || kind == StencilKind::InfiniteLine || kind == StencilKind::QuadraticCurve) {
        return whole;
    }
    // Only the box around the shape and its handles needs drawing.
    DoubleRect box{1e300, 1e300, -1e300, -1e300};
    const auto add = [&](const DoublePoint& p, double r) {
        box.left = std::min(box.left, p.x - r);
        box.top = std::min(box.top, p.y - r);
        box.right = std::max(box.right, p.x + r);
        box.bottom = std::max(box.bottom, p.y + r);
    };
    for (int i = 0; i < layout_.pointCount; ++i) {
        add(layout_.points[static_cast<std::size_t>(i)], 0.0);
    }
    for (std::size_t i = 0; i < layout_.handles.size(); ++i) {
        if (layout_.hasHandle[i]) {
            add(layout_.handles[i], layout_.handleRadius);
        }
    }
    if (kind == StencilKind::Circle && layout_.pointCount >= 2) {
        // The circle's two points are the ends of one diameter: the box is the disc's.
        const DoublePoint c = layout_.handles[static_cast<std::size_t>(StencilHandle::Centre)];
        const DoublePoint d = layout_.points[1] - layout_.points[0];
        add(c, 0.5 * std::sqrt(LengthSquared(d)));
    }
    const double grow = layout_.handleRadius + 2.0 / std::max(s, 1e-9) + 1.0;
    DoubleRect out{(box.left - grow) * s, (box.top - grow) * s, (box.right + grow) * s,
                   (box.bottom + grow) * s};
    out.left = std::max(out.left, whole.left);
    out.top = std::max(out.top, whole.top);
    out.right = std::min(out.right, whole.right);
    out.bottom = std::min(out.bottom, whole.bottom);
    return out;
}

void StencilCanvasOverlay::SetDimmedForStroke(bool dimmed) {
    if (dimmedForStroke_ == dimmed) {
        return;
    }
    dimmedForStroke_ = dimmed;
    if (Visible()) {
        HandleStencilParamsChanged();
    }
}

void StencilCanvasOverlay::Publish() {
    // Linked to a visible mask, the mask overlay is drawn in the stencil's place.
    const bool shown = Visible() && params_.Visible != 0 && !MaskTakesItsPlace();
    // Asked before the hand-over's lock: the controller takes locks of its own.
    const bool penInUse = controller_->PenInUse();
    handoff_.Publish(shown, [&] {
        RenderState state;
        state.kind = params_.Kind;
        state.visible = shown;
        if (shown && !OverlayRect().IsEmpty()) {
            const double s = Scale();
            // The target is the view's; before the view is known, the overlay's extent.
            const double width = targetSize_[0] > 0.0 ? targetSize_[0] : OverlayRect().right * s;
            const double height = targetSize_[1] > 0.0 ? targetSize_[1] : OverlayRect().bottom * s;
            state.constants =
                BuildStencilShaderConstants(params_, layout_, s, view_.viewScale, dimmedForStroke_,
                                            static_cast<float>(width), static_cast<float>(height));
            state.bounds = DrawBounds(penInUse);
        }
        return state;
    });
}

StencilCanvasOverlay::RenderState StencilCanvasOverlay::PublishedState() const {
    return handoff_.Published();
}

void StencilCanvasOverlay::Update() {
    handoff_.Take();
}

bool StencilCanvasOverlay::NeedsRedraw() const {
    return handoff_.RedrawWanted();
}

void StencilCanvasOverlay::CreateDeviceResources() {
    const auto& hub = Hub();
    if (!hub || constants_) {
        return;
    }
    for (std::int32_t kind = 0; kind < 8; ++kind) {
        shaders_[static_cast<std::size_t>(kind)] = GPUPixelShader::MakeFromFile(
            hub->Device(), hub->ShaderFileLoader(), CompiledName(StencilShaderFile(kind)), "Stencil",
            GPUPixelShader::Build::AtFirstUse);
    }
    upload_.Reset();
    constants_ = GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(sizeof(StencilShaderConstants)),
                                                 hub->Device());
}

void StencilCanvasOverlay::ReleaseDeviceResources() {
    shaders_ = {};
    constants_.reset();
    handoff_.Republish();
    BumpChangeCounter();
}

void StencilCanvasOverlay::Render(GPUContext& context) {
    // The newest published state: nothing else may have taken it this frame.
    handoff_.Take();
    const RenderState& drawn = handoff_.Drawn();
    if (!Visible() || !DrawableOnThisGPU() || !drawn.visible || drawn.bounds.IsEmpty()) {
        return;
    }
    CreateDeviceResources();
    const auto& shader = shaders_[static_cast<std::size_t>(std::clamp(drawn.kind, 0, 7))];
    if (!constants_ || !shader || !shader->IsLoaded()) {
        return;
    }
    // An idle frame uploads nothing: the block goes up only when its bytes change.
    upload_.Upload(drawn.constants, [&](const StencilShaderConstants& block) {
        constants_->SetContents(&block, sizeof block, context);
    });
    const std::array<double, 2> target{static_cast<double>(drawn.constants.TargetSize[0]),
                                       static_cast<double>(drawn.constants.TargetSize[1])};
    DrawShapeQuad(*Hub(), context, *shader, *constants_, 2, drawn.bounds, target);
}

bool StencilCanvasOverlay::HitTestPress(const PointerSample& sample) {
    return IsStencilActive() && !gestureActive_ &&
           HitStencilHandle(params_, layout_, sample.Data.Position, touchHandles_).has_value();
}

bool StencilCanvasOverlay::HitTestHover(const PointerSample& sample) {
    // Hovering shows interest only over the drawn handle discs.
    return IsStencilActive() && !gestureActive_ && OnAHandleDisc(layout_, sample.Data.Position);
}

bool StencilCanvasOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!HitTestPress(sample)) {
        return false;
    }
    auto self = std::static_pointer_cast<StencilCanvasOverlay>(shared_from_this());
    const bool taken =
        PressOnStencil(self, sample, IsStencilActive() && !gestureActive_, touchHandles_, consumer);
    if (taken) {
        handleConsumer_ = consumer;
    }
    return taken;
}

bool StencilCanvasOverlay::IsInteracting() const {
    const auto consumer = std::dynamic_pointer_cast<StencilCanvasHandleEventConsumer>(handleConsumer_.lock());
    return gestureActive_ || (consumer && consumer->IsDragging());
}

void StencilCanvasOverlay::OnCanvasManipulationStarted(const platform::ManipulationUpdate&) {
    params_ = controller_->ReadStencilParams();
    gestureActive_ = true;
}

bool StencilCanvasOverlay::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) {
    if (!gestureActive_) {
        return false;
    }
    StoreStencilParams(StencilWithManipulation(controller_->ReadStencilParams(), view_, update.delta));
    return true;
}

void StencilCanvasOverlay::OnCanvasManipulationCompleted(const platform::ManipulationUpdate&) {
    gestureActive_ = false;
    HandleStencilParamsChanged();
}

void StencilCanvasOverlay::ShowStencil(bool visible) {
    ViewOverlay::SetVisible(visible);
    StencilParams params = controller_->ReadStencilParams();
    params.Visible = visible ? 1 : 0;
    StoreStencilParams(params);
}

void StencilCanvasOverlay::SetSnapBehavior(std::int32_t kind) {
    StencilParams params = controller_->ReadStencilParams();
    params.SnapBehavior = kind;
    StoreStencilParams(params);
}

void StencilCanvasOverlay::StoreStencilParams(const StencilParams& params) {
    controller_->WriteStencilParams(params);
    HandleStencilParamsChanged();
}

PointerEventSnapperRef StencilCanvasOverlay::MakeSnapper(PointerEventSnapper::ViewRef snapView) const {
    return MakeStencilSnapper(params_, view_, std::move(snapView), GPUTier());
}

void StencilCanvasOverlay::SetShape(std::int32_t kind) {
    const StencilParams current = controller_->ReadStencilParams();
    if (current.Kind != kind) {
        StoreStencilParams(StencilWithShape(current, kind));
    }
}

}  // namespace tamborelle
