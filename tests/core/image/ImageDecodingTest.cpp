// Decoding into images: the format code each source depth takes, the image
// class and target it gives, the refusals, and the factories by format code.
#include "core/image/ImageDecoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/color/TARGBColor.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

using platform::ImagePixelFormat;

// Fixture paths are built from the test data directory, so the tests don't depend on the working
// directory they are started in.
std::filesystem::path Fixture(const char* name) {
    return test::TestDataDir() / "imaging" / name;
}

// Opening at the end makes tellg the file size, so the vector gets its full length before the
// read. The seek back to 0 is needed because the read would otherwise start at the end and deliver
// nothing.
std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream in(Fixture(name), std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// One source file and what its decode must record. The format code and the image's own format id
// are separate numberings: a 16-bit gray PNG has code 11 but id 8. In these rows formatCode is the
// entry at index depthClass in the list that applies, so colour of class 1 takes colour[1], which
// is 4.
struct DepthCase {
    const char* file;
    std::vector<int32_t> colour;
    std::vector<int32_t> oneChannel;
    int32_t formatCode;
    int32_t formatId;
    ImagePixelFormat target;
    int32_t depthClass;
};

TEST(ImageDecodingTest, SourceDepthPicksTheFormatCode) {
    const std::vector<int32_t> colour = {2, 4, 7};
    // Classes 1 and 2 share code 11 here, so a gray source deeper than 16 bits would still land in
    // the 16-bit gray class.
    const std::vector<int32_t> gray = {10, 11, 11};
    const DepthCase cases[] = {
        {"bmp-24bit.bmp", colour, gray, 2, 14, ImagePixelFormat::Rgba8, 0},
        {"jxr-rgb48.wdp", colour, gray, 4, 20, ImagePixelFormat::Rgba16, 1},
        {"png-rgba16.png", colour, gray, 4, 20, ImagePixelFormat::Rgba16, 1},
        {"jpeg-gray.jpg", colour, gray, 10, 6, ImagePixelFormat::Gray8, 0},
        {"png-gray16.png", colour, gray, 11, 8, ImagePixelFormat::Gray16, 1},
        {"png-gray-alpha.png", colour, gray, 2, 14, ImagePixelFormat::Rgba8, 0},  // gray with alpha is colour
        {"jxr-rgbahalf.jxr", colour, gray, 7, 21, ImagePixelFormat::RgbaHalf, 2},
        {"tiff-float.tif", colour, gray, 7, 21, ImagePixelFormat::RgbaHalf, 2},
    };
    auto profile = ColorProfile::Create();
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<DecodedImageBuffer> record =
            DecodeImageFile(Fixture(c.file), c.colour, c.oneChannel, profile);
        // decoded and pending are separate flags, and success has to move both.
        EXPECT_TRUE(record->decoded);
        EXPECT_FALSE(record->pending);
        EXPECT_EQ(record->formatCode, c.formatCode);
        EXPECT_EQ(record->targetPixelFormat, c.target);
        EXPECT_EQ(record->depthClass, c.depthClass);
        EXPECT_EQ(record->alpha, platform::AlphaConvention::Straight);
        // This must stop the test on failure, since the next line dereferences the image.
        ASSERT_NE(record->image, nullptr);
        EXPECT_EQ(record->image->FormatId(), c.formatId);
        // The fixtures are all 23 by 17 pixels; the record keeps its size as floats.
        EXPECT_EQ(record->width, 23.0f);
        EXPECT_EQ(record->height, 17.0f);
        EXPECT_EQ(record->profile, profile);
    }
}

// The decoder's samples and the image's own pixel reads agree on layout and
// byte order, and a half-transparent pixel holds straight colour at both depths.
TEST(ImageDecodingTest, PixelsReadBackStraightThroughTheImage) {
    // The tolerance is one level of the source depth. At 8 bits the blue 9000 / 65535 is 0.13733
    // and its nearest level 35 / 255 is 0.13725, well inside 1 / 255.
    for (const auto& [file, step] :
         {std::pair{"png-rgba8.png", 1.0f / 255.0f}, std::pair{"png-rgba16.png", 1.0f / 65535.0f}}) {
        SCOPED_TRACE(file);
        DecodedImageBuffer record;
        // The stream form takes its candidate codes from the record, not from arguments, so both
        // lists have to be filled before the call.
        record.colorFormats = {2, 4, 7};
        record.oneChannelFormats = {10, 11, 11};
        DecodeImageStream(ReadFixture(file), record, ColorProfile::Create());
        TARGBColor colour;
        record.image->GetARGB(LongPoint{0, 0}, colour);
        // The card's first pixel: red 0, green 0, blue 9000 / 65535, opaque.
        EXPECT_NEAR(colour.alpha, 1.0f, 1e-6f);
        EXPECT_NEAR(colour.red, 0.0f, 1e-6f);
        EXPECT_NEAR(colour.blue, 9000.0f / 65535.0f, step);
        // Column 14 is half transparent; its red is 14 / 22 whatever the alpha.
        record.image->GetARGB(LongPoint{14, 0}, colour);
        EXPECT_NEAR(colour.alpha, 0.5f, step);
        // Premultiplied red would read about 0.318 here instead of 0.636, far outside the
        // tolerance at either depth.
        EXPECT_NEAR(colour.red, 14.0f / 22.0f, step);
    }
}

