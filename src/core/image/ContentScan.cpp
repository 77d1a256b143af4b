// The coverage scan shared by the images that carry alpha.
#include "core/image/ContentScan.h"

#include <cstring>

namespace tamborelle {

// Walks the rows from top to bottom, notes the first and last non-zero sample of each, and widens
// one running box by them; a row without such a sample leaves the box as it is.
bool ScanContentBounds(const TContiguousImage& image, int64_t width, int64_t height, uint32_t sampleOffset,
                       uint32_t sampleBytes, LongRect& out) {
    // left begins past the last column and right before the first, so the first covered row
    // replaces both. top doubles as the nothing-found flag.
    int64_t left = width, right = -1, top = -1, bottom = -1;
    const uint32_t step = image.BytesPerPixel();
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = image.PixelAddress(0, static_cast<int32_t>(y)) + sampleOffset;
        int64_t first = -1, last = -1;
        for (int64_t x = 0; x < width; ++x) {
            const uint8_t* s = row + x * step;
            const bool set = sampleBytes == 1 ? s[0] != 0 : (s[0] | s[1]) != 0;
            if (set) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        if (first >= 0) {
            if (top < 0) {
                top = y;
            }
            bottom = y;
            left = first < left ? first : left;
            right = last > right ? last : right;
        }
    }
    if (top < 0) {
        out = LongRect{static_cast<int32_t>(width), static_cast<int32_t>(height), 0, 0};
        return false;
    }
    // The far edges are exclusive: samples in columns 3 to 5 give left 3 and right 6.
    out = LongRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right + 1),
                   static_cast<int32_t>(bottom + 1)};
    return true;
}

}  // namespace tamborelle
