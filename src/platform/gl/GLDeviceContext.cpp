// The getters and single-binding conveniences shared by both device contexts.
#include "platform/gl/GLDeviceContext.h"

#include <utility>

namespace tamborelle::platform {

// The shared pointer comes back by value, so the caller's copy keeps the texture alive after the
// slot is rebound. A slot past the end reads as null, just like an empty one.
std::shared_ptr<GLTexture> GLDeviceContext::GetRenderTarget(std::uint32_t slot) const {
    return slot < kGLBoundRenderTargets ? State().renderTargets[slot] : nullptr;
}

// The limit is the current count, not the array's size: with viewportCount 1, slot 0 gives its
// viewport and slot 1 gives zeros, whatever the array still holds there.
GLViewport GLDeviceContext::GetViewport(std::uint32_t slot) const {
    const GLPipelineState& state = State();
    return slot < state.viewportCount ? state.viewports[slot] : GLViewport{0, 0, 0, 0, 0, 0};
}

// Scissor rectangles have their own count, so a slot may have a viewport and no rectangle, or the
// reverse.
GLRect GLDeviceContext::GetScissorRect(std::uint32_t slot) const {
    const GLPipelineState& state = State();
    return slot < state.scissorCount ? state.scissorRects[slot] : GLRect{};
}

std::shared_ptr<GLBuffer> GLDeviceContext::GetVertexShaderConstantBuffer(std::uint32_t slot) const {
    return slot < kGLConstantBufferSlots ? State().vertexConstantBuffers[slot] : nullptr;
}

std::shared_ptr<GLBuffer> GLDeviceContext::GetPixelShaderConstantBuffer(std::uint32_t slot) const {
    return slot < kGLConstantBufferSlots ? State().pixelConstantBuffers[slot] : nullptr;
}

std::shared_ptr<GLTexture> GLDeviceContext::GetPixelShaderResource(std::uint32_t slot) const {
    return slot < kGLShaderResourceSlots ? State().pixelResources[slot] : nullptr;
}

std::shared_ptr<GLSamplerState> GLDeviceContext::GetPixelShaderSampler(std::uint32_t slot) const {
    return slot < kGLSamplerSlots ? State().pixelSamplers[slot] : nullptr;
}

// Slot arrays go over whole from slot 0, empty entries included, so that bindings left from before
// are replaced by null instead of surviving in slots the given state leaves empty.
void GLDeviceContext::ApplyState(const GLPipelineState& s) {
    SetRenderTargets(s.renderTargets);
    // The count travels as the span's length: with viewportCount 2 the setter sees two entries and
    // none of the unused rest.
    SetViewports({s.viewports.data(), s.viewportCount});
    SetScissorRects({s.scissorRects.data(), s.scissorCount});
    SetBlendState(s.blendState, s.blendFactor, s.sampleMask);
    SetRasterizerState(s.rasterizerState);
    SetVertexShader(s.vertexShader);
    SetPixelShader(s.pixelShader);
    SetPixelShaderResources(0, s.pixelResources);
    SetPixelShaderSamplers(0, s.pixelSamplers);
    SetPixelShaderConstantBuffers(0, s.pixelConstantBuffers);
    SetVertexShaderConstantBuffers(0, s.vertexConstantBuffers);
    SetInputLayout(s.inputLayout);
    SetPrimitiveTopology(s.topology);
    SetVertexBuffers(0, s.vertexBuffers);
}

GLVertexBufferBinding GLDeviceContext::GetVertexBuffer(std::uint32_t slot) const {
    return slot < kGLVertexBufferSlots ? State().vertexBuffers[slot] : GLVertexBufferBinding{};
}

// The one-element array lives only until the call returns, so a setter that keeps the texture has
// to copy the pointer out of the span.
void GLDeviceContext::SetRenderTarget(std::shared_ptr<GLTexture> target) {
    const std::shared_ptr<GLTexture> targets[] = {std::move(target)};
    SetRenderTargets(targets);
}

void GLDeviceContext::SetViewport(const GLViewport& viewport) {
    SetViewports({&viewport, 1});
}

// The slot becomes the start of a one-entry range: slot 3 passes textures for slot 3 alone and
// leaves its neighbours out of the call.
void GLDeviceContext::SetPixelShaderResource(std::uint32_t slot, std::shared_ptr<GLTexture> texture) {
    const std::shared_ptr<GLTexture> textures[] = {std::move(texture)};
    SetPixelShaderResources(slot, textures);
}

void GLDeviceContext::SetPixelShaderSampler(std::uint32_t slot, std::shared_ptr<GLSamplerState> sampler) {
    const std::shared_ptr<GLSamplerState> samplers[] = {std::move(sampler)};
    SetPixelShaderSamplers(slot, samplers);
}

void GLDeviceContext::SetPixelShaderConstantBuffer(std::uint32_t slot, std::shared_ptr<GLBuffer> buffer) {
    const std::shared_ptr<GLBuffer> buffers[] = {std::move(buffer)};
    SetPixelShaderConstantBuffers(slot, buffers);
}

void GLDeviceContext::SetVertexShaderConstantBuffer(std::uint32_t slot, std::shared_ptr<GLBuffer> buffer) {
    const std::shared_ptr<GLBuffer> buffers[] = {std::move(buffer)};
    SetVertexShaderConstantBuffers(slot, buffers);
}

// Buffer, stride and offset form one binding and are replaced together, so changing just the
// offset means passing the buffer and stride again.
void GLDeviceContext::SetVertexBuffer(std::uint32_t slot, std::shared_ptr<GLBuffer> buffer,
                                      std::uint32_t stride, std::uint32_t offset) {
    const GLVertexBufferBinding bindings[] = {{std::move(buffer), stride, offset}};
    SetVertexBuffers(slot, bindings);
}

}  // namespace tamborelle::platform
