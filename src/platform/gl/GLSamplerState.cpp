// Sampler lifetime: the GL name goes to the reaper when the last holder lets go.
#include "platform/gl/GLSamplerState.h"

#include <utility>

#include "platform/gl/GLObjectReaper.h"

namespace tamborelle::platform {

GLSamplerState::GLSamplerState(const GLSamplerDesc& desc, std::shared_ptr<GLObjectReaper> reaper)
    : desc_(desc), reaper_(std::move(reaper)) {}

GLSamplerState::~GLSamplerState() {
    reaper_->Queue(GLObjectKind::Sampler, name_);
}

}  // namespace tamborelle::platform
