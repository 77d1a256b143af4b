// The CPU blend reference against an independent implementation of the W3C
// modes: pixman's operators through cairo, on 8-bit premultiplied pixels over
// the same grid of colours, alphas and opacities as the shader test.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "layers/BlendArithmetic.h"

namespace tamborelle {
namespace {

// Paints a grid of source pixels over a grid of backdrop pixels with cairo and compares each
// result with CompositeBlendMode. GridPixel computes both grids from the coordinates, so the same
// function fills the surfaces and later supplies the inputs of the reference. Straight turns those
// rounded bytes back into straight colour, which gives both sides the same input. The source
// surface is shared by all runs, while the target is rebuilt for each because painting overwrites
// it. These are the channel values the index tables below refer to.
constexpr int kValues[] = {0, 51, 115, 178, 255};
// Indices into kValues, not colours: {1, 3, 4} means 51, 178, 255.
constexpr int kColors[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {1, 3, 4},
                              {4, 0, 2}, {2, 4, 1}, {3, 2, 0}, {0, 1, 4}, {4, 3, 1}, {1, 1, 3}};
// Must equal the number of rows in kColors: a larger value would read past the table, a smaller
// one would leave colours out.
constexpr int kColorCount = 12;
// Also indices into kValues: alpha 0, 115 and 255, that is transparent, partly covered and opaque.
constexpr int kAlphas[] = {0, 2, 4};
constexpr int kAlphaCount = 3;
// 12 x 12 = 144 columns hold each pairing of backdrop and source colour; the 3 x 3 = 9 rows do the
// same for the alphas.
constexpr int kWidth = kColorCount * kColorCount;
constexpr int kHeight = kAlphaCount * kAlphaCount;
constexpr double kOpacities[] = {0.25, 0.6, 1.0};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct Premultiplied {
    int a, r, g, b;  // 0..255, colour already multiplied by alpha
};

Premultiplied GridPixel(int x, int y, bool source) {
    // The source changes with each pixel and the backdrop once per block. At x = 30 the source
    // colour is 30 % 12 = 6 and the backdrop colour 30 / 12 = 2.
    const int color = source ? x % kColorCount : x / kColorCount;
    const int alpha = kValues[kAlphas[source ? y % kAlphaCount : y / kAlphaCount]];
    // Adding 127 rounds to the nearest step: 178 at alpha 115 gives (20470 + 127) / 255 = 80. The
    // result cannot exceed alpha, as premultiplied pixels require.
    const auto times = [alpha](int channel) { return (kValues[channel] * alpha + 127) / 255; };
    return {alpha, times(kColors[color][0]), times(kColors[color][1]), times(kColors[color][2])};
}

// The straight pixel the premultiplied bytes stand for, as pixman sees them.
BlendRGBA Straight(const Premultiplied& p) {
    // A transparent pixel has no colour to recover, and dividing by its alpha would be a division
    // by zero.
    if (p.a == 0) {
        return {};
    }
    const float a = static_cast<float>(p.a);
    // Colour and alpha are both in 255ths, so the scale cancels. The 80 at alpha 115 becomes
    // 0.6957, not the 0.6980 of the unrounded 178 / 255.
    return {static_cast<float>(p.r) / a, static_cast<float>(p.g) / a, static_cast<float>(p.b) / a,
            a / 255.0f};
}

Surface GridSurface(bool source) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), cairo_surface_destroy);
    // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
    // may work from stale contents.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows may be padded, so they are addressed through the stride and not through the width.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Premultiplied p = GridPixel(x, y, source);
            // ARGB32 is a 32-bit word in native byte order with alpha on top. Building the word
            // and copying it whole works on either byte order.
            const std::uint32_t word = (std::uint32_t(p.a) << 24) | (std::uint32_t(p.r) << 16) |
                                       (std::uint32_t(p.g) << 8) | std::uint32_t(p.b);
            std::memcpy(data + y * stride + x * 4, &word, 4);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

struct OperatorCase {
    std::uint32_t mode;
    cairo_operator_t op;
    int tolerance;  // in 8-bit steps of the premultiplied result
    // pixman 0.42 scrambles channels when a paint opacity (a mask) meets its
    // non-separable operators, so those are compared at full opacity only.
    bool opacityReliable;
};

