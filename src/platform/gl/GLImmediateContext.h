// The device context that drives GL 4.5: each call updates the bound state and
// issues only the GL calls whose effect differs from what is already set.
// Used by any thread while it holds the device's GLContextMutex.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gl/GLDeviceContext.h"

namespace tamborelle::platform {

class GLCommandList;
class GLContextMutex;
class GLUploadCounter;

// Counts of what the context did, to show that redundant calls are skipped.
struct GLImmediateStats {
    std::uint64_t glStateCalls = 0;     // state-changing GL calls issued
    std::uint64_t skippedBindings = 0;  // bindings equal to the bound state
    std::uint64_t draws = 0;
    std::uint64_t skippedDraws = 0;  // draws with nothing to draw with or into
    std::uint64_t framebuffersMade = 0;
};

class GLImmediateContext final : public GLDeviceContext {
  public:
    // Made by GLDevice with the context current; sets the GL defaults it
    // relies on (clip control, sRGB writes, one vertex array, one pipeline).
    // It must not outlive its device.
    // Uploads are counted into uploads (the device's) when one is given.
    explicit GLImmediateContext(GLContextMutex& mutex, GLUploadCounter* uploads = nullptr);
    ~GLImmediateContext() override;
    GLImmediateContext(const GLImmediateContext&) = delete;
    GLImmediateContext& operator=(const GLImmediateContext&) = delete;

    bool IsDeferred() const noexcept override { return false; }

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
    GLMappedSubresource Map(const std::shared_ptr<GLBuffer>& buffer, GLMapMode mode) override;
    void Unmap(const std::shared_ptr<GLBuffer>& buffer) override;
    void WriteDiscardFirstBytes(const std::shared_ptr<GLBuffer>& buffer, const void* data,
                                std::uint64_t size) override;
    GLMappedSubresource Map(const std::shared_ptr<GLTexture>& staging, GLMapMode mode) override;
    void Unmap(const std::shared_ptr<GLTexture>& staging) override;
    // Reads a level of a (non-staging) texture straight into caller memory, rows
    // rowPitch bytes apart, waiting for the GPU: one copy, where a staging copy and
    // its map take two. rowPitch is at least the packed row and a multiple of the
    // pixel size; size bounds the write. With a box, only that region of the level
    // is read (clipped to it), its first pixel going to destination.
    void ReadTexture(const std::shared_ptr<GLTexture>& texture, std::uint32_t level, void* destination,
                     std::uint64_t rowPitch, std::uint64_t size, const GLBox* box = nullptr);
    void GenerateMips(const std::shared_ptr<GLTexture>& texture) override;
    void GenerateMipsInRect(const std::shared_ptr<GLTexture>& texture, const GLRect& rect) override;
    void ClearState() override;
    std::shared_ptr<GLCommandList> FinishCommandList(bool restoreState) override;
    void ExecuteCommandList(const GLCommandList& list, bool restoreState) override;
    void Flush() override;

    const GLPipelineState& State() const noexcept override { return state_; }

    const GLImmediateStats& Stats() const noexcept { return stats_; }

    // A frame that redraws only part of the last one: draws and clears into
    // target pass only inside rect (within their own scissor rectangles when
    // the scissor test is on); other targets are drawn as ever. An empty
    // target lifts the clip.
    void SetTargetClip(const std::shared_ptr<GLTexture>& target, const GLRect& rect);
    void ClearTargetClip() { SetTargetClip(nullptr, GLRect{}); }

    // Forgets framebuffers that use a texture being deleted (the device calls
    // this while draining deletions).
    void ForgetTexture(std::uint64_t serial);

    // Uploads bytes into a buffer (shared by Unmap, updates and replay).
    void UploadBuffer(const GLBuffer& buffer, std::uint64_t offset, std::uint64_t size, const void* data,
                      bool discard);

  private:
    friend class GLDevice;
    // Deletes the context's own GL objects; the device calls it, with the
    // context current, before the context goes away.
    void ReleaseGLObjects();

    void ApplyRenderTargets();
    void ApplyBlend();
    void ApplyRasterizer();
    void ApplyScissorRects();
    void ApplyInputLayout();
    // Whether the target clip cuts what is drawn into the bound targets; the
    // scissor state for one call into them, and back.
    bool TargetClipped(const GLTexture& target) const;
    void BeginClippedCall();
    void EndClippedCall();
    unsigned int FramebufferFor(const std::array<const GLTexture*, kGLBoundRenderTargets>& targets);
    unsigned int ClearFramebufferFor(const GLTexture& target);
    void AssertHeld() const;

    // Read only by AssertHeld's checks.
    [[maybe_unused]] GLContextMutex& mutex_;
    GLPipelineState state_;
    GLImmediateStats stats_;
    GLUploadCounter* uploads_ = nullptr;

    unsigned int vertexArray_ = 0;
    unsigned int pipeline_ = 0;
    unsigned int boundFramebuffer_ = 0;
    std::uint32_t enabledAttributes_ = 0;  // bit per attribute location
    std::array<GLRenderTargetBlendDesc, kGLMaxRenderTargets> appliedBlend_{};
    std::array<float, 4> appliedBlendFactor_{0.0f, 0.0f, 0.0f, 0.0f};
    GLRasterizerDesc appliedRasterizer_;
    std::uint64_t clipTarget_ = 0;  // serial; 0: no clip
    GLRect clip_;

    // Framebuffers made lazily, keyed by the serials of their targets.
    std::map<std::array<std::uint64_t, kGLBoundRenderTargets>, unsigned int> framebuffers_;
    // Read and draw framebuffers for a level-to-level copy, made at first use.
    std::array<unsigned int, 2> mipFramebuffers_{0, 0};
    std::unordered_map<const GLBuffer*, std::vector<std::byte>> mapped_;
};

}  // namespace tamborelle::platform
