// Eight families of surfaces (grain, woven canvas, watercolour press, laid
// paper, fibres, cellular crackle, speckle and tooth, directional grain), five
// variants each.
#include "PaperGenerators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace tamborelle::content {

namespace {

constexpr int kSide = kPaperSide;

// Unsigned arithmetic wraps, so the result is the same everywhere. Multiplying carries changes
// only towards the high bits, and the shifts fold them back down. Changing a constant changes the
// pixels of every paper.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Keeps the upper 24 bits, which a double holds exactly, and gives a value from 0 up to but not
// including 1.
double Unit(std::uint32_t h) {
    return static_cast<double>(h >> 8) / 16777216.0;
}

// The % operator keeps the sign of v, so negative results are moved up: with period 64, -1 gives
// 63 and 64 gives 0. The period must be positive.
int Wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with no slope or curvature at the ends, so neighbouring noise
// cells join without a visible crease.
double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Value noise on a lattice of `cells` cells across the side, periodic in it.
// (sx, sy) stretch the lattice per axis (cells across x and y).
double ValueNoise(double x, double y, int cellsX, int cellsY, std::uint32_t seed) {
    // From pixels to lattice cells: x = 100.5 with 64 cells gives 12.5625, which is cell 12 and
    // 0.5625 of the way across.
    const double fx = x * cellsX / kSide;
    const double fy = y * cellsY / kSide;
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const double tx = Fade(fx - ix);
    const double ty = Fade(fy - iy);
    // Wrapping the corners is what makes the noise tile: with 64 cells, the corner right of cell
    // 63 is corner 0 again. It also allows coordinates beyond the side, which Fibres passes.
    const auto at = [&](int cx, int cy) {
        return Unit(Hash(static_cast<std::uint32_t>(Wrap(cx, cellsX)),
                         static_cast<std::uint32_t>(Wrap(cy, cellsY)), seed));
    };
    // Blends along x on the upper and lower edge of the cell, then along y between the two, so the
    // result stays within the values of the four corners.
    const double a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const double b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Adds octaves of noise, each with twice the cells and persistence times the weight of the one
// before. The starting cell count must not exceed kSide, or no octave runs and the division is 0
// by 0.
double Fbm(double x, double y, int cells, int octaves, double persistence, std::uint32_t seed,
           int stretch = 1) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    // Stops early once a cell would be smaller than a pixel: 128 cells with 4 octaves runs 128,
    // 256 and 512 only.
    for (int o = 0; o < octaves && cells <= kSide; ++o) {
        // Dividing only the y count draws the pattern out along y. The minimum of one keeps Wrap
        // from dividing by zero. The seed step gives each octave its own lattice values.
        sum += amplitude * ValueNoise(x, y, cells, std::max(1, cells / stretch),
                                      seed + static_cast<std::uint32_t>(o) * 101u);
        total += amplitude;
        amplitude *= persistence;
        cells *= 2;
    }
    // Dividing by the weights used keeps the result between 0 and 1 for any number of octaves.
    return sum / total;
}

// Distances to the nearest and second-nearest feature point of a periodic
// grid of cells x cells, one jittered point per cell.
std::array<double, 2> Worley(double x, double y, int cells, std::uint32_t seed) {
    // May be fractional, as with 12 cells, and stays a double so that the cells fill the side
    // exactly.
    const double size = static_cast<double>(kSide) / cells;
    const int cx = static_cast<int>(x / size);
    const int cy = static_cast<int>(y / size);
    double d1 = 1e9;
    double d2 = 1e9;
    // A point in a neighbouring cell can be nearer than the one in the pixel's own cell, so all
    // nine are tried.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx;
            const int gy = cy + dy;
            // The jitter is looked up by the wrapped cell but placed at the unwrapped one. With 16
            // cells, column -1 takes the jitter of column 15 and lies between -32 and 0, so the
            // pattern continues across the seam.
            const auto wx = static_cast<std::uint32_t>(Wrap(gx, cells));
            const auto wy = static_cast<std::uint32_t>(Wrap(gy, cells));
            const double px = (gx + Unit(Hash(wx, wy, seed))) * size;
            const double py = (gy + Unit(Hash(wx, wy, seed + 7u))) * size;
            // Measured in cell sizes, so callers can use the same thresholds for any cell count.
            const double d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y)) / size;
            // The old nearest moves to second place before it is overwritten, which keeps d1 <=
            // d2. A tie with d1 lands in d2.
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    return {d1, d2};
}

