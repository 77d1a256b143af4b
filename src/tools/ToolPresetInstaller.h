// Gives the preset store's sets to the tool state's brush tools on the
// interface thread, and tells the viewer that the current tool changed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "brushes/BrushPresetStore.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

class ToolPresetInstaller final : public BrushPresetInstaller {
  public:
    // post runs a job on the interface thread; without one the job runs at
    // once (the caller is then on that thread). The broker must outlive the
    // installer and every job it posted.
    using Poster = std::function<void(std::function<void()>)>;
    ToolPresetInstaller(ToolStateBroker& broker, std::shared_ptr<ToolViewerLink> viewer, Poster post = {},
                        std::function<void()> markPreviewDirty = {});

    void ThreadSafeSetToolsFromPresets(std::shared_ptr<PaintSpecPresets> presets,
                                       bool leaveTouchAndEraser) override;
    void MarkStrokePreviewOverlayCacheDirty() override;
    // A set handed over has not reached the tools yet (its job waits to run).
    bool InstallsPending() const { return pending_.load() != 0; }

  private:
    ToolStateBroker& broker_;
    std::shared_ptr<ToolViewerLink> viewer_;
    Poster post_;
    std::function<void()> markPreviewDirty_;
    std::atomic<int> pending_{0};
};

}  // namespace tamborelle
