// Decoding the fixture corpus against ImageMagick's (or jxrlib's own) reference
// pixels, the header facts, and the refusals: oversized headers, damaged and
// truncated files.
#include "platform/imaging/ImageDecoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/imaging/FrameReader.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PixelRowConverter.h"
#include "platform/imaging/TiffCodec.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

// Runs fixture files through ImageDecoder, or through the JPEG and TIFF frame readers directly,
// and checks header facts, pixels and the kind of error raised. For pixels, both sides become RGBA
// floats: ToFloats converts the decoded image, ReferenceFloats reads the raw file with the same
// stem, and ExpectMatchesReference compares them within a tolerance counted in steps of the target
// format. For refusals, KindOfDecode opens and decodes in one go and hands back the error kind. A
// decoder delivers its pixels once, so tests that decode again open a new one.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(test::TestDataDir() / "imaging" / name, std::ios::binary);
    // A missing fixture is recorded as a failure but does not stop the test: the caller goes on
    // with an empty vector.
    EXPECT_TRUE(in) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pixels as straight RGBA floats in [0, 1] (gray replicated, opaque).
std::vector<float> ToFloats(const DecodedImage& image) {
    std::vector<float> out;
    PixelRowConverter converter(LayoutOfFormat(image.format, AlphaConvention::Straight),
                                ImagePixelFormat::RgbaFloat);
    std::vector<uint8_t> row(size_t{image.width} * 16);
    for (uint32_t y = 0; y < image.height; ++y) {
        // Rows are found by stride, so padding between them never reaches the output, which is
        // packed at width * 4 floats a row.
        converter.Convert(image.pixels.data() + image.stride * y, row.data(), image.width);
        const auto* f = reinterpret_cast<const float*>(row.data());
        out.insert(out.end(), f, f + size_t{image.width} * 4);
    }
    // An Alpha8 image's value is taken from the first colour channel and copied to the alpha slot,
    // where callers look for it.
    if (image.format == ImagePixelFormat::Alpha8) {
        for (size_t i = 0; i < out.size(); i += 4) {
            out[i + 3] = out[i];
        }
    }
    return out;
}

// The reference shares the fixture's stem: jpeg-rgb.jpg is checked against jpeg-rgb.rgba16,
// whatever format the test decodes to. Four 16-bit samples a pixel make 23 x 17 x 4 = 1564 floats
// from 3128 bytes.
std::vector<float> ReferenceFloats(const std::string& name) {
    const std::vector<uint8_t> raw = ReadFixture(name.substr(0, name.rfind('.')) + ".rgba16");
    std::vector<float> out(raw.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(raw[i * 2] | (raw[i * 2 + 1] << 8)) / 65535.0f;  // little-endian raw
    }
    return out;
}

// The unit in which tolerances are given. Half floats have no even step, so 1/1024 stands in,
// their spacing from 1.0 upwards; RgbaFloat falls to the default and is measured in 16-bit steps.
float StepOf(ImagePixelFormat format) {
    switch (format) {
        case ImagePixelFormat::Rgba8:
        case ImagePixelFormat::Bgra8:
        case ImagePixelFormat::Gray8:
        case ImagePixelFormat::Alpha8:
            return 1.0f / 255.0f;
        case ImagePixelFormat::RgbaHalf:
        case ImagePixelFormat::GrayHalf:
            return 1.0f / 1024.0f;
        default:
            return 1.0f / 65535.0f;
    }
}

// One fixture decoded to one format. The channel fields describe the source, not the target:
// tiff-g4.tif expects 1 bit although it is decoded to Gray8, and jpeg-cmyk.jpg expects four
// channels with no alpha.
struct CorpusCase {
    const char* file;
    ImagePixelFormat format;
    uint32_t channelCount;
    uint32_t channelBits;
    bool hasAlpha;
    float steps;  // allowed difference in steps of the target format
};

void PrintTo(const CorpusCase& c, std::ostream* os) {
    *os << c.file;
}

class CorpusTest : public ::testing::TestWithParam<CorpusCase> {};

