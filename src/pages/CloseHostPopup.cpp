/*
 * Closes the popup that is a page's direct parent; with another parent or none, nothing happens.
 */
#include "pages/CloseHostPopup.h"

#include "markup/ElementStates.h"
#include "markup/PageBase.h"

namespace tamborelle::pages {

void CloseHostPopup(markup::PageBase& page) {
    if (auto* host = qobject_cast<markup::PopupHostState*>(page.parent())) {
        host->setIsOpen(false);
    }
}

}  // namespace tamborelle::pages
