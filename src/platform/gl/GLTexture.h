// A one- or two-dimensional texture (or a CPU-readable staging copy) made by
// GLDevice. Shared ownership: the device context keeps what it has bound
// alive, as recorded command lists do.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {

class GLObjectReaper;

class GLTexture {
  public:
    ~GLTexture();
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;

    // The description as created (mipLevels holds the actual level count).
    const GLTextureDesc& Desc() const noexcept { return desc_; }
    std::int32_t Width() const noexcept { return desc_.width; }
    std::int32_t Height() const noexcept { return desc_.height; }
    std::int32_t Format() const noexcept { return desc_.format; }
    std::int32_t MipLevels() const noexcept { return desc_.mipLevels; }
    bool IsRenderTarget() const noexcept { return desc_.bind.renderTarget; }
    bool IsStaging() const noexcept { return desc_.usage == GLUsage::Staging; }
    // Unique for the life of the process (never reused).
    std::uint64_t Serial() const noexcept { return serial_; }

    // Row pitch of level 0 in a staging copy (tightly packed rows).
    std::uint64_t StagingRowPitch() const noexcept { return stagingRowPitch_; }

    // GL names, for the GL layer only.
    unsigned int GLName() const noexcept { return name_; }
    unsigned int GLStagingBuffer() const noexcept { return stagingBuffer_; }

  private:
    friend class GLDevice;
    GLTexture(const GLTextureDesc& desc, std::shared_ptr<GLObjectReaper> reaper);

    GLTextureDesc desc_;
    std::shared_ptr<GLObjectReaper> reaper_;
    std::uint64_t serial_;
    unsigned int name_ = 0;           // texture object (0 for staging copies)
    unsigned int stagingBuffer_ = 0;  // pixel buffer of a staging copy
    std::uint64_t stagingRowPitch_ = 0;
};

}  // namespace tamborelle::platform
