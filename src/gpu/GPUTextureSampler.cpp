// Making samplers.
#include "gpu/GPUTextureSampler.h"

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

std::shared_ptr<GPUTextureSampler> GPUTextureSampler::Make(const GPUResources& hub,
                                                           const platform::GLSamplerDesc& desc) {
    if (!hub.Device().D3DDevice()) {
        throw TamborelleException(kResultInvalidCall, "no GPU device");
    }
    try {
        return std::shared_ptr<GPUTextureSampler>(
            new GPUTextureSampler(hub.Device().D3DDevice()->CreateSamplerState(desc)));
    } catch (const platform::GLFailure& failure) {
        throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
    }
}

}  // namespace tamborelle
