// The touch settings the colour picker's halo switches: palm rejection, touch
// painting and the gesture rotation lock. Palm rejection and touch painting
// are the tool state's (saved with it); the lock and whether the palm
// rejection message was shown are the viewer's preferences.
#include "engine/JournalViewer.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

bool JournalViewer::PalmRejectionOn() const {
    return tools_ && tools_->PalmRejection();
}

void JournalViewer::TogglePalmRejection() {
    if (!tools_) {
        return;
    }
    const bool on = !tools_->PalmRejection();
    tools_->SetPalmRejection(on);
    CurrentToolDidChange();
    // The palettes read the touch settings again.
    NotifyOverlays(&ViewOverlay::SettingsDidChange, false);
    if (on && !prefs_.palmRejectionWarning) {
        prefs_.palmRejectionWarning = true;
        if (shell_) {
            shell_->ShowPalmRejectionMessageDialog();
        }
    }
    RequestRedraw();
}

bool JournalViewer::TouchCanPaint() const {
    return !tools_ || tools_->TouchCanPaint();
}

void JournalViewer::ToggleTouchCanPaint() {
    if (!tools_) {
        return;
    }
    const bool on = !tools_->TouchCanPaint();
    tools_->SetTouchCanPaint(on);
    if (!on) {
        // A finger that may not paint has no tool of its own either.
        tools_->SetUseIndependentTouchTool(false);
    }
    CurrentToolDidChange();
    if (const std::shared_ptr<ViewOverlay>& bar = OverlayOf(ViewerOverlayKind::AppBar)) {
        bar->Layout();
    }
    RequestRedraw();
}

void JournalViewer::ToggleGestureRotationLock() {
    prefs_.gestureRotationLock = !prefs_.gestureRotationLock;
    NotifyOverlays(&ViewOverlay::SettingsDidChange, false);
    RequestRedraw();
}

}  // namespace tamborelle
