// Stand-ins for the page, the paint applicator and the renderer that a stroke's
// focus objects report to.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gpu/BrushTipGPUSink.h"
#include "gpu/GPURendererLink.h"

namespace tamborelle::test {

// Records what a stroke's focus objects report, without a real page or GPU work. Invalidated
// rectangles are kept in call order, renderer calls are counted, and the answers the fakes give
// come from public members that a test can set or read.
class FakePaintPage final : public GPUPaintPage {
  public:
    void InvalidateRect(const DoubleRect& rect) override { invalidated.push_back(rect); }
    std::vector<DoubleRect> invalidated;
};

class FakePaintApplicator final : public GPUPaintApplicator {
  public:
    // Hands out the same counter on every call, so a change made by the caller is seen through
    // pending, and the other way round.
    std::shared_ptr<std::atomic<std::int32_t>> PendingGPUWork() override { return pending; }
    std::shared_ptr<std::atomic<std::int32_t>> pending = std::make_shared<std::atomic<std::int32_t>>(0);
};

class FakeFrameRenderer final : public GPURendererLink {
  public:
    RenderLoopFlag& NeedsRedraw() noexcept override { return needsRedraw; }
    RenderLoopFlag& DeferredWorkPending() noexcept override { return deferredPending; }
    RendererLockType& RendererLock() noexcept override { return lock; }
    // Counts and reports a render whatever needsRedraw says; the flag is neither checked nor
    // cleared.
    bool RenderIfDirty() override {
        ++renders;
        return true;
    }
    void Present() override { ++presents; }
    bool RenderLoopStarted() const override { return loopStarted; }
    void RequestFrameStartNotice() override { ++frameStartNotices; }
    std::shared_ptr<JournalViewerLink> JournalViewer() const override { return nullptr; }

    RenderLoopFlag needsRedraw;
    RenderLoopFlag deferredPending;
    RendererLockType lock;
    // Plain integers, unlike the atomic counter above: calls and checks must not overlap on
    // different threads.
    int renders = 0;
    int presents = 0;
    int frameStartNotices = 0;
    bool loopStarted = false;
};

}  // namespace tamborelle::test