// Colour is compared straight where the reference is at least half opaque and
// premultiplied everywhere, so a missed or doubled premultiplication shows.
void ExpectMatchesReference(const DecodedImage& image, const std::string& file, float steps) {
    const std::vector<float> ours = ToFloats(image);
    const std::vector<float> reference = ReferenceFloats(file);
    // ASSERT returns from this helper only; the calling test goes on. Without equal sizes the loop
    // below could index past the shorter vector.
    ASSERT_EQ(ours.size(), reference.size());
    const ImagePixelFormat format = image.format;
    // Formats of up to four bytes other than the two 8-bit colour ones count as gray: only the
    // first channel is compared, with alpha taken as 1.
    const bool gray =
        BytesPerPixel(format) <= 4 && format != ImagePixelFormat::Rgba8 && format != ImagePixelFormat::Bgra8;
    const float tolerance = steps * StepOf(format) + 1e-6f;
    int failures = 0;
    // No further pixel is examined once five mismatches are counted, so a wholly wrong picture
    // doesn't flood the log. With a width of 23, i = 96 is pixel 24, at (1, 1).
    for (size_t i = 0; i < ours.size() && failures < 5; i += 4) {
        const float* o = &ours[i];
        const float* r = &reference[i];
        const size_t pixel = i / 4;
        const std::string where = file + " pixel (" + std::to_string(pixel % image.width) + ", " +
                                  std::to_string(pixel / image.width) + ")";
        const int channels = gray ? 1 : 3;
        if (!gray) {
            if (std::fabs(o[3] - r[3]) > tolerance) {
                ++failures;
                ADD_FAILURE() << where << " alpha " << o[3] << " vs " << r[3];
            }
        }
        for (int k = 0; k < channels; ++k) {
            const float oa = gray ? 1.0f : o[3];
            const float ra = gray ? 1.0f : r[3];
            // At low alpha the straight colour is poorly determined: with an 8-bit alpha of 1, a
            // premultiplied colour can only be 0 or 1. Such pixels are judged by the product
            // alone.
            const bool straightBad = ra >= 0.5f && std::fabs(o[k] - r[k]) > tolerance;
            // A missed division shows here: a reference of 0.8 at alpha 0.5 has the product 0.4,
            // while 0.4 left premultiplied gives 0.2. The product carries the errors of both
            // colour and alpha, so its bound is half as wide again.
            const bool premultipliedBad = std::fabs(o[k] * oa - r[k] * ra) > 1.5f * tolerance;
            if (straightBad || premultipliedBad) {
                ++failures;
                ADD_FAILURE() << where << " channel " << k << ": " << o[k] << " (alpha " << oa << ") vs "
                              << r[k] << " (alpha " << ra << ")";
            }
        }
    }
}

TEST_P(CorpusTest, MatchesTheIndependentDecoder) {
    const CorpusCase& c = GetParam();
    const std::vector<uint8_t> bytes = ReadFixture(c.file);
    ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
    // Every case expects this size. The odd width exercises row padding: a 24-bit BMP row has 69
    // bytes of pixels padded to 72, and a 1-bit row ends inside its third byte.
    EXPECT_EQ(decoder.Source().width, 23u);
    EXPECT_EQ(decoder.Source().height, 17u);
    EXPECT_EQ(decoder.Source().channelCount, c.channelCount);
    EXPECT_EQ(decoder.Source().channelBits, c.channelBits);
    EXPECT_EQ(decoder.Source().hasAlpha, c.hasAlpha);
    const DecodedImage image = decoder.Decode(c.format);
    EXPECT_EQ(image.alpha, AlphaConvention::Straight);
    ExpectMatchesReference(image, c.file, c.steps);
}

