// The open transform as the transform settings reach it: the model the canvas
// views' transform overlays share (engine/ViewerTransform.h). Without a
// Gopher, a viewer or an open transform a getter answers scale (1, 1) and
// rotation 0, and a setter does nothing.
#pragma once

#include <utility>

namespace tamborelle {

std::pair<double, double> GetTransformScale();
// Degrees.
double GetTransformRotation();
void SetTransformScale(double x, double y);
// Through the viewer, which also turns a transform that a view opens later.
void SetTransformRotation(double degrees);
// The overlays place the page's transformed layer again.
void RefreshTransformOverlays();

}  // namespace tamborelle
