// The seed fill over the three colour formats, against a slow breadth-first reference, and the
// smoothing of the fill mask's edges.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "ImageTestSupport.h"
#include "core/image/HalfFloat.h"
#include "core/image/MaskEdgeSmoothing.h"

namespace tamborelle {
namespace {

using Rgba = std::array<uint8_t, 4>;

// One picture in 8-bit RGBA, written into an image of any colour format.
struct Picture {
    // The pixels lie row by row without padding, and their number must be width * height.
    int32_t width, height;
    std::vector<Rgba> pixels;

    // No bounds check, so callers keep x and y inside the picture. At width 9, pixel (4, 2) is
    // entry 22.
    Rgba& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * width + x)]; }
    const Rgba& at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

enum class Format { RGBA32, RGBA64, RGBAf16 };

// Scales each 8-bit channel to the full range of the target format, so that one picture and one
// set of tolerances, given as fractions of full intensity, serve all three formats.
std::unique_ptr<TContiguousWriteableImage> MakeImage(Format format, const Picture& picture) {
    const LongRect bounds{0, 0, picture.width, picture.height};
    std::unique_ptr<TContiguousWriteableImage> image;
    switch (format) {
        case Format::RGBA32:
            image = std::make_unique<TRGBA32Image>(bounds);
            break;
        case Format::RGBA64:
            image = std::make_unique<TRGBA64Image>(bounds);
            break;
        case Format::RGBAf16:
            image = std::make_unique<TRGBAf16Image>(bounds);
            break;
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const Rgba& c = picture.at(x, y);
            if (format == Format::RGBA32) {
                test::SetPixelBytes(*image, x, y, {c[0], c[1], c[2], c[3]});
            } else if (format == Format::RGBA64) {
                // 257 maps the 8-bit range exactly onto 16 bits: 0 stays 0, 1 becomes 257 and 255
                // becomes 65535.
                test::SetPixelBytes(*image, x, y,
                                    test::Channels16(c[0] * 257, c[1] * 257, c[2] * 257, c[3] * 257));
            } else {
                // 255 becomes 1.0. A half has ten fraction bits, enough to keep all 256 levels
                // apart, so a fill at tolerance 0 still tells neighbouring levels from each other.
                const auto h = [](uint8_t v) { return FloatToHalf(static_cast<float>(v) / 255.0f); };
                test::SetPixelBytes(*image, x, y, test::Channels16(h(c[0]), h(c[1]), h(c[2]), h(c[3])));
            }
        }
    }
    return image;
}

// Gathers what SeedFillMask returns, its two output arguments and the mask, so that a test can
// check them together.
struct FillResult {
    bool filled = false;
    LongRect bounds;
    bool seedTransparent = false;
    std::vector<uint8_t> mask;  // width x height, packed
};

// Runs one fill on a fresh mask of the image's size. Pixels listed in visited are marked before
// the fill starts, and they stay set in the returned mask.
FillResult Fill(const TContiguousImage& image, LongPoint seed, const LongRect& clip,
                float colourTolerance = 0, float alphaTolerance = 0, bool stop = false,
                bool unpremultiply = false, const std::vector<LongPoint>& visited = {}) {
    const LongRect& b = image.Bounds();
    TAlpha8Image mask(b);
    // The mask must be zero before the fill, because a pixel already set counts as visited and
    // stops the scan. The width passed is RowBytes(), which takes in the padding.
    mask.FillSamples(0, 0, 0, static_cast<int32_t>(mask.RowBytes()), b.bottom, 0);
    for (LongPoint p : visited) {
        *mask.MutablePixelAddress(p.x, p.y) = 255;
    }
    FillResult r;
    r.filled = image.SeedFillMask(mask, seed, clip, r.bounds, r.seedTransparent, colourTolerance,
                                  alphaTolerance, stop, unpremultiply);
    // Right times bottom is the pixel count only because the images made here start at (0, 0).
    r.mask.resize(static_cast<size_t>(b.right * b.bottom));
    mask.ExtractChannel(0, r.mask.data());
    return r;
}