// The W3C modes cairo offers, with the mode numbers they stand for.
constexpr OperatorCase kOperators[] = {
    {0, CAIRO_OPERATOR_OVER, 1, true},        {1, CAIRO_OPERATOR_MULTIPLY, 1, true},
    {2, CAIRO_OPERATOR_SCREEN, 1, true},      {3, CAIRO_OPERATOR_DARKEN, 1, true},
    {4, CAIRO_OPERATOR_LIGHTEN, 1, true},     {5, CAIRO_OPERATOR_OVERLAY, 1, true},
    {6, CAIRO_OPERATOR_DIFFERENCE, 1, true},  {7, CAIRO_OPERATOR_HARD_LIGHT, 1, true},
    {8, CAIRO_OPERATOR_SOFT_LIGHT, 1, true},  {9, CAIRO_OPERATOR_COLOR_DODGE, 1, true},
    {10, CAIRO_OPERATOR_COLOR_BURN, 1, true}, {11, CAIRO_OPERATOR_EXCLUSION, 1, true},
    {19, CAIRO_OPERATOR_HSL_HUE, 1, false},   {20, CAIRO_OPERATOR_HSL_SATURATION, 1, false},
    {21, CAIRO_OPERATOR_HSL_COLOR, 1, false}, {22, CAIRO_OPERATOR_HSL_LUMINOSITY, 1, false},
};

TEST(BlendModesCairoTest, ReferenceAgreesWithPixman) {
    const Surface source = GridSurface(true);
    for (const OperatorCase& c : kOperators) {
        for (const double opacity : kOpacities) {
            // Modes 19 to 22 run at opacity 1 alone, the other twelve at all three: 12 x 3 + 4 =
            // 40 paints.
            if (!c.opacityReliable && opacity != 1.0) {
                continue;
            }
            const Surface target = GridSurface(false);
            {
                // The context ends with this block, before the target's pixels are read.
                const Context cr(cairo_create(target.get()), cairo_destroy);
                cairo_set_operator(cr.get(), c.op);
                // Zero offsets put source pixel (x, y) over backdrop pixel (x, y), the pairing the
                // reference uses.
                cairo_set_source_surface(cr.get(), source.get(), 0, 0);
                cairo_paint_with_alpha(cr.get(), opacity);
            }
            cairo_surface_flush(target.get());
            const unsigned char* data = cairo_image_surface_get_data(target.get());
            const int stride = cairo_image_surface_get_stride(target.get());
            int worst = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    std::uint32_t word = 0;
                    std::memcpy(&word, data + y * stride + x * 4, 4);
                    // Reordered from the word's a, r, g, b to r, g, b, a, to line up with wanted.
                    const int got[4] = {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF),
                                        int(word >> 24)};
                    const BlendRGBA want =
                        CompositeBlendMode(c.mode, Straight(GridPixel(x, y, false)),
                                           Straight(GridPixel(x, y, true)), static_cast<float>(opacity));
                    const float wanted[4] = {want.r, want.g, want.b, want.a};
                    for (int k = 0; k < 4; ++k) {
                        // The reference result is compared as it is, because cairo's bytes are
                        // premultiplied too.
                        const int diff = std::abs(got[k] - static_cast<int>(std::lround(wanted[k] * 255.0f)));
                        // Reports a difference only if it beats the worst so far, which keeps a
                        // broken mode from flooding the log: differences of 3, 3 and 5 give two
                        // messages.
                        if (diff > c.tolerance && diff > worst) {
                            ADD_FAILURE() << "mode " << c.mode << " opacity " << opacity << " pixel (" << x
                                          << ", " << y << ") channel " << k << ": pixman " << got[k]
                                          << ", reference " << wanted[k] * 255.0f;
                        }
                        worst = std::max(worst, diff);
                    }
                }
            }
            EXPECT_LE(worst, c.tolerance) << "mode " << c.mode << " opacity " << opacity;
        }
    }
}

}  // namespace
}  // namespace tamborelle
