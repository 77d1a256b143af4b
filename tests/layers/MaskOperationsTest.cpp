// Region fill and selection-mask operations of page images on headless GL, against CPU
// references: the six mask merges (with inversion flags and unknown modes), marquee
// shapes, lasso paths, the seed fill through the image and its composite into a layer.
// Tolerance: one 8-bit step (1/255) per channel unless a case states otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/image/TAlpha8Image.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/VirtualCPUGPUImage.h"
#include "support/MaskReference.h"

namespace tamborelle::test {
namespace {

using Image = VirtualCPUGPUImage;
using Bytes = std::vector<std::uint8_t>;

// What a merge stores: flag B reads the previous value inverted, flag C stores the result inverted.
std::uint8_t StoredReference(std::int32_t mode, std::uint8_t stored, float added, bool flagB, bool flagC) {
    // Inversion applies to the operand as it is read, so a stored 255 with flag B enters the merge
    // as 0. It is not undone afterwards; that takes flag C.
    float o = stored / 255.0f;
    if (flagB) {
        o = 1.0f - o;
    }
    // The result is clamped before flag C inverts it, so a merge that goes above 1 is stored
    // inverted as 0 and never as a negative value.
    float r = std::clamp(MergeCoverage(mode, o, std::clamp(added, 0.0f, 1.0f)), 0.0f, 1.0f);
    if (flagC) {
        r = 1.0f - r;
    }
    // Rounds to the nearest step instead of cutting off: 0.5 * 255 = 127.5 is stored as 128.
    return static_cast<std::uint8_t>(std::lround(r * 255.0f));
}

// Reports the first of the worst bytes instead of one failure per byte. Two empty arrays pass,
// because the message that indexes the arrays is built only on failure.
void ExpectNear(const Bytes& actual, const Bytes& expected, int tolerance, const std::string& label) {
    // The loop indexes both arrays by the size of the first, so unequal sizes must stop here. The
    // assertion leaves this helper only; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    int worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const int d = std::abs(int(actual[i]) - int(expected[i]));
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    EXPECT_LE(worst, tolerance) << label << ": byte " << at << " is " << int(actual[at]) << ", expected "
                                << int(expected[at]);
}

// Tests build images from CPU bytes with MakeImage, run an operation on the GPU copy and compare
// what GPUBytes reads back with values worked out on the CPU.
class MaskOperationsTest : public TextureHubTest {
  protected:
    void SetUp() override { TextureHubTest::SetUp(); }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    // An image without a backing folder whose CPU copy holds bytes (packed rows).
    std::shared_ptr<Image> MakeImage(std::int32_t width, std::int32_t height, GPUPixelFormat format,
                                     const Bytes& bytes) {
        auto image = Image::Create(width, height, true, false, false, format, RGBColorSpace(),
                                   TARGBColor(0, 0, 0, 0), platform::StorageFolder{}, u"", HubReference());
        // Width times bits comes before the division by 8: an R8 row of 13 pixels takes 13 bytes,
        // an RGBA8 row of 4 takes 16.
        const std::uint32_t rowBytes =
            static_cast<std::uint32_t>(width) * GPUPixelFormatBitsPerPixel(format) / 8;
        EXPECT_TRUE(image->CopyPixels(bytes.data(), rowBytes, false));
        return image;
    }
    // The GPU copy as packed rows.
    Bytes GPUBytes(Image& image) { return Read(*image.GPUTexture()); }

