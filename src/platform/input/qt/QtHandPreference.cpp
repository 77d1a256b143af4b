// The hand preference from the X server's pointer button map. Kept out of the
// unity batches: Xlib's header defines macros (None, Bool, Status) that other
// files' names would meet.
#include "platform/input/qt/QtHandPreference.h"

#include <QGuiApplication>
#include <array>

#include <X11/Xlib.h>

namespace tamborelle::platform {

std::optional<bool> DesktopLeftHanded() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 =
        application != nullptr ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return std::nullopt;
    }
    std::array<unsigned char, 256> map{};
    const int buttons = XGetPointerMapping(display, map.data(), static_cast<int>(map.size()));
    if (buttons < 3) {
        return std::nullopt;
    }
    return map[0] == 3 && map[2] == 1;
}

}  // namespace tamborelle::platform
