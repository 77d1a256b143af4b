// Rectangle copies, block exchanges, turned copies, sample runs and gray conversion, checked
// against straightforward per-pixel references over every pixel size.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "ImageTestSupport.h"
#include "core/color/TRGBColor.h"
#include "core/image/BlitPlan.h"
#include "core/image/HalfFloat.h"

namespace tamborelle {
namespace {

using test::AllImageClasses;
using test::BufferBytes;
using test::FillPattern;
using test::ImageClass;

// Runs image operations and compares the resulting bytes with expectations worked out pixel by
// pixel, in most tests over every class that AllImageClasses returns. The usual path is to make
// images, fill them, save a byte copy of the buffer, run one operation, then check both the pixels
// that should change and those that should not. PixelBytes returns a pixel as raw bytes, so one
// comparison serves all pixel sizes, and ExpectOnly uses it to walk a whole buffer. The saved copy
// has to be taken before the operation, because afterwards nothing else holds the old contents.
// Operations that must be refused are checked by comparing buffers before and after.
std::vector<uint8_t> PixelBytes(const TContiguousImage& image, int32_t x, int32_t y) {
    const uint8_t* p = image.PixelAddress(x, y);
    return std::vector<uint8_t>(p, p + image.BytesPerPixel());
}

// Every pixel of the buffer: inside rect it must equal expected(x, y), elsewhere the bytes it
// had before. Row padding must never change.
template <class Expected>
void ExpectOnly(const TContiguousImage& image, const std::vector<uint8_t>& before, const LongRect& rect,
                Expected expected) {
    const uint32_t bpp = image.BytesPerPixel();
    // Counts columns from the row length in bytes, not from the image bounds, so padding at the
    // end of a row is walked like further pixels. Those columns lie outside rect and are therefore
    // compared with before.
    const int32_t columns = static_cast<int32_t>(image.RowBytes() / bpp);
    const int32_t rows = static_cast<int32_t>(image.Buffer().ByteSize() / image.RowBytes());
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            const std::vector<uint8_t> actual = PixelBytes(image, x, y);
            if (rect.Contains(x, y)) {
                // A failed ASSERT returns from this helper only: the first wrong pixel ends the
                // walk, but the calling test goes on with its next statement.
                ASSERT_EQ(actual, expected(x, y)) << x << "," << y;
            } else {
                // The offset takes x and y as buffer column and row, which holds only for images
                // whose bounds start at (0, 0), as those in these tests do.
                const size_t at = static_cast<size_t>(y) * image.RowBytes() + static_cast<size_t>(x) * bpp;
                ASSERT_EQ(actual, std::vector<uint8_t>(before.begin() + at, before.begin() + at + bpp))
                    << x << "," << y;
            }
        }
    }
}

// Each case gives the destination rect and the top left corner of the source block; the block's
// size comes from the rect. The cases run on fresh images for each class, so none sees the result
// of another.
TEST(ImageCopyTest, CopyRectFromMovesExactlyTheRect) {
    const struct {
        LongRect rect;
        LongPoint from;
    } cases[] = {
        {{5, 0, 8, 2}, {0, 1}},   // a narrow block off the word grid; columns 4 and 8 untouched
        {{1, 1, 12, 6}, {2, 0}},  // source and destination offsets differ inside their words
        {{0, 0, 12, 7}, {1, 0}},  // all rows, one column short
        {{3, 2, 4, 3}, {12, 6}},  // one pixel
    };
    for (const ImageClass& cls : AllImageClasses()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(cls.name + " at " + std::to_string(c.rect.left) + "," + std::to_string(c.rect.top));
            auto source = cls.make(LongRect{0, 0, 13, 7});
            auto destination = cls.make(LongRect{0, 0, 13, 7});
            // The two images get different fill arguments: with equal contents, a copy that did
            // nothing would pass.
            FillPattern(*source, 3);
            FillPattern(*destination, 100);
            const std::vector<uint8_t> before = BufferBytes(*destination);
            destination->CopyRectFrom(*source, c.from, c.rect);
            ExpectOnly(*destination, before, c.rect, [&](int32_t x, int32_t y) {
                // Maps a destination pixel back to its source pixel. In the first case, rect (5,
                // 0, 8, 2) from (0, 1), destination pixel (7, 1) must hold source pixel (2, 2).
                return PixelBytes(*source, x - c.rect.left + c.from.x, y - c.rect.top + c.from.y);
            });
        }
    }
}

