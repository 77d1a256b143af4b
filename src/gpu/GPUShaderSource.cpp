// Shader file names and the error texts of failed loads.
#include "gpu/GPUShaderSource.h"

#include <cstdint>
#include <vector>

#include "core/files/PlatformError.h"
#include "core/files/ShaderFileLoader.h"
#include "core/files/ShaderIncludes.h"
#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUResultCodes.h"

namespace tamborelle {

// Finds a shader's GLSL text from its compiled-file name and turns a failed load into a message.
// The name loses its folder and last extension, so "fx\Blur.v2.cso" becomes "shaders/Blur.v2.frag"
// for the pixel stage; any other stage gets ".vert".
std::string GLSLShaderPath(std::string_view compiledFileName, platform::GLShaderStage stage) {
    std::string_view base = compiledFileName;
    const std::size_t slash = base.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        base.remove_prefix(slash + 1);
    }
    const std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos) {
        base = base.substr(0, dot);
    }
    return "shaders/" + std::string(base) + (stage == platform::GLShaderStage::Pixel ? ".frag" : ".vert");
}

std::string ReadShaderSource(const ShaderFileLoader& loader, std::string_view compiledFileName,
                             platform::GLShaderStage stage) {
    auto read = [&loader](std::string_view relativePath) {
        const std::vector<std::uint8_t> bytes = loader.ReadShaderFile(relativePath);
        // The size is passed explicitly because the file's bytes carry no terminating zero.
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // Include names keep their own extension and get only the folder put in front, unlike the
    // shader's own name.
    return ExpandShaderIncludes(
        read(GLSLShaderPath(compiledFileName, stage)),
        [&read](std::string_view name) { return read("shaders/" + std::string(name)); });
}

// Rethrows the stored exception to sort it by type, so failure must not be null. The specific
// handlers stand before std::exception because the first match wins.
std::string ShaderLoadErrorText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformError& error) {
        // Joins both texts, the code's message followed by the error's own in brackets.
        return ResultCodeMessage(error.GetResultCode()) + " (" + error.what() + ")";
    } catch (const TamborelleException& error) {
        const std::string text = error.what();
        return text.empty() ? ResultCodeMessage(error.GetResultCode()) : text;
    } catch (const std::exception& error) {
        const std::string text = error.what();
        return text.empty() ? "Unknown exception" : text;
    } catch (...) {
        return {};
    }
}

}  // namespace tamborelle
