// The three-texture ring between the engine's context and the window toolkit's.
#include "platform/gl/GLTextureRingSwapChain.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/diagnostics/FailureReport.h"
#include "platform/diagnostics/StageTrace.h"
#include "platform/gl/GLCurrencyCheck.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle::platform {
namespace {

GLsync AsSync(void* fence) {
    return static_cast<GLsync>(fence);
}

void DeleteFence(void*& fence) {
    if (fence != nullptr) {
        glDeleteSync(AsSync(fence));
        fence = nullptr;
    }
}

// A fence after everything the current context has issued, sent on its way so
// that a wait in another context cannot stall on an unflushed fence.
void* FenceNow() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return fence;
}

std::chrono::steady_clock::duration PeriodOf(double hz) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hz));
}

}  // namespace

GLTextureRingSwapChain::GLTextureRingSwapChain(std::shared_ptr<GLDevice> device, std::int32_t width,
                                               std::int32_t height, std::int32_t format, double refreshRateHz)
    : device_(std::move(device)),
      format_(format),
      refreshRateHz_(refreshRateHz > 0.0 ? refreshRateHz : 60.0),
      width_(width),
      height_(height),
      lastBlank_(std::chrono::steady_clock::now()) {
    MakeTextures();
}

GLTextureRingSwapChain::~GLTextureRingSwapChain() {
    try {
        std::lock_guard contextLock(device_->ContextMutex());
        for (void*& fence : fences_) {
            DeleteFence(fence);
        }
        for (void*& fence : releaseFences_) {
            DeleteFence(fence);
        }
    } catch (...) {
        // Without a context the fences go with the share group.
        ReportUnhandledException("Deleting the swap chain's fences", std::current_exception());
    }
}

void GLTextureRingSwapChain::MakeTextures() {
    std::shared_ptr<GLTexture> made[kSlots];
    for (std::shared_ptr<GLTexture>& texture : made) {
        texture = MakeBackBufferTexture(*device_, width_, height_, format_);
    }
    std::lock_guard contextLock(device_->ContextMutex());
    std::lock_guard lock(mutex_);
    // The consumer shows the old frame until it takes a new one. After a resize
    // before that, what it shows is still the frame retired by the first
    // resize: the slot in the shown role was never drawn.
    if (slots_[shown_] && !retired_) {
        retired_ = slots_[shown_];
    }
    for (int i = 0; i < kSlots; ++i) {
        slots_[i] = made[i];
        DeleteFence(fences_[i]);
        DeleteFence(releaseFences_[i]);
    }
    fresh_ = false;
    lastPresented_.reset();
}

std::shared_ptr<GLTexture> GLTextureRingSwapChain::BackBuffer() const {
    std::lock_guard lock(mutex_);
    return slots_[back_];
}

std::int32_t GLTextureRingSwapChain::Width() const noexcept {
    std::lock_guard lock(mutex_);
    return width_;
}

std::int32_t GLTextureRingSwapChain::Height() const noexcept {
    std::lock_guard lock(mutex_);
    return height_;
}

void GLTextureRingSwapChain::Resize(std::int32_t width, std::int32_t height) {
    {
        std::lock_guard lock(mutex_);
        width_ = width;
        height_ = height;
    }
    MakeTextures();
}

GLPresentResult GLTextureRingSwapChain::Present(std::uint32_t) {
    if (device_->IsLost()) {
        return GLPresentResult::DeviceLost;
    }
    std::function<void()> presented;
    {
        std::lock_guard contextLock(device_->ContextMutex());
        void* fence = FenceNow();
        std::lock_guard lock(mutex_);
        DeleteFence(fences_[back_]);
        fences_[back_] = fence;
        std::swap(back_, published_);
        lastPresented_ = slots_[published_];
        fresh_ = true;
        if (StageTrace::Enabled()) {
            publishedAt_ = std::chrono::steady_clock::now();
        }
        ++presents_;
        // The new back texture may still be read by the consumer's last frame with
        // it: later drawing waits on the GPU until that frame has read it.
        if (releaseFences_[back_] != nullptr) {
            glWaitSync(AsSync(releaseFences_[back_]), 0, GL_TIMEOUT_IGNORED);
            DeleteFence(releaseFences_[back_]);
        }
        presented = presented_;
    }
    device_->Uploads().EndFrame();
    if (presented) {
        presented();
    }
    return GLPresentResult::Ok;
}

