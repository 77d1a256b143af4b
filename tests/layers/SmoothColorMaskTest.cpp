// Edge smoothing of fill masks on headless GL against a CPU model of the same three
// passes (edges, weights from the lookup tables, neighbourhood blending), with the
// GPU's 8-bit intermediates and bilinear fetches; within 3/255 per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/image/TAlpha8Image.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/SMAALookupTables.h"
#include "gpu/ShaderCatalogue.h"
#include "gpu/TextureTestHub.h"
#include "layers/SmoothColorMask.h"

namespace tamborelle::test {
namespace {

// Each filled shape goes two ways from one predicate: through the GPU call under test, and through
// ReferenceSmoothing, which rebuilds the result in double precision. In the model each pass reads
// the finished table of the pass before it: the mask gives edges, the edges give blend weights,
// and the weights shift the fetches into the colour. Smooth runs both sides and hands back inputs,
// expectation and read-back bytes. The first test then compares them pixel by pixel and adds
// checks that don't depend on the model, while the second covers failure to produce a texture.
constexpr int kSize = 40;
// Red, green and blue as bytes. Filled pixels are opaque, so these are also their premultiplied
// values.
constexpr std::array<double, 3> kFill{200.0, 60.0, 30.0};

// A table of channels per texel, read as the GPU reads it: clamped point fetches and
// bilinear fetches.
struct Plane {
    int width = 0, height = 0, channels = 0;
    std::vector<double> values;  // 0..1
    double At(int x, int y, int c) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return values[(static_cast<std::size_t>(y) * width + x) * channels + c];
    }
    // Unlike At, this does not clamp, so x and y must lie inside the table.
    double& Set(int x, int y, int c) {
        return values[(static_cast<std::size_t>(y) * width + x) * channels + c];
    }
    // u, v in texture coordinates.
    double Linear(double u, double v, int c) const {
        // Texel centres sit at half-integers: u = (x + 0.5) / width lands exactly on texel x with
        // fx = 0, and a quarter pixel less mixes 0.25 of x - 1 with 0.75 of x. The searches rely
        // on such fractions to tell neighbouring texels apart in one fetch.
        const double x = u * width - 0.5, y = v * height - 0.5;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const double top = At(x0, y0, c) * (1 - fx) + At(x0 + 1, y0, c) * fx;
        const double bottom = At(x0, y0 + 1, c) * (1 - fx) + At(x0 + 1, y0 + 1, c) * fx;
        return top * (1 - fy) + bottom * fy;
    }
};

// The values start at zero, and the passes depend on it: pixels they skip keep "no edge" or "no
// weight".
Plane MakePlane(int w, int h, int channels) {
    return {w, h, channels, std::vector<double>(std::size_t(w) * h * channels)};
}

// bytes must hold at least w * h * channels entries, row by row with channels interleaved; the
// size is not checked.
Plane TablePlane(const std::vector<std::uint8_t>& bytes, int w, int h, int channels) {
    Plane p = MakePlane(w, h, channels);
    for (std::size_t i = 0; i < p.values.size(); ++i) {
        p.values[i] = bytes[i] / 255.0;
    }
    return p;
}

// Rounds to the nearest of the 256 levels an 8-bit channel can hold, after clamping to 0..1.
double Quantized(double v) {
    return std::round(std::clamp(v, 0.0, 1.0) * 255.0) / 255.0;
}

// How much of a run's blend is kept at its ends: channel c of the edges fetched beside
// the two ends (coords: x, y of one end, z, w of the other; offsets in pixels).
std::array<double, 2> CornerFactors(const Plane& edges, int c, double d1, double d2,
                                    std::array<double, 4> coords, std::array<std::array<int, 2>, 4> offsets) {
    // Only the nearer end dampens the blend; on a tie both do, at half strength. With d1 = 2 and
    // d2 = 5, r1 is 0.75 and r2 is 0; with equal distances both are 0.375. At least one comparison
    // holds, so the divisor is 1 or 2. A full edge found at the nearer end leaves a factor of
    // 0.25.
    const double nearer1 = d1 <= d2 ? 1.0 : 0.0, nearer2 = d2 <= d1 ? 1.0 : 0.0;
    const double r1 = 0.75 * nearer1 / (nearer1 + nearer2), r2 = 0.75 * nearer2 / (nearer1 + nearer2);
    const auto fetch = [&](int end, int k) {
        return edges.Linear(coords[2 * end] + offsets[k][0] / double(edges.width),
                            coords[2 * end + 1] + offsets[k][1] / double(edges.height), c);
    };
    return {std::clamp(1.0 - r1 * fetch(0, 0) - r2 * fetch(1, 1), 0.0, 1.0),
            std::clamp(1.0 - r1 * fetch(0, 2) - r2 * fetch(1, 3), 0.0, 1.0)};
}

// The CPU model. mask: 0 or 1 per pixel; colour: premultiplied RGBA 0..1.
Plane ReferenceSmoothing(const Plane& mask, const Plane& color) {
    const int w = mask.width, h = mask.height;
    const double rx = 1.0 / w, ry = 1.0 / h;
    Plane edges = MakePlane(w, h, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Channel 0 marks an edge on the pixel's left side, channel 1 one on its top side.
            // Right and bottom sides are therefore stored in the next pixel over. Clamped reads
            // make the difference zero at the image border, so no edge arises there.
            const double c = mask.At(x, y, 0), left = mask.At(x - 1, y, 0), top = mask.At(x, y - 1, 0);
            const std::array<double, 2> delta{std::abs(c - left), std::abs(c - top)};
            std::array<double, 2> e{delta[0] >= 0.1 ? 1.0 : 0.0, delta[1] >= 0.1 ? 1.0 : 0.0};
            if (e[0] + e[1] == 0) {
                continue;
            }
            double largest = std::max(
                {delta[0], delta[1], std::abs(c - mask.At(x + 1, y, 0)), std::abs(c - mask.At(x, y + 1, 0)),
                 std::abs(left - mask.At(x - 2, y, 0)), std::abs(top - mask.At(x, y - 2, 0))});
            // An edge is dropped when a neighbouring contrast is more than twice its own. In a
            // mask of 0 and 1 the largest difference here is 1, so each edge found above survives.
            for (int i = 0; i < 2; ++i) {
                edges.Set(x, y, i) = largest <= 2.0 * delta[i] ? e[i] : 0.0;
            }
        }
    }
    const Plane search = TablePlane(MakeSMAASearchTable(), kSMAASearchWidth, kSMAASearchHeight, 1);
    const Plane area = TablePlane(MakeSMAAAreaTable(), kSMAAAreaWidth, kSMAAAreaHeight, 2);
    // Picks a table texel from the last fetch of a search. The column is 32 * ex, plus 33 when
    // offset is 0.5, so the two directions use separate halves; the row is 32 - 32 * ey, which
    // puts ey = 1 in row 0.
    const auto searchLength = [&](double ex, double ey, double offset) {
        const double tx = (66.0 * 0.5 - 1.0) * ex + 66.0 * offset + 0.5;
        const double ty = (-33.0 + 1.0) * ey + 33.0 - 0.5;
        return search.At(static_cast<int>(std::round(tx - 0.5)), static_cast<int>(std::round(ty - 0.5)), 0);
    };
    // The crossing values select a block of 16 by 16 texels and the distances a place inside it,
    // spaced by square root. With e1 = 0.75 and d1 = 9 the column is 48 + 3 + 0.5 = 51.5, the
    // centre of texel 51.
    const auto areaAt = [&](double d1, double d2, double e1, double e2) {
        const double u = (16.0 * std::round(4.0 * e1) + std::sqrt(d1) + 0.5) / 160.0;
        const double v = (16.0 * std::round(4.0 * e2) + std::sqrt(d2) + 0.5) / 560.0;
        return std::array<double, 2>{area.Linear(u, v, 0), area.Linear(u, v, 1)};
    };
    // One search along x (horizontal) or y; sign -1 towards the origin.
    const auto searchAlong = [&](bool horizontal, int sign, double cu, double cv, double end) {
        double e0 = 0, e1 = 1;  // crossing, followed
        // Refers to the by-value parameter, so advancing it also moves the next fetch.
        double& along = horizontal ? cu : cv;
        const double step = 2.0 * (horizontal ? rx : ry);
        // Each fetch covers two pixels of the run, and a step of two pixels with a limit of 32
        // allows about 16 fetches. If both pixels carry the followed edge and the row beside it
        // none, a horizontal fetch gives 0.875 and goes on; with only the nearer one it gives 0.75
        // * 0.875 = 0.656 and stops. Any crossing edge stops it too.
        while ((sign < 0 ? along > end : along < end) && e1 > 0.8281 && e0 == 0.0) {
            const double r = edges.Linear(cu, cv, 0), g = edges.Linear(cu, cv, 1);
            e0 = horizontal ? r : g;
            e1 = horizontal ? g : r;
            along += sign * step;
        }
        // The position has already moved past the last fetch, so it is pulled back here. The table
        // value shortens that correction: a byte of 127 counts as one pixel, 254 as two.
        const double offset = 3.25 - (255.0 / 127.0) * searchLength(e0, e1, sign < 0 ? 0.0 : 0.5);
        return along - sign * (horizontal ? rx : ry) * offset;
    };
    Plane weights = MakePlane(w, h, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) * rx, v = (y + 0.5) * ry;
            if (edges.At(x, y, 1) > 0) {
                // A top edge is followed left and right and fills weights 0 and 1; the left edge
                // below is followed up and down and fills 2 and 3.
                const double left =
                    searchAlong(true, -1, u - 0.25 * rx, v - 0.125 * ry, u - 0.25 * rx - 32 * rx);
                const double right =
                    searchAlong(true, 1, u + 1.25 * rx, v - 0.125 * ry, u + 1.25 * rx + 32 * rx);
                const double vy = v - 0.25 * ry;
                const double d1 = std::abs(std::round(w * left - (x + 0.5)));
                const double d2 = std::abs(std::round(w * right - (x + 0.5)));
                // The quarter-pixel shift in vy makes a crossing read 0.25 if it lies in the row
                // above, 0.75 if in this row and 1 if in both. The right end is read one pixel
                // further on because a crossing is stored as the left side of the next pixel.
                const auto a = areaAt(d1, d2, edges.Linear(left, vy, 0), edges.Linear(right + rx, vy, 0));
                // These fetches look one row below and two rows above, just past the two rows that
                // touch the edge. A crossing that continues there belongs to a corner rather than
                // a one-pixel step, so its blend is reduced.
                const auto f = CornerFactors(edges, 0, d1, d2, {left, v, right, v},
                                             {{{0, 1}, {1, 1}, {0, -2}, {1, -2}}});
                weights.Set(x, y, 0) = Quantized(a[0] * f[0]);
                weights.Set(x, y, 1) = Quantized(a[1] * f[1]);
            }
            if (edges.At(x, y, 0) > 0) {
                const double up =
                    searchAlong(false, -1, u - 0.125 * rx, v - 0.25 * ry, v - 0.25 * ry - 32 * ry);
                const double down =
                    searchAlong(false, 1, u - 0.125 * rx, v + 1.25 * ry, v + 1.25 * ry + 32 * ry);
                const double ux = u - 0.25 * rx;
                const double d1 = std::abs(std::round(h * up - (y + 0.5)));
                const double d2 = std::abs(std::round(h * down - (y + 0.5)));
                const auto a = areaAt(d1, d2, edges.Linear(ux, up, 1), edges.Linear(ux, down + ry, 1));
                const auto f =
                    CornerFactors(edges, 1, d1, d2, {u, up, u, down}, {{{1, 0}, {1, 1}, {-2, 0}, {-2, 1}}});
                weights.Set(x, y, 2) = Quantized(a[0] * f[0]);
                weights.Set(x, y, 3) = Quantized(a[1] * f[1]);
            }
        }
    }
    Plane out = MakePlane(w, h, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A pixel holds weights for its top and left sides only; those for its right and
            // bottom sides come from the neighbours.
            const double right = weights.At(x + 1, y, 3), below = weights.At(x, y + 1, 1);
            const double above = weights.At(x, y, 0), left = weights.At(x, y, 2);
            for (int c = 0; c < 4; ++c) {
                out.Set(x, y, c) = color.At(x, y, c);
            }
            // Weights are multiples of 1/255, so this catches exactly the pixels with none, and
            // their colour passes through unchanged.
            if (right + below + above + left < 1e-5) {
                continue;
            }
            const double u = (x + 0.5) * rx, v = (y + 0.5) * ry;
            // Only the axis with the largest weight is blended, vertical on a tie, so the sum
            // below can't be zero. A lone right weight of 0.25 fetches a quarter pixel to the
            // right: 0.75 of this pixel plus 0.25 of its neighbour.
            const bool horizontal = std::max(right, left) > std::max(below, above);
            double w1 = horizontal ? right : below, w2 = horizontal ? left : above;
            const double sum = w1 + w2;
            w1 /= sum;
            w2 /= sum;
            for (int c = 0; c < 4; ++c) {
                const double first =
                    horizontal ? color.Linear(u + right * rx, v, c) : color.Linear(u, v + below * ry, c);
                const double second =
                    horizontal ? color.Linear(u - left * rx, v, c) : color.Linear(u, v - above * ry, c);
                out.Set(x, y, c) = Quantized(w1 * first + w2 * second);
            }
        }
    }
    return out;
}