    // The byte array must hold at least width * height values, since the rows are copied without a
    // check.
    static std::unique_ptr<TAlpha8Image> Alpha(std::int32_t width, std::int32_t height, const Bytes& bytes) {
        auto mask = std::make_unique<TAlpha8Image>(LongRect{0, 0, width, height});
        // Copied row by row through the mask's own addresses, so the packed source does not depend
        // on how the mask spaces its rows.
        for (std::int32_t y = 0; y < height; ++y) {
            std::memcpy(mask->MutablePixelAddress(0, y), bytes.data() + std::size_t(y) * width, width);
        }
        return mask;
    }
    static Bytes Random(std::size_t n, unsigned seed) {
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(seed);
        Bytes bytes(n);
        for (auto& b : bytes) {
            // Plenty of exact 0 and 255, where inversion and the modes differ most.
            const unsigned r = random() % 4;
            // About a quarter of the bytes are 0, a quarter are 255 and the rest come from a
            // second draw cut to 8 bits.
            b = r == 0 ? 0 : r == 1 ? 255 : static_cast<std::uint8_t>(random());
        }
        return bytes;
    }
};

// ---- Mask merges ----

TEST_F(MaskOperationsTest, MergeCPUMaskFollowsEveryModeAndFlag) {
    constexpr std::int32_t w = 13, h = 7;  // odd sizes: rows are not 4-byte multiples
    const Bytes previous = Random(w * h, 1);
    const Bytes added = Random(w * h, 2);
    const auto mask = Alpha(w, h, added);
    // Modes 0 to 5 are the known merges; 7 and -1 lie outside them on either side and must still
    // match the reference.
    for (const std::int32_t mode : {0, 1, 2, 3, 4, 5, 7, -1}) {
        for (const bool flagB : {false, true}) {
            for (const bool flagC : {false, true}) {
                for (const float value : {1.0f, 0.5f}) {
                    // The merge overwrites its image, so each combination starts from a new one
                    // holding the same previous bytes.
                    auto image = MakeImage(w, h, GPUPixelFormat::R8, previous);
                    ASSERT_TRUE(image->MergeCPUMask(*mask, value, flagB, flagC, mode, Ctx()));
                    Bytes expected(w * h);
                    for (std::size_t i = 0; i < expected.size(); ++i) {
                        // The value scales the added coverage before the merge, so an added 200 at
                        // value 0.5 counts as 100. It does not scale the previous mask.
                        expected[i] =
                            StoredReference(mode, previous[i], added[i] / 255.0f * value, flagB, flagC);
                    }
                    ExpectNear(GPUBytes(*image), expected, 1,
                               "mode " + std::to_string(mode) + " B " + std::to_string(flagB) + " C " +
                                   std::to_string(flagC) + " value " + std::to_string(value));
                    EXPECT_TRUE(image->IsResidentOnGPU());
                    EXPECT_FALSE(image->IsResidentOnCPU());  // the CPU copy is stale after the write
                }
            }
        }
    }
}

TEST_F(MaskOperationsTest, MaskWritersRefuseImagesThatAreNotMattes) {
    constexpr std::int32_t w = 4, h = 3;
    // Code 12 (16-bit unsigned integer) is one channel but not a matte; 2 is colour.
    for (const GPUPixelFormat format : {GPUPixelFormat{2}, GPUPixelFormat{12}}) {
        EXPECT_FALSE(Image::IsAMatteFormat(format));
        auto image = Image::Create(w, h, true, false, false, format, RGBColorSpace(), TARGBColor(0, 0, 0, 0),
                                   platform::StorageFolder{}, u"", HubReference());
        // An unchanged count, together with no GPU copy below, shows that a refused call neither
        // wrote anything nor uploaded the image.
        const std::int64_t count = image->ModificationCount();
        const auto mask = Alpha(w, h, Bytes(w * h, 255));
        // A proper triangle with a real area, so the refusal can only come from the format and not
        // from a degenerate path.
        std::vector<DoublePoint> points{{0, 0}, {4, 0}, {4, 3}};
        LongRect rect{};
        EXPECT_FALSE(image->MergeCPUMask(*mask, 1.0f, false, false, 1, Ctx()));
        EXPECT_FALSE(image->RenderShapeToGPUMask(0, LongRect{0, 0, 2, 2}, 1.0f, 0.0f, false, true, Ctx()));
        // The overload for paths takes points and hands their bounds back through rect, while the
        // one for marquee shapes takes the rectangle as input.
        EXPECT_FALSE(image->RenderShapeToGPUMask(4, points, rect, 1.0f, false, Ctx()));
        EXPECT_EQ(image->ModificationCount(), count);
        EXPECT_FALSE(image->IsResidentOnGPU());
    }
    // One channel is needed but does not settle it: R32UInt counts as a matte, while the 16-bit
    // integer code above does not.
    for (const GPUPixelFormat format : {GPUPixelFormat::R8, GPUPixelFormat::R16, GPUPixelFormat::R32UInt,
                                        GPUPixelFormat::RHalf, GPUPixelFormat::RFloat}) {
        EXPECT_TRUE(Image::IsAMatteFormat(format)) << GPUPixelFormatCode(format);
    }
}

// ---- Marquee shapes ----

TEST_F(MaskOperationsTest, RenderShapeDrawsEachKindIntoTheMatte) {
    constexpr std::int32_t w = 23, h = 17;
    struct Case {
        std::int32_t kind;
        LongRect rect;
        float edge;
        bool hard;
        bool inverted;
    };
    // The sides decide the last two: 4 to 16 and 2 to 14 are both 12 long, which makes the ellipse
    // a circle, and 21 by 15 gives half sizes 10.5 and 7.5, of which 10.5 is used.
    const Case cases[] = {
        {0, {3, 2, 15, 11}, 0.0f, true, false},   // a pixel-exact rectangle
        {0, {3, 2, 15, 11}, 3.0f, false, false},  // a soft-edged rectangle
        {1, {-4, -3, 8, 9}, 0.0f, false, true},   // a square off the image's corner, stored inverted
        {2, {2, 3, 21, 14}, 0.0f, false, false},  // an ellipse
        {2, {4, 2, 16, 14}, 1.5f, false, false},  // equal sides: drawn as a circle
        {3, {1, 1, 22, 16}, 2.0f, false, false},  // a circle of the larger half size
    };
    for (const Case& c : cases) {
        // The image starts with noise that the expected values ignore, so rendering must replace
        // every pixel, including those outside the shape.
        auto image = MakeImage(w, h, GPUPixelFormat::R8, Random(w * h, 3));
        ASSERT_TRUE(image->RenderShapeToGPUMask(c.kind, c.rect, 1.0f, c.edge, c.inverted, c.hard, Ctx()));
        Bytes expected(w * h);
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                // Coverage is taken at the pixel's centre, hence the added 0.5; sampling at the
                // corner would shift soft edges by half a pixel.
                float v = ShapeCoverageAt(c.kind, c.rect, c.edge, c.hard, x + 0.5, y + 0.5);
                v = c.inverted ? 1.0f - v : v;
                expected[std::size_t(y) * w + x] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
            }
        }
        ExpectNear(GPUBytes(*image), expected, 1, "kind " + std::to_string(c.kind));
    }
}

