// RotationGravityWell: the gravity well of the canvas angle (degrees). Its snap
// values are the multiples of the snap step from 0 to 360; distances are chords on
// a circle of the reference radius, so the feel scales with the page on screen.
#pragma once

#include "view/GravityWell.h"

namespace tamborelle {

class RotationGravityWell : public GravityWell {
  public:
    // Steps below this (zero, negative or not a number included) are raised to it:
    // the snap search walks from 0 to 360 by the step.
    static constexpr float kMinimumSnapStep = 1.0f;
    static constexpr float kAlternateStep = 15.0f;

    RotationGravityWell() : GravityWell(ApplyCapture::ReportChanges, 2.0f, 0.0f) {}

    void SetSnapStep(float degrees);

  protected:
    void BeginRotation(float currentRotation, float snapStep, bool alternate, float captureTolerance,
                       float secondaryTolerance);
    float Combine(float value, float change) const override;
    bool FindSnap(float raw, float& snapped) override;

  private:
    // Used only to decide whether the alternate step can be told apart on screen.
    float secondaryTolerance_ = 2.0f;
    float snapStep_ = 90.0f;
};

}  // namespace tamborelle
