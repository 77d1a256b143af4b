// The paper texture editor's way into the program: the current brush tool's
// current preset, the viewer's texture palette, the tool taking its preset
// again, the notices (NotifyBrushParamsChanged, NotifyPaperParamsChanged),
// the canvas views' paper overlay, the paper bridges and the main page's
// confirmation dialog.
#pragma once

#include "pages/brush/PaperEditorLink.h"

namespace tamborelle {

class MainPage;

pages::PaperEditorLink MakePaperEditorEngineLink(MainPage& page);

}  // namespace tamborelle
