// The headless swap chain: an off-screen back buffer texture; Present only
// reports device loss, and the vertical blank is a monotonic-clock timer at the
// chosen refresh rate.
#pragma once

#include <chrono>
#include <memory>

#include "platform/gl/GLSwapChain.h"

namespace tamborelle::platform {

class GLDevice;

class GLOffscreenSwapChain final : public GLSwapChain {
  public:
    GLOffscreenSwapChain(std::shared_ptr<GLDevice> device, std::int32_t width, std::int32_t height,
                         std::int32_t format = 0, double refreshRateHz = 60.0);

    std::shared_ptr<GLTexture> BackBuffer() const override { return backBuffer_; }
    std::int32_t Width() const noexcept override { return width_; }
    std::int32_t Height() const noexcept override { return height_; }
    std::int32_t Format() const noexcept override { return format_; }
    void Resize(std::int32_t width, std::int32_t height) override;
    GLPresentResult Present(std::uint32_t syncInterval) override;
    void WaitForVerticalBlank() override;
    double RefreshRateHz() const noexcept override { return refreshRateHz_; }
    std::uint64_t VerticalBlankCount() const noexcept override;
    // The one back buffer still holds the frame presented last.
    bool CopyLastFrameToBack() override { return presented_; }

  private:
    void MakeBackBuffer();

    std::shared_ptr<GLDevice> device_;
    std::shared_ptr<GLTexture> backBuffer_;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t format_;
    double refreshRateHz_;
    std::chrono::steady_clock::time_point start_;
    bool presented_ = false;
};

}  // namespace tamborelle::platform
