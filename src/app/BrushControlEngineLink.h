// The brush parameter controls' way into the program: the preset the current
// brush tool's list holds at its current index (the one the stroke preview
// shows), and after a change the tool taking that preset again for its next
// stroke, then the brush overlays' refresh (NotifyBrushParamsChanged).
#pragma once

#include "pages/brush/BrushControlLink.h"

namespace tamborelle {

pages::BrushControlLink MakeBrushControlEngineLink();

}  // namespace tamborelle
