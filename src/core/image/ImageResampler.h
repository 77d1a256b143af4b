// Scaling of a rectangle of an 8-bit image into a rectangle of another, separably: nearest
// neighbour where a direction enlarges, area averaging where it reduces.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/geometry/LongRect.h"

namespace tamborelle {

class TGray8Image;

// The filter of one direction.
struct ResamplingFilter {
    double (*kernel)(double) = nullptr;
    double support = 0.0;
    int32_t kind = 0;

    // Kind 0 is the point filter, kind 1 the box filter; any other kind gives the point filter.
    static ResamplingFilter ForKind(int32_t kind);
};

// The filter parameters of one direction for its scale factor m (destination / source size).
struct FilterScale {
    double scale = 1.0;
    double support = 0.5;
    int32_t taps = 1;

    // scale = max(1, 1 / m), support = filter support x scale (at least 0.5), taps =
    // ceil(2 x support); a support of at most 0.5 turns the direction into the point filter.
    static FilterScale For(ResamplingFilter& filter, double m);
};

// Scale factors and offsets of both directions: destination pixel i (from the clipped
// destination start) has its centre at source coordinate (i + offset) / scale, measured from
// the clipped source start with pixel k covering [k, k + 1).
struct ResampleMapping {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.5;
    double offsetY = 0.5;
};

// The taps of one destination pixel: source indices [first, end) with 14-bit weights.
struct PixelContribution {
    int32_t first = 0;
    int32_t end = 0;
    std::vector<int16_t> weights;
};

// The source row reader: the address of count bytes of row y from column x, copied first
// into buffer when copy is set.
using FetchRowFunction = std::function<const uint8_t*(int32_t x, int32_t y, int32_t count, uint8_t* buffer,
                                                      const TGray8Image& image, bool copy)>;

// Row access of 8-bit images; FetchRowBytes is the row reader the program passes.
const uint8_t* FetchRowBytes(int32_t x, int32_t y, int32_t count, uint8_t* buffer, const TGray8Image& image,
                             bool copy);
void StoreRowBytes(int32_t x, int32_t y, int32_t count, const uint8_t* source, TGray8Image& image);
uint8_t* RowPointer(int32_t x, int32_t y, TGray8Image& image);
// Fills length bytes with row y from column x, repeating the row end to end (a tiled source);
// x and y are first wrapped into the image (negative values count back from the end).
void FetchWrappedRow(int32_t x, int32_t y, int32_t length, uint8_t* destination, const TGray8Image& image);

// The contribution of the destination pixel centred at source coordinate centre. edgeMode 0
// keeps the window inside the source before weighting; 1 drops outside weights afterwards
// (the outside counts as black).
void ComputeContribution(double centre, const ResamplingFilter& filter, const FilterScale& filterScale,
                         int32_t edgeMode, int32_t sourceSize, bool trimLeadingZeros, PixelContribution& out);

// kinds[0] is the filter kind of a direction that enlarges, kinds[2] of one that reduces or
// keeps the size. Nothing is written when a rectangle or image is empty or the destination
// rect lies outside what the source can reach. fetchRow is required.
void ResampleImage(const int32_t kinds[4], int32_t edgeMode, const TGray8Image& source,
                   TGray8Image& destination, const LongRect& sourceRect, const LongRect& destinationRect,
                   const FetchRowFunction& fetchRow);

// The two execution paths, on rectangles already clipped to their images.
void PointResample(const TGray8Image& source, TGray8Image& destination, const LongRect& sourceRect,
                   const LongRect& destinationRect, const ResampleMapping& mapping,
                   const FetchRowFunction& fetchRow);
void ConvolveResample(const TGray8Image& source, TGray8Image& destination, const LongRect& sourceRect,
                      const LongRect& destinationRect, const ResampleMapping& mapping,
                      const ResamplingFilter& horizontalFilter, const FilterScale& horizontalScale,
                      const ResamplingFilter& verticalFilter, const FilterScale& verticalScale,
                      const FetchRowFunction& fetchRow, int32_t edgeMode);

}  // namespace tamborelle