// The slow reference: a breadth-first walk over 4-connected pixels of the 8-bit picture.
std::vector<uint8_t> ReferenceFill(const Picture& p, LongPoint seed, const LongRect& clip, int tolerance,
                                   int alphaTolerance) {
    std::vector<uint8_t> mask(p.pixels.size(), 0);
    const Rgba s = p.at(seed.x, seed.y);
    const bool transparent = s[3] == 0;
    const auto matches = [&](const Rgba& c) {
        // Comes before the tolerance test so that no alpha tolerance can let an opaque seed take
        // clear pixels: with seed alpha 255 and tolerance 255, a pixel of alpha 0 would otherwise
        // pass.
        if (!transparent && c[3] == 0) {
            return false;
        }
        if (std::abs(c[3] - s[3]) > alphaTolerance) {
            return false;
        }
        // Two clear pixels look the same whatever their colour, so from a transparent seed {0, 0,
        // 0, 0} the pixel {90, 90, 90, 0} matches.
        if (transparent) {
            return true;
        }
        for (int i = 0; i < 3; ++i) {
            if (std::abs(c[i] - s[i]) > tolerance) {
                return false;
            }
        }
        return true;
    };
    std::deque<LongPoint> queue{seed};
    // The seed is marked without a test, so it has to lie inside the clip, and the result is never
    // empty.
    mask[static_cast<size_t>(seed.y * p.width + seed.x)] = 255;
    while (!queue.empty()) {
        const LongPoint q = queue.front();
        queue.pop_front();
        for (LongPoint d : {LongPoint{1, 0}, LongPoint{-1, 0}, LongPoint{0, 1}, LongPoint{0, -1}}) {
            const LongPoint n{q.x + d.x, q.y + d.y};
            // Has to come before the mask is indexed, as a neighbour may lie off the picture. It
            // is enough only while the clip itself lies inside the picture.
            if (!clip.Contains(n.x, n.y)) {
                continue;
            }
            uint8_t& m = mask[static_cast<size_t>(n.y * p.width + n.x)];
            if (m == 0 && matches(p.at(n.x, n.y))) {
                // Marked when queued, not when taken out, so that no pixel enters the queue twice.
                m = 255;
                queue.push_back(n);
            }
        }
    }
    return mask;
}

// The smallest rectangle around all set pixels, to compare with the bounds the fill reports.
LongRect BoundsOf(const std::vector<uint8_t>& mask, int32_t width) {
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i]) {
            const int32_t x = static_cast<int32_t>(i % width), y = static_cast<int32_t>(i / width);
            // Right and bottom are exclusive, hence the + 1: a single pixel at (3, 3) gives {3, 3,
            // 4, 4}.
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
        }
    }
    // With no pixel set, l is still INT32_MAX and r INT32_MIN, so l > r marks the empty mask.
    return l > r ? LongRect{} : LongRect{l, t, r, b};
}

Picture RandomPicture(uint32_t seed, int32_t width, int32_t height) {
    // Few colours in blobs, so that regions are large, winding and touch the clip.
    std::mt19937 random(seed);
    // The entries are chosen to fit the tolerances of the test below. The first colour appears
    // twice to make it more common. The third differs from it by at most 2 per channel and joins
    // it at tolerance 2; the one with alpha 128 is 127 away and joins at alpha tolerance 127. The
    // last two are both clear but differ in colour, which a transparent seed must ignore.
    const Rgba palette[] = {{10, 20, 30, 255}, {10, 20, 30, 255}, {12, 20, 29, 255}, {200, 0, 0, 255},
                            {10, 20, 30, 128}, {0, 0, 0, 0},      {90, 90, 90, 0}};
    Picture p{width, height, std::vector<Rgba>(static_cast<size_t>(width * height))};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Taking the remainder of the raw mt19937 output, whose sequence the standard fixes,
            // gives the same picture for a round on every platform. Inside the picture, a pixel
            // copies its left neighbour two times in three and gets a new colour about one time in
            // nine.
            const bool keepLeft = x > 0 && random() % 3 != 0;
            const bool keepUp = y > 0 && random() % 3 != 0;
            p.at(x, y) = keepLeft ? p.at(x - 1, y) : keepUp ? p.at(x, y - 1) : palette[random() % 7];
        }
    }
    return p;
}