// Streamed stores split each row into an unaligned head, 64- and 16-byte blocks
// and a tail: rows of every such make-up, at every destination alignment, land
// exactly where the rows go and nowhere else.
TEST(ImageCopyTest, StreamedCopyMovesExactlyTheRows) {
    // With destination offset 5, the first row of 100 bytes has 11 bytes up to the next 16-byte
    // boundary, then one block of 64, one of 16 and a tail of 9. A 1-byte row never fills a block.
    const int64_t widths[] = {1, 15, 16, 17, 63, 64, 65, 100, 1024, 1031};
    for (const int64_t width : widths) {
        for (int64_t shift = 0; shift < 16; ++shift) {
            SCOPED_TRACE(std::to_string(width) + " bytes a row, destination offset " + std::to_string(shift));
            constexpr int32_t kRows = 5;
            const int64_t sourceStride = width + 40;
            // The two strides differ, so a copy that used one for both sides would go wrong from
            // the second row on.
            const int64_t destinationStride = width + 24;
            // The 16 spare bytes leave room for the source starting 3 bytes into the vector.
            std::vector<uint8_t> source(static_cast<size_t>(sourceStride * kRows + 16));
            for (size_t i = 0; i < source.size(); ++i) {
                source[i] = static_cast<uint8_t>(i * 7 + 3);
            }
            // The alignment makes shift the true distance from a 16-byte boundary. The largest run
            // ends at byte 15 + 5 * 1055 = 5290, well inside the array. Being static, the array
            // keeps its bytes between runs, so it has to be refilled each time.
            alignas(16) static uint8_t destination[8192];
            std::fill(std::begin(destination), std::end(destination), uint8_t{0xEE});
            BlitPlan plan;
            plan.destination = destination + shift;
            plan.source = source.data() + 3;
            plan.bytesPerRow = width;
            plan.rows = kRows;
            plan.sourceStride = sourceStride;
            plan.destinationStride = destinationStride;
            plan.ExecuteStreamed();
            // Walks the whole array, so stray writes before the first row, in the gaps between
            // rows or after the last row show up too.
            for (int64_t i = 0; i < static_cast<int64_t>(sizeof(destination)); ++i) {
                const int64_t at = i - shift;
                // Bytes before the first row need the explicit -1: integer division rounds toward
                // zero, so -1 / stride would give 0 and count them as row 0.
                const int64_t row = at >= 0 ? at / destinationStride : -1;
                const int64_t column = at >= 0 ? at % destinationStride : -1;
                // For width 16 and shift 3 the strides are 56 and 40. Byte 50 is then at = 47, row
                // 1, column 7, and must equal source[3 + 56 + 7], which is source[66]. A column of
                // 16 or more is in the gap and must still be 0xEE.
                const uint8_t want = row >= 0 && row < kRows && column < width
                                         ? source[static_cast<size_t>(3 + row * sourceStride + column)]
                                         : uint8_t{0xEE};
                ASSERT_EQ(destination[i], want) << "byte " << i;
            }
        }
    }
}

// Uses the default copy as the reference for the streamed one. Both destinations start with the
// same fill, so comparing whole buffers also covers the bytes around the 285 x 6 block.
TEST(ImageCopyTest, StreamedRectCopyMatchesTheCachedOne) {
    for (const ImageClass& cls : AllImageClasses()) {
        SCOPED_TRACE(cls.name);
        auto source = cls.make(LongRect{0, 0, 300, 9});
        auto cached = cls.make(LongRect{0, 0, 300, 9});
        auto streamed = cls.make(LongRect{0, 0, 300, 9});
        FillPattern(*source, 3);
        FillPattern(*cached, 100);
        FillPattern(*streamed, 100);
        cached->CopyRectFrom(*source, LongPoint{7, 1}, LongRect{5, 2, 290, 8});
        streamed->CopyRectFrom(*source, LongPoint{7, 1}, LongRect{5, 2, 290, 8}, BlitStores::Streamed);
        EXPECT_EQ(BufferBytes(*streamed), BufferBytes(*cached));
    }
}

