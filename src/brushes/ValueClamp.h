// The clamp of values read from files: into [low, high], a NaN to low.
#pragma once

namespace tamborelle {

inline float ClampValue(float value, float low, float high) {
    if (!(value >= low)) {  // also a NaN
        return low;
    }
    return value > high ? high : value;
}

}  // namespace tamborelle
