// Shader lifetime: the program goes to the reaper when the last holder lets go.
#include "platform/gl/GLShader.h"

#include <utility>

#include "platform/gl/GLObjectReaper.h"

namespace tamborelle::platform {

GLShader::GLShader(GLShaderStage stage, unsigned int program, std::shared_ptr<GLObjectReaper> reaper)
    : stage_(stage), program_(program), reaper_(std::move(reaper)) {}

GLShader::~GLShader() {
    reaper_->Queue(GLObjectKind::Program, program_);
}

}  // namespace tamborelle::platform
