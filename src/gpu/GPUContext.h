// A device context (immediate or recording) with the few state operations drawing
// code shares: bind a target with its viewport, draw a vertex buffer with a vertex
// shader, and switch the blend and rasterizer states the device part owns.
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/TARGBColor.h"
#include "core/geometry/DoubleRect.h"
#include "platform/gl/GLDeviceContext.h"

namespace tamborelle {

class GPUDevice;
class GPUVertexBuffer;
class GPUVertexShader;

class GPUContext : public std::enable_shared_from_this<GPUContext> {
  public:
    static std::shared_ptr<GPUContext> Make(const std::shared_ptr<const GPUDevice>& device,
                                            std::shared_ptr<platform::GLDeviceContext> deviceContext);

    platform::GLDeviceContext& GetDeviceContext() const noexcept { return *deviceContext_; }
    const std::shared_ptr<platform::GLDeviceContext>& GetDeviceContextReference() const noexcept {
        return deviceContext_;
    }
    bool IsDeferred() const noexcept { return deviceContext_->IsDeferred(); }

    // Binds one target and a viewport of the caller's size (not the texture's).
    void SetRenderTarget(const std::shared_ptr<platform::GLTexture>& target, int width, int height);
    void SetRenderTargetAndClear(const std::shared_ptr<platform::GLTexture>& target, int width, int height,
                                 const TARGBColor& color);
    // Targets 0 and 1, with a viewport of the first texture's size.
    void SetTwoRenderTargets(const std::shared_ptr<platform::GLTexture>& first,
                             const std::shared_ptr<platform::GLTexture>& second);
    void UnbindRenderTargets();

    void SetVertexBuffer(const GPUVertexBuffer& buffer);
    // Draws and then unbinds the vertex shader and input slot 0, leaving a strip
    // topology; the input layout stays bound.
    void DrawStrip(const GPUVertexShader& shader, const GPUVertexBuffer& buffer, std::uint32_t vertexCount);
    void ClearPixelShaderSamplers(std::uint32_t count);

    // States the device part owns; nothing happens once it is gone.
    void SetPremultipliedAlphaBlending();
    void UseScissorRasterizerState();
    void UseDefaultRasterizerState();
    // Coordinates truncated toward zero; effective only under the scissor state.
    void SetScissorRect(const DoubleRect& rect);

  private:
    GPUContext(const std::shared_ptr<const GPUDevice>& device,
               std::shared_ptr<platform::GLDeviceContext> deviceContext);

    std::shared_ptr<platform::GLDeviceContext> deviceContext_;
    std::weak_ptr<const GPUDevice> device_;
};

// Saves render target 0, vertex-shader constant buffer 0 and viewport 0 around an
// off-screen draw, and puts them back when the scope ends.
class RenderTargetStateSaver {
  public:
    explicit RenderTargetStateSaver(GPUContext& context);
    ~RenderTargetStateSaver();
    RenderTargetStateSaver(const RenderTargetStateSaver&) = delete;
    RenderTargetStateSaver& operator=(const RenderTargetStateSaver&) = delete;

  private:
    GPUContext& context_;
    std::shared_ptr<platform::GLBuffer> vertexConstants_;
    std::shared_ptr<platform::GLTexture> renderTarget_;
    platform::GLViewport viewport_;
    bool hadViewport_ = false;
};

// Saves the bound rasterizer state and binds it again when the scope ends (null is
// the default state). Without a context nothing is restored.
class SavedRasterizerState {
  public:
    explicit SavedRasterizerState(GPUContext* context);
    ~SavedRasterizerState();
    SavedRasterizerState(const SavedRasterizerState&) = delete;
    SavedRasterizerState& operator=(const SavedRasterizerState&) = delete;

  private:
    std::shared_ptr<platform::GLRasterizerState> saved_;
    GPUContext* context_;
};

}  // namespace tamborelle
