// The edge ramp of the fill-mask smoothing and its row and column passes.
#include "core/image/MaskEdgeSmoothing.h"

#include <algorithm>
#include <vector>

#include "core/image/ImageRect.h"
#include "core/image/TGray8Image.h"

namespace tamborelle {

namespace {

// One line with its two neighbours; index n (one past the end) reads as an all-zero column.
struct Line {
    // The previous, current and next line, borrowed from the caller, each with length readable
    // bytes. The accessors below check only the upper end, so an index must not be negative.
    const uint8_t* p;
    const uint8_t* c;
    const uint8_t* n;
    int32_t length;

    uint8_t P(int32_t k) const { return k < length ? p[k] : 0; }
    uint8_t C(int32_t k) const { return k < length ? c[k] : 0; }
    uint8_t N(int32_t k) const { return k < length ? n[k] : 0; }
    // Compares all three lines, so a run of equal columns ends as soon as any of them changes.
    bool SameColumn(int32_t a, int32_t b) const { return P(a) == P(b) && C(a) == C(b) && N(a) == N(b); }
};

void LinearRamp(uint8_t* o, int32_t s, int32_t t) {
    // Also keeps t - s from being a zero divisor below.
    if (t <= s) {
        return;
    }
    // Both ends are read before the loop overwrites them, and they come out unchanged: 0 and 100
    // four apart give 0, 25, 50, 75, 100.
    const int32_t u = o[s];
    const int32_t v = o[t];
    for (int32_t k = 0; k <= t - s; ++k) {
        o[s + k] = static_cast<uint8_t>(std::clamp(u + ((v - u) * k) / (t - s), 0, 255));
    }
}

// Equal ends would give a flat line and wipe out what lies between, so the run is split at its
// middle. The first half leaves the middle value as it was, which the second half then starts
// from.
void Ramp(uint8_t* o, int32_t s, int32_t t) {
    if (o[s] != o[t]) {
        LinearRamp(o, s, t);
        return;
    }
    const int32_t middle = (s + t) / 2;
    LinearRamp(o, s, middle);
    LinearRamp(o, middle, t);
}

// A step against the `against` line: the current line changes between j and j + 1 while the
// neighbour on that side continues one of the two levels.
bool StepAt(const Line& line, int32_t j, bool againstNext) {
    // A is the neighbour the step is tested against and B the one on the opposite side.
    const auto A = [&](int32_t k) { return againstNext ? line.N(k) : line.P(k); };
    const auto B = [&](int32_t k) { return againstNext ? line.P(k) : line.N(k); };
    // The current line must differ from A before the change and from B after it. In addition,
    // either A is constant and equals the new level, or B is constant and equals the old one. At
    // the last index, j + 1 reads as zeros.
    return A(j) != line.C(j) && line.C(j) != line.C(j + 1) && line.C(j + 1) != B(j + 1) &&
           ((A(j) == A(j + 1) && line.C(j + 1) == A(j + 1)) || (B(j + 1) == B(j) && line.C(j) == B(j)));
}

// Finds each step, widens it over the equal columns on both sides and ramps that span. With
// current 0, 0, 0, 255, 255, 255, previous all 0, next all 255 and output equal to current, the
// step is at 2, the span is 0 to 5 and the output becomes 0, 51, 102, 153, 204, 255.
void Sweep(const Line& line, uint8_t* o, bool againstNext) {
    const int32_t n = line.length;
    int32_t j = 0;
    int32_t a = 0;
    while (j < n) {
        while (j < n && !StepAt(line, j, againstNext)) {
            ++j;
        }
        if (j >= n) {
            return;
        }
        int32_t m = j - 1;
        // a is the end of the last ramp, so the walk back does not compare columns before it.
        while (m >= a && line.SameColumn(m + 1, m)) {
            --m;
        }
        const int32_t start = std::max(m, 0);
        int32_t end = j;
        if (j < n - 1) {
            int32_t e = j + 1;
            while (e < n && line.SameColumn(e, e + 1)) {
                ++e;
            }
            // e reaches n when the last column is all zero and so equals the virtual column past
            // the end; the span then stops at the last real index.
            end = e >= n ? n - 1 : e;
        }
        Ramp(o, start, end);
        if (end >= n - 1) {
            return;
        }
        a = end;
        j = end + 1;
    }
}

bool AllZero(const uint8_t* line, int32_t n) {
    return std::all_of(line, line + n, [](uint8_t v) { return v == 0; });
}

// Runs the ramp forward and then on the four lines reversed end to end.
void RampBothWays(std::vector<uint8_t>& p, std::vector<uint8_t>& c, std::vector<uint8_t>& n,
                  std::vector<uint8_t>& o) {
    const int32_t length = static_cast<int32_t>(c.size());
    EdgeRamp(p.data(), c.data(), n.data(), o.data(), length);
    std::reverse(p.begin(), p.end());
    std::reverse(c.begin(), c.end());
    std::reverse(n.begin(), n.end());
    std::reverse(o.begin(), o.end());
    EdgeRamp(p.data(), c.data(), n.data(), o.data(), length);
    std::reverse(p.begin(), p.end());
    std::reverse(c.begin(), c.end());
    std::reverse(n.begin(), n.end());
    std::reverse(o.begin(), o.end());
}

}  // namespace

void EdgeRamp(const uint8_t* previous, const uint8_t* current, const uint8_t* next, uint8_t* output,
              int32_t n) {
    if (n < 2 || (AllZero(previous, n) && AllZero(current, n) && AllZero(next, n))) {
        return;
    }
    const Line line{previous, current, next, n};
    // Steps are detected on the input lines alone, while the second sweep ramps the output the
    // first one left.
    Sweep(line, output, true);
    Sweep(line, output, false);
}

void SmoothMaskEdges(const TGray8Image& source, TGray8Image& destination, const LongRect& rect) {
    if (rect.IsEmpty()) {
        return;
    }
    // Grown by two pixels per side, with guards against integer overflow at the extremes, then
    // clipped to both images.
    LongRect area{rect.left > INT32_MIN + 2 ? rect.left - 2 : rect.left,
                  rect.top > INT32_MIN + 2 ? rect.top - 2 : rect.top,
                  rect.right < INT32_MAX - 2 ? rect.right + 2 : rect.right,
                  rect.bottom < INT32_MAX - 2 ? rect.bottom + 2 : rect.bottom};
    IntersectRect(area, destination.Bounds());
    // The source is read over the same area; it must hold it.
    IntersectRect(area, source.Bounds());
    if (area.IsEmpty()) {
        return;
    }
    const int32_t w = static_cast<int32_t>(area.Width());
    const int32_t h = static_cast<int32_t>(area.Height());
    const auto sourceAt = [&](int32_t x, int32_t y) {
        return *source.PixelAddress(area.left + x, area.top + y);
    };

    // Row pass.
    if (w >= 2) {
        std::vector<uint8_t> p(w), c(w), n(w), o(w);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                p[x] = y > 0 ? sourceAt(x, y - 1) : 0;
                c[x] = sourceAt(x, y);
                n[x] = y + 1 < h ? sourceAt(x, y + 1) : 0;
            }
            uint8_t* row = destination.MutablePixelAddress(area.left, area.top + y);
            // The row pass ramps the values already in destination, while steps come from source.
            // Source must be a separate image, because the column pass reads it after this pass
            // has written.
            std::copy(row, row + w, o.begin());
            RampBothWays(p, c, n, o);
            std::copy(o.begin(), o.end(), row);
        }
    }

    // Column pass, merged into the row pass's result.
    if (h >= 2) {
        std::vector<uint8_t> p(h), c(h), n(h), o(h);
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t y = 0; y < h; ++y) {
                p[y] = x > 0 ? sourceAt(x - 1, y) : 0;
                c[y] = sourceAt(x, y);
                n[y] = x + 1 < w ? sourceAt(x + 1, y) : 0;
            }
            // Columns start from the source values, not the row result, so the two passes stay
            // independent until the merge.
            o = c;
            RampBothWays(p, c, n, o);
            for (int32_t y = 0; y < h; ++y) {
                uint8_t* d = destination.MutablePixelAddress(area.left + x, area.top + y);
                const uint8_t ov = o[y];
                const bool partial = *d != 0 && *d != 255;
                // A partial row value survives unless the column value is partial and lower: 100
                // against 60 becomes 60, against 140 or 255 it stays 100. A row value of 0 or 255
                // takes the column value.
                if (!(partial && (ov == 0 || ov == 255 || ov >= *d))) {
                    *d = ov;
                }
            }
        }
    }
}

}  // namespace tamborelle
