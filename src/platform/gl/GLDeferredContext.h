// A device context that records instead of drawing: every call becomes a
// command of the current GLCommandList (buffer and texture bytes copied), and
// FinishCommandList hands the list over. Touches no GL, so it needs no lock;
// one thread uses it at a time.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/gl/GLCommandList.h"
#include "platform/gl/GLDeviceContext.h"

namespace tamborelle::platform {

// Pairs a running picture of the bindings (state_) with the list being filled (list_). Binding
// calls consult the first to decide whether to append to the second, and buffer mappings stay in
// mapped_ between Map and Unmap. FinishCommandList is the point where all of these change hands or
// are reset, so a mapping must be closed before it to be recorded.
class GLDeferredContext final : public GLDeviceContext {
  public:
    GLDeferredContext();

    bool IsDeferred() const noexcept override { return true; }

    void SetRenderTargets(std::span<const std::shared_ptr<GLTexture>> targets) override;
    void SetViewports(std::span<const GLViewport> viewports) override;
    void SetScissorRects(std::span<const GLRect> rects) override;
    void SetBlendState(std::shared_ptr<GLBlendState> state, const std::array<float, 4>& blendFactor,
                       std::uint32_t sampleMask) override;
    void SetRasterizerState(std::shared_ptr<GLRasterizerState> state) override;
    void SetVertexShader(std::shared_ptr<GLShader> shader) override;
    void SetPixelShader(std::shared_ptr<GLShader> shader) override;
    void SetPixelShaderResources(std::uint32_t startSlot,
                                 std::span<const std::shared_ptr<GLTexture>> textures) override;
    void SetPixelShaderSamplers(std::uint32_t startSlot,
                                std::span<const std::shared_ptr<GLSamplerState>> samplers) override;
    void SetPixelShaderConstantBuffers(std::uint32_t startSlot,
                                       std::span<const std::shared_ptr<GLBuffer>> buffers) override;
    void SetVertexShaderConstantBuffers(std::uint32_t startSlot,
                                        std::span<const std::shared_ptr<GLBuffer>> buffers) override;
    void SetInputLayout(std::shared_ptr<GLInputLayout> layout) override;
    void SetPrimitiveTopology(GLPrimitiveTopology topology) override;
    void SetVertexBuffers(std::uint32_t startSlot, std::span<const GLVertexBufferBinding> buffers) override;
    void Draw(std::uint32_t vertexCount, std::uint32_t startVertex) override;
    void ClearRenderTarget(const std::shared_ptr<GLTexture>& target,
                           const std::array<float, 4>& rgba) override;
    void CopySubresourceRegion(const std::shared_ptr<GLTexture>& destination, std::uint32_t destinationLevel,
                               std::uint32_t x, std::uint32_t y, const std::shared_ptr<GLTexture>& source,
                               std::uint32_t sourceLevel, const GLBox* sourceBox) override;
    void UpdateSubresource(const std::shared_ptr<GLTexture>& destination, std::uint32_t level,
                           const GLBox* box, const void* data, std::uint64_t rowPitch,
                           std::uint64_t depthPitch) override;
    void UpdateSubresource(const std::shared_ptr<GLBuffer>& destination, const GLBox* box,
                           const void* data) override;
    // Accepts only dynamic buffers with WriteDiscard and throws otherwise. The returned memory
    // belongs to the current list, so it must be written before the list is finished.
    GLMappedSubresource Map(const std::shared_ptr<GLBuffer>& buffer, GLMapMode mode) override;
    void Unmap(const std::shared_ptr<GLBuffer>& buffer) override;
    void WriteDiscardFirstBytes(const std::shared_ptr<GLBuffer>& buffer, const void* data,
                                std::uint64_t size) override;
    // Refused: read-backs need the immediate context.
    GLMappedSubresource Map(const std::shared_ptr<GLTexture>& staging, GLMapMode mode) override;
    void Unmap(const std::shared_ptr<GLTexture>& staging) override;
    void GenerateMips(const std::shared_ptr<GLTexture>& texture) override;
    void ClearState() override;
    // restoreState decides what the next list starts from: the current bindings when true, the
    // default state when false. The returned list is unaffected by it.
    std::shared_ptr<GLCommandList> FinishCommandList(bool restoreState) override;
    // Refused: lists are executed by the immediate context.
    void ExecuteCommandList(const GLCommandList& list, bool restoreState) override;
    // No work is queued with GL here, so there is nothing to push out. The recorded commands stay
    // pending.
    void Flush() override {}

    // Reflects the bindings as recorded so far, not those of the GL context. The reference follows
    // later calls.
    const GLPipelineState& State() const noexcept override { return state_; }

    // Commands recorded since the last FinishCommandList.
    std::size_t PendingCommandCount() const noexcept { return list_->CommandCount(); }

  private:
    // Replaces list_ with an empty list that starts from the present state_.
    void BeginList();

    // Must match the combined effect of the list's starting state and its commands. A change made
    // here without a command would cause later bindings to be dropped wrongly.
    GLPipelineState state_;
    // Never null between calls, because both the constructor and FinishCommandList end with
    // BeginList. PendingCommandCount relies on that.
    std::shared_ptr<GLCommandList> list_;
    // Open mappings, from buffer to memory of list_. The key does not keep the buffer alive, and
    // the entries are worthless once list_ is handed over.
    std::unordered_map<const GLBuffer*, void*> mapped_;
    // Length of the last finished list, used to size the next. It is 0 for the first list, which
    // therefore reserves nothing.
    std::size_t lastCommandCount_ = 0;
};

}  // namespace tamborelle::platform
