// The 8-bit resampler: a horizontal pass into 16-bit rows kept in a ring cache, then a vertical
// pass, in 14-bit fixed point; or a nearest-neighbour gather when both directions enlarge.
#include "core/image/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "core/image/ImageRect.h"
#include "core/image/TGray8Image.h"

namespace tamborelle {

namespace {

// 1.0 in 14-bit fixed point. The weights of a pixel are corrected to this sum, and a single full
// weight still fits in int16_t.
constexpr int32_t kOne = 16384;

// The interval is half open, so a sample exactly on the border between two neighbouring boxes is
// counted by one of them and not by both.
double Box(double t) {
    return t >= -0.5 && t < 0.5 ? 1.0 : 0.0;
}

// Scratch rows aligned to 64 bytes, freed when the call ends.
template <typename T>
struct AlignedArray {
    struct Free {
        // Memory from the aligned operator new[] must be released with the same alignment value,
        // which the default deleter would not pass.
        void operator()(T* p) const { ::operator delete[](p, std::align_val_t{64}); }
    };
    std::unique_ptr<T[], Free> data;
    // The elements are left uninitialised, so callers must write them before reading. A count of 0
    // still allocates one element.
    explicit AlignedArray(size_t count)
        : data(static_cast<T*>(
              ::operator new[](std::max<size_t>(count, 1) * sizeof(T), std::align_val_t{64}))) {}
    T* get() const { return data.get(); }
};

double AwayFromZero(double v) {
    return v >= 0 ? std::ceil(v) : std::floor(v);
}

// Contributions of a whole line of destination pixels, flattened for the inner loops.
struct ContributionTable {
    // first, count and offset hold one entry per destination pixel; offset is where that pixel's
    // run of count weights starts in the shared weights array.
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<int32_t> offset;
    std::vector<int16_t> weights;
    // The largest tap count of any pixel; ConvolveResample sizes its row ring from it.
    int32_t longest = 0;

