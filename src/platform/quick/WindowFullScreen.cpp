/*
 * Chooses by the window's visibility at the call: a maximised or minimised window also goes full
 * screen.
 */
#include "platform/quick/WindowFullScreen.h"

#include <QWindow>

namespace tamborelle::platform {

void ToggleWindowFullScreen(QWindow& window) {
    if (window.visibility() == QWindow::FullScreen) {
        window.showNormal();
    } else {
        window.showFullScreen();
    }
}

}  // namespace tamborelle::platform