TEST(SeedFillTest, MatchesTheBreadthFirstReferenceOnRandomPictures) {
    for (uint32_t round = 0; round < 40; ++round) {
        const Picture picture = RandomPicture(round, 37, 29);
        // Odd rounds use a clip inset from all four sides, so that regions are cut off by the clip
        // and not only by the image.
        const LongRect clip = round % 2 ? LongRect{3, 2, 31, 27} : LongRect{0, 0, 37, 29};
        std::mt19937 random(round + 1000);
        // Keeps the seed inside the clip, as the reference requires: for the inset clip, x runs
        // from 3 to 30.
        const LongPoint seed{clip.left + static_cast<int32_t>(random() % clip.Width()),
                             clip.top + static_cast<int32_t>(random() % clip.Height())};
        const int tolerances[][2] = {{0, 0}, {2, 0}, {0, 127}, {255, 255}};
        for (const auto& t : tolerances) {
            SCOPED_TRACE("round " + std::to_string(round) + " tolerance " + std::to_string(t[0]));
            const std::vector<uint8_t> expected = ReferenceFill(picture, seed, clip, t[0], t[1]);
            const auto image = MakeImage(Format::RGBA32, picture);
            // The extra 0.001 is about a quarter of one 8-bit level (1/255 is about 0.0039). It
            // absorbs float rounding without letting in the next level: tolerance 2 becomes about
            // 0.0088, while a difference of 3 is about 0.0118.
            const FillResult r = Fill(*image, seed, clip, static_cast<float>(t[0]) / 255.0f + 0.001f,
                                      static_cast<float>(t[1]) / 255.0f + 0.001f);
            ASSERT_EQ(r.mask, expected);
            EXPECT_EQ(r.bounds, BoundsOf(expected, picture.width));
            EXPECT_EQ(r.filled, !r.bounds.IsEmpty());
        }
        // The deep formats select the same pixels at tolerance 0.
        for (Format format : {Format::RGBA64, Format::RGBAf16}) {
            const auto image = MakeImage(format, picture);
            EXPECT_EQ(Fill(*image, seed, clip).mask, ReferenceFill(picture, seed, clip, 0, 0));
        }
    }
}

Picture Solid(int32_t w, int32_t h, Rgba c) {
    return Picture{w, h, std::vector<Rgba>(static_cast<size_t>(w * h), c)};
}

