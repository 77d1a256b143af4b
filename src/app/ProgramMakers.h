// The makers of every runtime class the program can make by name: the pages'
// own (pages/PageMakers.h, the share pages among them), the main page, its start-up
// screen (the same markup the main page shows), and the layer and
// drawing-aid pages over the program's engines (a layer row made alone is a
// narrow row with no editor's commands to refresh), and the brush editor over
// the link its source gives. Registered once.
#pragma once

#include <functional>

#include "pages/brush/BaseBrushEditorPopup.h"

namespace tamborelle {

void RegisterProgramMakers();

// What the brush editor made by name works through; until one is set (and
// after it is cleared) the editor is made without a way into the program.
void SetBrushEditorLinkSource(std::function<pages::BrushEditorLink()> source);

}  // namespace tamborelle
