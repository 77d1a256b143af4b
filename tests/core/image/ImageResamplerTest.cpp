// The resampler against a slow floating-point evaluation of the same filters, and its listed
// cases: exact copies, pixel repetition, block averages, edge handling and the row readers.
#include "core/image/ImageResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/image/TGray8Image.h"

namespace tamborelle {
namespace {

constexpr int32_t kSystemKinds[4] = {0, 23, 1, 23};

std::unique_ptr<TGray8Image> RandomGray(int32_t w, int32_t h, uint32_t seed) {
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, w, h});
    std::mt19937 random(seed);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Smooth areas and hard edges both.
            *image->MutablePixelAddress(x, y) =
                static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : (x * 7 + y * 3) % 256);
        }
    }
    return image;
}

// The taps of one destination index along one direction, in double precision: nearest
// neighbour when enlarging, the box over pixel centres when reducing.
std::vector<std::pair<int32_t, double>> ReferenceTaps(int32_t i, int32_t sourceSize,
                                                      int32_t destinationSize) {
    const double m = static_cast<double>(destinationSize) / sourceSize;
    const double c = (i + 0.5) / m;
    if (m >= 1.0) {
        return {{std::min(static_cast<int32_t>(c), sourceSize - 1), 1.0}};
    }
    const double halfWidth = 0.5 / m;
    std::vector<std::pair<int32_t, double>> taps;
    for (int32_t j = 0; j < sourceSize; ++j) {
        if (j + 0.5 - c >= -halfWidth && j + 0.5 - c < halfWidth) {
            taps.emplace_back(j, 1.0);
        }
    }
    for (auto& t : taps) {
        t.second /= static_cast<double>(taps.size());
    }
    return taps;
}

std::vector<uint8_t> Reference(const TGray8Image& source, int32_t dw, int32_t dh) {
    const int32_t sw = source.Bounds().right, sh = source.Bounds().bottom;
    std::vector<uint8_t> out(static_cast<size_t>(dw * dh));
    for (int32_t k = 0; k < dh; ++k) {
        const auto ys = ReferenceTaps(k, sh, dh);
        for (int32_t i = 0; i < dw; ++i) {
            const auto xs = ReferenceTaps(i, sw, dw);
            double sum = 0;
            for (const auto& [y, wy] : ys) {
                for (const auto& [x, wx] : xs) {
                    sum += wy * wx * *source.PixelAddress(x, y);
                }
            }
            out[static_cast<size_t>(k * dw + i)] =
                static_cast<uint8_t>(std::lround(std::clamp(sum, 0.0, 255.0)));
        }
    }
    return out;
}

TEST(ImageResamplerTest, AgreesWithTheExactFiltersWithinOneStep) {
    const struct {
        int32_t sw, sh, dw, dh;
    } cases[] = {
        {100, 80, 37, 30},  // 37 %
        {40, 30, 108, 81},  // 270 %
        {64, 64, 32, 32},   // halving
        {50, 20, 19, 54},   // reduce across, enlarge down
        {17, 90, 45, 33},   // enlarge across, reduce down
        {33, 33, 33, 33},   // same size
        {300, 7, 11, 7},    // a strong reduction of wide windows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                     std::to_string(c.dh));
        const auto source = RandomGray(c.sw, c.sh, static_cast<uint32_t>(c.sw * 31 + c.dh));
        TGray8Image destination(LongRect{0, 0, c.dw, c.dh});
        ResampleImage(kSystemKinds, 0, *source, destination, LongRect{0, 0, c.sw, c.sh},
                      LongRect{0, 0, c.dw, c.dh}, FetchRowBytes);
        const std::vector<uint8_t> expected = Reference(*source, c.dw, c.dh);
        int worst = 0;
        for (int32_t y = 0; y < c.dh; ++y) {
            for (int32_t x = 0; x < c.dw; ++x) {
                worst = std::max(worst, std::abs(*destination.PixelAddress(x, y) -
                                                 expected[static_cast<size_t>(y * c.dw + x)]));
            }
        }
        EXPECT_LE(worst, 1);
    }
}

