// An immutable rasterizer description (cull, fill, depth clip, scissor test),
// bound as a whole with SetRasterizerState.
#pragma once

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

class GLRasterizerState {
  public:
    explicit GLRasterizerState(const GLRasterizerDesc& desc) : desc_(desc) {}
    const GLRasterizerDesc& Desc() const noexcept { return desc_; }

  private:
    GLRasterizerDesc desc_;
};

}  // namespace tamborelle::platform
