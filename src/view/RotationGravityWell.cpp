// The rotation well's snap search.
#include "view/RotationGravityWell.h"

#include <cmath>
#include <numbers>

#include "view/AngleWrap.h"

namespace tamborelle {

namespace {

// Straight-line distance of two angles' points on a circle of radius r (the point
// (-r, 0) turned by each angle).
double Chord(double r, double degreesA, double degreesB) {
    const double a = degreesA * (std::numbers::pi / 180.0);
    const double b = degreesB * (std::numbers::pi / 180.0);
    const double dx = r * (std::cos(b) - std::cos(a));
    const double dy = r * (std::sin(b) - std::sin(a));
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void RotationGravityWell::SetSnapStep(float degrees) {
    snapStep_ = degrees >= kMinimumSnapStep ? degrees : kMinimumSnapStep;
}

void RotationGravityWell::BeginRotation(float currentRotation, float snapStep, bool alternate,
                                        float captureTolerance, float secondaryTolerance) {
    BeginGesture(currentRotation, alternate, captureTolerance);
    SetSnapStep(snapStep);
    secondaryTolerance_ = secondaryTolerance;
}

float RotationGravityWell::Combine(float value, float change) const {
    return WrapDegrees(value + change);
}

bool RotationGravityWell::FindSnap(float raw, float& snapped) {
    const double r = ReferenceRadius();
    if (!(r > 0.0)) {
        return false;
    }
    const double tolerance = CaptureTolerance();
    float step = snapStep_;
    if (Alternate()) {
        const double alternateChord = Chord(r, 0.0, kAlternateStep);
        if (alternateChord >= 3.0 * static_cast<double>(secondaryTolerance_) &&
            alternateChord >= 2.0 * tolerance) {
            step = kAlternateStep;
        }
    }
    // Multiples of the step from 0; the first one within the tolerance wins.
    for (int i = 0;; ++i) {
        const float k = static_cast<float>(i) * step;
        if (!(k <= 360.0f)) {
            return false;
        }
        if (Chord(r, k, raw) <= tolerance) {
            snapped = WrapDegrees(k);
            return true;
        }
    }
}

}  // namespace tamborelle