TEST(ImageResamplerTest, ListedCases) {
    // The same size copies exactly.
    const auto source = RandomGray(9, 7, 5);
    TGray8Image same(LongRect{0, 0, 9, 7});
    ResampleImage(kSystemKinds, 0, *source, same, LongRect{0, 0, 9, 7}, LongRect{0, 0, 9, 7}, FetchRowBytes);
    for (int32_t y = 0; y < 7; ++y) {
        EXPECT_EQ(std::memcmp(same.PixelAddress(0, y), source->PixelAddress(0, y), 9), 0);
    }
    // Doubling repeats every pixel 2 x 2.
    TGray8Image twice(LongRect{0, 0, 18, 14});
    ResampleImage(kSystemKinds, 0, *source, twice, LongRect{0, 0, 9, 7}, LongRect{0, 0, 18, 14},
                  FetchRowBytes);
    for (int32_t y = 0; y < 14; ++y) {
        for (int32_t x = 0; x < 18; ++x) {
            ASSERT_EQ(*twice.PixelAddress(x, y), *source->PixelAddress(x / 2, y / 2));
        }
    }
    // Halving averages 2 x 2 blocks.
    TGray8Image block(LongRect{0, 0, 4, 4});
    const uint8_t pixels[4][4] = {{10, 20, 0, 0}, {30, 40, 0, 0}, {0, 0, 255, 255}, {0, 0, 255, 0}};
    for (int32_t y = 0; y < 4; ++y) {
        std::memcpy(block.MutablePixelAddress(0, y), pixels[y], 4);
    }
    TGray8Image half(LongRect{0, 0, 2, 2});
    ResampleImage(kSystemKinds, 0, block, half, LongRect{0, 0, 4, 4}, LongRect{0, 0, 2, 2}, FetchRowBytes);
    EXPECT_EQ(*half.PixelAddress(0, 0), 25);
    EXPECT_EQ(*half.PixelAddress(1, 1), 191);
    // A destination rect wholly outside the destination writes nothing.
    std::memset(half.Buffer().Data(), 7, half.Buffer().ByteSize());
    ResampleImage(kSystemKinds, 0, block, half, LongRect{0, 0, 4, 4}, LongRect{2, 0, 4, 2}, FetchRowBytes);
    ResampleImage(kSystemKinds, 0, block, half, LongRect{0, 0, 4, 4}, LongRect{0, 0, 0, 2}, FetchRowBytes);
    ResampleImage(kSystemKinds, 0, block, half, LongRect{0, 0, 4, 4}, LongRect{0, 0, 2, 2}, nullptr);
    EXPECT_EQ(*half.PixelAddress(0, 0), 7);
    EXPECT_EQ(*half.PixelAddress(1, 1), 7);
}

TEST(ImageResamplerTest, SubRectanglesMapOntoEachOther) {
    // Halving the block at (4, 2) of a bigger image into (1, 1) of a bigger destination equals
    // halving that block on its own.
    const auto source = RandomGray(20, 12, 9);
    TGray8Image alone(LongRect{0, 0, 8, 6});
    alone.CopyRectFrom(*source, LongPoint{4, 2}, LongRect{0, 0, 8, 6});
    TGray8Image expected(LongRect{0, 0, 4, 3});
    ResampleImage(kSystemKinds, 0, alone, expected, LongRect{0, 0, 8, 6}, LongRect{0, 0, 4, 3},
                  FetchRowBytes);
    TGray8Image destination(LongRect{0, 0, 7, 6});
    std::memset(destination.Buffer().Data(), 3, destination.Buffer().ByteSize());
    ResampleImage(kSystemKinds, 0, *source, destination, LongRect{4, 2, 12, 8}, LongRect{1, 1, 5, 4},
                  FetchRowBytes);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(*destination.PixelAddress(x, y), inside ? *expected.PixelAddress(x - 1, y - 1) : 3)
                << x << "," << y;
        }
    }
}

TEST(ImageResamplerTest, ContributionsAndEdgeModes) {
    ResamplingFilter box = ResamplingFilter::ForKind(1);
    FilterScale scale = FilterScale::For(box, 0.25);  // a 4-to-1 reduction: support 2
    EXPECT_EQ(scale.taps, 4);
    PixelContribution inside, outside;
    // Centre 0.2: the window reaches one pixel left of the source.
    ComputeContribution(0.2, box, scale, 0, 10, false, inside);
    ComputeContribution(0.2, box, scale, 1, 10, false, outside);
    int sumInside = 0, sumOutside = 0;
    for (int16_t w : inside.weights) {
        sumInside += w;
    }
    for (int16_t w : outside.weights) {
        sumOutside += w;
    }
    EXPECT_EQ(inside.first, 0);
    EXPECT_EQ(sumInside, 16384);  // mode 0 averages what lies inside
    EXPECT_EQ(outside.first, 0);
    EXPECT_LT(sumOutside, 16384);  // mode 1 counts the outside as black
    EXPECT_GT(sumOutside, 16384 / 2);
    // Enlarging and same-size directions use the point filter.
    ResamplingFilter enlarge = ResamplingFilter::ForKind(1);
    EXPECT_EQ(FilterScale::For(enlarge, 2.0).taps, 1);
    EXPECT_EQ(enlarge.kind, 0);
    EXPECT_EQ(ResamplingFilter::ForKind(23).kind, 0);
    // A window wholly outside falls back to one full tap inside the source.
    PixelContribution far;
    ComputeContribution(-40.0, box, scale, 1, 10, true, far);
    ASSERT_EQ(far.weights.size(), 1u);
    EXPECT_EQ(far.weights[0], 16384);
    EXPECT_GE(far.first, 0);
}

TEST(ImageResamplerTest, WrappedRows) {
    TGray8Image image(LongRect{0, 0, 4, 2});
    const uint8_t rows[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    std::memcpy(image.MutablePixelAddress(0, 0), rows[0], 4);
    std::memcpy(image.MutablePixelAddress(0, 1), rows[1], 4);
    uint8_t out[12] = {};
    FetchWrappedRow(-1, 0, 12, out, image);
    const uint8_t expected[12] = {4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
    EXPECT_EQ(std::memcmp(out, expected, 12), 0);
    FetchWrappedRow(6, -1, 3, out, image);  // row -1 is the last row, column 6 is column 2
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 5);
}

}  // namespace
}  // namespace tamborelle
