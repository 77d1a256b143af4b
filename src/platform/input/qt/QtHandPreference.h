// The desktop's hand preference, where the window system tells it: on X11 the
// core pointer's button map, whose first and third buttons a left-handed user
// has swapped (the desktop's mouse settings, or `xmodmap -e "pointer = 3 2 1"`).
// Interface thread (it asks Qt's own display connection).
#pragma once

#include <optional>

namespace tamborelle::platform {

// True for a left-handed pointer, false for a right-handed one; nothing where
// the window system has no such setting to ask (Wayland, no display).
std::optional<bool> DesktopLeftHanded();

}  // namespace tamborelle::platform
