// What the hub's image-texture cache needs of a CPU-backed texture: drop its GPU copy
// (keeping the CPU image) and make it again on a context.
#pragma once

namespace tamborelle {

class GPUContext;
class GPUResources;

class GPUCachedTexture {
  public:
    virtual ~GPUCachedTexture() = default;
    virtual void ReleaseGPUTexture() = 0;
    virtual void CreateGPUTextureOn(GPUContext& context, GPUResources& hub) = 0;
};

}  // namespace tamborelle
