// The scan-line seed fill over 4-connected pixels behind the bucket fill, the magic wand and
// the magic eraser, for the three colour pixel formats.
#pragma once

#include <cstdint>

#include "core/geometry/LongRect.h"
#include "core/image/LongPoint.h"

namespace tamborelle {

class TContiguousImage;
class TAlpha8Image;

// How the seed fill compares pixels; see TContiguousImage::SeedFillMask.
struct SeedFillOptions {
    float colorTolerance = 0.0f;
    float alphaTolerance = 0.0f;
    bool stopOnTransparentSeed = false;
    bool unpremultiply = false;
};

// The pixel layouts the scan knows.
enum class SeedFillLayout { RGBA8, RGBA16, RGBAHalf };

// Fills mask (255 at every selected pixel; non-zero pixels count as visited) from seed inside
// clip, which is first narrowed to the image's and the mask's bounds. filledBounds is the
// bounding rectangle of the pixels set, (0, 0, 0, 0) when none; the result is true when not empty.
bool SeedFillScan(SeedFillLayout layout, const TContiguousImage& image, TAlpha8Image& mask, LongPoint seed,
                  const LongRect& clip, LongRect& filledBounds, bool& seedTransparent,
                  const SeedFillOptions& options);

}  // namespace tamborelle