using F = ImagePixelFormat;
// The last number widens the tolerance where an 8-bit source goes to a finer format: 257 steps of
// 1/65535 are exactly one 8-bit step, and 128 are about half of one. Sources already as deep as
// the target keep 1.
INSTANTIATE_TEST_SUITE_P(Formats, CorpusTest,
                         ::testing::Values(CorpusCase{"png-rgba8.png", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"png-rgba16.png", F::Rgba16, 4, 16, true, 1},
                                           CorpusCase{"png-palette.png", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"png-gray-alpha.png", F::Rgba8, 2, 8, true, 1},
                                           CorpusCase{"png-gray16.png", F::Gray16, 1, 16, false, 1},
                                           CorpusCase{"png-interlaced.png", F::Bgra8, 4, 8, true, 1},
                                           CorpusCase{"png-interlaced.png", F::RgbaFloat, 4, 8, true, 128},
                                           CorpusCase{"jpeg-rgb.jpg", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"jpeg-rgb.jpg", F::Rgba16, 3, 8, false, 257},
                                           CorpusCase{"jpeg-cmyk.jpg", F::Rgba8, 4, 8, false, 1},
                                           CorpusCase{"jpeg-gray.jpg", F::Gray8, 1, 8, false, 1},
                                           CorpusCase{"jpeg-gray.jpg", F::Rgba8, 1, 8, false, 1},
                                           CorpusCase{"tiff-rgba8.tif", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"tiff-associated.tif", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"tiff-rgba16.tif", F::Rgba16, 4, 16, true, 1},
                                           CorpusCase{"tiff-multipage.tif", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"tiff-planar.tif", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"tiff-tiled.tif", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"tiff-cmyk.tif", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"tiff-float.tif", F::RgbaFloat, 4, 32, true, 1},
                                           CorpusCase{"tiff-double.tif", F::RgbaFloat, 4, 64, true, 1},
                                           CorpusCase{"tiff-double.tif", F::Rgba16, 4, 64, true, 1},
                                           CorpusCase{"tiff-g4.tif", F::Gray8, 1, 1, false, 1},
                                           CorpusCase{"tiff-palette.tif", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"tiff-bilevel.tif", F::Gray8, 1, 1, false, 1},
                                           CorpusCase{"tiff-jpeg.tif", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"gif-animated.gif", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"bmp-1bit.bmp", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"bmp-4bit.bmp", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"bmp-8bit.bmp", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"bmp-16bit-565.bmp", F::Rgba8, 3, 5, false, 1},
                                           CorpusCase{"bmp-rle8.bmp", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"bmp-24bit.bmp", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"bmp-topdown.bmp", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"bmp-32bit-v5.bmp", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"jxr-bgr24.jxr", F::Rgba8, 3, 8, false, 1},
                                           CorpusCase{"jxr-bgra32.jxr", F::Rgba8, 4, 8, true, 1},
                                           CorpusCase{"jxr-rgb48.wdp", F::Rgba16, 3, 16, false, 1},
                                           CorpusCase{"jxr-rgbahalf.jxr", F::RgbaHalf, 4, 16, true, 1}));

}  // namespace
}  // namespace tamborelle::platform

