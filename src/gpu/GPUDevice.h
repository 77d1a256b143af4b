// The device part of the GPU hub: the GL device and its contexts, the swap chain and
// back buffer, the GPU mutex, the device-work gate, the pipeline states, the quad
// buffers and shaders and the shared device objects, all replaced on device loss.
// The hub owns one (GPUResources::Device()); whoever makes the device fills it in.
#pragma once

#include <array>
#include <memory>

#include "core/image/GPUPixelFormat.h"
#include "gpu/DeviceWorkGate.h"
#include "gpu/GPUDeviceMutex.h"
#include "platform/gl/GLDescriptors.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle::platform {
class GLBlendState;
class GLDevice;
class GLImmediateContext;
class GLRasterizerState;
class GLSwapChain;
class GLTexture;
}  // namespace tamborelle::platform

namespace tamborelle {

class GPUContext;
struct GPUDeviceResources;
class GPUVertexBuffer;
class GPUVertexShader;

// The ring of vertex buffers the quad draws without a buffer of their own take in
// turn, under its own leaf mutex.
class GPUQuadVertexRing {
  public:
    static constexpr int kSize = 30;
    using Buffers = std::array<std::shared_ptr<GPUVertexBuffer>, kSize>;

    // The next buffer of the ring (null when the ring is empty).
    std::shared_ptr<GPUVertexBuffer> Next();
    // A buffer of the ring that holds these four quad vertices already (so a
    // quad drawn again, as every quad of a frame drawn with nothing changed is,
    // uploads nothing), else the next one.
    std::shared_ptr<GPUVertexBuffer> HoldingOrNext(const void* vertices);
    // Installs a new device's buffers, starting at the first.
    void Reset(Buffers buffers);
    // Drops the buffers (device loss).
    void Clear() { Reset(Buffers{}); }

    int Index() const;
    std::shared_ptr<GPUVertexBuffer> Buffer(int index) const;

  private:
    mutable platform::LeveledMutex<platform::LockLevel::QuadVertexRing> mutex_;
    Buffers buffers_{};
    int index_ = 0;
};

class GPUDevice {
  public:
    // Around every use of the immediate context and the hub's shared GPU objects.
    GPUDeviceMutex& GPUMutex() const { return gpuMutex_; }
    // The deferred shader compiles pass this gate; releasing the device closes it.
    DeviceWorkGate& DeviceWork() { return deviceWork_; }
    GPUQuadVertexRing& QuadVertexBufferRing() { return quadVertexBufferRing_; }
    const GPUQuadVertexRing& QuadVertexBufferRing() const { return quadVertexBufferRing_; }

