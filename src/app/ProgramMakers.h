// The makers of every runtime class the program can make by name: the pages'
// own (pages/PageMakers.h, the share pages among them), the main page, and the layer and
// drawing-aid pages over the program's engines (a layer row made alone is a
// narrow row with no editor's commands to refresh). Registered once.
#pragma once

namespace tamborelle {

void RegisterProgramMakers();

}  // namespace tamborelle