namespace tamborelle::platform {
namespace {

// A subset of the corpus, all 23 x 17, which the limits test needs for its exact numbers. A file
// added here must also be longer than 8 bytes for the scrambling test.
const char* const kEveryFormat[] = {
    "png-rgba8.png",    "png-interlaced.png", "jpeg-rgb.jpg",     "jpeg-cmyk.jpg", "tiff-rgba16.tif",
    "tiff-tiled.tif",   "tiff-planar.tif",    "gif-animated.gif", "bmp-8bit.bmp",  "bmp-rle8.bmp",
    "bmp-32bit-v5.bmp", "jxr-bgra32.jxr",     "jxr-rgb48.wdp"};

// Opens and decodes inside one try, so it doesn't matter at which of the two stages a file is
// refused. Exceptions of other types pass through and fail the test.
ImagingErrorKind KindOfDecode(std::span<const uint8_t> bytes, const ImageLimits& limits = {},
                              ImagePixelFormat format = ImagePixelFormat::Rgba8) {
    try {
        ImageDecoder decoder = ImageDecoder::OpenMemory(bytes, limits);
        decoder.Decode(format);
    } catch (const ImagingException& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "decoded without complaint";
    // Success is a failure here. The value returned is one that no caller expects, so the caller's
    // own comparison fails as well.
    return ImagingErrorKind::BadArgument;
}

// Each header claims 60000 x 60000 pixels (GIF: 65535) over a few bytes; a
// decoder that allocated first would ask for gigabytes (and trip the sanitizer).
TEST(ImageDecoderLimitsTest, HugeHeadersAreRefusedBeforeAllocating) {
    for (const char* name : {"bomb.png", "bomb.jpg", "bomb.tif", "bomb.gif", "bomb.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFixture(name);
        EXPECT_EQ(KindOfDecode(bytes), ImagingErrorKind::TooLarge);
    }
}

TEST(ImageDecoderLimitsTest, LimitsAreTheCallers) {
    for (const char* name : kEveryFormat) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFixture(name);
        // Each of these three calls breaks one limit alone: a side of 22 under the width of 23,
        // then 390 pixels under 391, then 1563 bytes under the 1564 that Rgba8 needs. The other
        // values leave room, so a dropped check cannot hide behind another.
        EXPECT_EQ(KindOfDecode(bytes, ImageLimits{22, 1000, 1 << 20}), ImagingErrorKind::TooLarge);
        EXPECT_EQ(KindOfDecode(bytes, ImageLimits{100, 23 * 17 - 1, 1 << 20}), ImagingErrorKind::TooLarge);
        EXPECT_EQ(KindOfDecode(bytes, ImageLimits{100, 23 * 17, 23 * 17 * 4 - 1}),
                  ImagingErrorKind::TooLarge);
        // The limits are inclusive: 23, 391 and 1564 are exactly what the picture takes and must
        // pass.
        EXPECT_NO_THROW(ImageDecoder::OpenMemory(bytes, ImageLimits{23, 23 * 17, 23 * 17 * 4})
                            .Decode(ImagePixelFormat::Rgba8));
    }
}

TEST(ImageDecoderDamageTest, TruncatedFilesAreDamaged) {
    for (const char* name : kEveryFormat) {
        const std::vector<uint8_t> bytes = ReadFixture(name);
        // Frame 0 of the animation ends before two thirds of the file.
        const bool oneFrame = std::string(name).find("gif") == std::string::npos;
        // An empty file and a 7-byte one, too short even for PNG's 8-byte signature, must give the
        // same error kind as a cut in the data. The GIF, told by its name, takes a 1-byte cut in
        // place of the last one, which could leave its first frame whole.
        for (size_t keep : {size_t{0}, size_t{7}, bytes.size() / 3, oneFrame ? bytes.size() * 2 / 3 : 1}) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(keep));
            const std::span<const uint8_t> cut(bytes.data(), keep);
            EXPECT_EQ(KindOfDecode(cut), ImagingErrorKind::Damaged);
        }
    }
}

// Scrambled bytes may decode to some picture or fail, but only ever with our
// error (the sanitizer build checks for overruns and leaks).
TEST(ImageDecoderDamageTest, ScrambledFilesFailCleanly) {
    for (const char* name : kEveryFormat) {
        const std::vector<uint8_t> bytes = ReadFixture(name);
        // The fixed seed restarts for each file, so a failing round repeats identically, whatever
        // files come before it.
        uint32_t seed = 12345;
        for (int round = 0; round < 40; ++round) {
            std::vector<uint8_t> damaged = bytes;
            // Rounds flip one to four bits in turn. The first 8 bytes stay as they are, so the
            // signature at the start is intact and the damage falls behind it. The modulo needs a
            // file longer than 8 bytes.
            for (int k = 0; k < 1 + round % 4; ++k) {
                seed = seed * 1664525u + 1013904223u;
                damaged[8 + (seed >> 8) % (damaged.size() - 8)] ^= static_cast<uint8_t>(1u << (seed % 8));
            }
            try {
                ImageDecoder decoder = ImageDecoder::OpenMemory(damaged);
                decoder.Decode(round % 2 ? ImagePixelFormat::Rgba16 : ImagePixelFormat::Rgba8);
            } catch (const ImagingException&) {
            }
        }
    }
}

// The strips' compressed data end halfway, in files whose sizes and offsets
// agree: libtiff only warns and fills the rest, which must not pass as a picture.
TEST(ImageDecoderDamageTest, CompressedStripsEndingEarlyAreDamaged) {
    for (const char* name : {"tiff-jpeg-short.tif", "tiff-g4-short.tif"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFixture(name);
        EXPECT_EQ(KindOfDecode(bytes, {}, ImagePixelFormat::Rgba8), ImagingErrorKind::Damaged);
        EXPECT_EQ(KindOfDecode(bytes, {}, ImagePixelFormat::Gray8), ImagingErrorKind::Damaged);
    }
}

// A valid picture with a long tail behind it: a file above the caller's byte
// limit is refused before any of it is read (the file is sparse: nothing is
// written either), one within it decodes.
TEST(ImageDecoderLimitsTest, AFileAboveTheByteLimitIsRefusedUnread) {
    test::ScopedTempDir dir;
    const std::vector<uint8_t> bytes = ReadFixture("png-rgba8.png");
    const std::filesystem::path path = dir / "tail.png";
    // The stream is a temporary, closed and flushed at the end of this statement, so the file has
    // its full contents before it is resized.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // 3 GiB lies above the 1 GiB limit set below. The other limits keep their defaults, and the
    // last step shows that the picture fits them, so TooLarge can only come from the file size.
    std::filesystem::resize_file(path, std::uintmax_t{3} << 30);
    ImageLimits limits;
    limits.maxFileBytes = std::uint64_t{1} << 30;
    try {
        ImageDecoder::OpenFile(path, limits);
        ADD_FAILURE() << "read a file above the limit";
    } catch (const ImagingException& e) {
        EXPECT_EQ(e.Kind(), ImagingErrorKind::TooLarge) << e.what();
    }
    std::filesystem::resize_file(path, bytes.size() + 4096);
    EXPECT_NO_THROW(ImageDecoder::OpenFile(path, limits).Decode(ImagePixelFormat::Rgba8));
}

TEST(ImageDecoderDamageTest, UnknownBytesAndMissingFiles) {
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    // Eleven bytes of text match no known signature; that counts as damage, whereas a path that
    // cannot be read as a file, in the cases below, is Unreadable.
    EXPECT_EQ(KindOfDecode(text), ImagingErrorKind::Damaged);
    try {
        ImageDecoder::OpenFile(test::TestDataDir() / "imaging" / "no-such-file.png");
        ADD_FAILURE() << "opened a missing file";
    } catch (const ImagingException& e) {
        EXPECT_EQ(e.Kind(), ImagingErrorKind::Unreadable);
    }
    // A folder opens like a file and claims an absurd size.
    try {
        ImageDecoder::OpenFile(test::TestDataDir() / "imaging");
        ADD_FAILURE() << "opened a folder";
    } catch (const ImagingException& e) {
        EXPECT_EQ(e.Kind(), ImagingErrorKind::Unreadable);
        EXPECT_NE(std::string(e.what()).find("not a file"), std::string::npos) << e.what();
    }
    // A FIFO picked as a picture is refused at once (an open that waited for a
    // writer would hang here).
    test::ScopedTempDir dir;
    ASSERT_EQ(::mkfifo((dir / "picture.png").c_str(), 0644), 0);
    try {
        ImageDecoder::OpenFile(dir / "picture.png");
        ADD_FAILURE() << "opened a FIFO";
    } catch (const ImagingException& e) {
        EXPECT_EQ(e.Kind(), ImagingErrorKind::Unreadable);
        EXPECT_NE(std::string(e.what()).find("not a file"), std::string::npos) << e.what();
    }
}

// jxrlib complains about each entry of this file's damaged tag directory, some
// 32000 lines; none may reach the program's standard error, and the first is
// kept for the message.
TEST(ImageDecoderDamageTest, JpegXrComplaintsStayOutOfStandardError) {
    const std::vector<uint8_t> bytes = ReadFixture("jxr-noisy.jxr");
    ::testing::internal::CaptureStderr();
    std::string message;
    ImagingErrorKind kind = ImagingErrorKind::BadArgument;
    // The exception has to be caught before GetCapturedStderr: if it escaped, standard error would
    // stay redirected for whatever runs next.
    try {
        ImageDecoder::OpenMemory(bytes).Decode(ImagePixelFormat::Rgba8);
    } catch (const ImagingException& e) {
        kind = e.Kind();
        message = e.what();
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(kind, ImagingErrorKind::Damaged);
    EXPECT_NE(message.find("Unrecognized WMPTag"), std::string::npos) << message;
}

// Each orientation value in JPEG (EXIF) and TIFF (tag 274) against the
// independent decoder's auto-oriented pixels; 5 to 8 swap the sides.
TEST(ImageDecoderTest, AppliesTheFilesOrientation) {
    for (const char* kind : {"jpeg", "tiff"}) {
        for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
            const std::string file = std::string(kind) + "-orient-" + std::to_string(orientation) +
                                     (kind[0] == 'j' ? ".jpg" : ".tif");
            SCOPED_TRACE(file);
            const std::vector<uint8_t> bytes = ReadFixture(file);
            ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
            // Source() reports the size as shown, not as stored: 23 x 17 becomes 17 x 23 for
            // orientations 5 to 8.
            const bool turned = orientation >= 5;
            EXPECT_EQ(decoder.Source().orientation, orientation);
            EXPECT_EQ(decoder.Source().width, turned ? 17u : 23u);
            EXPECT_EQ(decoder.Source().height, turned ? 23u : 17u);
            // Wider pixels take the other path through the readers' row conversion.
            const ImagePixelFormat format =
                orientation % 2 ? ImagePixelFormat::Rgba8 : ImagePixelFormat::Rgba16;
            // Odd orientations decode to Rgba8 and even ones to Rgba16, so unturned (1 to 4) and
            // turned (5 to 8) pictures each meet both.
            const DecodedImage image = decoder.Decode(format);
            ASSERT_EQ(image.width, decoder.Source().width);
            ExpectMatchesReference(image, file, format == ImagePixelFormat::Rgba8 ? 1.0f : 257.0f);
        }
    }
}

std::unique_ptr<FrameReader> OpenCodecReader(const std::string& file, std::span<const uint8_t> bytes) {
    return file.ends_with(".jpg") ? JpegCodec::OpenReader(bytes, ImageLimits{})
                                  : TiffCodec::OpenReader(bytes, ImageLimits{});
}

// A reader used on its own (as the fuzz targets do) reports the shown size, and
// a target of exactly that size is filled as shown with nothing written past
// it, in formats of 1 to 16 bytes a pixel (the direct and the converted row
// paths). tiff-turned-odd.tif is a fuzzing find: 31 x 17 gray, orientation 5,
// with damaged colour tags.
TEST(ImageDecoderTest, ReadersFillTargetsOfTheShownSize) {
    std::vector<std::string> files;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        files.push_back("jpeg-orient-" + std::to_string(orientation) + ".jpg");
        files.push_back("tiff-orient-" + std::to_string(orientation) + ".tif");
    }
    files.push_back("tiff-turned-odd.tif");
    constexpr size_t kGuard = 64;
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = ReadFixture(file);
        // The decoder's width serves as the expected one, since tiff-turned-odd.tif does not share
        // the size of the others: it is shown 17 wide and 31 high.
        const uint32_t shownWidth = ImageDecoder::OpenMemory(bytes).Source().width;
        for (const ImagePixelFormat format : {ImagePixelFormat::Rgba8, ImagePixelFormat::Gray8,
                                              ImagePixelFormat::Rgba16, ImagePixelFormat::RgbaFloat}) {
            SCOPED_TRACE(file + " in " + std::to_string(BytesPerPixel(format)) + "-byte pixels");
            const std::unique_ptr<FrameReader> reader = OpenCodecReader(file, bytes);
            const ImageSourceInfo& info = reader->Info();
            ASSERT_EQ(info.width, shownWidth);
            DecodedImage image;
            image.format = format;
            image.width = info.width;
            image.height = info.height;
            image.stride = size_t{info.width} * BytesPerPixel(format);
            // 64 extra bytes follow the last row and, like the target, start as 0xAB; a changed
            // one was written past the end.
            image.pixels.assign(image.stride * info.height + kGuard, 0xAB);
            reader->ReadPixels(
                PixelTarget{format, image.pixels.data(), image.stride, info.width, info.height});
            EXPECT_EQ(std::count(image.pixels.end() - kGuard, image.pixels.end(), 0xAB), kGuard)
                << "written past the target";
            image.pixels.resize(image.stride * info.height);
            // A colour file decoded to gray has no counterpart in the reference, whose first
            // channel is red, so only its bounds are checked.
            if (format != ImagePixelFormat::Gray8 || info.channelCount == 1) {
                ExpectMatchesReference(image, file, StepOf(ImagePixelFormat::Rgba8) / StepOf(format));
            }
        }
    }
}