// A smooth bump across one period: 0 at the edges, 1 in the middle.
double Thread(double phase) {
    const double t = phase - std::floor(phase);
    // A triangle that peaks at mid-period, then smoothed: a phase of 0.25 gives u = 0.5 and a
    // result of 0.5.
    const double u = 1.0 - std::abs(2.0 * t - 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// Plain multiplication keeps the bytes reproducible, which a library pow does not promise.
double Power(double base, int exponent) {
    double result = 1.0;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

using Field = std::function<double(double x, double y)>;

// The families read these differently. For Grain, b is the octave count and c the persistence;
// elsewhere c is the share of the finer noise, from 0 to 1. For Laid b counts chain lines, for
// Fibres layers, for Crackle it is the edge gain and for Directional the stretch.
struct Variant {
    const char16_t* name;
    int a;     // the family's main period (cells, threads, lines)
    int b;     // a second count
    double c;  // a mix weight
};

// The capture copies v, here and in the other makers, so the field does not depend on the caller's
// Variant.
Field Grain(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) { return Fbm(x, y, v.a, v.b, v.c, seed); };
}

Field Canvas(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) {
        // The thread count must be even: both the checkerboard and the half-speed phases below
        // repeat every two threads, and an odd count would break the weave at the seam.
        const double n = static_cast<double>(v.a);
        const double px = x * n / kSide;
        const double py = y * n / kSide;
        const int i = static_cast<int>(std::floor(px));
        const int j = static_cast<int>(std::floor(py));
        // Over-under: the warp shows where i + j is even, the weft elsewhere.
        const double warp = Thread(px) * (0.75 + 0.25 * Thread(py * 0.5 + 0.25));
        const double weft = Thread(py) * (0.75 + 0.25 * Thread(px * 0.5 + 0.25));
        const double cloth = ((i + j) % 2 == 0) ? warp : weft;
        const double slub = Fbm(x, y, v.b, 3, 0.5, seed);
        return cloth * (1.0 - v.c) + slub * v.c;
    };
}

Field Watercolour(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) {
        const auto d = Worley(x, y, v.a, seed);
        // The distance can exceed one cell, hence the limit. A pixel on a feature point gives 1,
        // one half a cell away gives 0.25 after squaring.
        const double bumps = 1.0 - std::min(1.0, d[0]);
        const double fine = Fbm(x, y, v.b, 4, 0.55, seed + 3u);
        return bumps * bumps * (1.0 - v.c) + fine * v.c;
    };
}

Field Laid(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) {
        const double laid = Thread(y * v.a / kSide);
        // The high power narrows the bump to a thin dark line: where Thread is 0.9, the power is
        // about 0.08 and chain is still 0.92.
        const double chain = 1.0 - Power(Thread(x * v.b / kSide + 0.5), 24);
        const double pulp = Fbm(x, y, 16, 5, 0.6, seed);
        return (0.55 * laid + 0.45 * chain) * (1.0 - v.c) + pulp * v.c;
    };
}

Field Fibres(const Variant& v, std::uint32_t seed) {
    // Fibres as thin ridges of stretched noise in several directions.
    return [=](double x, double y) {
        double sum = 0.0;
        for (int k = 0; k < v.b; ++k) {
            const std::uint32_t s = seed + static_cast<std::uint32_t>(k) * 17u;
            // Swapping and mirroring the axes keeps the pattern periodic.
            const double u = (k % 2 == 0) ? x : y;
            const double w = (k % 2 == 0) ? y : x;
            // Eight times as many cells along w as along u makes long thin streaks. Layers 0 to 3
            // run along x, along y and along two slants; later ones repeat these with new seeds.
            // The slant adds a whole w, so a step of one side still lands on the same value.
            const double n = ValueNoise(u + w * ((k / 2) % 2), w, v.a, v.a * 8, s);
            sum += Power(1.0 - std::abs(2.0 * n - 1.0), 6);
        }
        const double pulp = Fbm(x, y, 32, 4, 0.5, seed + 999u);
        return (sum / v.b) * (1.0 - v.c) + pulp * v.c;
    };
}

Field Crackle(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) {
        const auto d = Worley(x, y, v.a, seed);
        // The two distances are equal on the border between cells, which gives 0, the dark crack.
        // With b = 6 the surface is back at 1 once they differ by a sixth of a cell; a larger b
        // makes thinner cracks.
        const double edge = std::min(1.0, (d[1] - d[0]) * v.b);
        const double fine = Fbm(x, y, 64, 3, 0.5, seed + 5u);
        return edge * (1.0 - v.c) + fine * v.c;
    };
}

Field Speckle(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) {
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        const double r = Unit(Hash(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), seed));
        // About one pixel in v.a becomes a dark dot, so 6 darkens roughly every sixth. Each pixel
        // is decided alone.
        const double dot = r < 1.0 / v.a ? 0.0 : 1.0;
        const double tooth = Fbm(x, y, v.b, 4, 0.65, seed + 11u);
        return dot * (1.0 - v.c) + tooth * v.c;
    };
}

Field Directional(const Variant& v, std::uint32_t seed) {
    return [=](double x, double y) {
        const double streak = Fbm(x, y, v.a, 4, 0.55, seed, v.b);
        // Folds the noise so that its middle value 0.5 becomes the bright ridge and both extremes
        // go dark.
        const double ridge = 1.0 - std::abs(2.0 * streak - 1.0);
        const double fine = Fbm(x, y, 128, 2, 0.5, seed + 13u);
        return ridge * (1.0 - v.c) + fine * v.c;
    };
}

