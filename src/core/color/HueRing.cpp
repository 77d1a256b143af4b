/*
 * Shifts by a sixth of a turn and wraps: red, hue 0, sits at 300 degrees, and 300 maps back to 0.
 */
#include "core/color/HueRing.h"

#include <cmath>

namespace tamborelle {

namespace {
double Fraction(double v) {
    const double f = v - std::floor(v);
    // For a tiny negative v the subtraction rounds to exactly 1.0, which would break the half-open
    // range.
    return f >= 1.0 ? 0.0 : f;
}
}  // namespace

double RingAngleOfHue(double hue) {
    return Fraction(hue + 5.0 / 6.0) * 360.0;
}

double RingHueOfAngle(double degreesClockwiseFromUp) {
    return Fraction(Fraction(degreesClockwiseFromUp / 360.0) + 1.0 / 6.0);
}

}  // namespace tamborelle
