// ScaleGravityWell: the gravity well of the canvas zoom (1.0 = 100 %). Its snap
// values are the levels maximum, maximum x ratio, maximum x ratio^2, ... down to
// the minimum; distances are differences of the page's half height on screen.
#pragma once

#include "view/GravityWell.h"

namespace tamborelle {

class ScaleGravityWell : public GravityWell {
  public:
    static constexpr float kCoarseRatio = 0.5f;
    static constexpr float kAlternateRatio = 0.25f;

    ScaleGravityWell() : GravityWell(ApplyCapture::ReportFirst, 0.75f, 1.0f) {}

  protected:
    void BeginScale(float currentZoom, bool alternate, float minimumLevel, float maximumLevel,
                    float captureTolerance);
    float Combine(float value, float change) const override { return value * change; }
    // Measured from the stored current value: the accumulated one while tracking,
    // otherwise the one the previous input left.
    bool FindSnap(float raw, float& snapped) override;

  private:
    float minimumLevel_ = 0.25f;
    float maximumLevel_ = 32.0f;
};

}  // namespace tamborelle