struct Family {
    Field (*make)(const Variant&, std::uint32_t);
    std::array<Variant, 5> variants;
    double low;   // the darkest value of the family, 0..255
    double high;  // the lightest
};

// The order is the paper numbering, five to a family. Moving or inserting an entry gives existing
// numbers another surface and name.
const std::array<Family, 8> kFamilies = {{
    {Grain,
     {{{u"Fine Grain", 64, 4, 0.5},
       {u"Smooth Grain", 128, 3, 0.5},
       {u"Medium Grain", 32, 5, 0.55},
       {u"Coarse Grain", 16, 6, 0.65},
       {u"Heavy Tooth", 8, 7, 0.7}}},
     40,
     255},
    {Canvas,
     {{{u"Fine Canvas", 128, 64, 0.25},
       {u"Linen", 96, 128, 0.35},
       {u"Cotton Canvas", 64, 32, 0.2},
       {u"Coarse Canvas", 48, 32, 0.25},
       {u"Burlap", 32, 16, 0.4}}},
     20,
     250},
    {Watercolour,
     {{{u"Cold Press", 32, 64, 0.3},
       {u"Cold Press Fine", 64, 128, 0.3},
       {u"Rough Watercolor", 16, 32, 0.35},
       {u"Extra Rough Watercolor", 8, 32, 0.4},
       {u"Hot Press", 64, 128, 0.8}}},
     60,
     255},
    {Laid,
     {{{u"Laid Paper", 128, 16, 0.3},
       {u"Fine Laid", 170, 8, 0.25},
       {u"Heavy Laid", 64, 8, 0.3},
       {u"Ingres Paper", 102, 16, 0.45},
       {u"Vergé", 85, 4, 0.35}}},
     70,
     250},
    {Fibres,
     {{{u"Rice Paper", 16, 6, 0.2},
       {u"Mulberry Paper", 8, 4, 0.15},
       {u"Felt", 32, 8, 0.3},
       {u"Handmade Paper", 16, 4, 0.45},
       {u"Cotton Rag", 32, 6, 0.5}}},
     50,
     255},
    {Crackle,
     {{{u"Crackle", 16, 6, 0.15},
       {u"Leather", 32, 4, 0.3},
       {u"Stone", 8, 3, 0.35},
       {u"Cobbles", 12, 8, 0.2},
       {u"Pebbles", 24, 10, 0.25}}},
     30,
     250},
    {Speckle,
     {{{u"Fine Sandpaper", 6, 128, 0.5},
       {u"Sandpaper", 4, 64, 0.4},
       {u"Pastel Paper", 20, 32, 0.75},
       {u"Charcoal Paper", 12, 16, 0.7},
       {u"Emery Board", 3, 128, 0.3}}},
     30,
     255},
    {Directional,
     {{{u"Wood Grain", 8, 8, 0.2},
       {u"Brushed", 16, 16, 0.25},
       {u"Corrugated", 4, 2, 0.15},
       {u"Bark", 8, 4, 0.3},
       {u"Ribbed", 16, 8, 0.2}}},
     40,
     245},
}};

}  // namespace

// Picks the family and variant, evaluates the field at each pixel, then stretches the result to
// the family's brightness range. Number 12 has index 11, so family 2 and variant 1: "Cold Press
// Fine".
GeneratedPaper GeneratePaper(int number) {
    const int index = std::clamp(number, 1, kPaperCount) - 1;
    const Family& family = kFamilies[static_cast<std::size_t>(index / 5)];
    const Variant& variant = family.variants[static_cast<std::size_t>(index % 5)];
    // Seeding by paper number keeps papers with equal settings from sharing a pattern. The product
    // wraps as unsigned.
    const Field field = family.make(variant, 0x9e3779b9u * static_cast<std::uint32_t>(number));
    std::vector<double> values(static_cast<std::size_t>(kSide) * kSide);
    double lowest = 1e9;
    double highest = -1e9;
    // The stretch needs the extremes of the whole picture, so the values are kept as doubles and
    // converted in a second pass.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double v = field(x + 0.5, y + 0.5);
            values[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] = v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    GeneratedPaper paper;
    paper.Name = variant.name;
    paper.Pixels.resize(values.size());
    // A completely flat field would divide by zero; with a range of 1 it gets the family's low
    // value everywhere.
    const double range = highest > lowest ? highest - lowest : 1.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double t = (values[i] - lowest) / range;
        // Rounds to nearest, halves upwards: for low 40 and high 255, t = 0.5 gives 147.5 and so
        // 148. Both limits must lie within 0 to 255 for the byte to hold the result.
        paper.Pixels[i] = static_cast<std::uint8_t>(std::lround(family.low + t * (family.high - family.low)));
    }
    return paper;
}

}  // namespace tamborelle::content