    // Meant to run once on a fresh table, because weights is appended to and not cleared. Pixel i
    // is centred at source coordinate (i + o) / m.
    void Build(int32_t size, double o, double m, const ResamplingFilter& filter, const FilterScale& scale,
               int32_t edgeMode, int32_t sourceSize, bool trim) {
        PixelContribution c;
        first.resize(size);
        count.resize(size);
        offset.resize(size);
        for (int32_t i = 0; i < size; ++i) {
            ComputeContribution((i + o) / m, filter, scale, edgeMode, sourceSize, trim, c);
            first[i] = c.first;
            count[i] = c.end - c.first;
            // Taken before the insert, so it points at the first weight of this pixel.
            offset[i] = static_cast<int32_t>(weights.size());
            weights.insert(weights.end(), c.weights.begin(), c.weights.end());
            longest = std::max(longest, count[i]);
        }
    }
};

}  // namespace

ResamplingFilter ResamplingFilter::ForKind(int32_t kind) {
    if (kind == 1) {
        return ResamplingFilter{&Box, 0.5, 1};
    }
    return ResamplingFilter{&Box, 0.0, 0};
}

// A box filter at m = 0.25 gets scale 4, support 2 and 4 taps. At m = 1 or above the box support
// stays 0.5, so the caller's filter is itself replaced by the point filter; code that looks at
// filter.kind must do so after this call.
FilterScale FilterScale::For(ResamplingFilter& filter, double m) {
    FilterScale fs;
    fs.scale = std::max(1.0, 1.0 / m);
    fs.support = std::max(filter.support * fs.scale, 0.5);
    fs.taps = static_cast<int32_t>(std::ceil(2.0 * fs.support));
    if (fs.support <= 0.5) {
        filter = ResamplingFilter::ForKind(0);
        fs = FilterScale{1.0, 0.5, 1};
    }
    return fs;
}

// Without copy the result points into the image's own pixels and buffer is not touched, so callers
// must use the returned pointer and not assume the bytes are in buffer. Coordinates are not
// checked here.
const uint8_t* FetchRowBytes(int32_t x, int32_t y, int32_t count, uint8_t* buffer, const TGray8Image& image,
                             bool copy) {
    const uint8_t* row = image.PixelAddress(x, y);
    if (copy) {
        // A negative count becomes 0 first, since the cast to size_t would turn it into an
        // enormous length.
        std::memcpy(buffer, row, static_cast<size_t>(std::max(count, 0)));
        return buffer;
    }
    return row;
}

void StoreRowBytes(int32_t x, int32_t y, int32_t count, const uint8_t* source, TGray8Image& image) {
    std::memcpy(image.MutablePixelAddress(x, y), source, static_cast<size_t>(std::max(count, 0)));
}

uint8_t* RowPointer(int32_t x, int32_t y, TGray8Image& image) {
    return image.MutablePixelAddress(x, y);
}

void FetchWrappedRow(int32_t x, int32_t y, int32_t length, uint8_t* destination, const TGray8Image& image) {
    const LongRect& b = image.Bounds();
    const int64_t width = b.Width();
    const int64_t height = b.Height();
    if (width <= 0 || height <= 0 || length <= 0) {
        return;
    }
    // The remainder takes the sign of x, hence the second step: with width 10, x = -3 gives -3,
    // then 7. The result is an offset from the left edge of the bounds, not an absolute column.
    const int64_t wx = ((x % width) + width) % width;
    const int64_t wy = ((y % height) + height) % height;
    const uint8_t* row = image.PixelAddress(b.left, static_cast<int32_t>(b.top + wy));
    int64_t filled = 0;
    int64_t column = wx;
    while (filled < length) {
        // Only the first piece can start inside the row. With width 10, column 7 and length 15 the
        // pieces are 3, 10 and 2 bytes.
        const int64_t n = std::min<int64_t>(width - column, length - filled);
        std::memcpy(destination + filled, row + column, static_cast<size_t>(n));
        filled += n;
        column = 0;
    }
}

// Builds a window around centre, samples the kernel at each source pixel's middle, normalises to
// 14 bits and puts the rounding error on the centre tap. With a box at m = 0.25 the first pixel
// has centre 2 and support 2: the window is [0, 4), each kernel value is 1 and each weight is
// 4096.
void ComputeContribution(double centre, const ResamplingFilter& filter, const FilterScale& filterScale,
                         int32_t edgeMode, int32_t sourceSize, bool trimLeadingZeros,
                         PixelContribution& out) {
    const double support = filterScale.support;
    const double scale = filterScale.scale;
    int32_t first = static_cast<int32_t>(centre + 0.5 - support);
    int32_t end = static_cast<int32_t>(centre + 0.5 + support);
    // Clipping before normalisation lets the remaining taps share the full weight, so borders keep
    // their brightness. Edge mode 1 clips after normalisation instead and loses the weight that
    // fell outside.
    if (edgeMode == 0) {
        first = std::max(first, 0);
        end = std::min(end, sourceSize);
    }
    out.weights.clear();
    if (end > first) {
        std::vector<double> raw(static_cast<size_t>(end - first));
        double total = 0.0;
        for (int32_t j = first; j < end; ++j) {
            raw[j - first] = filter.kernel((j + 0.5 - centre) / scale);
            total += raw[j - first];
        }
        // The total can be 0: with support 0.5 and a whole-number centre, the single tap is
        // sampled at 0.5, where Box gives 0. The factor then only avoids a division by zero, and
        // the correction below supplies the full weight.
        const double f = total == 0.0 ? kOne : kOne / total;
        std::vector<int32_t> w(raw.size());
        for (size_t k = 0; k < raw.size(); ++k) {
            w[k] = static_cast<int32_t>(std::floor(raw[k] * f + 0.5));
        }
        size_t lo = 0, hi = w.size();
        // Zeros go from both ends, not just the leading one; zeros between non-zero weights stay
        // so that the taps remain contiguous.
        if (trimLeadingZeros) {
            while (lo < hi && w[lo] == 0) {
                ++lo;
            }
            while (hi > lo && w[hi - 1] == 0) {
                --hi;
            }
            if (lo == hi) {  // all zero: keep the window for the correction below
                lo = 0;
                hi = w.size();
            }
        }
        const int32_t trimmedFirst = first + static_cast<int32_t>(lo);
        const int32_t trimmedEnd = first + static_cast<int32_t>(hi);
        int32_t sum = 0;
        for (size_t k = lo; k < hi; ++k) {
            sum += w[k];
        }
        // Rounding can miss the exact sum, which would shift flat areas. Three equal taps round to
        // 5461 each, 16383 together, so the tap nearest the centre gets the missing 1. The clamp
        // keeps that tap inside the trimmed window.
        if (sum != kOne) {
            const int32_t at = std::clamp(static_cast<int32_t>(centre + 0.5), trimmedFirst, trimmedEnd - 1);
            w[static_cast<size_t>(at - first)] += kOne - sum;
        }
        int32_t keptFirst = trimmedFirst;
        int32_t keptEnd = trimmedEnd;
        // This must follow the correction: done earlier, the correction would give the lost
        // outside weight back to the taps that are kept.
        if (edgeMode == 1) {
            keptFirst = std::max(keptFirst, 0);
            keptEnd = std::min(keptEnd, sourceSize);
        }
        bool any = false;
        for (int32_t j = keptFirst; j < keptEnd; ++j) {
            out.weights.push_back(static_cast<int16_t>(w[static_cast<size_t>(j - first)]));
            any = any || w[static_cast<size_t>(j - first)] != 0;
        }
        if (any) {
            out.first = keptFirst;
            out.end = keptEnd;
            return;
        }
    }
    // No weight left: one full tap at the window's middle, kept inside the source.
    const int32_t middle = std::clamp((first + end) / 2, 0, std::max(sourceSize - 1, 0));
    // Reached when the window is empty or its kept weights are all zero. Callers can thus rely on
    // at least one tap per pixel.
    out.first = middle;
    out.end = middle + 1;
    out.weights.assign(1, static_cast<int16_t>(kOne));
}

void ResampleImage(const int32_t kinds[4], int32_t edgeMode, const TGray8Image& source,
                   TGray8Image& destination, const LongRect& sourceRect, const LongRect& destinationRect,
                   const FetchRowFunction& fetchRow) {
    if (!fetchRow || sourceRect.IsEmpty() || destinationRect.IsEmpty() || source.Bounds().IsEmpty() ||
        destination.Bounds().IsEmpty()) {
        return;
    }
    // The factors come from the unclipped rectangles, so clipping changes which pixels are drawn
    // but not the scale. A factor of exactly 1 selects kinds[2]; kinds[1] and kinds[3] are not
    // read.
    const double mx = static_cast<double>(destinationRect.Width()) / static_cast<double>(sourceRect.Width());
    const double my =
        static_cast<double>(destinationRect.Height()) / static_cast<double>(sourceRect.Height());
    ResamplingFilter filterX = ResamplingFilter::ForKind(mx > 1.0 ? kinds[0] : kinds[2]);
    ResamplingFilter filterY = ResamplingFilter::ForKind(my > 1.0 ? kinds[0] : kinds[2]);
    const FilterScale scaleX = FilterScale::For(filterX, mx);
    const FilterScale scaleY = FilterScale::For(filterY, my);

    LongRect src = sourceRect;
    IntersectRect(src, source.Bounds());
    LongRect dst = destinationRect;
    IntersectRect(dst, destination.Bounds());
    if (src.IsEmpty() || dst.IsEmpty()) {
        return;
    }
    // With these, source coordinate s maps to destination coordinate s * mx + tx, and likewise for
    // y.
    const double tx = destinationRect.left - 0.5 - (sourceRect.left - 0.5) * mx;
    const double ty = destinationRect.top - 0.5 - (sourceRect.top - 0.5) * my;
    // The destination span that source pixels lo to hi - 1 can influence, widened by the filter
    // support. The small constant absorbs floating-point noise at a pixel border, which could
    // otherwise add a pixel.
    const auto reach = [](int32_t lo, int32_t hi, double support, double m, double t) {
        const double from = AwayFromZero((lo - support) * m + t + 0.0000001);
        const double to = std::trunc((hi - 1 + support) * m + t - 0.0000001) + 1.0;
        return std::pair<double, double>{from, to};
    };
    const auto [x0, x1] = reach(src.left, src.right, scaleX.support, mx, tx);
    const auto [y0, y1] = reach(src.top, src.bottom, scaleY.support, my, ty);
    const auto toInt = [](double v) {
        // Converting a double outside the int32_t range is undefined, so the value is limited
        // before the cast.
        return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    IntersectRect(dst, LongRect{toInt(x0), toInt(y0), toInt(x1), toInt(y1)});
    if (dst.IsEmpty()) {
        return;
    }
    ResampleMapping mapping;
    mapping.scaleX = mx;
    mapping.scaleY = my;
    // Re-bases the mapping on the clipped rectangles. Without clipping this comes to 0.5, the
    // middle of the first pixel; clipping 4 columns off the destination's left makes it 4.5.
    mapping.offsetX = dst.left - (src.left - 0.5) * mx - tx;
    mapping.offsetY = dst.top - (src.top - 0.5) * my - ty;
    // Both directions must be point filters. If just one is, the convolution handles it with a
    // single tap of weight 16384.
    if (filterX.kind == 0 && filterY.kind == 0 && scaleX.taps == 1 && scaleY.taps == 1) {
        PointResample(source, destination, src, dst, mapping, fetchRow);
    } else {
        ConvolveResample(source, destination, src, dst, mapping, filterX, scaleX, filterY, scaleY, fetchRow,
                         edgeMode);
    }
}

void PointResample(const TGray8Image& source, TGray8Image& destination, const LongRect& sourceRect,
                   const LongRect& destinationRect, const ResampleMapping& mapping,
                   const FetchRowFunction& fetchRow) {
    const int32_t sourceWidth = static_cast<int32_t>(sourceRect.Width());
    const int32_t sourceHeight = static_cast<int32_t>(sourceRect.Height());
    const int32_t width = static_cast<int32_t>(destinationRect.Width());
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0) {
        return;
    }
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int32_t i = 0; i < width; ++i) {
        // With scale 2 and offset 0.5, pixels 0 to 3 fall at 0.25, 0.75, 1.25 and 1.75 and read
        // columns 0, 0, 1, 1. The clamp keeps clipped edges inside the source.
        columns[i] =
            std::clamp(static_cast<int32_t>((i + mapping.offsetX) / mapping.scaleX), 0, sourceWidth - 1);
    }
    AlignedArray<uint8_t> buffer(static_cast<size_t>(sourceWidth));
    AlignedArray<uint8_t> gathered(static_cast<size_t>(width));
    // No clamped row is -1, so the first pass through the loop does fetch.
    int32_t previous = -1;
    for (int32_t k = 0; k < destinationRect.Height(); ++k) {
        const int32_t row =
            std::clamp(static_cast<int32_t>((k + mapping.offsetY) / mapping.scaleY), 0, sourceHeight - 1);
        if (row != previous) {
            // A new source row: fetch it and gather it once; repeated rows reuse the gathered bytes.
            const uint8_t* from =
                fetchRow(sourceRect.left, sourceRect.top + row, sourceWidth, buffer.get(), source, true);
            uint8_t* to = gathered.get();
            for (int32_t i = 0; i < width; ++i) {
                to[i] = from[columns[i]];
            }
            previous = row;
        }
        StoreRowBytes(destinationRect.left, destinationRect.top + k, width, gathered.get(), destination);
    }
}

