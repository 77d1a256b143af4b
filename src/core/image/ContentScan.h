// The coverage scan shared by the images that carry alpha: the smallest rectangle holding
// every non-zero sample of a width x height area at the buffer's first row and column.
#pragma once

#include <cstdint>

#include "core/geometry/LongRect.h"
#include "core/image/TContiguousImage.h"

namespace tamborelle {

// The sample is the 8- or 16-bit value at sampleOffset of each pixel. When no sample is non-zero
// out becomes (width, height, 0, 0) and the result is false.
bool ScanContentBounds(const TContiguousImage& image, int64_t width, int64_t height, uint32_t sampleOffset,
                       uint32_t sampleBytes, LongRect& out);

}  // namespace tamborelle
