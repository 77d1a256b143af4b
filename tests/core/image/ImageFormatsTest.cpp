// The image classes over every pixel format: buffer layout and limits, per-pixel reads, fills,
// channel access, content bounds and the 8-bit mask operations.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"
#include "core/files/TamborelleExceptions.h"
#include "core/image/HalfFloat.h"

namespace tamborelle {
namespace {

using test::AllImageClasses;
using test::BufferBytes;
using test::Channels16;
using test::FillPattern;
using test::ImageClass;

TEST(ImageLayoutTest, RowsStartOnEightBytesAndBuffersOnPages) {
    const struct {
        int32_t width, height;
        // The row is width times pixel size, rounded up to a multiple of 8. Width 3 takes 3, 3, 6,
        // 12, 24 and 24 bytes, which become 8, 8, 8, 16, 24 and 24. Width 0 gives empty rows,
        // whatever the height.
        uint32_t rowBytes[6];  // in the order of AllImageClasses
    } cases[] = {
        {1, 1, {8, 8, 8, 8, 8, 8}},
        {3, 2, {8, 8, 8, 16, 24, 24}},
        {100, 3, {104, 104, 200, 400, 800, 800}},
        {0, 4, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (size_t k = 0; k < AllImageClasses().size(); ++k) {
            const ImageClass& cls = AllImageClasses()[k];
            SCOPED_TRACE(cls.name + " " + std::to_string(c.width));
            auto image = cls.make(LongRect{0, 0, c.width, c.height});
            EXPECT_EQ(image->RowBytes(), c.rowBytes[k]);
            // The product is formed in 64 bits, the type the byte size is compared as.
            EXPECT_EQ(image->Buffer().ByteSize(), uint64_t{c.rowBytes[k]} * c.height);
            EXPECT_EQ(image->BitsPerPixel(), cls.bitsPerPixel);
            EXPECT_EQ(image->FormatId(), cls.formatId);
            // An empty image has no memory whose ownership or alignment could be checked.
            if (image->Buffer().ByteSize() != 0) {
                EXPECT_TRUE(image->Buffer().Owned());
                EXPECT_EQ(reinterpret_cast<uintptr_t>(image->Buffer().Data()) % 4096, 0u);
            }
        }
    }
}

TEST(ImageLayoutTest, SizesBeyondTheLimitAreRefusedBeforeAllocating) {
    // Each of these wraps a 32-bit byte count; none may allocate.
    const LongRect huge[] = {{0, 0, 32768, 32768}, {0, 0, INT32_MAX, 2}, {0, 0, 2, INT32_MAX}};
    for (const ImageClass& cls : AllImageClasses()) {
        for (const LongRect& bounds : huge) {
            if (cls.bitsPerPixel < 32 && bounds.right == 32768) {
                continue;  // 1 or 2 GiB fits the limit; not worth allocating in a test
            }
            try {
                cls.make(bounds);
                ADD_FAILURE() << cls.name << " accepted " << bounds.right << "x" << bounds.bottom;
            } catch (const TamborelleImportException& e) {
                // The same code 4 that decoding reports for a picture over its limits.
                EXPECT_EQ(e.Code(), 4) << cls.name;
            }
        }
    }
}

TEST(ImageLayoutTest, HasFormatOfComparesWithEachClassesFixedId) {
    // The alpha class inherits the gray test, so it does not recognise its own format.
    const bool expected[6][6] = {
        {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
        {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1},
    };
    // The images are kept alive together because each one is compared with all six, itself
    // included.
    std::vector<std::unique_ptr<TContiguousWriteableImage>> images;
    for (const ImageClass& cls : AllImageClasses()) {
        images.push_back(cls.make(LongRect{0, 0, 2, 2}));
    }
    for (size_t a = 0; a < 6; ++a) {
        for (size_t b = 0; b < 6; ++b) {
            // The first index is the image asked, the second its argument. The relation isn't
            // symmetric: the alpha image accepts the gray one, expected[1][0], but the gray image
            // refuses the alpha one, expected[0][1].
            EXPECT_EQ(images[a]->HasFormatOf(*images[b]), expected[a][b]) << a << " " << b;
        }
    }
}

TEST(ImageLayoutTest, BoundsQueries) {
    TRGBA32Image image(LongRect{2, 3, 10, 8});
    LongPoint extent;
    image.GetExtent(extent);
    // The extent is the right and bottom corner, not the size: these bounds are 8 by 5, yet the
    // result is (10, 8).
    EXPECT_EQ(extent, (LongPoint{10, 8}));
    // The rectangle is changed in place. When the image's bounds are not fully covered the result
    // is the whole bounds, not the uncovered strip: {3, 3, 10, 8} misses just column 2 but gives
    // back {2, 3, 10, 8}.
    const struct {
        LongRect in, out;
    } cases[] = {
        {{5, 5, 5, 9}, {5, 5, 5, 9}},    // empty stays
        {{0, 0, 20, 20}, {0, 0, 0, 0}},  // covers everything
        {{2, 3, 10, 8}, {0, 0, 0, 0}},   // exactly the bounds
        {{3, 3, 10, 8}, {2, 3, 10, 8}},  // partly
    };
    for (const auto& c : cases) {
        LongRect r = c.in;
        image.UncoveredBounds(r);
        EXPECT_EQ(r, c.out);
    }
    // The valid area never leaves the buffer.
    image.SetBounds(LongRect{-4, 1, 50, 6});
    // Left is clipped to 0, not to the 2 the image was built with, so the buffer also holds the
    // columns and rows before the original bounds. Pixel coordinates count from the buffer's
    // origin, not from the bounds' corner.
    EXPECT_EQ(image.Bounds(), (LongRect{0, 1, 10, 6}));
}

// What the five read methods must return for one point. The gray-alpha pair lists alpha first, and
// the colours are in alpha, red, green, blue order except the 24-bit one, which has no alpha.
struct PixelReads {
    int32_t gray;
    GrayAlphaValue grayAlpha;
    TRGB24Color rgb;
    TARGB32Color argb32;
    TARGBColor argb;
};

// The bytes are one pixel as stored in memory; outside holds the values for points beyond the
// bounds.
struct PixelCase {
    std::string name;
    std::vector<uint8_t> bytes;
    PixelReads inside;
    PixelReads outside;
};

// The 8-bit results must match exactly. The float colour is compared within a few units in the
// last place, as it comes from a division.
void ExpectReads(const TContiguousImage& image, LongPoint p, const PixelReads& e) {
    TG8Color gray;
    image.GetGray(p, gray);
    EXPECT_EQ(gray.gray, e.gray);
    GrayAlphaValue ga;
    image.GetGrayAlpha(p, ga);
    EXPECT_EQ(ga, e.grayAlpha);
    TRGB24Color rgb;
    image.GetRGB(p, rgb);
    EXPECT_EQ(rgb, e.rgb);
    TARGB32Color argb32;
    image.GetARGB32(p, argb32);
    EXPECT_EQ(argb32, e.argb32);
    TARGBColor argb;
    image.GetARGB(p, argb);
    EXPECT_FLOAT_EQ(argb.alpha, e.argb.alpha);
    EXPECT_FLOAT_EQ(argb.red, e.argb.red);
    EXPECT_FLOAT_EQ(argb.green, e.argb.green);
    EXPECT_FLOAT_EQ(argb.blue, e.argb.blue);
}

TEST(ImagePixelReadTest, EveryFormatInsideAndOutsideTheBounds) {
    // Outside the bounds the 8-bit gray classes read as opaque black and the colour classes as
    // transparent black. Gray16 mixes the two: its 8-bit reads give alpha 255 but its float read
    // gives alpha 0, so it has its own row.
    const PixelReads grayOutside{0, {255, 0}, {0, 0, 0}, {255, 0, 0, 0}, {1, 0, 0, 0}};
    const PixelReads colourOutside{0, {0, 0}, {0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const float g100 = 100.0f / 255.0f;
    // 4660 is 0x1234, the 16-bit sample stored as 0x34, 0x12. The float read uses the full value,
    // while the 8-bit reads keep just the high byte 0x12.
    const float s = 4660.0f / 65535.0f;
    // In the RGBA32 row, red 200 at alpha 128 composites to 200 * 128 / 255 = 100, and gray 118
    // likewise to 59. A half-way channel of 32768 rounds differently by method: GetRGB gives 128,
    // GetARGB32 gives 127.
    const std::vector<PixelCase> cases = {
        {"Gray8",
         {100},
         {100, {255, 100}, {100, 100, 100}, {255, 100, 100, 100}, {1, g100, g100, g100}},
         grayOutside},
        {"Alpha8",
         {100},
         {100, {255, 100}, {100, 100, 100}, {255, 100, 100, 100}, {1, g100, g100, g100}},
         grayOutside},
        {"Gray16",
         {0x34, 0x12},
         {0x12, {255, 0x12}, {0x12, 0x12, 0x12}, {255, 0x12, 0x12, 0x12}, {1, s, s, s}},
         {0, {255, 0}, {0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}}},
        // Straight colour: GetRGB and GetGray composite over black, GetGrayAlpha does not.
        {"RGBA32",
         {200, 100, 50, 128},
         {59,
          {128, 118},
          {100, 50, 25},
          {128, 200, 100, 50},
          {128 / 255.0f, 200 / 255.0f, 100 / 255.0f, 50 / 255.0f}},
         colourOutside},
        {"RGBA64",
         Channels16(65535, 32768, 0, 65535),
         {143, {255, 143}, {255, 128, 0}, {255, 255, 127, 0}, {1, 1, 32768 / 65535.0f, 0}},
         colourOutside},
        // Out-of-range half-float channels saturate instead of wrapping round.
        {"RGBAf16",
         Channels16(FloatToHalf(1.5f), FloatToHalf(0.5f), FloatToHalf(-0.25f), FloatToHalf(1.0f)),
         {143, {255, 143}, {255, 128, 0}, {255, 255, 127, 0}, {1, 1.5f, 0.5f, -0.25f}},
         colourOutside},
    };
    // The cases are matched to the classes by position, so their order has to follow
    // AllImageClasses.
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        // The bounds start at (1, 1), not the origin, which leaves room to test points beyond the
        // left and top edges with coordinates that aren't negative.
        auto image = AllImageClasses()[k].make(LongRect{1, 1, 4, 3});
        FillPattern(*image);
        test::SetPixelBytes(*image, 2, 1, cases[k].bytes);
        ExpectReads(*image, LongPoint{2, 1}, cases[k].inside);
        // One point past each edge: right, top, left and bottom. Right and bottom are exclusive,
        // so column 4 and row 3 are already outside.
        for (LongPoint outside : {LongPoint{4, 1}, LongPoint{2, 0}, LongPoint{0, 2}, LongPoint{2, 3}}) {
            ExpectReads(*image, outside, cases[k].outside);
        }
    }
}

TEST(ImagePixelReadTest, TransparentRGBA32ReadsBlack) {
    TRGBA32Image image(LongRect{0, 0, 1, 1});
    test::SetPixelBytes(image, 0, 0, {200, 100, 50, 0});
    // Starts non-black, so a read that left the colour untouched would fail.
    TRGB24Color rgb{1, 1, 1};
    image.GetRGB(LongPoint{0, 0}, rgb);
    EXPECT_EQ(rgb, (TRGB24Color{0, 0, 0}));
}

TEST(ImageChannelOrderTest, SixteenBitChannelsAreNativeLittleEndianEverywhere) {
    // What a decoder or texture upload writes (little-endian R, G, B, A) is what the per-pixel
    // operations read, and what they write is what an upload sends.
    TRGBA64Image deep(LongRect{0, 0, 2, 1});
    // The two bytes of each channel differ, so a swapped byte order can't go unnoticed.
    test::SetPixelBytes(deep, 0, 0, Channels16(0x0102, 0x0304, 0x0506, 0xFFFF));
    TARGBColor c;
    deep.GetARGB(LongPoint{0, 0}, c);
    EXPECT_FLOAT_EQ(c.red, 0x0102 / 65535.0f);
    EXPECT_FLOAT_EQ(c.blue, 0x0506 / 65535.0f);
    deep.FillRect(TARGBColor(1.0f, 0.25f, 0.5f, 0.75f), 1.0f, LongRect{1, 0, 2, 1});
    // Adding 0.5 before the truncating cast rounds to nearest: 0.25 * 65535 = 16383.75 becomes
    // 16384, and 0.75 * 65535 = 49151.25 becomes 49151.
    const uint16_t r = static_cast<uint16_t>(0.25f * 65535 + 0.5f);
    const uint16_t g = static_cast<uint16_t>(0.5f * 65535 + 0.5f);
    const uint16_t b = static_cast<uint16_t>(0.75f * 65535 + 0.5f);
    std::vector<uint8_t> stored(deep.PixelAddress(1, 0), deep.PixelAddress(1, 0) + 8);
    EXPECT_EQ(stored, Channels16(r, g, b, 65535));

    TRGBAf16Image half(LongRect{0, 0, 1, 1});
    half.FillRect(TARGBColor(1.0f, 0.25f, 0.5f, 0.75f), 1.0f, LongRect{0, 0, 1, 1});
    std::vector<uint8_t> halfBytes(half.PixelAddress(0, 0), half.PixelAddress(0, 0) + 8);
    // The half-float codes of 0.25, 0.5, 0.75 and 1.0, with alpha last in memory although it comes
    // first in the colour's constructor.
    EXPECT_EQ(halfBytes, Channels16(0x3400, 0x3800, 0x3A00, 0x3C00));
    half.GetARGB(LongPoint{0, 0}, c);
    // Exact equality is possible because these values are sums of a few powers of two, which a
    // half float holds without loss.
    EXPECT_EQ(c, TARGBColor(1.0f, 0.25f, 0.5f, 0.75f));

    TGray16Image gray(LongRect{0, 0, 1, 1});
    test::SetPixelBytes(gray, 0, 0, {0x00, 0x80});
    TG8Color g8;
    gray.GetGray(LongPoint{0, 0}, g8);
    // The stored sample is 0x8000, whose high byte is 0x80. Read in the other byte order it would
    // give 0.
    EXPECT_EQ(g8.gray, 0x80);
}

TEST(ImageCodecTest, EncodePixelRoundTrips) {
    TRGBAf16Image half(LongRect{0, 0, 1, 1});
    TARGBColor back;
    half.DecodePixel(back, half.EncodePixel(TARGBColor(1.0f, 0.25f, 0.5f, 0.75f)));
    EXPECT_EQ(back, TARGBColor(1.0f, 0.25f, 0.5f, 0.75f));
    // The encoded integer has red in its top 16 bits and alpha in the lowest. That is the reverse
    // of what reading the stored pixel as one little-endian integer gives, so the value can't
    // simply be copied into the buffer.
    EXPECT_EQ(half.EncodePixel(TARGBColor(1.0f, 0.25f, 0.5f, 0.75f)), 0x340038003A003C00ull);
    TRGBA64Image deep(LongRect{0, 0, 1, 1});
    // Out-of-range channels are clamped before encoding: alpha 2.0 becomes 0xFFFF and red -1.0
    // becomes 0.
    EXPECT_EQ(deep.EncodePixel(TARGBColor(2.0f, -1.0f, 1.0f, 0.0f)), 0x0000FFFF0000FFFFull);
    deep.DecodePixel(back, 0xFFFF00008000FFFFull);
    EXPECT_EQ(back, TARGBColor(1.0f, 1.0f, 0.0f, 32768 / 65535.0f));
}

TEST(ImageFillRectTest, OneValueOverTheClippedRect) {
    const TRGBColor colour(1.0f, 0.5f, 0.0f);
    // The pixel each class stores for the colour at opacity 0.5.
    const std::vector<std::vector<uint8_t>> expected = {
        {143},
        {143},
        {},
        {255, 127, 0, 128},
        Channels16(65535, 32768, 0, 65535),
        Channels16(FloatToHalf(1.0f), FloatToHalf(0.5f), FloatToHalf(0.0f), FloatToHalf(1.0f)),
    };
    for (size_t k = 0; k < AllImageClasses().size(); ++k) {
        const ImageClass& cls = AllImageClasses()[k];
        SCOPED_TRACE(cls.name);
        auto image = cls.make(LongRect{0, 0, 5, 4});
        FillPattern(*image);
        // Taken after the pattern is drawn, so the later checks compare against real content,
        // padding included.
        const std::vector<uint8_t> before = BufferBytes(*image);
        image->FillRect(colour, 0.5f, LongRect{3, 3, 3, 9});  // empty
        // Starts at column 5, which is already outside because right is exclusive.
        image->FillRect(colour, 0.5f, LongRect{5, 0, 9, 4});  // wholly outside
        EXPECT_EQ(BufferBytes(*image), before);
        image->FillRect(colour, 0.5f, LongRect{-2, 1, 2, 99});  // clipped to columns 0-1, rows 1-3
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                const uint8_t* p = image->PixelAddress(x, y);
                // The same byte offset in the snapshot, which works because both share one row
                // length.
                const uint8_t* was = before.data() + (p - image->Buffer().Data());
                // A class with no expected bytes counts as outside everywhere, so all its pixels
                // must still match the snapshot.
                const bool inside = x < 2 && y >= 1 && !expected[k].empty();
                const std::vector<uint8_t> actual(p, p + image->BytesPerPixel());
                if (inside) {
                    EXPECT_EQ(actual, expected[k]) << x << "," << y;
                } else {
                    EXPECT_EQ(actual, std::vector<uint8_t>(was, was + image->BytesPerPixel()))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(ImageContentBoundsTest, CoverageScanAndGrayBounds) {
    // The coverage sample of each class that has one: its value, alpha byte or alpha field.
    const struct {
        // An index into AllImageClasses, then where the coverage sample lies within a pixel and
        // how long it is. In the 16-bit colour classes alpha is the fourth channel, at byte 6.
        size_t cls;
        uint32_t offset, bytes;
    } coverage[] = {{1, 0, 1}, {3, 3, 1}, {4, 6, 2}, {5, 6, 2}};
    for (const auto& c : coverage) {
        const ImageClass& cls = AllImageClasses()[c.cls];
        SCOPED_TRACE(cls.name);
        auto image = cls.make(LongRect{0, 0, 10, 5});
        std::memset(image->Buffer().Data(), 0, image->Buffer().ByteSize());
        LongRect out;
        EXPECT_FALSE(image->ContentBounds(out));
        // With nothing found the result is an inverted rectangle, left and top at the far edges
        // and right and bottom at 0. Callers have to test the return value before using it.
        EXPECT_EQ(out, (LongRect{10, 5, 0, 0}));
        // Colour without coverage does not count.
        if (image->BytesPerPixel() > 1) {
            // Byte 0 belongs to red in the colour classes. It lies at (7, 4), so counting it would
            // stretch the result down to row 5.
            image->MutablePixelAddress(7, 4)[0] = 0xFF;
        }
        // Sets the last byte of the sample, the high one for 16-bit alpha. The next write sets the
        // first, low byte, so the scan has to notice a coverage value in either half.
        image->MutablePixelAddress(3, 2)[c.offset + c.bytes - 1] = 1;
        EXPECT_TRUE(image->ContentBounds(out));
        EXPECT_EQ(out, (LongRect{3, 2, 4, 3}));
        image->MutablePixelAddress(8, 0)[c.offset] = 1;
        EXPECT_TRUE(image->ContentBounds(out));
        // The union of the pixels (3, 2) and (8, 0), with right and bottom one past the last
        // column and row.
        EXPECT_EQ(out, (LongRect{3, 0, 9, 3}));
    }
    // Gray8 and Gray16 have no coverage to scan, so even an all-zero image reports its full
    // bounds.
    for (size_t k : {size_t{0}, size_t{2}}) {
        auto image = AllImageClasses()[k].make(LongRect{1, 2, 6, 5});
        std::memset(image->Buffer().Data(), 0, image->Buffer().ByteSize());
        LongRect out;
        EXPECT_TRUE(image->ContentBounds(out));
        EXPECT_EQ(out, (LongRect{1, 2, 6, 5}));
    }
}

TEST(ImageChannelTest, ExtractChannelPacksOneSampleOfEveryPixel) {
    const struct {
        size_t cls;
        // The first row passes offset 3 to a class with one byte per pixel, to show that the
        // offset is ignored when a pixel is a single sample.
        int32_t byteOffset;
        uint32_t sampleBytes;
    } cases[] = {{0, 3, 1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 2, 1}, {4, 2, 2}, {5, 6, 2}};
    for (const auto& c : cases) {
        const ImageClass& cls = AllImageClasses()[c.cls];
        SCOPED_TRACE(cls.name + " " + std::to_string(c.byteOffset));
        auto image = cls.make(LongRect{0, 0, 5, 3});
        FillPattern(*image);
        // One byte more than the samples need; it must keep its 0xEE, or the method wrote too far.
        std::vector<uint8_t> out(5 * 3 * c.sampleBytes + 1, 0xEE);
        image->ExtractChannel(c.byteOffset, out.data());
        const int32_t offset = image->BytesPerPixel() == c.sampleBytes ? 0 : c.byteOffset;
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                for (uint32_t i = 0; i < c.sampleBytes; ++i) {
                    // The output is packed without row padding: a Gray8 row takes 8 bytes in the
                    // image but 5 here, so row y starts at y * 5 samples.
                    EXPECT_EQ(out[(y * 5 + x) * c.sampleBytes + i], image->PixelAddress(x, y)[offset + i]);
                }
            }
        }
        EXPECT_EQ(out.back(), 0xEE);
    }
}

TEST(ImageGrayTest, InvertTwiceRestoresTheBufferWithPadding) {
    for (size_t k : {size_t{0}, size_t{1}, size_t{2}}) {
        auto image = AllImageClasses()[k].make(LongRect{0, 0, 5, 3});
        FillPattern(*image);
        const std::vector<uint8_t> before = BufferBytes(*image);
        auto invert = [&] {
            // Gray16 has an Invert of its own. The alpha image goes through the gray class below,
            // from which it inherits.
            if (auto* g16 = dynamic_cast<TGray16Image*>(image.get())) {
                g16->Invert();
            } else {
                dynamic_cast<TGray8Image&>(*image).Invert();
            }
        };
        invert();
        // Runs over the whole buffer, so the padding after each row must be inverted as well as
        // the pixels.
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(image->Buffer().Data()[i], static_cast<uint8_t>(~before[i]));
        }
        invert();
        EXPECT_EQ(BufferBytes(*image), before);
    }
}

TEST(ImageGrayTest, HistogramAndColorTable) {
    TGray8Image gray(LongRect{0, 0, 3, 2});
    // The two rows take 16 bytes but hold 6 pixels. Counting the padding would put 15 in bin 7
    // instead of 5.
    std::memset(gray.Buffer().Data(), 7, gray.Buffer().ByteSize());  // padding is not counted
    *gray.MutablePixelAddress(2, 1) = 200;
    // Wrong size and old counts on purpose: the call has to resize to 256 bins and clear them.
    std::vector<uint32_t> bins(3, 99);
    EXPECT_TRUE(gray.Histogram(bins));
    ASSERT_EQ(bins.size(), 256u);
    EXPECT_EQ(bins[7], 5u);
    EXPECT_EQ(bins[200], 1u);
    TRGBA32Image colour(LongRect{0, 0, 1, 1});
    std::vector<uint32_t> untouched(3, 99);
    EXPECT_FALSE(colour.Histogram(untouched));
    // A class without a histogram must refuse before touching the caller's vector.
    EXPECT_EQ(untouched.size(), 3u);
    EXPECT_EQ(colour.ColorTable(), nullptr);
    const uint8_t* table = gray.ColorTable();
    ASSERT_NE(table, nullptr);
    // The table has three bytes per gray level and is an identity ramp, so level 77 starts at byte
    // 231 and holds 77.
    EXPECT_EQ(table[3 * 77], 77);
    EXPECT_EQ(table[3 * 255 + 2], 255);
}

TEST(ImageMaskTest, SubtractAndIntersectScaleByTheMask) {
    // The mask is two columns wider than the image, so it can be applied from a shifted origin.
    TAlpha8Image image(LongRect{0, 0, 4, 1});
    TAlpha8Image mask(LongRect{0, 0, 6, 1});
    // Whole rows of 8 bytes: a write of the whole bounds copies the padding too.
    const uint8_t pixels[8] = {255, 200, 100, 0};
    const uint8_t masks[8] = {9, 9, 255, 128, 0, 255};
    // Each image pixel meets the mask pixel two columns on (maskOrigin 2 for rect left 0).
    const struct {
        // Subtracting keeps pixel * (255 - mask) / 255, intersecting keeps pixel * mask / 255. The
        // second pixel, 200 under mask 128, rounds to 100 both ways: 99.6 and 100.4.
        bool subtract;
        uint8_t expected[4];
        bool any;
    } cases[] = {{true, {0, 100, 100, 0}, true}, {false, {255, 100, 0, 0}, true}};
    for (const auto& c : cases) {
        // The operations work in place, so image and mask are written afresh for each case.
        image.WriteRect(pixels, 8, LongRect{0, 0, 4, 1});
        mask.WriteRect(masks, 8, LongRect{0, 0, 6, 1});
        const bool any = c.subtract ? image.SubtractMask(mask, LongPoint{2, 0}, LongRect{0, 0, 4, 1})
                                    : image.IntersectMask(mask, LongPoint{2, 0}, LongRect{0, 0, 4, 1});
        EXPECT_EQ(any, c.any);
        EXPECT_EQ(std::vector<uint8_t>(image.PixelAddress(0, 0), image.PixelAddress(4, 0)),
                  std::vector<uint8_t>(c.expected, c.expected + 4));
    }
    // A mask block that does not fit changes nothing; colour classes never apply masks.
    image.WriteRect(pixels, 8, LongRect{0, 0, 4, 1});
    // From origin 3 the block would need mask columns 3 to 6, but the mask ends at column 5. The
    // call refuses outright and applies no partial mask.
    EXPECT_FALSE(image.SubtractMask(mask, LongPoint{3, 0}, LongRect{0, 0, 4, 1}));
    EXPECT_EQ(*image.PixelAddress(0, 0), 255);
    TRGBA32Image colour(LongRect{0, 0, 4, 1});
    EXPECT_FALSE(colour.SubtractMask(mask, LongPoint{0, 0}, LongRect{0, 0, 4, 1}));
    // Everything subtracted away reports false.
    TAlpha8Image full(LongRect{0, 0, 4, 1});
    std::memset(full.Buffer().Data(), 255, full.Buffer().ByteSize());
    // The return value tells whether coverage remains, so false can mean an emptied image as well
    // as a refused call.
    EXPECT_FALSE(image.SubtractMask(full, LongPoint{0, 0}, LongRect{0, 0, 4, 1}));
}

TEST(PixelBufferTest, CopiesAndWrapping) {
    TGray8Image image(LongRect{0, 0, 5, 3});
    FillPattern(image);
    PixelBuffer copy = image.ClonePixelBuffer();
    EXPECT_TRUE(copy.Owned());
    EXPECT_EQ(copy.RowBytes(), image.RowBytes());
    ASSERT_EQ(copy.ByteSize(), image.Buffer().ByteSize());
    // A different address with equal bytes shows a real copy, not a second view of the same
    // memory.
    EXPECT_NE(copy.Data(), image.Buffer().Data());
    EXPECT_EQ(std::memcmp(copy.Data(), image.Buffer().Data(), copy.ByteSize()), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.Data()) % 4096, 0u);

    std::vector<uint8_t> memory(16 * 4, 0);
    {
        // The inner block destroys both images before the memory is read again, which shows that a
        // wrapped buffer leaves its memory to the caller.
        TGray8Image wrapped(LongRect{0, 0, 16, 4}, PixelBuffer::Wrap(memory.data(), memory.size(), 16));
        EXPECT_FALSE(wrapped.Buffer().Owned());
        wrapped.FillRect(TRGBColor(1, 1, 1), 1, LongRect{0, 0, 16, 4});
        // A wrapped buffer smaller than the bounds claim keeps the bounds inside it.
        TGray8Image short_(LongRect{0, 0, 16, 9}, PixelBuffer::Wrap(memory.data(), memory.size(), 16));
        // 64 bytes at 16 a row hold 4 rows, so the claimed 9 are cut to 4.
        EXPECT_EQ(short_.Bounds(), (LongRect{0, 0, 16, 4}));
    }
    EXPECT_EQ(memory[63], 255);  // not freed, still written
}

TEST(PixelBufferTest, LargeBuffersOfAnySizeAreWholeAndAlignedToTheLargePage) {
    // Sizes around the threshold, and ones that are no multiple of the large page.
    const struct {
        // The first two cases differ by one row of 4096 bytes: 8,384,512 bytes keep the ordinary
        // alignment, and 8,388,608, exactly 8 MiB, get the large-page one.
        std::uint64_t rowBytes, rows;
        std::uint64_t alignment;
    } cases[] = {{4096, 2047, PixelBuffer::kAlignment},
                 {4096, 2048, PixelBuffer::kLargePageBytes},
                 {4104, 2049, PixelBuffer::kLargePageBytes},
                 {16384, 3072, PixelBuffer::kLargePageBytes}};
    for (const auto& c : cases) {
        PixelBuffer buffer = PixelBuffer::Allocate(c.rowBytes, c.rows);
        ASSERT_EQ(buffer.ByteSize(), c.rowBytes * c.rows);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % c.alignment, 0u) << buffer.ByteSize();
        // Writing to the end proves that the whole size is backed by memory, also where it is no
        // multiple of a page, as with 4104 * 2049 = 8,409,096.
        std::memset(buffer.Data(), 0x5A, buffer.ByteSize());  // every byte is usable
        const PixelBuffer copy = CopyPixelBuffer(buffer);
        ASSERT_EQ(copy.ByteSize(), buffer.ByteSize());
        // The last byte is checked on its own because a copy rounded down to whole blocks would
        // lose the tail first.
        EXPECT_EQ(copy.Data()[copy.ByteSize() - 1], 0x5A);
        EXPECT_EQ(std::memcmp(copy.Data(), buffer.Data(), copy.ByteSize()), 0) << buffer.ByteSize();
    }
}

}  // namespace
}  // namespace tamborelle
