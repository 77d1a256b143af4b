// Shader lifetime: the program goes to the reaper when the last holder lets go.
#include "platform/gl/GLShader.h"

#include <epoxy/gl.h>

#include <cstring>
#include <utility>

#include "platform/diagnostics/DebugOutput.h"
#include "platform/gl/GLObjectReaper.h"

namespace tamborelle::platform {

// Holds a separable GL program, either ready-made or as source to be compiled on first use.
// GLProgram runs CreateProgram for the second kind, stores the name in program_ and returns that
// from then on. The destructor queues the stored name, which is 0 if nothing was compiled, and the
// reaper ignores 0.
GLShader::GLShader(GLShaderStage stage, unsigned int program, std::shared_ptr<GLObjectReaper> reaper)
    : stage_(stage), program_(program), reaper_(std::move(reaper)) {}

GLShader::GLShader(GLShaderStage stage, std::string source, std::shared_ptr<GLObjectReaper> reaper)
    : stage_(stage), program_(0), source_(std::move(source)), reaper_(std::move(reaper)) {}

GLShader::~GLShader() {
    reaper_->Queue(GLObjectKind::Program, program_.load());
}

unsigned int GLShader::CreateProgram(GLShaderStage stage, const char* source, bool& linked,
                                     std::string& log) {
    const GLuint program = glCreateShaderProgramv(
        stage == GLShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &source);
    linked = false;
    if (program == 0) {
        return 0;
    }
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    linked = status == GL_TRUE;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    // The reported length includes the terminator, so 1 means an empty log and the caller's string
    // is left as it was.
    if (logLength > 1) {
        std::string text(static_cast<std::size_t>(logLength), '\0');
        glGetProgramInfoLog(program, logLength, nullptr, text.data());
        text.resize(std::strlen(text.c_str()));
        log = std::move(text);
    }
    return program;
}

unsigned int GLShader::GLProgram() const noexcept {
    const unsigned int program = program_.load();
    // An empty source_ marks a shader built from a finished program, for which there is nothing to
    // compile.
    if (program != 0 || source_.empty()) {
        return program;
    }
    // Bindings are made with the context's mutex held, so no two threads get here at once.
    bool linked = false;
    std::string log;
    unsigned int made = 0;
    // GLProgram is noexcept, so an exception from building the log text would end the process if
    // it left this block.
    try {
        made = CreateProgram(stage_, source_.c_str(), linked, log);
    } catch (...) {
        linked = false;
    }
    if (!linked) {
        if (made != 0) {
            // The context is current here, so the failed program can be deleted directly without
            // the reaper.
            glDeleteProgram(made);
        }
        DebugOutput::Printf("A shader that compiled before failed at its first use: %s\n", log.c_str());
        // program_ stays 0 and source_ is kept, so the next call compiles again.
        return 0;
    }
    program_.store(made);
    return made;
}

}  // namespace tamborelle::platform
