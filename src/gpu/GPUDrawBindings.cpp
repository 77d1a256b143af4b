/*
 * Puts render targets, the viewport and a pixel-shader constant buffer on the hub's device context
 * ahead of a draw. The two functions are independent of each other and keep no state of their own.
 */
#include "gpu/GPUDrawBindings.h"

#include <algorithm>
#include <array>
#include <memory>

#include "gpu/GPUContext.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"

namespace tamborelle {

void BindRenderTargets(GPUContext& context, std::span<const GPUTexture2D* const> targets) {
    if (targets.empty()) {
        context.UnbindRenderTargets();
        return;
    }
    std::array<std::shared_ptr<platform::GLTexture>, platform::kGLBoundRenderTargets> bound{};
    // Targets beyond the device's slot count are dropped without an error.
    const std::size_t n = std::min(targets.size(), bound.size());
    for (std::size_t i = 0; i < n; ++i) {
        bound[i] = targets[i] ? targets[i]->GetTexture() : nullptr;
    }
    platform::GLDeviceContext& device = context.GetDeviceContext();
    device.SetRenderTargets(std::span(bound.data(), n));
    // With a null first target there is no size to take, so the viewport stays as it was.
    if (targets[0]) {
        device.SetViewport({0.0f, 0.0f, static_cast<float>(targets[0]->Width()),
                            static_cast<float>(targets[0]->Height()), 0.0f, 1.0f});
    }
}

void BindPixelConstants(GPUContext& context, std::uint32_t slot, const GPUShaderConstantBuffer& constants) {
    context.GetDeviceContext().SetPixelShaderConstantBuffer(slot, constants.GetBuffer());
}

}  // namespace tamborelle
