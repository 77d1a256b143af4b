// Softening of a fill mask's stair-stepped edges: an edge ramp along every row and every
// column turns one-pixel steps into linear runs of partial coverage.
#pragma once

#include <cstdint>

#include "core/geometry/LongRect.h"

namespace tamborelle {

class TGray8Image;

// source is a copy of the mask taken before the call; destination is the mask, rewritten over
// rect grown by 2 pixels on every side (clipped to its bounds).
void SmoothMaskEdges(const TGray8Image& source, TGray8Image& destination, const LongRect& rect);

// The edge ramp on one line of n pixels: previous, current and next source lines and the output
// line. Columns beyond the line's end read as zero. Exposed for the tests.
void EdgeRamp(const uint8_t* previous, const uint8_t* current, const uint8_t* next, uint8_t* output,
              int32_t n);

}  // namespace tamborelle
