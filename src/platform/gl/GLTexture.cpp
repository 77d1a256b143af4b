// Texture lifetime: the GL names go to the reaper when the last holder lets go.
#include "platform/gl/GLTexture.h"

#include <utility>

#include "platform/gl/GLObjectReaper.h"

namespace tamborelle::platform {

GLTexture::GLTexture(const GLTextureDesc& desc, std::shared_ptr<GLObjectReaper> reaper)
    : desc_(desc), reaper_(std::move(reaper)), serial_(GLObjectReaper::NextSerial()) {}

GLTexture::~GLTexture() {
    reaper_->Queue(GLObjectKind::Texture, name_, serial_);
    reaper_->Queue(GLObjectKind::Buffer, stagingBuffer_);
}

}  // namespace tamborelle::platform
