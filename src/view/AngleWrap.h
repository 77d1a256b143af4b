// Wrapping of stored angles (degrees) into [0, 360), as every rotation of the
// canvas and of its gravity wells is kept.
#pragma once

#include <cmath>

namespace tamborelle {

// a >= 0: fmod(a, 360); a < 0: 360 - fmod(-a, 360); a result of 360 (which float
// rounding can also produce from just below 360) becomes 0.
inline float WrapDegrees(float a) {
    float result = a >= 0.0f ? std::fmod(a, 360.0f) : 360.0f - std::fmod(-a, 360.0f);
    if (result >= 360.0f) {
        result = 0.0f;
    }
    return result + 0.0f;  // + 0 turns -0 into +0
}

}  // namespace tamborelle
