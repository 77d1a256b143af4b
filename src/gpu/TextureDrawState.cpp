// The shared state steps of texture copies and draws.
#include "gpu/TextureDrawState.h"

#include <vector>

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUTextureSampler.h"

namespace tamborelle {

// A null sampler is passed on as a null pointer for the slot instead of being dereferenced.
void BindSampler(GPUContext& context, std::uint32_t slot, const std::shared_ptr<GPUTextureSampler>& sampler) {
    context.GetDeviceContext().SetPixelShaderSampler(slot, sampler ? sampler->GetSampler() : nullptr);
}

void BindPixelTexture(GPUContext& context, std::uint32_t slot,
                      const std::shared_ptr<platform::GLTexture>& texture) {
    context.GetDeviceContext().SetPixelShaderResource(slot, texture);
}

// This overload takes the texture by reference, so emptying a slot needs the pointer overload.
void BindPixelTexture(GPUContext& context, std::uint32_t slot, const GPUTexture2D& texture) {
    context.GetDeviceContext().SetPixelShaderResource(slot, texture.GetTexture());
}

void BindPixelConstants(GPUContext& context, std::uint32_t slot,
                        const std::shared_ptr<GPUShaderConstantBuffer>& constants) {
    context.GetDeviceContext().SetPixelShaderConstantBuffer(slot,
                                                            constants ? constants->GetBuffer() : nullptr);
}

void BindPixelShader(GPUContext& context, const GPUPixelShader& shader) {
    context.GetDeviceContext().SetPixelShader(shader.GetShader());
}

GPUDeviceResources& DrawObjects(const GPUDevice& device) {
    // Checked before the dereference below, so use before start-up or after a release raises an
    // error instead of reading through null.
    if (!device.DeviceObjects()) {
        throw TamborelleException(kResultInvalidCall, "the device resources are not made");
    }
    return *device.DeviceObjects();
}

// Unlike DrawObjects, this answers null and does not raise, for callers that can go on without the
// matrix.
std::shared_ptr<GPUShaderConstantBuffer> IdentityMatrixConstantsOf(const GPUDevice& device) {
    return device.DeviceObjects() ? device.DeviceObjects()->IdentityMatrixConstants : nullptr;
}

void BindVertexIdentity(const GPUDevice& device, GPUContext& context) {
    const std::shared_ptr<GPUShaderConstantBuffer>& identity = DrawObjects(device).IdentityMatrixConstants;
    context.GetDeviceContext().SetVertexShaderConstantBuffer(0, identity ? identity->GetBuffer() : nullptr);
}

void UnbindPixelStage(GPUContext& context, std::uint32_t resources, std::uint32_t constants) {
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShader(nullptr);
    // A vector built from a count holds that many null pointers: resources = 2 gives two nulls,
    // which go to slots 0 and 1.
    const std::vector<std::shared_ptr<platform::GLTexture>> noTextures(resources);
    dc.SetPixelShaderResources(0, noTextures);
    const std::vector<std::shared_ptr<platform::GLBuffer>> noBuffers(constants);
    dc.SetPixelShaderConstantBuffers(0, noBuffers);
}

void ResetBlending(GPUContext& context) {
    // The mask has all 32 bits set, so no sample is left out.
    context.GetDeviceContext().SetBlendState(nullptr, {1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);
}

// The members copy the bound state in the initializer list, before the body resets it. Reading
// them after ResetBlending would save the reset values, and the destructor would then restore
// nothing of the caller's.
BlendStateScope::BlendStateScope(GPUContext& context)
    : context_(context),
      state_(context.GetDeviceContext().State().blendState),
      factor_(context.GetDeviceContext().State().blendFactor),
      mask_(context.GetDeviceContext().State().sampleMask) {
    ResetBlending(context_);
}

// Uses the stored context reference, so the context must outlive the scope. Nested scopes unwind
// in reverse order, each restoring what it found.
BlendStateScope::~BlendStateScope() {
    context_.GetDeviceContext().SetBlendState(state_, factor_, mask_);
}

}  // namespace tamborelle
