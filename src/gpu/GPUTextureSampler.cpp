// Making samplers.
#include "gpu/GPUTextureSampler.h"

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResultCodes.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

std::shared_ptr<GPUTextureSampler> GPUTextureSampler::Make(const GPUDevice& device,
                                                           const platform::GLSamplerDesc& desc) {
    // Tested before the try block, so a missing device is reported with its own code instead of
    // being dereferenced.
    if (!device.D3DDevice()) {
        throw TamborelleException(kResultInvalidCall, "no GPU device");
    }
    try {
        // The constructor is private, which rules out make_shared.
        return std::shared_ptr<GPUTextureSampler>(
            new GPUTextureSampler(device.D3DDevice()->CreateSamplerState(desc)));
    } catch (const platform::GLFailure& failure) {
        // GL failures are translated here, so callers see the same exception type as for a missing
        // device.
        throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
    }
}

}  // namespace tamborelle
