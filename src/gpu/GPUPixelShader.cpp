// Loading pixel shaders without letting a failure escape.
#include "gpu/GPUPixelShader.h"

#include <string_view>

#include "core/files/ShaderIncludes.h"
#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUShaderSource.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

std::shared_ptr<GPUPixelShader> GPUPixelShader::Make() {
    return std::shared_ptr<GPUPixelShader>(new GPUPixelShader());
}

std::shared_ptr<GPUPixelShader> GPUPixelShader::MakeFromFile(const GPUResources& hub,
                                                             const std::string& fileName,
                                                             const std::string& displayName) {
    std::shared_ptr<GPUPixelShader> shader = Make();
    shader->Load(hub, fileName, displayName);
    return shader;
}

std::shared_ptr<GPUPixelShader> GPUPixelShader::MakeFromEditedFile(const GPUResources& hub,
                                                                   const std::string& fileName,
                                                                   const std::string& displayName,
                                                                   const SourceEdit& edit) {
    std::shared_ptr<GPUPixelShader> shader = Make();
    shader->LoadEdited(hub, fileName, displayName, edit);
    return shader;
}

std::int32_t GPUPixelShader::TextureUnits(const GPUResources& hub) {
    return hub.Device().D3DDevice() ? hub.Device().D3DDevice()->Figures().maxPixelShaderTextureUnits : 0;
}

void GPUPixelShader::Load(const GPUResources& hub, const std::string& fileName,
                          const std::string& displayName) {
    LoadEdited(hub, fileName, displayName, nullptr);
}

void GPUPixelShader::LoadEdited(const GPUResources& hub, const std::string& fileName,
                                const std::string& displayName, const SourceEdit& edit) {
    displayName_ = displayName;
    shader_.reset();
    try {
        std::string source =
            ReadShaderSource(hub.ShaderFileLoader(), fileName, platform::GLShaderStage::Pixel);
        if (edit) {
            edit(source);
        }
        if (!hub.Device().D3DDevice()) {
            throw TamborelleException(kResultInvalidCall, "no GPU device");
        }
        platform::GLShaderCompileResult result =
            hub.Device().D3DDevice()->CompileShader(platform::GLShaderStage::Pixel, source);
        if (!result) {
            throw TamborelleException(kResultInvalidArgument, result.log);
        }
        shader_ = std::move(result.shader);
        loaded_ = true;
    } catch (...) {
        const std::string text = ShaderLoadErrorText(std::current_exception());
        if (!text.empty()) {
            errorText_ = text;
        }
    }
}

}  // namespace tamborelle
