// A vertex or pixel shader: one separable GL program compiled from GLSL 4.50
// source, combined with the other stage at draw time.
#pragma once

#include <atomic>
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
    // The program; one kept for its first use is compiled again here, so the
    // caller has the device's context current (every binding does). 0 when
    // that compile failed.
    unsigned int GLProgram() const noexcept;
    // True while the program waits for its first use.
    bool WaitsForFirstUse() const noexcept { return !source_.empty() && program_.load() == 0; }

  private:
    friend class GLDevice;
    GLShader(GLShaderStage stage, unsigned int program, std::shared_ptr<GLObjectReaper> reaper);
    // A shader whose source compiled and linked, its program deleted until the
    // first use: the driver's compiled state of a program nothing draws with is
    // not kept.
    GLShader(GLShaderStage stage, std::string source, std::shared_ptr<GLObjectReaper> reaper);

    // Compiles and links one separable program with the context current; 0 when
    // the driver made none. linked and log tell how the link went.
    static unsigned int CreateProgram(GLShaderStage stage, const char* source, bool& linked,
                                      std::string& log);

    GLShaderStage stage_;
    mutable std::atomic<unsigned int> program_;
    const std::string source_;  // only for a shader kept for its first use
    std::shared_ptr<GLObjectReaper> reaper_;
};

// The outcome of a compilation: a shader, or none and the compiler's text.
struct GLShaderCompileResult {
    std::shared_ptr<GLShader> shader;
    std::string log;  // errors (and warnings) of the compiler and linker

    explicit operator bool() const noexcept { return shader != nullptr; }
};

}  // namespace tamborelle::platform