TEST_F(MaskOperationsTest, MergeShapeCombinesWithThePreviousMaskAndFillsTheSecondTarget) {
    constexpr std::int32_t w = 19, h = 12;
    const LongRect rect{4, 3, 13, 10};
    const Bytes previous = Random(w * h, 4);
    for (const std::int32_t mode : {1, 2, 3, 4, 5}) {
        for (const bool inverted : {false, true}) {
            // The image itself starts at zero while the previous mask holds noise, so a merge that
            // read its own target instead of the passed texture would give different bytes.
            auto image = MakeImage(w, h, GPUPixelFormat::R8, Bytes(w * h, 0));
            // The previous mask is a separate texture (the clone taken when the edit began).
            auto previousImage = MakeImage(w, h, GPUPixelFormat::R8, previous);
            const std::shared_ptr<GPUTexture2D> previousTexture = previousImage->GetCloneOfGPUTexture(Ctx());
            ASSERT_TRUE(previousTexture);
            // Receives the shape alone, without the previous mask mixed in.
            auto second = Target(w, h, GPUPixelFormat::R8);
            // One flag drives all three inversions: the previous mask is read inverted, the merged
            // result is stored inverted and the second target gets the inverted shape.
            ASSERT_TRUE(image->MergeShapeToGPUMask(previousTexture, second, 0, rect, 1.0f, 0.0f, inverted,
                                                   inverted, inverted, true, mode, Ctx()));
            Bytes expected(w * h), shape(w * h);
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x) {
                    const std::size_t i = std::size_t(y) * w + x;
                    const float n = rect.Contains(x, y) ? 1.0f : 0.0f;
                    expected[i] = StoredReference(mode, previous[i], n, inverted, inverted);
                    // The value is exactly 0 or 1 here, so the cast has nothing to cut off, and
                    // the comparison below can demand equal bytes.
                    shape[i] = static_cast<std::uint8_t>((inverted ? 1.0f - n : n) * 255.0f);
                }
            }
            const std::string label =
                "mode " + std::to_string(mode) + " inverted " + std::to_string(inverted);
            ExpectNear(GPUBytes(*image), expected, 1, label);
            ExpectNear(Read(*second), shape, 0, label + " second target");
        }
    }
}

