// The immediate focus: save the renderer's bindings, point the GPU at the layer,
// and on each publish put the renderer's state back, draw a frame, bind again.
#include "gpu/RTVFocus.h"

#include "gpu/TextureDrawState.h"

#include "gpu/GPUContext.h"
#include "gpu/GPURendererLink.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "platform/gl/GLImmediateContext.h"

namespace tamborelle {

// Holds the GPU's target, viewport and first vertex constant buffer for as long as the focus
// lives. The constructor saves the renderer's bindings before BindTarget replaces them, and the
// destructor puts them back. In between, Flush gathers dirty areas in the shared state, lends the
// bindings back for a frame and binds the layer again. The state is held by reference and must
// outlive the focus.
RTVFocus::RTVFocus(std::shared_ptr<GPUTexture2D> target, std::shared_ptr<GPUResources> hub,
                   std::shared_ptr<GPUPaintPage> page, PaintFocusState& state)
    : page_(std::move(page)), state_(state), hub_(std::move(hub)), target_(std::move(target)) {
    platform::GLDeviceContext& dc = *hub_->Device().D3DContext();
    savedViewport_ = dc.GetViewport(0);
    savedVertexConstants_ = dc.GetVertexShaderConstantBuffer(0);
    savedTarget_ = dc.GetRenderTarget(0);
    BindTarget();
}

RTVFocus::~RTVFocus() {
    RestoreSaved();
}

void RTVFocus::BindTarget() {
    platform::GLDeviceContext& dc = hub_->Device().ImmediateContext()->GetDeviceContext();
    // Without identity constants, slot 0 keeps the buffer it has.
    if (const auto identity = IdentityMatrixConstantsOf(hub_->Device())) {
        dc.SetVertexShaderConstantBuffer(0, identity->GetBuffer());
    }
    hub_->Device().ImmediateContext()->SetRenderTarget(
        target_->GetTexture(), static_cast<int>(target_->Width()), static_cast<int>(target_->Height()));
}

void RTVFocus::RestoreSaved() {
    platform::GLDeviceContext& dc = *hub_->Device().D3DContext();
    dc.SetRenderTarget(savedTarget_);
    dc.SetVertexShaderConstantBuffer(0, savedVertexConstants_);
    dc.SetViewport(savedViewport_);
}

void RTVFocus::Flush(const DoubleRect& dirty) {
    state_.accumulated.Union(dirty);
    // A forced publish goes through even with nothing dirty.
    if (state_.accumulated.IsEmpty() && !state_.forcePublish) {
        return;
    }
    RestoreSaved();
    // Everything unioned since the last publish is reported, not only this call's part.
    if (page_) {
        page_->InvalidateRect(state_.accumulated);
    }
    const std::shared_ptr<GPURendererLink> renderer = hub_->Renderer();
    if (renderer) {
        // Raised before RenderIfDirty, so that this publish counts as a frame wanted; presenting
        // and waiting follow only if it returns true.
        renderer->NeedsRedraw().exchange(1);
        if (renderer->RenderIfDirty()) {
            renderer->Present();
            hub_->WaitForVBlankAndTick();
        }
    }
    BindTarget();
    // Cleared with or without a renderer, so the next publish reports only newer areas.
    state_.accumulated = DoubleRect{};
    state_.forcePublish = false;
}

}  // namespace tamborelle