TEST(ImageCopyTest, WholeImageCopyIsByteIdenticalWithPadding) {
    for (const ImageClass& cls : AllImageClasses()) {
        auto source = cls.make(LongRect{0, 0, 13, 7});
        auto destination = cls.make(LongRect{0, 0, 13, 7});
        FillPattern(*source, 3);
        FillPattern(*destination, 100);
        destination->CopyRectFrom(*source, LongPoint{0, 0}, LongRect{0, 0, 13, 7});
        // BufferBytes takes in the row padding, so a full-size copy has to carry the padding over,
        // whereas the partial copies checked by ExpectOnly must leave it alone.
        EXPECT_EQ(BufferBytes(*destination), BufferBytes(*source)) << cls.name;
    }
}

TEST(ImageCopyTest, RectsThatDoNotFitCopyNothing) {
    const struct {
        LongRect rect;
        LongPoint from;
    } cases[] = {
        {{0, 0, 14, 7}, {0, 0}},                          // one pixel past the destination's right
        {{-1, 0, 3, 3}, {0, 0}},                          // left of it
        {{0, 0, 3, 3}, {11, 0}},                          // the source block pokes out
        {{0, 0, 3, 3}, {-1, 0}}, {{4, 4, 4, 6}, {0, 0}},  // empty
    };
    for (const ImageClass& cls : AllImageClasses()) {
        auto source = cls.make(LongRect{0, 0, 13, 7});
        auto destination = cls.make(LongRect{0, 0, 13, 7});
        FillPattern(*source, 3);
        FillPattern(*destination, 100);
        const std::vector<uint8_t> before = BufferBytes(*destination);
        std::vector<uint8_t> buffer(64 * 8, 0);
        for (const auto& c : cases) {
            destination->CopyRectFrom(*source, c.from, c.rect);
            // WriteRect has no source position. In the cases with another from, the rect itself
            // fits the destination, so writing it would rightly change pixels and spoil the
            // comparison below.
            if (c.from == LongPoint{0, 0}) {
                destination->WriteRect(buffer.data(), 64, c.rect);
            }
        }
        // One check after all cases is enough, since each of them must leave the same bytes in
        // place.
        EXPECT_EQ(BufferBytes(*destination), before) << cls.name;
    }
    // Images of different pixel sizes never copy.
    TGray8Image gray(LongRect{0, 0, 4, 4});
    TRGBA32Image colour(LongRect{0, 0, 4, 4});
    FillPattern(gray);
    const std::vector<uint8_t> before = BufferBytes(gray);
    // The 2 x 2 block fits both images, so the pixel size is the only ground for refusing it.
    gray.CopyRectFrom(colour, LongPoint{0, 0}, LongRect{0, 0, 2, 2});
    EXPECT_EQ(BufferBytes(gray), before);
}

// The source block covers rows 1 to 5 and the destination rows 3 to 7. Copying from the top down
// would overwrite row 3 before it is read for row 5, so the result depends on the order of the
// rows.
TEST(ImageCopyTest, CopyWithinOneImageHandlesOverlap) {
    TGray8Image image(LongRect{0, 0, 16, 8});
    FillPattern(image);
    TGray8Image reference(LongRect{0, 0, 16, 8});
    // The untouched contents have to be kept aside first, because the next copy overwrites part of
    // its own source.
    reference.CopyRectFrom(image, LongPoint{0, 0}, LongRect{0, 0, 16, 8});
    image.CopyRectFrom(image, LongPoint{1, 1}, LongRect{2, 3, 12, 8});
    for (int32_t y = 3; y < 8; ++y) {
        for (int32_t x = 2; x < 12; ++x) {
            // The offsets are from minus the rect's corner, 1 - 2 and 1 - 3: pixel (5, 6) must
            // hold what was at (4, 4).
            ASSERT_EQ(*image.PixelAddress(x, y), *reference.PixelAddress(x - 1, y - 2)) << x << "," << y;
        }
    }
}

