// Full screen for the program's window: a full-screen window goes back to the
// way it was shown before, any other goes full screen.
#pragma once

class QWindow;

namespace tamborelle::platform {

void ToggleWindowFullScreen(QWindow& window);

}  // namespace tamborelle::platform
