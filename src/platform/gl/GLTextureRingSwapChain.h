// The window's swap chain: a ring of three textures shared with the window
// toolkit's GL context. The engine draws into the back texture; Present fences
// it and publishes it as the newest frame; the toolkit's render thread takes the
// newest frame (waiting on its fence on the GPU, never on the CPU) and reports
// each frame it has shown, which is the vertical blank the render loop paces on.
// Three slots, always distinct: the one shown, the newest published one, and the
// back one being drawn, so neither side ever waits for the other's texture.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/gl/GLSwapChain.h"

namespace tamborelle::platform {

class GLDevice;

// A frame for the consumer: its texture (kept alive by the handle) and size.
struct GLRingFrame {
    std::shared_ptr<GLTexture> texture;
    unsigned int glName = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Counts published frames; a new value means new content.
    std::uint64_t serial = 0;
};

class GLTextureRingSwapChain final : public GLSwapChain {
  public:
    static constexpr int kSlots = 3;

    // refreshRateHz paces the loop while the consumer shows no frames (a hidden
    // window, nothing presented): the wait for a vertical blank ends after one
    // period at the latest.
    GLTextureRingSwapChain(std::shared_ptr<GLDevice> device, std::int32_t width, std::int32_t height,
                           std::int32_t format, double refreshRateHz = 60.0);
    ~GLTextureRingSwapChain() override;

    std::shared_ptr<GLTexture> BackBuffer() const override;
    std::int32_t Width() const noexcept override;
    std::int32_t Height() const noexcept override;
    std::int32_t Format() const noexcept override { return format_; }
    void Resize(std::int32_t width, std::int32_t height) override;
    // Fences the back texture, publishes it and makes another slot the back one.
    GLPresentResult Present(std::uint32_t syncInterval) override;
    void WaitForVerticalBlank() override;
    double RefreshRateHz() const noexcept override { return refreshRateHz_; }
    std::uint64_t VerticalBlankCount() const noexcept override;
    bool CopyLastFrameToBack() override;

    // Consumer side, on the toolkit's render thread with its context current:
    // the newest published frame (the GPU waits for its fence), or the frame
    // shown before when nothing new was published. Empty before the first Present.
    GLRingFrame AcquireNewest();
    // The consumer has shown a frame: wakes the vertical-blank wait.
    void NotifyFrameShown();
    // Called after every Present, on the presenting thread (the consumer asks
    // its window for a new frame).
    void SetPresentedCallback(std::function<void()> callback);

    std::uint64_t PresentCount() const;

  private:
    void MakeTextures();

    std::shared_ptr<GLDevice> device_;
    std::int32_t format_;
    double refreshRateHz_;

    mutable std::mutex mutex_;
    static constexpr std::chrono::milliseconds kMostConsumerWait{250};
    std::condition_variable frameShown_;
    std::int32_t width_;
    std::int32_t height_;
    std::shared_ptr<GLTexture> slots_[kSlots];
    // Fences after the producer's drawing of each slot, and after the consumer's
    // last frame that read it.
    void* fences_[kSlots] = {nullptr, nullptr, nullptr};
    void* releaseFences_[kSlots] = {nullptr, nullptr, nullptr};
    int back_ = 0;
    int published_ = 1;
    int shown_ = 2;
    bool fresh_ = false;
    // The texture Present published last (whichever slot holds it now); empty
    // after a resize.
    std::shared_ptr<GLTexture> lastPresented_;
    // The texture shown before a resize, kept until the consumer takes a new frame.
    std::shared_ptr<GLTexture> retired_;
    std::uint64_t presents_ = 0;
    std::uint64_t shownSerial_ = 0;
    std::uint64_t framesShown_ = 0;
    std::uint64_t timedBlanks_ = 0;
    std::chrono::steady_clock::time_point lastBlank_;
    // For the stage trace: when the newest frame was published and when the consumer took it.
    std::chrono::steady_clock::time_point publishedAt_;
    std::chrono::steady_clock::time_point takenAt_;
    std::function<void()> presented_;
};

}  // namespace tamborelle::platform