TEST(ImageCopyTest, CallerBuffersRoundTripAndStrideRules) {
    const LongRect rect{3, 1, 11, 6};
    for (const ImageClass& cls : AllImageClasses()) {
        SCOPED_TRACE(cls.name);
        auto image = cls.make(LongRect{0, 0, 13, 7});
        FillPattern(*image, 9);
        const uint32_t bpp = image->BytesPerPixel();
        // This equals 8 * (bpp + 1), a multiple of 8 in every pixel size, so the stride rules
        // tested further down do not refuse it.
        const int32_t stride = static_cast<int32_t>(8 * bpp + 8);  // room plus a gap
        std::vector<uint8_t> out(static_cast<size_t>(stride) * 5, 0xAB);
        image->ReadRect(out.data(), stride, rect);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                ASSERT_EQ(std::vector<uint8_t>(out.begin() + y * stride + x * bpp,
                                               out.begin() + y * stride + (x + 1) * bpp),
                          PixelBytes(*image, rect.left + x, rect.top + y));
            }
            // Checks the first byte after the 8 pixels of each row, where a read that ran too wide
            // would write first.
            EXPECT_EQ(out[static_cast<size_t>(y * stride + 8 * bpp)], 0xAB);  // the gap is untouched
        }
        auto copy = cls.make(LongRect{0, 0, 13, 7});
        FillPattern(*copy, 50);
        const std::vector<uint8_t> before = BufferBytes(*copy);
        // Feeds the bytes just read into another image at the same rect, so the pixels there must
        // equal those of the first image.
        copy->WriteRect(out.data(), stride, rect);
        ExpectOnly(*copy, before, rect, [&](int32_t x, int32_t y) { return PixelBytes(*image, x, y); });

        // A stride of 10 bytes: 8-bit images copy byte by byte, deeper ones copy nothing.
        std::vector<uint8_t> odd(10 * 5, 0xCD);
        image->ReadRect(odd.data(), 10, LongRect{0, 0, 2, 5});
        // Byte 10 is the start of the second row, so a change there shows that rows were written
        // at the odd stride. Byte 11 is then pixel (1, 1).
        EXPECT_EQ(odd[10] != 0xCD, bpp == 1);
        if (bpp == 1) {
            EXPECT_EQ(odd[11], *image->PixelAddress(1, 1));
        }
    }
    // 64-bit pixels need strides of whole 8-byte units.
    TRGBA64Image deep(LongRect{0, 0, 4, 2});
    // One 8-byte pixel would fit in a 12-byte row, so it is the stride alone that makes the read
    // do nothing.
    std::vector<uint8_t> out(12 * 2, 0xCD);
    deep.ReadRect(out.data(), 12, LongRect{0, 0, 1, 2});
    EXPECT_EQ(out, std::vector<uint8_t>(24, 0xCD));
}

TEST(ImageSwapTest, SwapTwiceRestoresBothImages) {
    for (const ImageClass& cls : AllImageClasses()) {
        SCOPED_TRACE(cls.name);
        // A region whose left edge and width are whole 8-byte units in every pixel size.
        const LongRect rect{8, 1, 16, 5};
        auto a = cls.make(LongRect{0, 0, 24, 6});
        auto b = cls.make(LongRect{0, 0, 24, 6});
        FillPattern(*a, 1);
        FillPattern(*b, 2);
        const std::vector<uint8_t> beforeA = BufferBytes(*a);
        const std::vector<uint8_t> beforeB = BufferBytes(*b);
        // The point is the corner of the block in b, the rect its place in a: a's pixel (10, 3)
        // trades with b's pixel (2, 2).
        a->SwapRectWith(*b, LongPoint{0, 0}, rect);
        ExpectOnly(*a, beforeA, rect, [&](int32_t x, int32_t y) {
            // Looks up b's old pixel in the saved bytes, because b itself has already received the
            // pixels of a.
            const size_t at =
                static_cast<size_t>(y - 1) * b->RowBytes() + static_cast<size_t>(x - 8) * a->BytesPerPixel();
            return std::vector<uint8_t>(beforeB.begin() + at, beforeB.begin() + at + a->BytesPerPixel());
        });
        // The same call again undoes the swap. Both buffers can only come back whole if the first
        // call really stored a's pixels in b.
        a->SwapRectWith(*b, LongPoint{0, 0}, rect);
        EXPECT_EQ(BufferBytes(*a), beforeA);
        EXPECT_EQ(BufferBytes(*b), beforeB);

        // The packed side is read as rows of exactly the rect's width.
        auto packed = cls.make(LongRect{0, 0, 8, 4});
        FillPattern(*packed, 7);
        const std::vector<uint8_t> packedBefore = BufferBytes(*packed);
        a->SwapRectWithPacked(*packed, rect);
        const size_t rowLength = 8 * a->BytesPerPixel();
        for (int32_t y = 0; y < 4; ++y) {
            // Row y of the packed side starts at y * rowLength. With 4-byte pixels a row is 32
            // bytes, so row 2 starts at byte 64 and must now be in a at (8, 3).
            EXPECT_EQ(std::memcmp(a->PixelAddress(8, 1 + y), packedBefore.data() + y * rowLength, rowLength),
                      0);
        }
        a->SwapRectWithPacked(*packed, rect);
        EXPECT_EQ(BufferBytes(*a), beforeA);
        EXPECT_EQ(BufferBytes(*packed), packedBefore);
    }
}