// ---- Lasso paths ----

TEST_F(MaskOperationsTest, LassoPolygonFillsByTheNonZeroRule) {
    constexpr std::int32_t w = 21, h = 21;
    // A five-pointed star drawn in one stroke: its centre has winding number 2, a hole under
    // the even-odd rule.
    std::vector<DoublePoint> star;
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees skip a point each time, which makes the outline cross itself; steps
        // of 72 would give a plain pentagon. The first point is at the top, because y grows
        // downwards.
        const double a = -M_PI / 2.0 + i * 4.0 * M_PI / 5.0;
        // The centre (10.5, 10.5) is the middle of pixel (10, 10), the one checked for the double
        // winding.
        star.push_back({10.5 + 10.0 * std::cos(a), 10.5 + 10.0 * std::sin(a)});
    }
    auto image = MakeImage(w, h, GPUPixelFormat::R8, Bytes(w * h, 0));
    LongRect rect{0, 0, 1, 1};
    ASSERT_TRUE(image->RenderShapeToGPUMask(4, star, rect, 1.0f, false, Ctx()));
    const Bytes pixels = GPUBytes(*image);
    EXPECT_EQ(pixels[10 * w + 10], 255);  // the centre
    EXPECT_EQ(pixels[20 * w + 0], 0);     // a corner outside the star
    EXPECT_EQ(pixels[0], 0);
    // The bounds are rounded outwards to whole pixels. The points span x from 0.99 to 20.01,
    // giving 0 and 21, and y from 0.5 to 18.59, giving 0 and 19.
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 21);
    EXPECT_EQ(rect.bottom, 19);
}

TEST_F(MaskOperationsTest, LassoPathsRenderAndMergePixelAlignedPolygons) {
    constexpr std::int32_t w = 15, h = 11;
    // A pixel-aligned rectangle: coverage is exactly 1 inside and 0 outside.
    const std::vector<DoublePoint> square{{2, 3}, {10, 3}, {10, 9}, {2, 9}};
    const Bytes previous = Random(w * h, 5);
    // Right and bottom are exclusive, as in the rectangle returned: columns 2 to 9 and rows 3 to
    // 8.
    auto inside = [](std::int32_t x, std::int32_t y) { return x >= 2 && x < 10 && y >= 3 && y < 9; };

    // Starts from noise, while the reference below merges with 0: a plain render must not let the
    // old mask show through.
    auto rendered = MakeImage(w, h, GPUPixelFormat::R8, previous);
    LongRect rect{};
    ASSERT_TRUE(rendered->RenderShapeToGPUMask(4, square, rect, 0.6f, true, Ctx()));
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.bottom, 9);
    Bytes expected(w * h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // Stored inverted, the inside becomes (1 - 0.6) * 255 = 102 and the outside 255.
            expected[std::size_t(y) * w + x] = StoredReference(0, 0, inside(x, y) ? 0.6f : 0.0f, false, true);
        }
    }
    ExpectNear(GPUBytes(*rendered), expected, 1, "render, stored inverted, value 0.6");

    for (const std::int32_t mode : {2, 3, 5}) {
        auto image = MakeImage(w, h, GPUPixelFormat::R8, Bytes(w * h, 0));
        auto previousImage = MakeImage(w, h, GPUPixelFormat::R8, previous);
        const auto previousTexture = previousImage->GetCloneOfGPUTexture(Ctx());
        auto second = Target(w, h, GPUPixelFormat::R8);
        ASSERT_TRUE(image->MergeShapeToGPUMask(previousTexture, second, 4, square, rect, 1.0f, false, false,
                                               false, mode, Ctx()));
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                // Every element is written again for each mode, so the array can be reused from
                // the render check above.
                expected[i] = StoredReference(mode, previous[i], inside(x, y) ? 1.0f : 0.0f, false, false);
            }
        }
        ExpectNear(GPUBytes(*image), expected, 1, "merge mode " + std::to_string(mode));
    }
}

