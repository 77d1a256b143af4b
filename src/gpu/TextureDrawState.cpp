// The shared state steps of texture copies and draws.
#include "gpu/TextureDrawState.h"

#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTextureSampler.h"

namespace tamborelle {

void BindSampler(GPUContext& context, std::uint32_t slot, const std::shared_ptr<GPUTextureSampler>& sampler) {
    context.GetDeviceContext().SetPixelShaderSampler(slot, sampler ? sampler->GetSampler() : nullptr);
}

void BindVertexIdentity(const GPUResources& hub, GPUContext& context) {
    context.GetDeviceContext().SetVertexShaderConstantBuffer(
        0, hub.IdentityMatrixConstants ? hub.IdentityMatrixConstants->GetBuffer() : nullptr);
}

void UnbindPixelStage(GPUContext& context, std::uint32_t resources, std::uint32_t constants) {
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShader(nullptr);
    const std::vector<std::shared_ptr<platform::GLTexture>> noTextures(resources);
    dc.SetPixelShaderResources(0, noTextures);
    const std::vector<std::shared_ptr<platform::GLBuffer>> noBuffers(constants);
    dc.SetPixelShaderConstantBuffers(0, noBuffers);
}

void ResetBlending(GPUContext& context) {
    context.GetDeviceContext().SetBlendState(nullptr, {1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);
}

BlendStateScope::BlendStateScope(GPUContext& context)
    : context_(context),
      state_(context.GetDeviceContext().State().blendState),
      factor_(context.GetDeviceContext().State().blendFactor),
      mask_(context.GetDeviceContext().State().sampleMask) {
    ResetBlending(context_);
}

BlendStateScope::~BlendStateScope() {
    context_.GetDeviceContext().SetBlendState(state_, factor_, mask_);
}

}  // namespace tamborelle