class SmoothColorMaskTest : public TextureHubTest {
  protected:
    struct Result {
        Plane mask, input, expected;
        std::vector<std::uint8_t> got;  // RGBA8 rows
    };
    Result Smooth(const std::function<bool(int, int)>& filled) {
        Result r{MakePlane(kSize, kSize, 1), MakePlane(kSize, kSize, 4), {}, {}};
        TAlpha8Image alpha(LongRect{0, 0, kSize, kSize});
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool in = filled(x, y);
                // Rows are addressed through RowBytes, which need not equal the width.
                alpha.Buffer().Data()[std::size_t{alpha.RowBytes()} * y + x] = in ? 255 : 0;
                r.mask.Set(x, y, 0) = in ? 1.0 : 0.0;
                for (int c = 0; c < 3; ++c) {
                    r.input.Set(x, y, c) = in ? kFill[c] / 255.0 : 0.0;
                }
                r.input.Set(x, y, 3) = in ? 1.0 : 0.0;
            }
        }
        const auto image = RGBAImage(kSize, kSize, [&](int x, int y) {
            std::array<std::uint8_t, 4> p{};
            for (int c = 0; c < 4; ++c) {
                p[c] = static_cast<std::uint8_t>(std::lround(r.input.At(x, y, c) * 255.0));
            }
            return p;
        });
        const auto colorMask = GPUTexture2D::MakeFromImage(*image, false, GPUPixelFormat::RGBA8,
                                                           RGBColorSpace{}, false, true, HubReference());
        const auto alphaMask =
            GPUTexture2D::MakeAlphaFromImage(alpha, RGBColorSpace{}, Context(), HubReference());
        const auto smoothed = SmoothColorMask(*alphaMask, colorMask, Context(), HubReference());
        // Not fatal here: got stays empty on failure, and the caller's size check then ends the
        // test before indexing it.
        EXPECT_TRUE(smoothed);
        if (smoothed) {
            EXPECT_EQ(smoothed->Format(), GPUPixelFormat::RGBA8);
            r.got = Read(*smoothed);
        }
        r.expected = ReferenceSmoothing(r.mask, r.input);
        return r;
    }
};

