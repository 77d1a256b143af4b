// What the canvas gravity wells need of the view they steer: its zoom and
// rotation with their limits, the display DPI, the current page's height, and the
// pivoted view operations that apply a value and refresh the view.
#pragma once

#include <cstdint>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class CanvasGravityWellTarget {
  public:
    virtual ~CanvasGravityWellTarget() = default;
    virtual float CanvasZoom() const = 0;
    virtual float CanvasRotation() const = 0;
    virtual float CanvasMinimumZoom() const = 0;
    virtual float CanvasMaximumZoom() const = 0;
    virtual float DisplayDpi() const = 0;
    // The current journal's page height in pixels; 0 without a journal.
    virtual std::uint32_t CurrentPageHeight() const = 0;
    virtual void RotateToAroundPoint(float degrees, const DoublePoint& pivot) = 0;
    virtual void ZoomToAroundPoint(float zoom, const DoublePoint& pivot) = 0;
    virtual void ZoomByAroundPoint(float factor, const DoublePoint& pivot) = 0;
};

}  // namespace tamborelle
