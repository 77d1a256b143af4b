// One frame of a navigator drawing test: the hub's back buffer cleared to
// transparent, the vertex identity bound, the drawing run under the GPU mutex.
#pragma once

#include <mutex>

#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle::test {

// Returns what the drawing returns (called with the immediate context).
template <typename Drawing>
auto DrawOnClearedBackBuffer(GPUResources& hub, int width, int height, Drawing&& drawing) {
    std::lock_guard gpu(hub.Device().GPUMutex());
    GPUContext& context = *hub.Device().ImmediateContext();
    context.SetRenderTargetAndClear(hub.Device().BackBufferTargetView(), width, height,
                                    TARGBColor(0.0f, 0.0f, 0.0f, 0.0f));
    context.GetDeviceContext().SetVertexShaderConstantBuffer(
        0, hub.Device().DeviceObjects()->IdentityMatrixConstants->GetBuffer());
    return drawing(context);
}

}  // namespace tamborelle::test