bool GLTextureRingSwapChain::CopyLastFrameToBack() {
    if (device_->IsLost()) {
        return false;
    }
    std::lock_guard contextLock(device_->ContextMutex());
    std::lock_guard lock(mutex_);
    const std::shared_ptr<GLTexture>& back = slots_[back_];
    const std::shared_ptr<GLTexture>& last = lastPresented_;
    if (!back || !last || last == back || last->Width() != back->Width() ||
        last->Height() != back->Height()) {
        return false;
    }
    glCopyImageSubData(last->GLName(), GL_TEXTURE_2D, 0, 0, 0, 0, back->GLName(), GL_TEXTURE_2D, 0, 0, 0, 0,
                       back->Width(), back->Height(), 1);
    return true;
}

GLRingFrame GLTextureRingSwapChain::AcquireNewest() {
    std::lock_guard lock(mutex_);
    if (fresh_) {
        glcheck::RequireSomeContextCurrent("The canvas ring's consumer");
        // What was shown goes back into the ring once the consumer's commands so
        // far (its last frame with it) have run.
        DeleteFence(releaseFences_[shown_]);
        releaseFences_[shown_] = FenceNow();
        std::swap(shown_, published_);
        fresh_ = false;
        if (StageTrace::Enabled()) {
            takenAt_ = std::chrono::steady_clock::now();
            StageTrace::Add(StageTrace::Stage::PresentToTake, takenAt_ - publishedAt_);
        }
        frameShown_.notify_all();
        shownSerial_ = presents_;
        retired_.reset();
        if (fences_[shown_] != nullptr) {
            glWaitSync(AsSync(fences_[shown_]), 0, GL_TIMEOUT_IGNORED);
        }
    }
    if (shownSerial_ == 0) {
        return {};
    }
    const std::shared_ptr<GLTexture>& texture = retired_ ? retired_ : slots_[shown_];
    return {texture, texture->GLName(), texture->Width(), texture->Height(), shownSerial_};
}

void GLTextureRingSwapChain::NotifyFrameShown() {
    {
        std::lock_guard lock(mutex_);
        ++framesShown_;
        if (StageTrace::Enabled() && takenAt_ != std::chrono::steady_clock::time_point{}) {
            StageTrace::Add(StageTrace::Stage::TakeToShown, std::chrono::steady_clock::now() - takenAt_);
            takenAt_ = {};
        }
    }
    frameShown_.notify_all();
}

void GLTextureRingSwapChain::WaitForVerticalBlank() {
    std::unique_lock lock(mutex_);
    const std::uint64_t seen = framesShown_;
    const auto deadline = lastBlank_ + PeriodOf(refreshRateHz_);
    // A frame the consumer shows ends the wait; without one, a period after the
    // last blank does, so an idle loop still steps its animations.
    if (!frameShown_.wait_until(lock, deadline, [&] { return framesShown_ != seen; })) {
        ++timedBlanks_;
    }
    // A frame published that the consumer has not taken yet would only be
    // replaced unseen by the next one, which costs the rasterizer a whole
    // frame: the wait goes on until the consumer takes it (at most
    // kMostConsumerWait, so a window that shows nothing does not hold the loop).
    if (fresh_) {
        frameShown_.wait_for(lock, kMostConsumerWait, [&] { return !fresh_; });
    }
    lastBlank_ = std::chrono::steady_clock::now();
}

std::uint64_t GLTextureRingSwapChain::VerticalBlankCount() const noexcept {
    std::lock_guard lock(mutex_);
    return framesShown_ + timedBlanks_;
}

void GLTextureRingSwapChain::SetPresentedCallback(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    presented_ = std::move(callback);
}

std::uint64_t GLTextureRingSwapChain::PresentCount() const {
    std::lock_guard lock(mutex_);
    return presents_;
}

}  // namespace tamborelle::platform