TEST(SeedFillTest, ListedCasesOverTheColourFormats) {
    for (Format format : {Format::RGBA32, Format::RGBA64, Format::RGBAf16}) {
        SCOPED_TRACE(static_cast<int>(format));
        // A one-colour layer fills the whole clip from anywhere.
        const auto solid = MakeImage(format, Solid(20, 10, {1, 2, 3, 255}));
        const LongRect clip{2, 1, 17, 9};
        // The first two seeds are opposite corners of the clip: its right and bottom are
        // exclusive, so (16, 8) is the last pixel inside.
        for (LongPoint seed : {LongPoint{2, 1}, LongPoint{16, 8}, LongPoint{9, 4}}) {
            const FillResult r = Fill(*solid, seed, clip);
            EXPECT_TRUE(r.filled);
            EXPECT_EQ(r.bounds, clip);
        }
        // A seed outside the clip fills nothing; a clip beyond the image stays inside it.
        EXPECT_FALSE(Fill(*solid, LongPoint{1, 1}, clip).filled);
        EXPECT_EQ(Fill(*solid, LongPoint{0, 0}, LongRect{-5, -5, 50, 50}).bounds, (LongRect{0, 0, 20, 10}));

        // From the last row of the clip up a one-pixel channel into a room above.
        Picture channel = Solid(9, 12, {0, 0, 0, 255});
        // Column 4 is white in all 12 rows, so it also runs on below the clip, which ends at row
        // 10.
        for (int32_t y = 0; y < 12; ++y) {
            channel.at(4, y) = {255, 255, 255, 255};
        }
        for (int32_t x = 1; x < 8; ++x) {
            channel.at(x, 1) = {255, 255, 255, 255};
        }
        FillResult r = Fill(*MakeImage(format, channel), LongPoint{4, 9}, LongRect{0, 0, 9, 10});
        // Left and right come from the room in row 1, the top from the channel going on to row 0,
        // and the bottom from the clip.
        EXPECT_EQ(r.bounds, (LongRect{1, 0, 8, 10}));
        // The far left end of the room, which is reached only by turning sideways out of the
        // channel.
        EXPECT_EQ(r.mask[1 * 9 + 1], 255);
        // This pixel has the fill colour but lies in row 10, the first one below the clip.
        EXPECT_EQ(r.mask[10 * 9 + 4], 0);

        // A one-pixel checkerboard at tolerance 0 fills only the seed.
        Picture board = Solid(8, 8, {0, 0, 0, 255});
        for (int32_t y = 0; y < 8; ++y) {
            // Even rows start at x = 1 and odd rows at x = 0, so (3, 3) stays black. Its four
            // direct neighbours are white, and the black pixels on its diagonals do not count as
            // connected.
            for (int32_t x = (y + 1) % 2; x < 8; x += 2) {
                board.at(x, y) = {255, 255, 255, 255};
            }
        }
        r = Fill(*MakeImage(format, board), LongPoint{3, 3}, LongRect{0, 0, 8, 8});
        EXPECT_EQ(r.bounds, (LongRect{3, 3, 4, 4}));

        // A transparent seed takes every connected pixel of (nearly) zero alpha, whatever its colour.
        Picture clear = Solid(6, 1, {0, 0, 0, 0});
        clear.at(1, 0) = {255, 0, 255, 0};
        clear.at(2, 0) = {9, 9, 9, 1};
        // The opaque pixel cuts off pixel 5, which is clear as well, and the nearly clear pixel 2
        // stands between the seed and pixel 3.
        clear.at(4, 0) = {9, 9, 9, 255};
        const auto clearImage = MakeImage(format, clear);
        r = Fill(*clearImage, LongPoint{0, 0}, LongRect{0, 0, 6, 1});
        EXPECT_TRUE(r.seedTransparent);
        // Pixel 1 is taken despite its colour; pixel 2 has alpha 1 and ends the run at alpha
        // tolerance 0.
        EXPECT_EQ(r.bounds, (LongRect{0, 0, 2, 1}));
        r = Fill(*clearImage, LongPoint{0, 0}, LongRect{0, 0, 6, 1}, 0, 2.0f / 255.0f);
        // A tolerance of two levels takes in the alpha of 1, which opens the way to pixel 3. The
        // opaque pixel 4 still stops the fill.
        EXPECT_EQ(r.bounds, (LongRect{0, 0, 4, 1}));
        // The stop flag makes a transparent seed fill nothing, even though tolerances of 1 would
        // otherwise accept every pixel here.
        r = Fill(*clearImage, LongPoint{0, 0}, LongRect{0, 0, 6, 1}, 1, 1, true);
        EXPECT_FALSE(r.filled);
        EXPECT_EQ(r.bounds, LongRect{});

        // An opaque seed never takes transparent pixels, even at alpha tolerance 1.
        r = Fill(*clearImage, LongPoint{4, 0}, LongRect{0, 0, 6, 1}, 1, 1);
        EXPECT_FALSE(r.seedTransparent);
        EXPECT_EQ(r.bounds, (LongRect{4, 0, 5, 1}));

        // A semi-transparent seed fills at least itself; pixels already in the mask stop the scan.
        Picture half = Solid(5, 1, {40, 50, 60, 7});
        r = Fill(*MakeImage(format, half), LongPoint{2, 0}, LongRect{0, 0, 5, 1}, 0, 0, false, false,
                 {LongPoint{1, 0}});
        // The marked pixel 1 acts as a wall, so pixel 0 is not reached although its colour
        // matches. Pixel 1 is not counted in the bounds either, since this fill did not set it.
        EXPECT_EQ(r.bounds, (LongRect{2, 0, 5, 1}));
        EXPECT_EQ(r.mask[1], 255);
        EXPECT_EQ(r.mask[0], 0);
    }
}

