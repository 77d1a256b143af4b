// The seed fill: a match context per pixel layout with a one-entry cache of the last raw pixel
// value, and the segment scan that uses the mask itself as the visited set.
#include "core/image/SeedFill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/image/HalfFloat.h"
#include "core/image/ImageRect.h"
#include "core/image/TAlpha8Image.h"

namespace tamborelle {

namespace {

// Selects the connected region around a seed pixel by writing 255 into a mask. SeedFillScan
// narrows the clip and picks a layout, Run looks at the seed and builds a Matcher from it, and
// Scan walks row segments from an explicit stack, asking the Matcher about each unvisited pixel.
// The layout structs supply loading, tolerance scaling and distance, so the scan itself is written
// once. The mask is both result and visited set, so its contents on entry matter: a non-zero pixel
// is a barrier.
template <typename T>
struct Channels {
    T a, r, g, b;
};

// Integer channels R, G, B, A of 8 or 16 bits (native little-endian).
template <typename Channel, typename RawValue>
struct IntegerLayout {
    // The raw value has to cover all four channels, because Matcher treats equal raw values as
    // equal pixels.
    static_assert(sizeof(RawValue) == 4 * sizeof(Channel));
    using Raw = RawValue;
    using Value = int64_t;
    static constexpr Value kFull = (Value{1} << (8 * sizeof(Channel))) - 1;
    static Raw LoadRaw(const uint8_t* p) {
        Raw v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static Channels<Value> Load(const uint8_t* p) {
        Channel c[4];
        std::memcpy(c, p, sizeof c);
        // Memory order is R, G, B, A while Channels is declared a, r, g, b, hence alpha from index
        // 3 comes first.
        return {c[3], c[0], c[1], c[2]};
    }
    // Scales a 0 to 1 tolerance to channel units and truncates: 0.1 on 8 bits is 25.5 and becomes
    // 25.
    static Value Tolerance(float t) { return static_cast<Value>(t * static_cast<float>(kFull)); }
    static bool Transparent(Value a) { return a == 0; }
    static bool NoAlpha(Value a) { return a == 0; }
    // Divides colour by alpha with rounding: c = 64, a = 128 on 8 bits gives (64 * 255 + 64) / 128
    // = 128. The c >= a case also catches a == 0 with a non-zero colour, so the division never
    // sees zero. The 64-bit Value is needed because 16-bit products can pass the signed 32-bit
    // range.
    static Value Unpremultiply(Value c, Value a) {
        if (c == 0) {
            return 0;
        }
        if (c >= a) {
            return kFull;
        }
        return (c * kFull + a / 2) / a;
    }
    static Value Distance(Value x, Value y) { return x > y ? x - y : y - x; }
};

using Layout8 = IntegerLayout<uint8_t, uint32_t>;
using Layout16 = IntegerLayout<uint16_t, uint64_t>;

// Native little-endian half floats R, G, B, A, expanded exactly.
struct LayoutHalf {
    using Raw = uint64_t;
    using Value = float;
    static constexpr Value kFull = 1.0f;
    static Raw LoadRaw(const uint8_t* p) {
        Raw v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static Channels<Value> Load(const uint8_t* p) {
        uint16_t c[4];
        std::memcpy(c, p, 8);
        return {HalfToFloat(c[3]), HalfToFloat(c[0]), HalfToFloat(c[1]), HalfToFloat(c[2])};
    }
    static Value Tolerance(float t) { return t; }
    static bool Transparent(Value a) { return a == 0.0f; }
    // Half floats can be negative, so alpha below zero counts as no alpha here, although
    // Transparent accepts zero alone.
    static bool NoAlpha(Value a) { return a <= 0.0f; }
    static Value Unpremultiply(Value c, Value a) {
        if (c <= 0.0f) {
            return 0.0f;
        }
        // Past this test 0 < c < a holds for ordinary numbers, so the divisor is positive and the
        // result stays below 1.
        if (c >= a) {
            return kFull;
        }
        return c / a;
    }
    static Value Distance(Value x, Value y) { return std::fabs(x - y); }
};

// Decides whether a pixel is close enough to the seed. Neighbouring pixels often repeat, so the
// last raw value and its answer are kept, and a run of identical pixels costs one comparison each.
// The call operator changes that cache, so a Matcher must not be shared between threads.
template <class L>
class Matcher {
  public:
    using Value = typename L::Value;

