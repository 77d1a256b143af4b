// The canvas-origin menu's commands: whether zooming and rotating centre on the
// pen, where the dial's transform origin sits and whether it is shown.
#pragma once

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class Journal;

struct CanvasFocusState {
    bool focusOnPen = false;               // "FocusOnPen"
    bool showDialTransformOrigin = false;  // "ShowDialTransformOrigin"
    DoublePoint dialTransformOrigin;       // page pixels
};

// Which dial menus hear that the origin changed.
enum class DialOriginNotice { None, InPageEditingOnly, InEveryViewMode };

// Commands 1 to 5 of the canvas-origin menu (CanvasOrigin in CanvasMenus.h);
// others change nothing. Command 3 centres the origin on the journal's page
// (0, 0 without a journal); 4 shows the origin's marker, 5 hides it.
DialOriginNotice ApplyCanvasFocusCommand(CanvasFocusState& state, int command, const Journal* journal);

}  // namespace tamborelle