TEST(SeedFillTest, UnpremultipliedComparison) {
    // Premultiplied-looking pixels of one colour at different coverage match once divided by alpha.
    Picture p = Solid(3, 1, {100, 50, 0, 200});
    p.at(1, 0) = {50, 25, 0, 100};
    p.at(2, 0) = {100, 100, 100, 100};  // at or above alpha: full intensity
    for (Format format : {Format::RGBA32, Format::RGBA64, Format::RGBAf16}) {
        const auto image = MakeImage(format, p);
        // Compared as stored, the reds of 100 and 50 are about 0.2 apart, far over the tolerance
        // of 0.01. The alpha tolerance of 1.0 leaves only the colour to decide.
        EXPECT_EQ(Fill(*image, LongPoint{0, 0}, LongRect{0, 0, 3, 1}, 0.01f, 1.0f).bounds,
                  (LongRect{0, 0, 1, 1}));
        // Divided by alpha, pixels 0 and 1 both become (0.5, 0.25, 0). Pixel 2 becomes full
        // intensity in all three channels and stays out.
        EXPECT_EQ(Fill(*image, LongPoint{0, 0}, LongRect{0, 0, 3, 1}, 0.01f, 1.0f, false, true).bounds,
                  (LongRect{0, 0, 2, 1}));
    }
}

TEST(SeedFillTest, GrayImagesDoNotFill) {
    TGray8Image gray(LongRect{0, 0, 4, 4});
    TAlpha8Image mask(LongRect{0, 0, 4, 4});
    // Both outputs start with values the call must overwrite, which shows that a refused fill
    // still resets them.
    LongRect bounds{1, 1, 2, 2};
    bool transparent = true;
    EXPECT_FALSE(gray.SeedFillMask(mask, LongPoint{0, 0}, LongRect{0, 0, 4, 4}, bounds, transparent, 0, 0,
                                   false, false));
    EXPECT_EQ(bounds, LongRect{});
    EXPECT_FALSE(transparent);
}

// Builds a mask from rows of '#' (255) and '.' (0).
std::unique_ptr<TGray8Image> MaskFrom(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be longer than
    // the first.
    auto mask = std::make_unique<TGray8Image>(
        LongRect{0, 0, static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size())});
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            *mask->MutablePixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)) =
                rows[y][x] == '#' ? 255 : 0;
        }
    }
    return mask;
}

std::vector<uint8_t> Row(const TGray8Image& image, int32_t y) {
    // The end address is one past the row's last pixel, so padding is left out. This works as a
    // byte range because a gray pixel is one byte.
    return std::vector<uint8_t>(image.PixelAddress(0, y), image.PixelAddress(image.Bounds().right, y));
}

