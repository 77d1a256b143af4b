// The device-context interface the engine draws through, with the semantics of
// a slot-based immediate-mode API: what is bound stays bound until replaced,
// every binding can be read back, and draws use whatever is bound. Two
// implementations: GLImmediateContext (drives GL, caller holds the context
// mutex) and GLDeferredContext (records a GLCommandList, touches no GL).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/gl/GLPipelineState.h"

namespace tamborelle::platform {

class GLCommandList;

class GLDeviceContext {
  public:
    virtual ~GLDeviceContext() = default;

    virtual bool IsDeferred() const noexcept = 0;

    // Output: up to kGLBoundRenderTargets colour targets (level 0 of
    // render-target textures; null entries unbind), and viewports.
    virtual void SetRenderTargets(std::span<const std::shared_ptr<GLTexture>> targets) = 0;
    virtual void SetViewports(std::span<const GLViewport> viewports) = 0;
    virtual void SetScissorRects(std::span<const GLRect> rects) = 0;
    // A null state binds the defaults (no blending, every channel written).
    virtual void SetBlendState(std::shared_ptr<GLBlendState> state, const std::array<float, 4>& blendFactor,
                               std::uint32_t sampleMask) = 0;
    // A null state binds GLRasterizerDesc's defaults.
    virtual void SetRasterizerState(std::shared_ptr<GLRasterizerState> state) = 0;

    // Shader stages and their resources. Texture slot i is sampled through
    // sampler slot i.
    virtual void SetVertexShader(std::shared_ptr<GLShader> shader) = 0;
    virtual void SetPixelShader(std::shared_ptr<GLShader> shader) = 0;
    virtual void SetPixelShaderResources(std::uint32_t startSlot,
                                         std::span<const std::shared_ptr<GLTexture>> textures) = 0;
    virtual void SetPixelShaderSamplers(std::uint32_t startSlot,
                                        std::span<const std::shared_ptr<GLSamplerState>> samplers) = 0;
    virtual void SetPixelShaderConstantBuffers(std::uint32_t startSlot,
                                               std::span<const std::shared_ptr<GLBuffer>> buffers) = 0;
    virtual void SetVertexShaderConstantBuffers(std::uint32_t startSlot,
                                                std::span<const std::shared_ptr<GLBuffer>> buffers) = 0;

    // Input assembly.
    virtual void SetInputLayout(std::shared_ptr<GLInputLayout> layout) = 0;
    virtual void SetPrimitiveTopology(GLPrimitiveTopology topology) = 0;
    virtual void SetVertexBuffers(std::uint32_t startSlot,
                                  std::span<const GLVertexBufferBinding> buffers) = 0;

    // Work. A draw without a vertex shader, input layout, topology or render
    // target draws nothing.
    virtual void Draw(std::uint32_t vertexCount, std::uint32_t startVertex) = 0;
    // Clears level 0 of a render-target texture, whatever is bound, ignoring
    // scissor and write mask. sRGB targets receive the colour encoded.
    virtual void ClearRenderTarget(const std::shared_ptr<GLTexture>& target,
                                   const std::array<float, 4>& rgba) = 0;
    // Copies a region between textures of the same format (a staging
    // destination receives a CPU-readable copy). Null box: the whole level.
    virtual void CopySubresourceRegion(const std::shared_ptr<GLTexture>& destination,
                                       std::uint32_t destinationLevel, std::uint32_t x, std::uint32_t y,
                                       const std::shared_ptr<GLTexture>& source, std::uint32_t sourceLevel,
                                       const GLBox* sourceBox) = 0;
    // Replaces a region of a texture level (rows top first) or bytes of a
    // Default buffer. Null box: the whole level or buffer.
    virtual void UpdateSubresource(const std::shared_ptr<GLTexture>& destination, std::uint32_t level,
                                   const GLBox* box, const void* data, std::uint64_t rowPitch,
                                   std::uint64_t depthPitch) = 0;
    virtual void UpdateSubresource(const std::shared_ptr<GLBuffer>& destination, const GLBox* box,
                                   const void* data) = 0;
    // Write-discard map of a Dynamic buffer: returns memory for the whole
    // buffer, uploaded by Unmap. Throws GLFailure(InvalidArgument) for
    // buffers that are not Dynamic.
    virtual GLMappedSubresource Map(const std::shared_ptr<GLBuffer>& buffer, GLMapMode mode) = 0;
    virtual void Unmap(const std::shared_ptr<GLBuffer>& buffer) = 0;
    // Gives a Dynamic buffer fresh storage, as a write-discard map does, and
    // uploads only its first `size` bytes (at most its width); the rest of the
    // buffer is undefined. Draws queued before it keep reading the old bytes.
    virtual void WriteDiscardFirstBytes(const std::shared_ptr<GLBuffer>& buffer, const void* data,
                                        std::uint64_t size) = 0;
    // Read map of a staging texture (immediate context only; waits for the GPU).
    virtual GLMappedSubresource Map(const std::shared_ptr<GLTexture>& staging, GLMapMode mode) = 0;
    virtual void Unmap(const std::shared_ptr<GLTexture>& staging) = 0;
    virtual void GenerateMips(const std::shared_ptr<GLTexture>& texture) = 0;
    // Brings the smaller levels up to date where level 0 changed inside rect
    // (texel rows and columns of level 0), the rest of the chain being current:
    // each level from the one above with the same 2 x 2 box filter as
    // GenerateMips. A context that cannot limit the work builds the whole chain.
    virtual void GenerateMipsInRect(const std::shared_ptr<GLTexture>& texture, const GLRect& /*rect*/) {
        GenerateMips(texture);
    }