    // The cache starts with the seed's own raw value and the answer true, so the seed matches
    // without being tested.
    Matcher(const uint8_t* seedPixel, bool seedTransparent, const SeedFillOptions& options)
        : seedTransparent_(seedTransparent),
          unpremultiply_(options.unpremultiply),
          colorTolerance_(L::Tolerance(options.colorTolerance)),
          alphaTolerance_(L::Tolerance(options.alphaTolerance)),
          reference_(Normalised(L::Load(seedPixel))),
          cachedRaw_(L::LoadRaw(seedPixel)),
          cachedAnswer_(true) {}

    bool operator()(const uint8_t* pixel) {
        const typename L::Raw raw = L::LoadRaw(pixel);
        if (raw != cachedRaw_) {
            cachedRaw_ = raw;
            cachedAnswer_ = Test(L::Load(pixel));
        }
        return cachedAnswer_;
    }

  private:
    Channels<Value> Normalised(Channels<Value> c) const {
        if (unpremultiply_) {
            c.r = L::Unpremultiply(c.r, c.a);
            c.g = L::Unpremultiply(c.g, c.a);
            c.b = L::Unpremultiply(c.b, c.a);
        }
        return c;
    }

    bool Test(Channels<Value> c) const {
        if (!seedTransparent_ && L::NoAlpha(c.a)) {
            return false;
        }
        // Alpha is compared before the colours are unpremultiplied, which spares the divisions for
        // rejected pixels. Written as a negated <= so that a NaN distance is rejected as well.
        if (!(L::Distance(c.a, reference_.a) <= alphaTolerance_)) {
            return false;
        }
        // With a transparent seed the colour has no say: alpha within tolerance is enough.
        if (seedTransparent_) {
            return true;
        }
        c = Normalised(c);
        // The largest single channel difference counts, not a sum: differences of 3, 10 and 5 give
        // 10.
        const Value d = std::max(
            {L::Distance(c.r, reference_.r), L::Distance(c.g, reference_.g), L::Distance(c.b, reference_.b)});
        return d <= colorTolerance_;
    }