// ---- Seed fill ----

// A picture from rows of letters: '.' transparent, '#' opaque black, 'r' opaque red,
// 's' red a little off (10 steps of green), 'h' half-transparent black.
Bytes Picture(const std::vector<std::string>& rows) {
    // The rows are joined without padding, so they must be equally long; a short row would shift
    // all the pixels after it.
    Bytes bytes;
    for (const std::string& row : rows) {
        for (const char c : row) {
            std::array<std::uint8_t, 4> p{0, 0, 0, 0};
            switch (c) {
                case '#':
                    p = {0, 0, 0, 255};
                    break;
                case 'r':
                    p = {200, 0, 0, 255};
                    break;
                case 's':
                    p = {200, 10, 0, 255};
                    break;
                case 'h':
                    p = {0, 0, 0, 128};
                    break;
                default:
                    // A '.' ends up here, as does any letter without a case, and keeps the
                    // transparent pixel set above.
                    break;
            }
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
    }
    return bytes;
}

// The mask as rows of '*' (255) and ' ' (0).
std::vector<std::string> MaskRows(const TAlpha8Image& mask, std::int32_t w, std::int32_t h) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < h; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint8_t v = mask.PixelAddress(x, y)[0];
            // A '?' stands for a partial value. No expected row contains one, so a soft pixel
            // fails the comparison and shows its place.
            row += v == 255 ? '*' : v == 0 ? ' ' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(MaskOperationsTest, SeedFillFindsTrickyRegions) {
    // The region and its bounds are both stated by hand; right and bottom are exclusive.
    struct Case {
        const char* label;
        std::vector<std::string> picture;
        LongPoint seed;
        float colorTolerance;
        bool gpuOnly;  // the pixels live only on the GPU: the fill reads them back first
        std::vector<std::string> region;
        LongRect bounds;
    };
    // The band of 'r' closes around a black frame, so the fill has to go round both sides and meet
    // itself without entering the middle.
    const std::vector<std::string> ring{
        "#######", "#rrrrr#", "#r###r#", "#r#.#r#", "#r###r#", "#rrrrr#", "#######",
    };
    // Pixels join through their four sides only, which is why the centre 'r' of the second case
    // stays alone. In the next two, 's' is 10 steps of green away: a tolerance of 9 steps keeps it
    // out and 10.5 lets it in. The last fill climbs the right column, follows the top row, comes
    // down the left column and ends in the short arm of row 3.
    const Case cases[] = {
        {"a ring around a hole",
         ring,
         {1, 1},
         0.0f,
         false,
         {"       ", " ***** ", " *   * ", " *   * ", " *   * ", " ***** ", "       "},
         {1, 1, 6, 6}},
        {"no leak across diagonal neighbours",
         {"r#r..", "#r#..", "r#r.."},
         {1, 1},
         0.0f,
         false,
         {"     ", " *   ", "     "},
         {1, 1, 2, 2}},
        {"below the tolerance threshold stays out",
         {"rrss", "rrss"},
         {0, 0},
         9.0f / 255.0f,
         false,
         {"**  ", "**  "},
         {0, 0, 2, 2}},
        {"at the tolerance threshold joins",
         {"rrss", "rrss"},
         {0, 0},
         10.5f / 255.0f,
         true,
         {"****", "****"},
         {0, 0, 4, 2}},
        {"a region along the image edges, odd size",
         {"rrrrr", "r###r", "r#.#r", "rrr#r", "####r"},
         {4, 4},
         0.0f,
         true,
         {"*****", "*   *", "*   *", "*** *", "    *"},
         {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        const auto w = static_cast<std::int32_t>(c.picture[0].size());
        const auto h = static_cast<std::int32_t>(c.picture.size());
        auto image = MakeImage(w, h, GPUPixelFormat::RGBA8, Picture(c.picture));
        if (c.gpuOnly) {
            // Announces a GPU write without drawing anything: the pixels stay as they were, but
            // the CPU copy now counts as stale.
            ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
            image->DidWriteOnGPU(false);
            ASSERT_FALSE(image->IsResidentOnCPU());
        }
        std::unique_ptr<TAlpha8Image> mask;
        // The bounds and the flag start with wrong values, so the checks below prove that the fill
        // sets them; the seeds are all opaque, so the flag must turn false.
        LongRect bounds{9, 9, 9, 9};
        bool transparent = true;
        EXPECT_TRUE(image->CreateMaskFromSeedFill(mask, c.seed, LongRect{0, 0, w, h}, bounds, transparent,
                                                  c.colorTolerance, 0.0f, false, Ctx()))
            << c.label;
        // The mask is dereferenced next, so the test stops here if none was made.
        ASSERT_TRUE(mask) << c.label;
        EXPECT_EQ(MaskRows(*mask, w, h), c.region) << c.label;
        EXPECT_EQ(bounds, c.bounds) << c.label;
        EXPECT_FALSE(transparent) << c.label;
    }
}

TEST_F(MaskOperationsTest, SeedFillLimitsAndRefusals) {
    const std::vector<std::string> picture{"....", ".##.", "....", "hhhh"};
    auto image = MakeImage(4, 4, GPUPixelFormat::RGBA8, Picture(picture));
    std::unique_ptr<TAlpha8Image> mask;
    LongRect bounds;
    bool transparent = false;
    // A transparent seed with the refuse flag: no region, but a fresh cleared mask.
    EXPECT_FALSE(
        image->CreateMaskFromSeedFill(mask, {0, 0}, {0, 0, 4, 4}, bounds, transparent, 0, 0, true, Ctx()));
    // A false result does not mean a null mask: the caller gets one of full size with nothing
    // selected.
    ASSERT_TRUE(mask);
    EXPECT_EQ(MaskRows(*mask, 4, 4), (std::vector<std::string>{"    ", "    ", "    ", "    "}));
    EXPECT_TRUE(bounds.IsEmpty());
    // Without it every connected pixel within the alpha tolerance joins, whatever its colour.
    EXPECT_TRUE(
        image->CreateMaskFromSeedFill(mask, {0, 0}, {0, 0, 4, 4}, bounds, transparent, 0, 0, false, Ctx()));
    EXPECT_TRUE(transparent);
    // The two opaque pixels and the half-transparent row differ in alpha from the seed, so a
    // tolerance of 0 leaves them out.
    EXPECT_EQ(MaskRows(*mask, 4, 4), (std::vector<std::string>{"****", "*  *", "****", "    "}));
    EXPECT_TRUE(image->CreateMaskFromSeedFill(mask, {0, 0}, {0, 0, 4, 4}, bounds, transparent, 0, 0.51f,
                                              false, Ctx()));
    // The last row has alpha 128 / 255 = 0.502, within the tolerance of 0.51, and joins; the
    // opaque pixels are a full 1.0 away and stay out.
    EXPECT_EQ(MaskRows(*mask, 4, 4), (std::vector<std::string>{"****", "*  *", "****", "****"}));
    // The limiting rectangle: the scan stays inside it, and a seed outside it finds nothing.
    EXPECT_TRUE(
        image->CreateMaskFromSeedFill(mask, {0, 0}, {0, 0, 2, 3}, bounds, transparent, 0, 0, false, Ctx()));
    // The bounds reach the limit's edges although the opaque pixel (1, 1) inside them is not part
    // of the region.
    EXPECT_EQ(bounds, (LongRect{0, 0, 2, 3}));
    EXPECT_FALSE(
        image->CreateMaskFromSeedFill(mask, {3, 3}, {0, 0, 2, 2}, bounds, transparent, 0, 0, false, Ctx()));
    // The bounds were filled by the call before, so a failed fill has to empty them instead of
    // leaving the old ones.
    EXPECT_TRUE(bounds.IsEmpty());
    // One-channel images give no region.
    auto matte = MakeImage(4, 4, GPUPixelFormat::R8, Bytes(16, 255));
    // With both tolerances at 1 and equal pixels any comparison would pass, so the refusal comes
    // from the image's format.
    EXPECT_FALSE(
        matte->CreateMaskFromSeedFill(mask, {0, 0}, {0, 0, 4, 4}, bounds, transparent, 1, 1, false, Ctx()));
    EXPECT_FALSE(transparent);
    EXPECT_TRUE(bounds.IsEmpty());
}

// ---- Seed fill composite ----

struct RGBA {
    // Channels from 0 to 1; the tests fill them with premultiplied values.
    float r, g, b, a;
};

RGBA PixelOf(const Bytes& bytes, std::size_t i) {
    // The index counts pixels, not bytes: pixel 2 is read from bytes 8 to 11.
    return {bytes[4 * i] / 255.0f, bytes[4 * i + 1] / 255.0f, bytes[4 * i + 2] / 255.0f,
            bytes[4 * i + 3] / 255.0f};
}

TEST_F(MaskOperationsTest, CompositeSeedFillMaskPaintsEachBranchLikeTheReference) {
    constexpr std::int32_t w = 9, h = 5;
    // Premultiplied layer pixels: paint on the left, transparent on the right.
    Bytes layer(4 * w * h);
    Bytes coverage(w * h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // The alpha rises from 100 in the first row to 220 in the last, and the colours stay
            // below it as premultiplied pixels require. The columns from 5 on keep the zeros of
            // the new array.
            if (x < 5) {
                const std::uint8_t a = static_cast<std::uint8_t>(100 + 30 * y);
                layer[4 * i] = a / 2;
                layer[4 * i + 1] = a / 4;
                layer[4 * i + 2] = 0;
                layer[4 * i + 3] = a;
            }
            coverage[i] = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
        }
    }
    const TARGBColor fill(1.0f, 0.2f, 0.6f, 1.0f);
    enum class Branch { Over, Behind, Atop, Erase };
    struct Case {
        const char* label;
        bool seedTransparent, paintAtop, erase;
        float weight;
        Branch branch;
    };
    // The flags choose the branch, and erase wins over a transparent seed, as the last case sets
    // both.
    const Case cases[] = {
        {"fill over", false, false, false, 0.7f, Branch::Over},
        {"fill behind existing paint", true, false, false, 0.8f, Branch::Behind},
        {"fill atop existing paint", false, true, false, 1.0f, Branch::Atop},
        {"erase (seed transparent too)", true, false, true, 0.5f, Branch::Erase},
    };
    for (const Case& c : cases) {
        auto image = MakeImage(w, h, GPUPixelFormat::RGBA8, layer);
        const auto mask = Alpha(w, h, coverage);
        // Smaller than the image on purpose for the comparison below, which covers all pixels: the
        // bounds do not limit where the mask is painted.
        LongRect bounds{1, 1, 4, 4};
        ASSERT_TRUE(image->CompositeSeedFillMask(*mask, fill, bounds, c.weight, 0, false, c.paintAtop,
                                                 c.seedTransparent, c.erase, Ctx()))
            << c.label;
        // With no spread and no anti-aliasing the bounds come back as they went in.
        EXPECT_EQ(bounds, (LongRect{1, 1, 4, 4})) << c.label;
        const Bytes actual = GPUBytes(*image);
        Bytes expected(actual.size());
        for (std::size_t i = 0; i < std::size_t(w * h); ++i) {
            const RGBA d = PixelOf(layer, i);
            const float m = coverage[i] / 255.0f;
            // The colour is multiplied by the coverage, which also serves as the source alpha, so
            // it matches the premultiplied layer and the weight can scale all four channels alike.
            const RGBA s{fill.red * m, fill.green * m, fill.blue * m, m};
            std::array<float, 4> out{};
            const std::array<float, 4> dv{d.r, d.g, d.b, d.a}, sv{s.r, s.g, s.b, s.a};
            for (int k = 0; k < 4; ++k) {
                switch (c.branch) {
                    case Branch::Over:
                        // At full coverage and weight 0.7 the result is 0.7 of the fill plus 0.3
                        // of the layer; where the layer is transparent only the weighted fill
                        // remains.
                        out[k] = sv[k] * c.weight + dv[k] * (1.0f - s.a * c.weight);
                        break;
                    case Branch::Behind:  // the layer over the colour scaled by the weight
                        // The fill gets only the share the layer leaves open: nothing under opaque
                        // paint, all of its weighted colour where the layer is empty.
                        out[k] = dv[k] + sv[k] * c.weight * (1.0f - d.a);
                        break;
                    case Branch::Atop:
                        // The alpha works out to the layer's own, s * d + d * (1 - s) = d, so
                        // transparent pixels stay transparent and the paint only changes colour.
                        out[k] = sv[k] * c.weight * d.a + dv[k] * (1.0f - s.a * c.weight);
                        break;
                    case Branch::Erase:
                        // The fill colour plays no part. All four channels shrink by the same
                        // factor, which keeps the pixel premultiplied: full coverage at weight 0.5
                        // halves them.
                        out[k] = dv[k] * (1.0f - s.a * c.weight);
                        break;
                }
                // Clamped before the cast, because a value outside 0 to 255 would not fit the
                // byte.
                expected[4 * i + k] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(out[k], 0.0f, 1.0f) * 255.0f));
            }
        }
        ExpectNear(actual, expected, 2, c.label);  // two steps: the colour mask is itself 8-bit
    }
}

