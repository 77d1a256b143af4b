// The zoom well's snap search.
#include "view/ScaleGravityWell.h"

#include <cmath>

namespace tamborelle {

namespace {
// More levels than a ratio of 1/4 or 1/2 has between any sane zoom limits; bounds
// the walk whatever the limits are (a minimum of 0 would never end it).
constexpr int kMaximumLevels = 64;
}  // namespace

void ScaleGravityWell::BeginScale(float currentZoom, bool alternate, float minimumLevel, float maximumLevel,
                                  float captureTolerance) {
    BeginGesture(currentZoom, alternate, captureTolerance);
    maximumLevel_ = maximumLevel;
    minimumLevel_ = minimumLevel;
}

bool ScaleGravityWell::FindSnap(float /*raw*/, float& snapped) {
    const float r = ReferenceRadius();
    if (!(r > 0.0f)) {
        return false;
    }
    const float f = CurrentValue();
    const float ratio = Alternate() ? kAlternateRatio : kCoarseRatio;
    float best = 1e7f;
    bool found = false;
    float level = maximumLevel_;
    for (int i = 0; i < kMaximumLevels && level >= minimumLevel_; ++i, level *= ratio) {
        const float distance = std::fabs(r * level - r * f);
        // Strictly smaller replaces: on a tie the larger level stays.
        if (distance <= CaptureTolerance() && distance < best) {
            best = distance;
            snapped = level;
            found = true;
        }
    }
    return found;
}

}  // namespace tamborelle
