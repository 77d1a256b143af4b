// OverlayViewerLink: what the on-canvas overlays call of the journal viewer.
// The engine implements it (the viewer's own link object) and hands it to the
// overlay makers registered at start-up; the overlays library never sees the
// viewer itself. Interface thread.
#pragma once

#include "view/ViewOverlay.h"

namespace tamborelle {

class OverlayViewerLink : public ViewOverlayHost {
  public:
    // A tool interaction is in progress: chrome overlays dim and decline.
    virtual bool IsToolBusy() const = 0;
    // The user's hand preference is left-handed: palettes mirror their layout.
    virtual bool LeftHanded() const = 0;
    // Fades the on-canvas chrome out or back in (page editing, no tool busy).
    virtual void ToggleChrome() = 0;
    // The tool tip on screen goes (an overlay that starts an interaction).
    virtual void HideToolTip() = 0;
};

}  // namespace tamborelle