TEST(ImageSwapTest, BlocksEndingAtTheRightEdgeKeepTheirLastPixels) {
    // 12 one-byte pixels a row: one whole unit and half of the next.
    TGray8Image a(LongRect{0, 0, 12, 2});
    TGray8Image b(LongRect{0, 0, 16, 2});
    FillPattern(a, 1);
    FillPattern(b, 2);
    const std::vector<uint8_t> beforeA = BufferBytes(a);
    const std::vector<uint8_t> beforeB = BufferBytes(b);
    // The width of 12 is no multiple of 8, yet the block ends at a's right edge, so columns 8 to
    // 11 must be exchanged as well.
    a.SwapRectWith(b, LongPoint{0, 0}, LongRect{0, 0, 12, 2});
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            EXPECT_EQ(*a.PixelAddress(x, y), beforeB[static_cast<size_t>(y) * b.RowBytes() + x])
                << x << "," << y;
        }
    }
    // Whole buffers are compared afterwards, so b's columns 12 to 15, which lie right of the
    // block, must also end up as they began.
    a.SwapRectWith(b, LongPoint{0, 0}, LongRect{0, 0, 12, 2});
    EXPECT_EQ(BufferBytes(a), beforeA);
    EXPECT_EQ(BufferBytes(b), beforeB);
    // Inside the row the width still rounds down: the pixels right of the block stay.
    a.SwapRectWith(b, LongPoint{0, 0}, LongRect{0, 0, 11, 2});
    // A width of 11 ends before a's right edge and rounds down to 8, so only columns 0 to 7 are
    // exchanged and column 8 keeps its old value.
    EXPECT_EQ(*a.PixelAddress(8, 0), beforeA[8]);
}