// A target of any other size is refused before a byte is written: above all
// the stored size of a turned image, whose rows are the shown columns.
TEST(ImageDecoderTest, ReadersRefuseTargetsOfAnotherSize) {
    const std::vector<uint8_t> bytes = ReadFixture("tiff-orient-6.tif");
    // 2304 bytes hold even the largest target below (24 rows of 68 bytes, 1632), so a reader that
    // wrongly accepts one still writes inside the vector, where the final count sees it.
    std::vector<uint8_t> pixels(24 * 24 * 4, 0xAB);
    struct Case {
        const char* what;
        uint32_t width;
        uint32_t height;
        size_t stride;
        uint8_t* pixels;
    };
    // The right target is 17 x 23 with at least 68 bytes a row. The stored size has the same 391
    // pixels, so a check of the total alone would let it pass.
    for (const Case& c : {Case{"stored size", 23, 17, 23 * 4, pixels.data()},
                          Case{"one row more", 17, 24, 17 * 4, pixels.data()},
                          Case{"one column less", 16, 23, 17 * 4, pixels.data()},
                          Case{"short stride", 17, 23, 17 * 4 - 1, pixels.data()},
                          Case{"no memory", 17, 23, 17 * 4, nullptr}}) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<FrameReader> reader = TiffCodec::OpenReader(bytes, ImageLimits{});
        ASSERT_EQ(reader->Info().width, 17u);
        ImagingErrorKind kind = ImagingErrorKind::Damaged;
        try {
            reader->ReadPixels(PixelTarget{ImagePixelFormat::Rgba8, c.pixels, c.stride, c.width, c.height});
            ADD_FAILURE() << "accepted";
        } catch (const ImagingException& e) {
            kind = e.Kind();
        }
        EXPECT_EQ(kind, ImagingErrorKind::BadArgument);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xAB), static_cast<ptrdiff_t>(pixels.size()));
    }
}

