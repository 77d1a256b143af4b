// The sample stroke the preview paints: 93 pen samples with pressure along an
// S-curve 337.738 by 27.5361 units, and its fit into a frame.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/DoubleRect.h"
#include "input/PointerSample.h"

namespace tamborelle {

inline constexpr std::size_t kStrokePreviewSampleCount = 93;
inline constexpr double kStrokePreviewPathWidth = 337.738;
inline constexpr double kStrokePreviewPathHeight = 27.5361;

struct StrokePreviewPoint {
    double x = 0.0;
    double y = 0.0;
    float pressure = 0.0f;
};

// The baked samples in path units (built once, kept for the process).
const std::vector<StrokePreviewPoint>& StrokePreviewPoints();

// The samples fitted to a box of width x height pixels whose frame centre is
// at (centreX, centreY): 70 % of the width, at most 55 % of the height and no
// taller than the path; pen samples down, moving, up.
std::vector<PointerSample> FitStrokePreviewPath(double width, double height, double centreX, double centreY);

}  // namespace tamborelle
