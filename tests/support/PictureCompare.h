// Comparing a GPU read-back with its CPU reference, pixel by pixel: the
// premultiplied RGBA rows of a target against a function of (x, y), the first
// few differences reported as test failures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle::test {

// A premultiplied BGRA picture's pixel as premultiplied RGBA; transparent
// outside the picture.
inline std::array<int, 4> PicturePixel(const platform::Canvas2DPixelBuffer& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = picture.Row(y) + static_cast<std::ptrdiff_t>(x) * 4;
    return {p[2], p[1], p[0], p[3]};
}

// How many pixels of the rows (RGBA, width x height) differ from want(x, y)
// by more than toleranceAt(x, y) in a channel; covered counts the wanted
// pixels that are not transparent.
template <typename Want, typename ToleranceAt>
int CountPixelMismatchesWithin(const std::vector<std::uint8_t>& rows, int width, int height, Want want,
                               ToleranceAt toleranceAt, int& covered) {
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4;
            const std::array<int, 4> got{rows[i], rows[i + 1], rows[i + 2], rows[i + 3]};
            const std::array<int, 4> w = want(x, y);
            const int tolerance = toleranceAt(x, y);
            covered += w[3] > 0 ? 1 : 0;
            bool same = true;
            for (std::size_t c = 0; c < 4; ++c) {
                same = same && std::abs(got[c] - w[c]) <= tolerance;
            }
            if (!same && ++mismatches <= 3) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): GPU " << got[0] << "," << got[1] << ","
                              << got[2] << "/" << got[3] << ", CPU " << w[0] << "," << w[1] << "," << w[2]
                              << "/" << w[3] << " (tolerance " << tolerance << ")";
            }
        }
    }
    return mismatches;
}

// The same with one tolerance everywhere.
template <typename Want>
int CountPixelMismatches(const std::vector<std::uint8_t>& rows, int width, int height, Want want,
                         int tolerance, int& covered) {
    return CountPixelMismatchesWithin(
        rows, width, height, want, [tolerance](int, int) { return tolerance; }, covered);
}

}  // namespace tamborelle::test