    const std::shared_ptr<platform::GLDevice>& D3DDevice() const { return d3dDevice_; }
    void SetD3DDevice(std::shared_ptr<platform::GLDevice> value) { d3dDevice_ = std::move(value); }
    const std::shared_ptr<platform::GLImmediateContext>& D3DContext() const { return d3dContext_; }
    void SetD3DContext(std::shared_ptr<platform::GLImmediateContext> value) {
        d3dContext_ = std::move(value);
    }
    const std::shared_ptr<platform::GLSwapChain>& SwapChain() const { return swapChain_; }
    void SetSwapChain(std::shared_ptr<platform::GLSwapChain> value) { swapChain_ = std::move(value); }
    const std::shared_ptr<platform::GLTexture>& BackBufferTargetView() const { return backBufferTargetView_; }
    void SetBackBufferTargetView(std::shared_ptr<platform::GLTexture> value) {
        backBufferTargetView_ = std::move(value);
    }
    const platform::GLViewport& ScreenViewport() const { return screenViewport_; }
    void SetScreenViewport(platform::GLViewport value) { screenViewport_ = value; }
    const std::shared_ptr<GPUContext>& ImmediateContext() const { return immediateContext_; }
    void SetImmediateContext(std::shared_ptr<GPUContext> value) { immediateContext_ = std::move(value); }
    const std::shared_ptr<GPUContext>& DeferredContext() const { return deferredContext_; }
    void SetDeferredContext(std::shared_ptr<GPUContext> value) { deferredContext_ = std::move(value); }
    // What vertical-blank waits go to: the swap chain while one exists.
    const std::shared_ptr<platform::GLSwapChain>& Output() const { return output_; }
    void SetOutput(std::shared_ptr<platform::GLSwapChain> value) { output_ = std::move(value); }
    // The shared samplers, lookup tables and constant buffers.
    const std::shared_ptr<GPUDeviceResources>& DeviceObjects() const { return deviceObjects_; }
    void SetDeviceObjects(std::shared_ptr<GPUDeviceResources> value) { deviceObjects_ = std::move(value); }
    const std::shared_ptr<platform::GLBlendState>& PremultipliedOverBlendState() const {
        return premultipliedOverBlendState_;
    }
    void SetPremultipliedOverBlendState(std::shared_ptr<platform::GLBlendState> value) {
        premultipliedOverBlendState_ = std::move(value);
    }
    const std::shared_ptr<platform::GLBlendState>& NoColorWriteBlendState() const {
        return noColorWriteBlendState_;
    }
    void SetNoColorWriteBlendState(std::shared_ptr<platform::GLBlendState> value) {
        noColorWriteBlendState_ = std::move(value);
    }
    const std::shared_ptr<platform::GLRasterizerState>& DefaultRasterizerState() const {
        return defaultRasterizerState_;
    }
    void SetDefaultRasterizerState(std::shared_ptr<platform::GLRasterizerState> value) {
        defaultRasterizerState_ = std::move(value);
    }
    const std::shared_ptr<platform::GLRasterizerState>& ScissorRasterizerState() const {
        return scissorRasterizerState_;
    }
    void SetScissorRasterizerState(std::shared_ptr<platform::GLRasterizerState> value) {
        scissorRasterizerState_ = std::move(value);
    }
    // Back-buffer formats: 8-bit BGRA, then 16-bit float.
    const std::array<GPUPixelFormat, 2>& SwapChainFormats() const { return swapChainFormats_; }
    void SetSwapChainFormats(std::array<GPUPixelFormat, 2> value) { swapChainFormats_ = value; }
    int SwapChainFormatIndex() const { return swapChainFormatIndex_; }
    void SetSwapChainFormatIndex(int value) { swapChainFormatIndex_ = value; }
    const std::shared_ptr<GPUVertexShader>& AffineQuadVertexShader() const { return affineQuadVertexShader_; }
    void SetAffineQuadVertexShader(std::shared_ptr<GPUVertexShader> value) {
        affineQuadVertexShader_ = std::move(value);
    }
    const std::shared_ptr<GPUVertexShader>& PerspectiveQuadVertexShader() const {
        return perspectiveQuadVertexShader_;
    }
    void SetPerspectiveQuadVertexShader(std::shared_ptr<GPUVertexShader> value) {
        perspectiveQuadVertexShader_ = std::move(value);
    }
    const std::shared_ptr<GPUVertexBuffer>& StaticQuadVertexBuffer() const { return staticQuadVertexBuffer_; }
    void SetStaticQuadVertexBuffer(std::shared_ptr<GPUVertexBuffer> value) {
        staticQuadVertexBuffer_ = std::move(value);
    }
    const std::shared_ptr<GPUVertexBuffer>& PerspectiveQuadVertexBuffer() const {
        return perspectiveQuadVertexBuffer_;
    }
    void SetPerspectiveQuadVertexBuffer(std::shared_ptr<GPUVertexBuffer> value) {
        perspectiveQuadVertexBuffer_ = std::move(value);
    }
    // The texture size the perspective matte draws last wrote into the device
    // objects' ConstantBuffer64D (forgotten with the device).
    const std::array<double, 2>& PerspectiveDrawTextureSize() const { return perspectiveDrawTextureSize_; }
    void SetPerspectiveDrawTextureSize(std::array<double, 2> value) { perspectiveDrawTextureSize_ = value; }

    // Drops what the device part keeps of a lost device's quad objects, states and
    // perspective-draw memory (the contexts and the device stay until their owner drops them).
    void ReleaseDeviceObjects();

  private:
    mutable GPUDeviceMutex gpuMutex_;
    DeviceWorkGate deviceWork_;
    GPUQuadVertexRing quadVertexBufferRing_;
    std::shared_ptr<platform::GLDevice> d3dDevice_;
    std::shared_ptr<platform::GLImmediateContext> d3dContext_;
    std::shared_ptr<platform::GLSwapChain> swapChain_;
    std::shared_ptr<platform::GLTexture> backBufferTargetView_;
    platform::GLViewport screenViewport_;
    std::shared_ptr<GPUContext> immediateContext_;
    std::shared_ptr<GPUContext> deferredContext_;
    std::shared_ptr<platform::GLSwapChain> output_;
    std::shared_ptr<GPUDeviceResources> deviceObjects_;
    std::shared_ptr<platform::GLBlendState> premultipliedOverBlendState_;
    std::shared_ptr<platform::GLBlendState> noColorWriteBlendState_;
    std::shared_ptr<platform::GLRasterizerState> defaultRasterizerState_;
    std::shared_ptr<platform::GLRasterizerState> scissorRasterizerState_;
    std::array<GPUPixelFormat, 2> swapChainFormats_{GPUPixelFormat::BGRA8, GPUPixelFormat::RGBAHalf};
    int swapChainFormatIndex_ = 0;
    std::shared_ptr<GPUVertexShader> affineQuadVertexShader_;
    std::shared_ptr<GPUVertexShader> perspectiveQuadVertexShader_;
    std::shared_ptr<GPUVertexBuffer> staticQuadVertexBuffer_;
    std::shared_ptr<GPUVertexBuffer> perspectiveQuadVertexBuffer_;
    std::array<double, 2> perspectiveDrawTextureSize_{-1.0, -1.0};
};

}  // namespace tamborelle
