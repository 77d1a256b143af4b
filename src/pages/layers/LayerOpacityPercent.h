// The layer pages show opacity in percent; the model and the engine hold 0 to 1.
#pragma once

namespace tamborelle::pages {

inline float OpacityOfPercent(double percent) {
    return static_cast<float>(percent) / 100.0f;
}
// In float, so 0.4 shows as 40, not 40.0000006.
inline double PercentOfOpacity(float opacity) {
    return static_cast<double>(opacity * 100.0f);
}

}  // namespace tamborelle::pages
