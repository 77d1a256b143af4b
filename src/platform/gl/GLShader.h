// A vertex or pixel shader: one separable GL program compiled from GLSL 4.50
// source, combined with the other stage at draw time.
#pragma once

#include <memory>
#include <string>

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

class GLObjectReaper;

class GLShader {
  public:
    ~GLShader();
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;

    GLShaderStage Stage() const noexcept { return stage_; }
    unsigned int GLProgram() const noexcept { return program_; }

  private:
    friend class GLDevice;
    GLShader(GLShaderStage stage, unsigned int program, std::shared_ptr<GLObjectReaper> reaper);

    GLShaderStage stage_;
    unsigned int program_;
    std::shared_ptr<GLObjectReaper> reaper_;
};

// The outcome of a compilation: a shader, or none and the compiler's text.
struct GLShaderCompileResult {
    std::shared_ptr<GLShader> shader;
    std::string log;  // errors (and warnings) of the compiler and linker

    explicit operator bool() const noexcept { return shader != nullptr; }
};

}  // namespace tamborelle::platform