// Straight RGBA floats with their size, turned and flipped by definition.
struct Grid {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<float> pixels;

    const float* At(uint32_t x, uint32_t y) const { return &pixels[(size_t{y} * width + x) * 4]; }
    template <typename Source>
    static Grid Make(uint32_t width, uint32_t height, Source source) {
        // source is asked for each pixel of the new grid, row by row, and answers with a pointer
        // to four floats, which are copied. The turns and flips differ only in which stored pixel
        // they point at.
        Grid out{width, height, {}};
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const float* p = source(x, y);
                out.pixels.insert(out.pixels.end(), p, p + 4);
            }
        }
        return out;
    }
};

// The top row becomes the right column.
Grid TurnClockwise(const Grid& g) {
    // Width and height swap. With a stored height of 17, the pixel at x = 16 comes from row 16 -
    // 16 = 0, the top, and x = 0 from the bottom row; y runs along the stored columns.
    return Grid::Make(g.height, g.width, [&](uint32_t x, uint32_t y) { return g.At(y, g.height - 1 - x); });
}
Grid FlipUpsideDown(const Grid& g) {
    return Grid::Make(g.width, g.height, [&](uint32_t x, uint32_t y) { return g.At(x, g.height - 1 - y); });
}
Grid FlipSideways(const Grid& g) {
    return Grid::Make(g.width, g.height, [&](uint32_t x, uint32_t y) { return g.At(g.width - 1 - x, y); });
}

