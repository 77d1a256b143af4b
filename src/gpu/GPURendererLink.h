// What the GPU hub needs of the renderer: its two flags and the renderer mutex that
// every drawn frame and every deferred work item runs under.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "gpu/JournalViewerLink.h"
#include "gpu/RenderLoopFlag.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPURendererLink {
  public:
    using RendererLockType = platform::LeveledRecursiveMutex<platform::LockLevel::Renderer>;

    virtual ~GPURendererLink() = default;

    // Set to 1 (by exchange) to ask for a frame; the renderer clears it when it draws.
    virtual RenderLoopFlag& NeedsRedraw() noexcept = 0;
    // Asks for a frame where only what the composer can bound changed (the
    // dial's rings): the renderer may redraw that part over the last frame.
    // Without a renderer that can, a whole frame.
    virtual void RequestPartialRedraw() { NeedsRedraw().exchange(1); }
    // Set while painting has work queued for the render loop.
    virtual RenderLoopFlag& DeferredWorkPending() noexcept = 0;
    virtual RendererLockType& RendererLock() noexcept = 0;

    // Painting without a render loop draws its own frames: renders one when due (true
    // when it did) and presents it.
    virtual bool RenderIfDirty() { return false; }
    virtual void Present() {}
    // Whether the render loop runs and drains the deferred work itself.
    virtual bool RenderLoopStarted() const { return false; }
    // A stroke holds work back for a later frame: at the start of the next
    // frame the interface thread is told (the brush consumers' frame-start
    // notice), also when the loop had nothing else to do.
    virtual void RequestFrameStartNotice() {}
    // The journal viewer the renderer draws for; empty when it draws none.
    virtual std::shared_ptr<JournalViewerLink> JournalViewer() const = 0;
};

// The hub's link to its renderer. The renderer sets and clears it on the interface thread
// while pool threads (imports, painting) read it, so every read is one atomic load of a
// strong reference: `hub.Renderer()->NeedsRedraw()` holds the renderer for that statement,
// and code that uses it more than once takes `Load()` into a local first.
class GPURendererSlot {
  public:
    GPURendererSlot() = default;
    GPURendererSlot(const GPURendererSlot&) = delete;
    GPURendererSlot& operator=(const GPURendererSlot&) = delete;

    GPURendererSlot& operator=(std::shared_ptr<GPURendererLink> renderer) noexcept {
        link_.store(std::move(renderer));
        return *this;
    }
    void reset() noexcept { link_.store(nullptr); }

    std::shared_ptr<GPURendererLink> Load() const noexcept { return link_.load(); }
    operator std::shared_ptr<GPURendererLink>() const noexcept { return Load(); }
    explicit operator bool() const noexcept { return Load() != nullptr; }
    // The returned reference keeps the renderer alive until the end of the full expression.
    std::shared_ptr<GPURendererLink> operator->() const noexcept { return Load(); }

  private:
    std::atomic<std::shared_ptr<GPURendererLink>> link_;
};

}  // namespace tamborelle
