// The makers of the runtime classes the pages can make on their own: every
// page, model and view model that needs nothing of the program's engines (the
// layer and drawing-aid pages take theirs from the program). Registered once
// per process; createInstance then makes each by its runtime class name.
#pragma once

namespace tamborelle::pages {

void RegisterPageMakers();

}  // namespace tamborelle::pages
