// The hue ring's mapping between hues and directions: angles in degrees
// clockwise from straight up, yellow (hue 1/6) at the top, red 60 degrees
// counter-clockwise of it.
#pragma once

namespace tamborelle {

// The direction of a hue, in [0, 360).
double RingAngleOfHue(double hue);
// The hue of a direction (any angle), in [0, 1).
double RingHueOfAngle(double degreesClockwiseFromUp);

}  // namespace tamborelle
