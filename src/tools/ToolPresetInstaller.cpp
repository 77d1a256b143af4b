/*
 * Wraps a set of presets in a job that installs it through the broker and then notifies the
 * viewer, run by the poster or at once.
 */
#include "tools/ToolPresetInstaller.h"

namespace tamborelle {

ToolPresetInstaller::ToolPresetInstaller(ToolStateBroker& broker, std::shared_ptr<ToolViewerLink> viewer,
                                         Poster post, std::function<void()> markPreviewDirty)
    : broker_(broker),
      viewer_(std::move(viewer)),
      post_(std::move(post)),
      markPreviewDirty_(std::move(markPreviewDirty)) {}

void ToolPresetInstaller::ThreadSafeSetToolsFromPresets(std::shared_ptr<PaintSpecPresets> presets,
                                                        bool leaveTouchAndEraser) {
    if (!presets) {
        return;
    }
    // Raised before the job is handed on, so InstallsPending holds while the job waits; the job
    // lowers it before the viewer is told.
    pending_.fetch_add(1);
    auto job = [this, presets = std::move(presets), leaveTouchAndEraser] {
        broker_.InstallPresets(*presets, leaveTouchAndEraser);
        pending_.fetch_sub(1);
        if (viewer_) {
            viewer_->CurrentToolDidChange();
        }
    };
    if (post_) {
        post_(std::move(job));
    } else {
        job();
    }
}

void ToolPresetInstaller::MarkStrokePreviewOverlayCacheDirty() {
    if (markPreviewDirty_) {
        markPreviewDirty_();
    }
}

}  // namespace tamborelle
