// Clipping of destination rectangles for quad drawing:
// the destination is cut to QuadDrawLimits and its source shrinks in proportion.
#pragma once

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

inline constexpr DoubleRect QuadDrawLimits{-100, -100, 16384, 16384};

// True with dstOut inside the limits and srcOut the matching part of src. False
// when dst or src is empty (outputs are copies) or nothing is left (both zeroed).
bool ClipDrawRects(const DoubleRect& dst, const DoubleRect& src, DoubleRect& dstOut, DoubleRect& srcOut);

// The same for a source quadrilateral whose corners TL, TR, BR, BL match the
// destination's; the corners of a cut side slide along the quad's edges. False
// when dst is empty or misses the limits (outputs are copies).
bool ClipDrawRectAndSourceQuad(const DoubleRect& dst, const DoubleQuad& quad, DoubleRect& dstOut,
                               DoubleQuad& quadOut);

}  // namespace tamborelle
