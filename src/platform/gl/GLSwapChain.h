// What the renderer presents into: a back buffer texture of the window's size,
// Present and the wait for the next vertical blank. Headless runs use
// GLOffscreenSwapChain; the program's window supplies its own later.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gl/GLTexture.h"

namespace tamborelle::platform {

class GLDevice;

// A back buffer of a swap chain: a render target that shaders may also read.
// Throws GLFailure(DeviceLost) while the device is lost.
std::shared_ptr<GLTexture> MakeBackBufferTexture(GLDevice& device, std::int32_t width, std::int32_t height,
                                                 std::int32_t format);

enum class GLPresentResult : std::uint8_t { Ok, DeviceLost };

class GLSwapChain {
  public:
    virtual ~GLSwapChain() = default;

    // The texture to render the next frame into (render target, top row first).
    virtual std::shared_ptr<GLTexture> BackBuffer() const = 0;
    virtual std::int32_t Width() const noexcept = 0;
    virtual std::int32_t Height() const noexcept = 0;
    virtual std::int32_t Format() const noexcept = 0;
    // Replaces the back buffer; throws GLFailure (DeviceLost when the device is).
    virtual void Resize(std::int32_t width, std::int32_t height) = 0;
    // Shows the back buffer; syncInterval 0 does not wait. Caller holds the
    // context mutex.
    virtual GLPresentResult Present(std::uint32_t syncInterval) = 0;
    // Blocks until the next vertical blank (call without the context mutex).
    virtual void WaitForVerticalBlank() = 0;
    virtual double RefreshRateHz() const noexcept = 0;
    // Vertical blanks passed since creation.
    virtual std::uint64_t VerticalBlankCount() const noexcept = 0;
    // Makes the back buffer a copy of the frame presented last, so that a frame
    // may redraw only what changed; false (and nothing copied) when there is no
    // such frame of the back buffer's size. Caller holds the context mutex.
    virtual bool CopyLastFrameToBack() { return false; }
};

}  // namespace tamborelle::platform
