// The close button's request to a window, sent the way a window manager sends it.
#pragma once

#include <string>

namespace tamborelle {

// Sends the WM_DELETE_WINDOW client message to the X window with the given
// (decimal) id on $DISPLAY; false when no display opened or the send failed.
bool SendCloseRequest(const std::string& window);

}  // namespace tamborelle