TEST(ImageDecodingTest, ResolutionDefaultsTo96) {
    auto none = DecodeImageFile(Fixture("jpeg-gray.jpg"), {2, 4, 7}, {10, 11, 11}, ColorProfile::Create());
    EXPECT_EQ(none->dpiX, 96.0f);
    EXPECT_EQ(none->dpiY, 96.0f);
    auto some =
        DecodeImageFile(Fixture("png-interlaced.png"), {2, 4, 7}, {10, 11, 11}, ColorProfile::Create());
    // PNG stores whole pixels per metre, so 300 dpi comes back as 11811 * 0.0254 = 299.9994 and
    // needs a tolerance.
    EXPECT_NEAR(some->dpiX, 300.0f, 0.05f);
}

TEST(ImageDecodingTest, FailuresRaiseTheProgramsErrors) {
    // Returns the import error's code, or -1 when the decode succeeds. An exception of another
    // type leaves the lambda and fails the test.
    auto importCode = [](const char* file, const platform::ImageLimits& limits = {}) {
        DecodedImageBuffer record;
        record.colorFormats = {2, 4, 7};
        record.oneChannelFormats = {10, 11, 11};
        std::vector<uint8_t> bytes = ReadFixture(file);
        // The truncation is tied to the file name, so this fixture can't be used through the
        // lambda as a whole file.
        if (std::string(file) == "png-rgba8.png") {
            bytes.resize(bytes.size() / 2);
        }
        try {
            DecodeImageStream(bytes, record, ColorProfile::Create(), limits);
        } catch (const TamborelleImportException& e) {
            // A refused decode must leave the record undecoded and still pending.
            EXPECT_FALSE(record.decoded);
            EXPECT_TRUE(record.pending);
            return e.Code();
        }
        return -1;
    };
    EXPECT_EQ(importCode("bomb.png"), 4);
    EXPECT_EQ(importCode("bomb.tif"), 4);
    // The picture has 391 pixels, so only the first limit, 16, can refuse it: both sides are
    // longer.
    EXPECT_EQ(importCode("bmp-24bit.bmp", platform::ImageLimits{16, 1 << 20, 1 << 24}), 4);
    // At 8 bytes a pixel the picture needs 3128 bytes and the limit is 3127, one short; the other
    // two limits would let it through.
    EXPECT_EQ(importCode("png-rgba16.png", platform::ImageLimits{64, 1 << 20, 23 * 17 * 8 - 1}), 4);  // bytes
    EXPECT_EQ(importCode("png-rgba8.png"), 2);  // cut in half

    DecodedImageBuffer unknown;
    // The bad code sits in the second entry because a 16-bit PNG is depth class 1; an 8-bit source
    // would take the 2 and decode.
    unknown.colorFormats = {2, 5, 7};  // 5 names no image class
    unknown.oneChannelFormats = {10, 11, 11};
    try {
        DecodeImageStream(ReadFixture("png-rgba16.png"), unknown, ColorProfile::Create());
        ADD_FAILURE() << "decoded into an unknown format";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), static_cast<int32_t>(0x80070057u));
    }
    EXPECT_FALSE(unknown.decoded);
    EXPECT_TRUE(unknown.pending);
    EXPECT_THROW(DecodeImageFile(Fixture("missing.png"), {2, 4, 7}, {10, 11, 11}, ColorProfile::Create()),
                 PlatformError);
}

TEST(ImageDecodingTest, FactoriesByFormatCode) {
    const LongRect bounds{0, 0, 5, 3};
    // Codes 9 and 10 both give id 6 when the image owns its memory. In the wrapped table below,
    // code 10 gives id 5 instead.
    const std::pair<int32_t, int32_t> owned[] = {{2, 14}, {4, 20}, {7, 21}, {9, 6}, {10, 6}, {11, 8}};
    for (const auto& [code, id] : owned) {
        std::unique_ptr<TImage> image = CreateImageForFormat(code, bounds);
        ASSERT_NE(image, nullptr) << code;
        EXPECT_EQ(image->FormatId(), id) << code;
    }
    // An unknown code gives a null pointer here, not an exception as in decoding.
    EXPECT_EQ(CreateImageForFormat(3, bounds), nullptr);
    // Sized for the widest format: 5 pixels of 8 bytes make the 40-byte row, times 3 rows.
    // Narrower formats leave part of each row unused.
    std::vector<uint8_t> memory(8 * 5 * 3);
    const std::pair<int32_t, int32_t> wrapped[] = {{2, 14}, {4, 20}, {7, 21}, {9, 6}, {10, 5}, {11, 8}};
    for (const auto& [code, id] : wrapped) {
        std::unique_ptr<TImage> image = CreateImageForBuffer(code, bounds, memory.data(), 40);
        ASSERT_NE(image, nullptr) << code;
        EXPECT_EQ(image->FormatId(), id) << code;
    }
    EXPECT_EQ(CreateImageForBuffer(8, bounds, memory.data(), 40), nullptr);
}

}  // namespace
}  // namespace tamborelle
