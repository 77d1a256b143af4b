// A vertex, index or constant (uniform block) buffer made by GLDevice.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

// Pairs a buffer's description with its GL name; only GLDevice can build one, and the destructor
// queues the name with the reaper instead of calling GL itself.
class GLObjectReaper;

class GLBuffer {
  public:
    ~GLBuffer();
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    const GLBufferDesc& Desc() const noexcept { return desc_; }
    std::uint64_t ByteWidth() const noexcept { return desc_.byteWidth; }
    GLBufferKind Kind() const noexcept { return desc_.kind; }
    std::uint64_t Serial() const noexcept { return serial_; }

    unsigned int GLName() const noexcept { return name_; }

  private:
    friend class GLDevice;
    GLBuffer(const GLBufferDesc& desc, std::shared_ptr<GLObjectReaper> reaper);

    GLBufferDesc desc_;
    // Shared, so the reaper outlives each buffer that still has to queue its name.
    std::shared_ptr<GLObjectReaper> reaper_;
    std::uint64_t serial_;
    // The constructor leaves this at 0, which GL never uses for a buffer object.
    unsigned int name_ = 0;
};

}  // namespace tamborelle::platform