// The JPEG XR container's transformation tag (0xBC02): bit 2 turns clockwise
// first, then bit 1 flips sideways and bit 0 upside down. Every value against
// the stored image turned by hand; a value past 7 is damage.
TEST(ImageDecoderTest, AppliesTheJpegXrContainersOrientation) {
    std::vector<uint8_t> bytes = ReadFixture("jxr-bgr24.jxr");
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
    // The four bytes at offset 4 give the place of the tag directory: a 2-byte count, then entries
    // of 12 bytes that start with the tag and hold the value 8 bytes in. In a directory at 100,
    // the entry for i = 2 starts at 126 and its value at 134.
    const size_t directory = u16(4) | (u16(6) << 16);
    size_t valueAt = 0;
    for (uint32_t i = 0; i < u16(directory); ++i) {
        const size_t entry = directory + 2 + 12 * size_t{i};
        if (u16(entry) == 0xBC02) {
            valueAt = entry + 8;
        }
    }
    // 0 can mark a missing tag, as a found value sits at offset 10 or later.
    ASSERT_NE(valueAt, 0u) << "no transformation tag";
    const auto decodeWith = [&](uint8_t value) {
        // Edits the shared bytes in place, so a call leaves its value behind. Only the low byte is
        // written, enough for the values 0 to 8 used here.
        bytes[valueAt] = value;
        ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
        const DecodedImage image = decoder.Decode(ImagePixelFormat::Rgba16);
        return Grid{image.width, image.height, ToFloats(image)};
    };
    const Grid stored = decodeWith(0);
    ASSERT_EQ(stored.width, 23u);
    for (uint8_t value = 1; value < 8; ++value) {
        SCOPED_TRACE("transformation " + std::to_string(value));
        // The order matters, as a turn and a flip don't commute. Value 5 (4 + 1) turns first and
        // then flips upside down, which moves the stored top-left pixel to the bottom right;
        // flipping first would leave it at the top left.
        Grid expected = value & 4 ? TurnClockwise(stored) : stored;
        expected = value & 2 ? FlipSideways(expected) : expected;
        expected = value & 1 ? FlipUpsideDown(expected) : expected;
        const Grid shown = decodeWith(value);
        EXPECT_EQ(shown.width, expected.width);
        EXPECT_EQ(shown.height, expected.height);
        // Exact comparison works on floats here because turning only moves pixels and both sides
        // come from the same decoder.
        EXPECT_TRUE(shown.pixels == expected.pixels);
    }
    bytes[valueAt] = 8;
    try {
        ImageDecoder::OpenMemory(bytes).Decode(ImagePixelFormat::Rgba16);
        ADD_FAILURE() << "transformation 8 accepted";
    } catch (const ImagingException& e) {
        EXPECT_EQ(e.Kind(), ImagingErrorKind::Damaged);
    }
}

