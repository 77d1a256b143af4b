// Small state steps every texture copy and draw shares: binding a sampler or the
// identity vertex constants, emptying the slots a draw used, and keeping a bound
// blend state out of a copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gpu/GPUContext.h"

namespace tamborelle {

class GPUPixelShader;
class GPUDevice;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class GPUTextureSampler;
struct GPUDeviceResources;

// The device objects' samplers and fixed constant buffers; raises when the device's objects
// are not made (before start-up or after a release).
GPUDeviceResources& DrawObjects(const GPUDevice& device);

void BindSampler(GPUContext& context, std::uint32_t slot, const std::shared_ptr<GPUTextureSampler>& sampler);
// Pixel-shader bindings for draw code outside gpu/; a null argument empties the slot.
void BindPixelTexture(GPUContext& context, std::uint32_t slot,
                      const std::shared_ptr<platform::GLTexture>& texture);
void BindPixelTexture(GPUContext& context, std::uint32_t slot, const GPUTexture2D& texture);
void BindPixelConstants(GPUContext& context, std::uint32_t slot,
                        const std::shared_ptr<GPUShaderConstantBuffer>& constants);
void BindPixelShader(GPUContext& context, const GPUPixelShader& shader);
// The device objects' identity matrix; null when they are not made.
std::shared_ptr<GPUShaderConstantBuffer> IdentityMatrixConstantsOf(const GPUDevice& device);
// The device objects' identity matrix at vertex-shader constant slot 0.
void BindVertexIdentity(const GPUDevice& device, GPUContext& context);
// Unbinds the pixel shader, resource slots 0 to resources - 1 and constant slots
// 0 to constants - 1.
void UnbindPixelStage(GPUContext& context, std::uint32_t resources, std::uint32_t constants);
// No blend state, factor (1, 1, 1, 1), every sample.
void ResetBlending(GPUContext& context);

// Binds no blending for its life and puts the caller's blend state back after.
class BlendStateScope {
  public:
    explicit BlendStateScope(GPUContext& context);
    ~BlendStateScope();
    BlendStateScope(const BlendStateScope&) = delete;
    BlendStateScope& operator=(const BlendStateScope&) = delete;

  private:
    GPUContext& context_;
    std::shared_ptr<platform::GLBlendState> state_;
    std::array<float, 4> factor_;
    std::uint32_t mask_;
};

}  // namespace tamborelle
