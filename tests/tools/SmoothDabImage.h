// Smooth one-channel images for the dab tests: a tip whose coverage falls off
// unevenly toward its border (off-centre, so a flip moves it), or a paper whose
// grain varies across both axes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/DabArithmetic.h"

namespace tamborelle {

inline DabImage SmoothImage(std::int32_t width, std::int32_t height, bool tip) {
    DabImage image{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            float value;
            if (tip) {
                const float r = std::hypot(u - 0.45f, v - 0.55f) * 2.0f;
                value = std::clamp(1.0f - r * r, 0.0f, 1.0f) * (0.75f + 0.25f * std::sin(6.0f * u));
            } else {
                value = 0.5f + 0.3f * std::sin(6.2831853f * u) * std::cos(6.2831853f * v) +
                        0.15f * std::sin(12.566371f * (u + v));
            }
            image.values.push_back(value);
        }
    }
    return image;
}

}  // namespace tamborelle
