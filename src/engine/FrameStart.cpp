#include "engine/FrameStart.h"

#include "core/color/TARGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {

bool BeginFrame(GPUResources& hub, const TRGBColor& background, bool& drawAgain) {
    drawAgain = false;
    const std::shared_ptr<GPUContext> context = hub.ImmediateContext;
    const std::shared_ptr<platform::GLTexture> target = hub.BackBufferTargetView;
    if (!context || !target) {
        return false;
    }
    const int width = target->Width();
    const int height = target->Height();
    if (!hub.BasicShadersReady.load()) {
        context->SetRenderTargetAndClear(target, width, height, TARGBColor(1.0f, 1.0f, 1.0f, 1.0f));
        return false;
    }
    hub.LoadDeferredShadersFireForget();
    if (!GPUCapable(hub) || !hub.CompositingShadersReady.load()) {
        context->SetRenderTargetAndClear(
            target, width, height,
            TARGBColor(1.0f, kLoadingFrameColor[0], kLoadingFrameColor[1], kLoadingFrameColor[2]));
        drawAgain = true;
        return false;
    }
    context->SetRenderTargetAndClear(target, width, height,
                                     TARGBColor(1.0f, background.red, background.green, background.blue));
    if (hub.DeviceObjects) {
        context->GetDeviceContext().SetVertexShaderConstantBuffer(
            0, hub.DeviceObjects->IdentityMatrixConstants->GetBuffer());
    }
    return true;
}

}  // namespace tamborelle
