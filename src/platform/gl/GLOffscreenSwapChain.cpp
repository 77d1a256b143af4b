// The headless swap chain: a back buffer texture and a timer for vertical blanks.
#include "platform/gl/GLOffscreenSwapChain.h"

#include <cmath>
#include <thread>

#include "platform/gl/GLDevice.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle::platform {

// Imitates a window's swap chain with one texture and a clock. Construction and Resize both go
// through MakeBackBuffer, which replaces the texture and clears presented_, and a successful
// Present sets it again. Vertical blanks are not counted by a thread but computed from start_ and
// refreshRateHz_, which the constructor keeps above zero.
GLOffscreenSwapChain::GLOffscreenSwapChain(std::shared_ptr<GLDevice> device, std::int32_t width,
                                           std::int32_t height, std::int32_t format, double refreshRateHz)
    : device_(std::move(device)),
      width_(width),
      height_(height),
      format_(format),
      refreshRateHz_(refreshRateHz > 0.0 ? refreshRateHz : 60.0),
      start_(std::chrono::steady_clock::now()) {
    MakeBackBuffer();
}

std::shared_ptr<GLTexture> MakeBackBufferTexture(GLDevice& device, std::int32_t width, std::int32_t height,
                                                 std::int32_t format) {
    if (device.IsLost()) {
        throw GLFailure(GLFailureCode::DeviceLost, "the device is lost");
    }
    GLTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.bind = {true, true};
    return device.CreateTexture(desc);
}

void GLOffscreenSwapChain::MakeBackBuffer() {
    backBuffer_ = MakeBackBufferTexture(*device_, width_, height_, format_);
    // A new texture holds no presented frame, so CopyLastFrameToBack answers false until the next
    // successful Present.
    presented_ = false;
}

void GLOffscreenSwapChain::Resize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    MakeBackBuffer();
}

GLPresentResult GLOffscreenSwapChain::Present(std::uint32_t) {
    if (device_->IsLost()) {
        return GLPresentResult::DeviceLost;
    }
    device_->Uploads().EndFrame();
    presented_ = true;
    return GLPresentResult::Ok;
}

std::uint64_t GLOffscreenSwapChain::VerticalBlankCount() const noexcept {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    // Whole periods since start_: at 60 Hz, 0.04 s gives 2.4 and so 2 blanks.
    return static_cast<std::uint64_t>(std::floor(elapsed.count() * refreshRateHz_));
}

void GLOffscreenSwapChain::WaitForVerticalBlank() {
    const std::uint64_t next = VerticalBlankCount() + 1;
    // Measured from start_ and not from now, so delays in waking do not add up. After 2 blanks at
    // 60 Hz the target is blank 3, 50 ms after start_.
    const auto at = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(static_cast<double>(next) / refreshRateHz_));
    std::this_thread::sleep_until(at);
}

}  // namespace tamborelle::platform