TEST_F(SmoothColorMaskTest, StairEdgesGetIntermediateCoverageAndFlatAreasStayExact) {
    struct Case {
        const char* name;
        std::function<bool(int, int)> filled;
        // Stair: at least 8 edge pixels become partly covered; straight: none; corners:
        // every filled pixel keeps at least three quarters of its coverage.
        enum { kStair, kStraight, kCorners } expect;
    };
    // Integer division makes whole-pixel steps: the first shape's boundary drops one row every
    // four columns, from row 8 to row 17.
    const std::vector<Case> cases{
        {"shallow stair", [](int x, int y) { return y >= 8 + x / 4; }, Case::kStair},
        {"steep stair", [](int x, int y) { return x >= 8 + y / 4; }, Case::kStair},
        {"stair of two", [](int x, int y) { return y >= 10 + x / 2; }, Case::kStair},
        {"disc", [](int x, int y) { return (x - 20) * (x - 20) + (y - 19) * (y - 19) <= 144; }, Case::kStair},
        {"straight edge", [](int, int y) { return y >= 20; }, Case::kStraight},
        {"upright rectangle", [](int x, int y) { return x >= 10 && x < 30 && y >= 8 && y < 28; },
         Case::kCorners},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Smooth(c.filled);
        ASSERT_EQ(r.got.size(), std::size_t{kSize} * kSize * 4);
        int partial = 0, worst = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::uint8_t* got = &r.got[(std::size_t{std::uint32_t(y)} * kSize + x) * 4];
                // True when the 3 by 3 neighbourhood is uniform. Neither the pixel nor its right
                // and lower neighbours then carry an edge that touches it, so all four weights are
                // zero and the input must come back exactly.
                bool flat = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        flat = flat && r.mask.At(x + dx, y + dy, 0) == r.mask.At(x, y, 0);
                    }
                }
                for (int ch = 0; ch < 4; ++ch) {
                    const int want = static_cast<int>(std::lround(r.expected.At(x, y, ch) * 255.0));
                    worst = std::max(worst, std::abs(got[ch] - want));
                    EXPECT_NEAR(got[ch], want, 3) << "pixel " << x << ", " << y << " channel " << ch;
                    if (flat) {
                        EXPECT_EQ(got[ch], std::lround(r.input.At(x, y, ch) * 255.0)) << x << ", " << y;
                    }
                }
                if (c.expect == Case::kCorners && r.mask.At(x, y, 0) > 0) {
                    // Three quarters of 255 is 191.25.
                    EXPECT_GE(got[3], 191) << x << ", " << y;
                }
                if (got[3] > 0 && got[3] < 255) {
                    ++partial;
                    // Still the fill colour, premultiplied by the new coverage.
                    EXPECT_NEAR(got[0], kFill[0] * got[3] / 255.0, 2.0) << x << ", " << y;
                }
            }
        }
        if (c.expect == Case::kStair) {
            EXPECT_GE(partial, 8);
        } else if (c.expect == Case::kStraight) {
            EXPECT_EQ(partial, 0);
        }
        RecordProperty(c.name, worst);
    }
}

TEST_F(SmoothColorMaskTest, MissingPassShaderGivesNoTexture) {
    // The shaders are gone with the device.
    CatalogueOf(Hub()).Release();
    // The pixels are left unset, since only the null result is checked.
    TAlpha8Image alpha(LongRect{0, 0, 4, 4});
    const auto alphaMask =
        GPUTexture2D::MakeAlphaFromImage(alpha, RGBColorSpace{}, Context(), HubReference());
    const auto colorMask = Target(4, 4);
    EXPECT_EQ(SmoothColorMask(*alphaMask, colorMask, Context(), HubReference()), nullptr);
}

}  // namespace
}  // namespace tamborelle::test
