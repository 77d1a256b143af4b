// A page closes the popup it is shown in: when its parent is a popup host,
// the host closes; any other parent, or none, is left alone.
#pragma once

namespace tamborelle::markup {
class PageBase;
}

namespace tamborelle::pages {

void CloseHostPopup(markup::PageBase& page);

}  // namespace tamborelle::pages