TEST(ImageTurnTest, QuarterAndHalfTurns) {
    // The 2 x 2 block (a b / c d) turns clockwise into (c a / d b); the half turn of (a, b) is (b, a).
    TGray8Image source(LongRect{0, 0, 2, 2});
    // Laid out for a stride of 8: the second row starts at index 8, and the zeros between the rows
    // are not part of the block.
    const uint8_t block[16] = {'a', 'b', 0, 0, 0, 0, 0, 0, 'c', 'd'};
    source.WriteRect(block, 8, LongRect{0, 0, 2, 2});
    TGray8Image turned(LongRect{0, 0, 2, 2});
    turned.CopyQuarterTurnFrom(source, LongRect{0, 0, 2, 2});
    EXPECT_EQ(*turned.PixelAddress(0, 0), 'c');
    EXPECT_EQ(*turned.PixelAddress(1, 0), 'a');
    EXPECT_EQ(*turned.PixelAddress(0, 1), 'd');
    EXPECT_EQ(*turned.PixelAddress(1, 1), 'b');
    turned.CopyHalfTurnFrom(source, LongRect{0, 0, 2, 1});
    EXPECT_EQ(*turned.PixelAddress(0, 0), 'b');
    EXPECT_EQ(*turned.PixelAddress(1, 0), 'a');

    // Over every pixel size, non-square blocks: the quarter turn is a true clockwise turn.
    for (const ImageClass& cls : AllImageClasses()) {
        SCOPED_TRACE(cls.name);
        const int32_t w = 5, h = 3;
        auto from = cls.make(LongRect{0, 0, w, h});
        FillPattern(*from, 4);
        // A quarter turn exchanges width and height, so the 5 x 3 block needs a destination of 3 x
        // 5.
        auto quarter = cls.make(LongRect{0, 0, h, w});
        quarter->CopyQuarterTurnFrom(*from, LongRect{0, 0, w, h});
        auto half = cls.make(LongRect{0, 0, w, h});
        half->CopyHalfTurnFrom(*from, LongRect{0, 0, w, h});
        for (int32_t i = 0; i < h; ++i) {
            for (int32_t j = 0; j < w; ++j) {
                // Source row i becomes column h - 1 - i, counted from the right, and source column
                // j becomes row j. The top left pixel (0, 0) goes to (2, 0), and the bottom right
                // (4, 2) to (0, 4).
                EXPECT_EQ(PixelBytes(*quarter, h - 1 - i, j), PixelBytes(*from, j, i));
                // A half turn reverses both directions: (0, 0) receives source pixel (4, 2).
                EXPECT_EQ(PixelBytes(*half, j, i), PixelBytes(*from, w - 1 - j, h - 1 - i));
            }
        }
        // A destination too small for the turned block is left alone.
        auto small = cls.make(LongRect{0, 0, h, w - 1});
        FillPattern(*small, 8);
        const std::vector<uint8_t> before = BufferBytes(*small);
        // The turned block is 3 wide and 5 high but this image has only 4 rows; nothing is
        // written, not even the rows that would fit.
        small->CopyQuarterTurnFrom(*from, LongRect{0, 0, w, h});
        EXPECT_EQ(BufferBytes(*small), before);
    }
}

TEST(ImageSamplesTest, ReadWriteAndFillOneByteOfEachPixel) {
    for (const ImageClass& cls : AllImageClasses()) {
        SCOPED_TRACE(cls.name);
        auto image = cls.make(LongRect{0, 0, 9, 5});
        FillPattern(*image, 11);
        const uint32_t bpp = image->BytesPerPixel();
        const int32_t offset = static_cast<int32_t>(bpp - 1);
        // The gray classes read their one sample whatever the offset.
        const int32_t used = bpp <= 2 ? 0 : offset;
        // Read 4 pixels of 3 rows from (2, 1), two bytes apart, with 5 bytes between rows.
        std::vector<uint8_t> out(64, 0);
        // Arguments are the start pixel, the byte within the pixel, pixels per row, rows, the step
        // between samples, the gap after each row and the buffer. A row takes 4 * 2 + 5 = 13
        // bytes, so the last sample, from pixel (5, 3), is at 2 * 13 + 3 * 2 = 32.
        image->ReadSamples(2, 1, offset, 4, 3, 2, 5, out.data());
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t i = 0; i < 4; ++i) {
                EXPECT_EQ(out[r * (4 * 2 + 5) + i * 2], image->PixelAddress(2 + i, 1 + r)[used]);
            }
        }
        // Writing the samples back into another image reproduces them.
        auto other = cls.make(LongRect{0, 0, 9, 5});
        FillPattern(*other, 90);
        const std::vector<uint8_t> before = BufferBytes(*other);
        other->WriteSamples(2, 1, offset, 4, 3, 2, 5, out.data());
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 9; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
                for (uint32_t b = 0; b < bpp; ++b) {
                    // Just one byte of each pixel in the block may change. With 2-byte pixels that
                    // is byte 0, and byte 1 must stay as it was.
                    const uint8_t expected = inside && b == static_cast<uint32_t>(used)
                                                 ? image->PixelAddress(x, y)[b]
                                                 : before[y * other->RowBytes() + x * bpp + b];
                    ASSERT_EQ(other->PixelAddress(x, y)[b], expected) << x << "," << y;
                }
            }
        }
        other->FillSamples(0, 4, 0, 9, 1, 0x5A);
        for (int32_t x = 0; x < 9; ++x) {
            EXPECT_EQ(other->PixelAddress(x, 4)[0], 0x5A);
        }
        // A run beyond the buffer is refused.
        const std::vector<uint8_t> now = BufferBytes(*other);
        // Row 4 is the last one, so a second row does not exist. The run is refused as a whole:
        // 0x11 differs from the 0x5A already in row 4, so a partial fill would be seen.
        other->FillSamples(0, 4, 0, 9, 2, 0x11);
        // An offset equal to the pixel size points past the pixel. The gray classes ignore the
        // offset and would carry out this fill, so they are left out.
        if (bpp > 2) {
            other->FillSamples(0, 0, static_cast<int32_t>(bpp), 1, 1, 0x11);
        }
        EXPECT_EQ(BufferBytes(*other), now);
    }
    // The one-memory-copy shortcut of a packed 8-bit image.
    TGray8Image packed(LongRect{0, 0, 8, 3});
    std::vector<uint8_t> all(24);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<uint8_t>(i);
    }
    // With a step of 1, no gap and rows as wide as the image, the samples lie in the same order as
    // the buffer, so all 24 bytes must match directly.
    packed.WriteSamples(0, 0, 0, 8, 3, 1, 0, all.data());
    EXPECT_EQ(BufferBytes(packed), all);
}

