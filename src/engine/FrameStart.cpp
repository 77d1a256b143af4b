/*
 * Takes a frame through its gates in a fixed order: context and back buffer, basic shaders, then
 * GPU capability with the compositing shaders. The first gate that fails ends the frame with
 * false. Once all are passed the answer is true and drawAgain stays false, so whether more frames
 * follow is left to the caller's own drawing.
 */
#include "engine/FrameStart.h"

#include "core/color/TARGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {

bool BeginFrame(GPUResources& hub, const TRGBColor& background, bool& drawAgain) {
    drawAgain = false;
    const std::shared_ptr<GPUContext> context = hub.Device().ImmediateContext();
    const std::shared_ptr<platform::GLTexture> target = hub.Device().BackBufferTargetView();
    if (!context || !target) {
        return false;
    }
    const int width = target->Width();
    const int height = target->Height();
    if (!hub.Readiness().Is(GPUReadyFlag::BasicShadersReady)) {
        context->SetRenderTargetAndClear(target, width, height, TARGBColor(1.0f, 1.0f, 1.0f, 1.0f));
        return false;
    }
    // A launch that only takes a share from another program draws no page:
    // the rest of the shaders are loaded for a full launch only.
    if (hub.IsFullLaunch()) {
        // Started ahead of the next test, which fails until this loading is done.
        hub.LoadDeferredShadersFireForget();
    }
    if (!GPUCapable(hub) || !hub.Readiness().Is(GPUReadyFlag::CompositingShadersReady)) {
        context->SetRenderTargetAndClear(
            target, width, height,
            TARGBColor(1.0f, kLoadingFrameColor[0], kLoadingFrameColor[1], kLoadingFrameColor[2]));
        drawAgain = true;
        return false;
    }
    context->SetRenderTargetAndClear(target, width, height,
                                     TARGBColor(1.0f, background.red, background.green, background.blue));
    // Without device objects the frame still counts as ready, and vertex constant slot 0 keeps
    // whatever was bound to it.
    if (hub.Device().DeviceObjects()) {
        context->GetDeviceContext().SetVertexShaderConstantBuffer(
            0, hub.Device().DeviceObjects()->IdentityMatrixConstants->GetBuffer());
    }
    return true;
}

}  // namespace tamborelle