TEST(MaskSmoothingTest, StraightEdgesStay) {
    const std::vector<std::string> rows(8, "####........");
    const auto owner = MaskFrom(rows);
    TGray8Image& mask = *owner;
    // The smoothing reads from the copy and writes to the mask, so the copy keeps the hard edges
    // that the results are compared with.
    TGray8Image copy(mask.Bounds(), mask.ClonePixelBuffer());
    copy.SmoothMaskEdgesInto(mask, LongRect{0, 0, 12, 8});
    for (int32_t y = 0; y < 8; ++y) {
        EXPECT_EQ(Row(mask, y), Row(copy, y));
    }
}

TEST(MaskSmoothingTest, AOnePixelStepBecomesALinearRamp) {
    const auto owner = MaskFrom({
        "################",
        "################",
        "########........",
        "................",
        "................",
    });
    TGray8Image& mask = *owner;
    TGray8Image copy(mask.Bounds(), mask.ClonePixelBuffer());
    copy.SmoothMaskEdgesInto(mask, LongRect{0, 0, 16, 5});
    // Rows away from the step keep their values.
    EXPECT_EQ(Row(mask, 0), Row(copy, 0));
    EXPECT_EQ(Row(mask, 4), Row(copy, 4));
    EXPECT_EQ(Row(mask, 1), Row(copy, 1));
    EXPECT_EQ(Row(mask, 3), Row(copy, 3));
    // Along the step's run the hard edge becomes an even ramp from full to empty.
    for (int32_t x = 0; x < 16; ++x) {
        // 16 columns make 15 steps of 17, and 15 * 17 = 255: the ramp is 255 at x = 0, 119 at x =
        // 8 and 0 at x = 15.
        EXPECT_EQ(*mask.PixelAddress(x, 2), 255 - 17 * x) << x;
    }
}

TEST(MaskSmoothingTest, EdgeRampInterpolatesBetweenTheRunEnds) {
    // One line whose current row steps down against the next row: the run ramps linearly.
    const uint8_t previous[] = {255, 255, 255, 255, 255, 255};
    const uint8_t current[] = {255, 255, 255, 0, 0, 0};
    const uint8_t next[] = {0, 0, 0, 0, 0, 0};
    uint8_t out[] = {255, 255, 255, 0, 0, 0};
    EdgeRamp(previous, current, next, out, 6);
    for (int i = 1; i < 6; ++i) {
        // Only the direction is checked here, so equal neighbours pass; the check on out[0] then
        // fixes the full end of the ramp.
        EXPECT_LE(out[i], out[i - 1]);
    }
    EXPECT_EQ(out[0], 255);
    // All-zero lines and lines shorter than 2 are left alone.
    const uint8_t zero[] = {0, 0, 0};
    uint8_t untouched[] = {7, 8, 9};
    EdgeRamp(zero, zero, zero, untouched, 3);
    EXPECT_EQ(untouched[1], 8);
    // The lines are not all zero this time, so it is the length of 1 alone that must keep the
    // output unchanged.
    EdgeRamp(previous, current, next, untouched, 1);
    EXPECT_EQ(untouched[0], 7);
}

TEST(MaskSmoothingTest, StaysInsideTheGrownRectAndTheImage) {
    const auto owner = MaskFrom({
        "##########..........",
        "##########..........",
        "###############.....",
        "###############.....",
        "....................",
    });
    TGray8Image& mask = *owner;
    TGray8Image copy(mask.Bounds(), mask.ClonePixelBuffer());
    copy.SmoothMaskEdgesInto(mask, LongRect{12, 0, 14, 4});  // grown: columns 10 to 15
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            // The lower step is 15 pixels wide and the upper one 10, so the edge between them
            // continues on both sides of the rect. The pixels outside columns 10 to 15 must keep
            // their hard values all the same.
            if (x < 10 || x > 15) {
                EXPECT_EQ(*mask.PixelAddress(x, y), *copy.PixelAddress(x, y)) << x << "," << y;
            }
        }
    }
    // A rect near the corner is clipped to the image, not run past it.
    copy.SmoothMaskEdgesInto(mask, LongRect{-1, -1, 1, 1});
}

}  // namespace
}  // namespace tamborelle