TEST(ImageGrayConversionTest, DeepImagesToGray8) {
    TRGBA64Image deep(LongRect{0, 0, 3, 1});
    deep.FillRect(TRGBColor(1, 1, 1), 1, LongRect{0, 0, 1, 1});
    // The colour pixel has alpha 0 and the black one full alpha, so a conversion that took alpha
    // into account would give other grays.
    test::SetPixelBytes(deep, 1, 0, test::Channels16(1000, 20000, 40000, 0));
    test::SetPixelBytes(deep, 2, 0, test::Channels16(0, 0, 0, 65535));
    TRGBAf16Image half(LongRect{0, 0, 3, 1});
    half.FillRect(TRGBColor(1, 1, 1), 1, LongRect{0, 0, 1, 1});
    // The values 2.0 and -1.0 lie outside 0 to 1 and must count as 1 and 0, which is why the
    // expected value below has a full green term and no blue one.
    test::SetPixelBytes(half, 1, 0,
                        test::Channels16(FloatToHalf(0.5f), FloatToHalf(2.0f), FloatToHalf(-1.0f), 0));
    test::SetPixelBytes(half, 2, 0, test::Channels16(0x7E00, 0, 0, 0));  // NaN counts as 0
    TGray8Image out(LongRect{0, 0, 4, 2});
    // The value 9 marks pixels that no conversion has written.
    std::memset(out.Buffer().Data(), 9, out.Buffer().ByteSize());
    deep.ConvertToGray8(out, LongPoint{0, 0}, LongRect{1, 0, 4, 1});
    EXPECT_EQ(*out.PixelAddress(0, 0), 9);
    EXPECT_EQ(*out.PixelAddress(1, 0), 255);
    // The weights 2, 5 and 1 add up to 8, so the shift by 11 divides by 8 and then takes 16 bits
    // down to 8. Here 142000 >> 11 is 69, and full white, 8 * 65535, gives 255.
    EXPECT_EQ(*out.PixelAddress(2, 0), (2 * 1000 + 5 * 20000 + 40000) >> 11);
    EXPECT_EQ(*out.PixelAddress(3, 0), 0);
    half.ConvertToGray8(out, LongPoint{0, 0}, LongRect{1, 1, 4, 2});
    EXPECT_EQ(*out.PixelAddress(1, 1), 255);
    // The sum is 0.1063 + 0.7152 = 0.8215; times 255 plus 0.5 is about 209.98, and rounding down
    // gives 209.
    EXPECT_EQ(*out.PixelAddress(2, 1),
              static_cast<int>(std::floor((0.2126f * 0.5f + 0.7152f) * 255.0f + 0.5f)));
    EXPECT_EQ(*out.PixelAddress(3, 1), 0);
    // A block that does not fit converts nothing.
    std::memset(out.Buffer().Data(), 9, out.Buffer().ByteSize());
    // The destination has room, but three pixels from column 1 would need source column 3, and the
    // source has only columns 0 to 2. If the part that fits were converted, pixel (0, 0) would
    // become 69.
    deep.ConvertToGray8(out, LongPoint{1, 0}, LongRect{0, 0, 3, 1});
    EXPECT_EQ(*out.PixelAddress(0, 0), 9);
}

}  // namespace
}  // namespace tamborelle
