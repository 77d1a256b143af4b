// Where a shader named by its compiled-file name lives in the package: GLSL source in
// "shaders/" with the same base name, ".frag" for pixel and ".vert" for vertex shaders.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/gl/GLDescriptors.h"

namespace tamborelle {
class ShaderFileLoader;
}

namespace tamborelle {

// "SimpleCopyPS.cso" -> "shaders/SimpleCopyPS.frag".
std::string GLSLShaderPath(std::string_view compiledFileName, platform::GLShaderStage stage);

// The GLSL text of a shader named by its compiled-file name, with every `#include` of a
// shared library in the same folder spliced in. Read failures raise as
// ShaderFileLoader::ReadShaderFile does (naming the shader or the include).
std::string ReadShaderSource(const ShaderFileLoader& loader, std::string_view compiledFileName,
                             platform::GLShaderStage stage);

// The text a failed shader load keeps: the message of a result-code or standard
// exception, "Unknown exception" for one without text, nothing for anything else.
std::string ShaderLoadErrorText(const std::exception_ptr& failure);

}  // namespace tamborelle
