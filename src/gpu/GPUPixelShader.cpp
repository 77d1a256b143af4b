// Loading pixel shaders without letting a failure escape.
#include "gpu/GPUPixelShader.h"

#include <string_view>

#include "core/files/ShaderIncludes.h"
#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUShaderSource.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

// The constructor is private, which std::make_shared cannot reach, hence the plain new.
std::shared_ptr<GPUPixelShader> GPUPixelShader::Make() {
    return std::shared_ptr<GPUPixelShader>(new GPUPixelShader());
}

std::shared_ptr<GPUPixelShader> GPUPixelShader::MakeFromFile(const GPUDevice& device,
                                                             const ShaderFileLoader& loader,
                                                             const std::string& fileName,
                                                             const std::string& displayName, Build build) {
    std::shared_ptr<GPUPixelShader> shader = Make();
    // A null edit becomes an empty std::function, which LoadEdited skips. The shader is returned
    // even when loading failed, so callers have to look at IsLoaded or ErrorText.
    shader->LoadEdited(device, loader, fileName, displayName, nullptr, build);
    return shader;
}

std::shared_ptr<GPUPixelShader> GPUPixelShader::MakeFromEditedFile(const GPUDevice& device,
                                                                   const ShaderFileLoader& loader,
                                                                   const std::string& fileName,
                                                                   const std::string& displayName,
                                                                   const SourceEdit& edit) {
    std::shared_ptr<GPUPixelShader> shader = Make();
    shader->LoadEdited(device, loader, fileName, displayName, edit);
    return shader;
}

std::int32_t GPUPixelShader::TextureUnits(const GPUDevice& device) {
    return device.D3DDevice() ? device.D3DDevice()->Figures().maxPixelShaderTextureUnits : 0;
}

void GPUPixelShader::Load(const GPUDevice& device, const ShaderFileLoader& loader,
                          const std::string& fileName, const std::string& displayName) {
    LoadEdited(device, loader, fileName, displayName, nullptr);
}

// The one loading path behind Load and both file makers: read the source, edit it, compile it,
// then keep either the shader or the error text. Every failure inside the try block ends in the
// catch below, including one thrown by the caller's edit.
void GPUPixelShader::LoadEdited(const GPUDevice& device, const ShaderFileLoader& loader,
                                const std::string& fileName, const std::string& displayName,
                                const SourceEdit& edit, Build build) {
    // Set before anything can fail, so a failed shader still has a name to be listed under.
    displayName_ = displayName;
    // Dropping the old shader first means a failed reload leaves GetShader null rather than
    // returning the previous program.
    shader_.reset();
    try {
        std::string source = ReadShaderSource(loader, fileName, platform::GLShaderStage::Pixel);
        if (edit) {
            edit(source);
        }
        // Tested only after the source was read and edited, so a read error is the one kept when
        // the device is missing as well.
        if (!device.D3DDevice()) {
            throw TamborelleException(kResultInvalidCall, "no GPU device");
        }
        platform::GLShaderCompileResult result =
            build == Build::AtFirstUse
                ? device.D3DDevice()->CompileShaderForFirstUse(platform::GLShaderStage::Pixel, source)
                : device.D3DDevice()->CompileShader(platform::GLShaderStage::Pixel, source);
        if (!result) {
            // The compiler's log travels as the exception's message, so compile errors take the
            // same way to the error text as read errors.
            throw TamborelleException(kResultInvalidArgument, result.log);
        }
        shader_ = std::move(result.shader);
        // Reached only when reading, editing and compiling all succeeded.
        loaded_ = true;
    } catch (...) {
        const std::string text = ShaderLoadErrorText(std::current_exception());
        // An empty text does not overwrite an error text kept from an earlier load.
        if (!text.empty()) {
            errorText_ = text;
        }
    }
}

}  // namespace tamborelle