// Each needed source row is filtered horizontally once while it stays in the ring, then the rows
// of each destination line are summed with their vertical weights. The contribution tables are
// indexed relative to the clipped rectangles.
void ConvolveResample(const TGray8Image& source, TGray8Image& destination, const LongRect& sourceRect,
                      const LongRect& destinationRect, const ResampleMapping& mapping,
                      const ResamplingFilter& horizontalFilter, const FilterScale& horizontalScale,
                      const ResamplingFilter& verticalFilter, const FilterScale& verticalScale,
                      const FetchRowFunction& fetchRow, int32_t edgeMode) {
    const int32_t sourceWidth = static_cast<int32_t>(sourceRect.Width());
    const int32_t sourceHeight = static_cast<int32_t>(sourceRect.Height());
    const int32_t width = static_cast<int32_t>(destinationRect.Width());
    const int32_t height = static_cast<int32_t>(destinationRect.Height());
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) {
        return;
    }
    ContributionTable horizontal;
    horizontal.Build(width, mapping.offsetX, mapping.scaleX, horizontalFilter, horizontalScale, edgeMode,
                     sourceWidth, true);
    ContributionTable vertical;
    vertical.Build(height, mapping.offsetY, mapping.scaleY, verticalFilter, verticalScale, edgeMode,
                   sourceHeight, false);

    // The ring of horizontally filtered rows: source row j lives in entry j mod ring.
    const int32_t ring = std::max(verticalScale.taps, vertical.longest);
    // -1 marks an empty entry; real row indices start at 0.
    std::vector<int32_t> cachedRow(static_cast<size_t>(ring), -1);
    AlignedArray<int16_t> cache(static_cast<size_t>(ring) * width);
    AlignedArray<int32_t> accumulator(static_cast<size_t>(width));
    AlignedArray<uint8_t> scratch(static_cast<size_t>(sourceWidth));

    const auto filterRow = [&](const uint8_t* row, int16_t* out) {
        for (int32_t i = 0; i < width; ++i) {
            const uint8_t* s = row + horizontal.first[i];
            const int16_t* w = horizontal.weights.data() + horizontal.offset[i];
            int32_t sum = 0;
            for (int32_t t = 0; t < horizontal.count[i]; ++t) {
                sum += w[t] * s[t];
            }
            // Drops 8 of the 14 fraction bits to fit int16_t: white gives 255 * 16384, which
            // becomes 16320, or 255 * 64.
            out[i] = static_cast<int16_t>((sum + 128) >> 8);
        }
    };

    for (int32_t k = 0; k < height; ++k) {
        const int32_t first = vertical.first[k];
        const int32_t count = vertical.count[k];
        const int16_t* weights = vertical.weights.data() + vertical.offset[k];
        std::fill_n(accumulator.get(), width, 0);
        for (int32_t t = 0; t < count; ++t) {
            const int32_t j = first + t;
            const size_t entry = static_cast<size_t>(j % ring);
            int16_t* filtered = cache.get() + entry * width;
            if (cachedRow[entry] != j) {
                // No copy is requested, so the row may be read straight from the image; scratch is
                // there for a reader that needs it.
                filterRow(
                    fetchRow(sourceRect.left, sourceRect.top + j, sourceWidth, scratch.get(), source, false),
                    filtered);
                cachedRow[entry] = j;
            }
            const int32_t w = weights[t];
            if (w == 0) {
                continue;
            }
            int32_t* acc = accumulator.get();
            for (int32_t i = 0; i < width; ++i) {
                // Stays within 32 bits: a white column reaches 16320 * 16384 = 267386880.
                acc[i] += w * filtered[i];
            }
        }
        uint8_t* out = RowPointer(destinationRect.left, destinationRect.top + k, destination);
        const int32_t* acc = accumulator.get();
        for (int32_t i = 0; i < width; ++i) {
            // The sum carries 6 + 14 = 20 fraction bits, and 524288 is one half at that scale.
            // Sums below a half, negative ones included, become 0; the white sum 267386880 gives
            // exactly 255.
            out[i] = acc[i] >= 524288 ? static_cast<uint8_t>(std::min((acc[i] + 524288) >> 20, 255)) : 0;
        }
    }
}

}  // namespace tamborelle
