// A journal viewer that counts the refreshes asked of it, and a renderer that
// holds one, as the GPU hub's renderer link hands it out.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "gpu/GPURendererLink.h"
#include "gpu/JournalViewerLink.h"

namespace tamborelle::test {

class FakeJournalViewer final : public JournalViewerLink {
  public:
    void ThreadSafeUndoStateDidChange() override { ++undoStateChanges; }
    std::atomic<int> undoStateChanges{0};
};

class FakeViewerRenderer final : public GPURendererLink {
  public:
    RenderLoopFlag& NeedsRedraw() noexcept override { return needsRedraw; }
    RenderLoopFlag& DeferredWorkPending() noexcept override { return deferredPending; }
    RendererLockType& RendererLock() noexcept override { return lock; }
    std::shared_ptr<JournalViewerLink> JournalViewer() const override { return viewer; }

    RenderLoopFlag needsRedraw;
    RenderLoopFlag deferredPending;
    RendererLockType lock;
    std::shared_ptr<FakeJournalViewer> viewer = std::make_shared<FakeJournalViewer>();
};

}  // namespace tamborelle::test