    // Back to the cleared state (GLPipelineState{}).
    virtual void ClearState() = 0;
    // Deferred contexts: closes the recording. With restoreState the context
    // keeps its bindings (the next list starts from them), otherwise it is
    // cleared. Immediate contexts refuse (GLFailure InvalidArgument).
    virtual std::shared_ptr<GLCommandList> FinishCommandList(bool restoreState) = 0;
    // Immediate context: runs a list from its starting state; afterwards the
    // bindings before the call are restored (restoreState) or cleared.
    virtual void ExecuteCommandList(const GLCommandList& list, bool restoreState) = 0;
    // Submits queued GL work (immediate) without waiting.
    virtual void Flush() = 0;

    // Getters: the bound state, exactly as last set.
    virtual const GLPipelineState& State() const noexcept = 0;
    // Makes the bound state equal to the given one, binding by binding through
    // the setters (only differences reach GL or the recording).
    void ApplyState(const GLPipelineState& state);

    std::shared_ptr<GLTexture> GetRenderTarget(std::uint32_t slot) const;
    GLViewport GetViewport(std::uint32_t slot) const;  // zeros when none set
    std::uint32_t GetViewportCount() const { return State().viewportCount; }
    std::shared_ptr<GLBuffer> GetVertexShaderConstantBuffer(std::uint32_t slot) const;
    std::shared_ptr<GLBuffer> GetPixelShaderConstantBuffer(std::uint32_t slot) const;
    std::shared_ptr<GLTexture> GetPixelShaderResource(std::uint32_t slot) const;
    std::shared_ptr<GLSamplerState> GetPixelShaderSampler(std::uint32_t slot) const;
    std::shared_ptr<GLShader> GetVertexShader() const { return State().vertexShader; }
    std::shared_ptr<GLShader> GetPixelShader() const { return State().pixelShader; }
    std::shared_ptr<GLRasterizerState> GetRasterizerState() const { return State().rasterizerState; }
    std::shared_ptr<GLBlendState> GetBlendState() const { return State().blendState; }
    std::shared_ptr<GLInputLayout> GetInputLayout() const { return State().inputLayout; }
    GLPrimitiveTopology GetPrimitiveTopology() const { return State().topology; }
    GLVertexBufferBinding GetVertexBuffer(std::uint32_t slot) const;
    GLRect GetScissorRect(std::uint32_t slot) const;  // zeros when none set

    // Convenience for single bindings.
    void SetRenderTarget(std::shared_ptr<GLTexture> target);
    void SetViewport(const GLViewport& viewport);
    void SetPixelShaderResource(std::uint32_t slot, std::shared_ptr<GLTexture> texture);
    void SetPixelShaderSampler(std::uint32_t slot, std::shared_ptr<GLSamplerState> sampler);
    void SetPixelShaderConstantBuffer(std::uint32_t slot, std::shared_ptr<GLBuffer> buffer);
    void SetVertexShaderConstantBuffer(std::uint32_t slot, std::shared_ptr<GLBuffer> buffer);
    void SetVertexBuffer(std::uint32_t slot, std::shared_ptr<GLBuffer> buffer, std::uint32_t stride,
                         std::uint32_t offset);
};

}  // namespace tamborelle::platform
