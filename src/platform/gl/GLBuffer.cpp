// Buffer lifetime: the GL name goes to the reaper when the last holder lets go.
#include "platform/gl/GLBuffer.h"

#include <utility>

#include "platform/gl/GLObjectReaper.h"

namespace tamborelle::platform {

GLBuffer::GLBuffer(const GLBufferDesc& desc, std::shared_ptr<GLObjectReaper> reaper)
    : desc_(desc), reaper_(std::move(reaper)), serial_(GLObjectReaper::NextSerial()) {}

GLBuffer::~GLBuffer() {
    reaper_->Queue(GLObjectKind::Buffer, name_);
}

}  // namespace tamborelle::platform
