// Which overlay lies under a point, for a new contact (the press search) and for
// hovering, tool tips and the wheel (the point search). Both walk a fixed order
// that depends on the view mode: the dial menu's ring first, then the chrome
// (the busy tool, the slid-out chrome and the narrow app bar leave some out),
// the palettes of the modes, the popups, and last the drawing aids of the
// canvas views. Interface thread.
#pragma once

#include <functional>
#include <memory>

#include "engine/ViewModeController.h"
#include "input/PointerSample.h"

namespace tamborelle {

class ViewerDialMenu;
class ViewOverlay;
class ViewerOverlayLists;

struct OverlaySearchScene {
    ViewMode mode = ViewMode::Journals;
    const ViewerOverlayLists* overlays = nullptr;
    // The dial menu of the view mode; may be null.
    std::shared_ptr<const ViewerDialMenu> dialMenu;
    // A tool interaction is in progress (JournalViewer::IsToolBusy).
    bool busy = false;
    // A temporary tool is set or the space key is down: presses skip the canvas overlays.
    bool temporaryToolOrSpace = false;
    // The window's width in DIPs (the app bar is compact below 0.3 of it).
    double viewWidth = 0.0;
    // The canvas views' drawing aids under a press or a point (main, then magnifier).
    std::function<std::shared_ptr<ViewOverlay>(const PointerSample&)> canvasOverlayForPress;
    std::function<std::shared_ptr<ViewOverlay>(const DoublePoint&)> canvasOverlayAtPoint;
};

std::shared_ptr<ViewOverlay> FindOverlayForPress(const OverlaySearchScene& scene,
                                                 const PointerSample& sample);
// The sample's position is the point (DIPs).
std::shared_ptr<ViewOverlay> FindOverlayAtPoint(const OverlaySearchScene& scene, const PointerSample& sample);

}  // namespace tamborelle