TEST_F(MaskOperationsTest, CompositeSeedFillMaskOnAMatteCombinesAndGrowsItsBounds) {
    constexpr std::int32_t w = 7, h = 6;
    const Bytes previous = Random(w * h, 6);
    const Bytes coverage = Random(w * h, 7);
    auto image = MakeImage(w, h, GPUPixelFormat::R8, previous);
    LongRect bounds{2, 2, 4, 4};
    // The temporary mask lives until the whole call has finished, so passing a reference to it is
    // enough.
    ASSERT_TRUE(image->CompositeSeedFillMask(*Alpha(w, h, coverage), TARGBColor(1, 1, 1, 1), bounds, 0.5f, 3,
                                             true, false, false, false, Ctx()));
    // Anti-aliasing adds 2 pixels on every side, spread 3 more.
    EXPECT_EQ(bounds, (LongRect{-3, -3, 9, 9}));
    Bytes expected(w * h);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // On a matte the fill merges by mode 1 with the weight as the value, and the colour is not
        // used. The coverage enters as given: spread and anti-aliasing change the bounds here, not
        // the mask's pixels.
        expected[i] = StoredReference(1, previous[i], coverage[i] / 255.0f * 0.5f, false, false);
    }
    ExpectNear(GPUBytes(*image), expected, 1, "matte combine");
}

}  // namespace
}  // namespace tamborelle::test
