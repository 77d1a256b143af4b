// The vertex attributes a vertex shader reads: element i feeds
// layout(location = i), at a byte offset within the vertex of its input slot.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

class GLInputLayout {
  public:
    // Resolves kGLAppendAligned offsets to the end of the previous element.
    explicit GLInputLayout(std::vector<GLInputElementDesc> elements);

    const std::vector<GLInputElementDesc>& Elements() const noexcept { return elements_; }

    static std::uint32_t ByteSize(GLVertexFormat format) noexcept;

  private:
    std::vector<GLInputElementDesc> elements_;
};

}  // namespace tamborelle::platform