    bool seedTransparent_;
    // Must stay declared before reference_: members are initialised in declaration order, and
    // Normalised reads this flag while reference_ is being built.
    bool unpremultiply_;
    Value colorTolerance_;
    Value alphaTolerance_;
    Channels<Value> reference_;
    typename L::Raw cachedRaw_;
    bool cachedAnswer_;
};

// One entry of the scan's stack: scan row y + dy between x1 and x2. Kept in 32-bit fields so
// that images of any size the buffers allow can be filled.
struct FillSegment {
    int32_t y, x1, x2, dy;
};

template <class L>
LongRect Scan(const TContiguousImage& image, TAlpha8Image& mask, LongPoint seed, const LongRect& clip,
              Matcher<L>& match) {
    std::vector<FillSegment> stack;
    stack.reserve(1024);
    // Drops segments whose target row, y + dy, lies outside the clip, so popped rows need no
    // vertical check.
    const auto push = [&](int32_t y, int32_t x1, int32_t x2, int32_t dy) {
        const int32_t r = y + dy;
        if (r >= clip.top && r < clip.bottom) {
            stack.push_back(FillSegment{y, x1, x2, dy});
        }
    };
    push(seed.y, seed.x, seed.x, 1);
    // Aims at the seed's own row, since (seed.y + 1) - 1 = seed.y. Pushed last, it is popped
    // first; the row below the seed follows later from the first push.
    push(seed.y + 1, seed.x, seed.x, -1);

    const int64_t bytes = image.BytesPerPixel();
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    while (!stack.empty()) {
        const FillSegment s = stack.back();
        stack.pop_back();
        const int32_t r = s.y + s.dy;
        uint8_t* m = mask.MutablePixelAddress(0, r);
        const uint8_t* px = image.PixelAddress(0, r);
        // The mask is tested first, so visited pixels neither reach the matcher nor disturb its
        // cache. Each filled pixel becomes 255 at once, which is what makes the scan end.
        const auto fills = [&](int32_t x) { return m[x] == 0 && match(px + x * bytes); };

        // Walks left from the segment's start, possibly past the parent run. If x does not move,
        // the start pixel itself did not fill and the loop below begins by looking for another
        // start.
        int32_t x = s.x1;
        while (x >= clip.left && fills(x)) {
            m[x] = 255;
            --x;
        }
        int32_t l = x + 1;
        bool scanRight = x != s.x1;
        if (scanRight) {
            // The part left of the parent run may open into the row the scan came from, so it is
            // sent back in the opposite direction.
            if (l < s.x1) {
                push(r, l, s.x1 - 1, -s.dy);
            }
            x = s.x1 + 1;
        }
        for (;;) {
            if (scanRight) {
                while (x < clip.right && fills(x)) {
                    m[x] = 255;
                    ++x;
                }
                minX = std::min(minX, l);
                maxX = std::max(maxX, x - 1);
                minY = std::min(minY, r);
                maxY = std::max(maxY, r);
                push(r, l, x - 1, s.dy);
                // The same on the right: with x2 = 10 and a run ending at 12, x is 13 and columns
                // 11 to 12 are sent back. Columns under the parent run need no return visit.
                if (x > s.x2 + 1) {
                    push(r, s.x2 + 1, x - 1, -s.dy);
                }
            }
            // x stands on a pixel known not to fill, so the search starts one further on. It stops
            // at x2 because a new run must touch the parent run to be connected.
            for (++x; x <= s.x2 && !fills(x); ++x) {
            }
            if (x > s.x2) {
                break;
            }
            l = x;
            scanRight = true;
        }
    }
    // The extremes keep their starting values when no pixel was filled.
    if (minX > maxX) {
        return LongRect{};
    }
    LongRect filled{minX, minY, maxX + 1, maxY + 1};
    IntersectRect(filled, clip);
    return filled;
}

template <class L>
bool Run(const TContiguousImage& image, TAlpha8Image& mask, LongPoint seed, const LongRect& clip,
         LongRect& filledBounds, bool& seedTransparent, const SeedFillOptions& options) {
    const uint8_t* seedPixel = image.PixelAddress(seed.x, seed.y);
    const bool transparent = L::Transparent(L::Load(seedPixel).a);
    // Leaves before the scan: the mask is untouched, filledBounds stays empty and seedTransparent
    // keeps the caller's value.
    if (options.stopOnTransparentSeed && transparent) {
        return false;
    }
    seedTransparent = transparent;
    Matcher<L> match(seedPixel, transparent, options);
    filledBounds = Scan<L>(image, mask, seed, clip, match);
    return !filledBounds.IsEmpty();
}

}  // namespace

bool SeedFillScan(SeedFillLayout layout, const TContiguousImage& image, TAlpha8Image& mask, LongPoint seed,
                  const LongRect& clip, LongRect& filledBounds, bool& seedTransparent,
                  const SeedFillOptions& options) {
    // Cleared first so that each early return reports an empty rectangle.
    filledBounds = LongRect{};
    // The scan reads the image and writes the mask at the same positions: keep it inside both.
    LongRect area = clip;
    IntersectRect(area, image.Bounds());
    IntersectRect(area, mask.Bounds());
    if (area.IsEmpty() || !area.Contains(seed.x, seed.y) || image.Buffer().Data() == nullptr ||
        mask.Buffer().Data() == nullptr) {
        return false;
    }
    switch (layout) {
        case SeedFillLayout::RGBA8:
            return Run<Layout8>(image, mask, seed, area, filledBounds, seedTransparent, options);
        case SeedFillLayout::RGBA16:
            return Run<Layout16>(image, mask, seed, area, filledBounds, seedTransparent, options);
        case SeedFillLayout::RGBAHalf:
            return Run<LayoutHalf>(image, mask, seed, area, filledBounds, seedTransparent, options);
    }
    return false;
}

}  // namespace tamborelle
