// A sampler state made on the device from a description; drawing code binds it
// to pixel-shader sampler slots.
#pragma once

#include <memory>

#include "platform/gl/GLSamplerState.h"

namespace tamborelle {

class GPUDevice;

class GPUTextureSampler : public std::enable_shared_from_this<GPUTextureSampler> {
  public:
    // Throws TamborelleException when the device refuses the description.
    static std::shared_ptr<GPUTextureSampler> Make(const GPUDevice& device,
                                                   const platform::GLSamplerDesc& desc);

    const std::shared_ptr<platform::GLSamplerState>& GetSampler() const noexcept { return sampler_; }

  private:
    explicit GPUTextureSampler(std::shared_ptr<platform::GLSamplerState> sampler)
        : sampler_(std::move(sampler)) {}

    std::shared_ptr<platform::GLSamplerState> sampler_;
};

}  // namespace tamborelle
