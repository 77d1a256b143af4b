// The gravity wells that steer a canvas view: rotation and zoom about a pivot,
// with tolerances from a strength in [0, 1] converted from millimetres to pixels.
#pragma once

#include "core/geometry/DoublePoint.h"
#include "view/CanvasGravityWellTarget.h"
#include "view/RotationGravityWell.h"
#include "view/ScaleGravityWell.h"

namespace tamborelle {

class CanvasRotationGravityWell final : public RotationGravityWell {
  public:
    explicit CanvasRotationGravityWell(CanvasGravityWellTarget& view) : view_(view) {}
    // Once per gesture; alternate asks for the 15 degree step when the page is large
    // enough on screen to tell it apart.
    void Begin(const DoublePoint& pivot, float strength, float snapStep, bool alternate);

  protected:
    void SetValue(float degrees) override;
    void ApplyDelta(float degrees) override;
    float ReferenceRadius() override;

  private:
    CanvasGravityWellTarget& view_;
    DoublePoint pivot_;
};

class CanvasZoomGravityWell final : public ScaleGravityWell {
  public:
    explicit CanvasZoomGravityWell(CanvasGravityWellTarget& view) : view_(view) {}
    void Begin(const DoublePoint& pivot, float strength, bool alternate);

  protected:
    void SetValue(float zoom) override;
    void ApplyDelta(float factor) override;
    float ReferenceRadius() override;

  private:
    CanvasGravityWellTarget& view_;
    DoublePoint pivot_;
};

}  // namespace tamborelle
