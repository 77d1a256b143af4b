// Loading vertex shaders and their input layouts.
#include "gpu/GPUVertexShader.h"

#include <string_view>

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUShaderSource.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

using platform::GLInputElementDesc;
using platform::GLVertexFormat;

std::shared_ptr<GPUVertexShader> GPUVertexShader::Make() {
    return std::shared_ptr<GPUVertexShader>(new GPUVertexShader());
}

std::vector<GLInputElementDesc> GPUVertexShader::AffineLayout() {
    // The position takes four floats, 16 bytes, and the two texture floats follow directly,
    // matching the 24 bytes of QuadVertex.
    return {GLInputElementDesc{"POSITION", 0, GLVertexFormat::Float4, 0, 0},
            GLInputElementDesc{"TEXCOORD", 0, GLVertexFormat::Float2, 0, platform::kGLAppendAligned}};
}

std::vector<GLInputElementDesc> GPUVertexShader::PerspectiveLayout() {
    // Texture coordinates are four floats here, for s, t, r and q, starting at byte 16 of the
    // 32-byte PerspectiveQuadVertex.
    return {GLInputElementDesc{"POSITION", 0, GLVertexFormat::Float4, 0, 0},
            GLInputElementDesc{"TEXCOORD", 0, GLVertexFormat::Float4, 0, 16}};
}

// Failures inside the try block, whether in reading, compiling or creating the layout, do not
// reach the caller as exceptions; they end up as text in errorText_, so a caller has to check the
// outcome.
void GPUVertexShader::Load(const GPUDevice& device, const ShaderFileLoader& loader,
                           const std::string& fileName, const std::string& displayName, bool affineLayout) {
    displayName_ = displayName;
    try {
        std::vector<GLInputElementDesc> layout = affineLayout ? AffineLayout() : PerspectiveLayout();
        const std::string source = ReadShaderSource(loader, fileName, platform::GLShaderStage::Vertex);
        if (!device.D3DDevice()) {
            throw TamborelleException(kResultInvalidCall, "no GPU device");
        }
        platform::GLShaderCompileResult result =
            device.D3DDevice()->CompileShader(platform::GLShaderStage::Vertex, source);
        if (!result) {
            throw TamborelleException(kResultInvalidArgument, result.log);
        }
        std::shared_ptr<platform::GLInputLayout> inputLayout =
            device.D3DDevice()->CreateInputLayout(std::move(layout));
        // The members are assigned only once both the shader and its layout exist, so a failed
        // layout never leaves a new shader paired with no layout.
        shader_ = std::move(result.shader);
        inputLayout_ = std::move(inputLayout);
        loaded_ = 1;
    } catch (...) {
        // The exception is still being handled at this point, which is what lets current_exception
        // return it.
        errorText_ = ShaderLoadErrorText(std::current_exception());
    }
}

}  // namespace tamborelle