TEST(ImageDecoderTest, ReadsResolutionAndFrames) {
    struct Case {
        const char* file;
        bool hasResolution;
        double dpi;
        uint32_t frames;
    };
    for (const Case& c : {Case{"png-interlaced.png", true, 300.0, 1}, Case{"jpeg-rgb.jpg", true, 150.0, 1},
                          Case{"tiff-rgba8.tif", true, 101.6, 1}, Case{"tiff-multipage.tif", false, 96.0, 2},
                          Case{"bmp-32bit-v5.bmp", true, 72.0, 1}, Case{"jpeg-gray.jpg", false, 96.0, 1}}) {
        SCOPED_TRACE(c.file);
        ImageDecoder decoder = ImageDecoder::OpenFile(test::TestDataDir() / "imaging" / c.file);
        // A file without a resolution must still report usable numbers: 96 dpi, with hasResolution
        // false.
        EXPECT_EQ(decoder.Source().hasResolution, c.hasResolution);
        // The margin allows for units: BMP stores whole pixels per metre, so 72 dpi becomes 2835,
        // which reads back as 72.009.
        EXPECT_NEAR(decoder.Source().dpiX, c.dpi, 0.05);
        EXPECT_NEAR(decoder.Source().dpiY, c.dpi, 0.05);
        EXPECT_EQ(decoder.Source().frameCount, c.frames);
    }
}

TEST(ImageDecoderTest, DecodesOnceIntoCallerRowsWithPadding) {
    const std::vector<uint8_t> bytes = ReadFixture("png-rgba8.png");
    ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
    const size_t stride = 23 * 4 + 12;
    std::vector<uint8_t> pixels(stride * 17, 0xAB);
    decoder.DecodeInto(ImagePixelFormat::Rgba8, pixels.data(), stride);
    EXPECT_EQ(pixels[23 * 4], 0xAB);  // padding untouched
    // The very last byte of the buffer, in the padding of the last row: 104 * 16 + 92 + 11 = 1767
    // of 1768.
    EXPECT_EQ(pixels[stride * 16 + 23 * 4 + 11], 0xAB);
    EXPECT_EQ(pixels[3], 255);  // first pixel opaque
    EXPECT_THROW(decoder.DecodeInto(ImagePixelFormat::Rgba8, pixels.data(), stride), ImagingException);
    // A new decoder is needed: the used one would throw whatever the stride, which here is one
    // byte short of a row (91 against 92).
    ImageDecoder again = ImageDecoder::OpenMemory(bytes);
    EXPECT_THROW(again.DecodeInto(ImagePixelFormat::Rgba8, pixels.data(), 23 * 4 - 1), ImagingException);
}

}  // namespace
}  // namespace tamborelle::platform
