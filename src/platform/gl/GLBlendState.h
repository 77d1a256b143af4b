// An immutable blend description, bound as a whole with SetBlendState.
// GL keeps blending as context state, so this holds no GL object.
#pragma once

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

class GLBlendState {
  public:
    explicit GLBlendState(const GLBlendDesc& desc) : desc_(desc) {}
    const GLBlendDesc& Desc() const noexcept { return desc_; }

  private:
    GLBlendDesc desc_;
};

}  // namespace tamborelle::platform
