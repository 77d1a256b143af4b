// The CPU reference of the stencil drawing: the shape's outline in view pixels
// built from the record and the view alone, and the coverage every stencil
// shader draws (outline one pixel wide, handle discs, smoothed over one pixel).
// Compiled as a library, at the build's own optimisation: the draw tests call
// the coverage for every pixel of their targets, thousands of segments each,
// which unoptimised test code would take minutes over.
#pragma once

#include <vector>

#include "input/stencil/StencilModel.h"

namespace tamborelle::test {

// The shape's outline in view pixels, from the record and the view alone.
std::vector<DoublePoint> Outline(const StencilParams& s, const StencilViewState& view, bool& closed);

// Alpha of the drawn stencil at pixel centre p: the outline or a handle disc,
// whichever covers more, times the emphasis.
double StencilCoverage(const DoublePoint& p, const std::vector<DoublePoint>& outline, bool closed,
                       const StencilLayout& layout, double emphasis = 0.8);

}  // namespace tamborelle::test
