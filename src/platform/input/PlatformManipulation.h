// One step of a two-finger manipulation as the gesture recognizer reports it:
// what changed since the previous step and in total since the start, and the
// kind of device that drives it. Positions are panel pixels, angles degrees
// (positive clockwise on the y-down screen), scales factors.
#pragma once

#include "platform/input/PlatformPointer.h"

namespace tamborelle::platform {

struct ManipulationTransform {
    double translationX = 0.0;
    double translationY = 0.0;
    double scale = 1.0;
    double rotation = 0.0;
};

struct ManipulationUpdate {
    ManipulationTransform delta;       // since the previous update
    ManipulationTransform cumulative;  // since the manipulation started
    double positionX = 0.0;            // the centre of the contacts
    double positionY = 0.0;
    PointerDeviceType deviceType = PointerDeviceType::Touch;
};

}  // namespace tamborelle::platform
