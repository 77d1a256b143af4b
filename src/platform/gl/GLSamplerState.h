// A sampler object made by GLDevice from a GLSamplerDesc.
#pragma once

#include <memory>

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

// Ties a sampler description to one GL name, which goes to the shared reaper when the object is
// destroyed.
class GLObjectReaper;

class GLSamplerState {
  public:
    ~GLSamplerState();
    // A copy would queue the same GL name for deletion twice.
    GLSamplerState(const GLSamplerState&) = delete;
    GLSamplerState& operator=(const GLSamplerState&) = delete;

    const GLSamplerDesc& Desc() const noexcept { return desc_; }
    unsigned int GLName() const noexcept { return name_; }

  private:
    friend class GLDevice;
    GLSamplerState(const GLSamplerDesc& desc, std::shared_ptr<GLObjectReaper> reaper);

    GLSamplerDesc desc_;
    // Shared ownership keeps the reaper alive until the destructor has used it.
    std::shared_ptr<GLObjectReaper> reaper_;
    unsigned int name_ = 0;
};

}  // namespace tamborelle::platform
