// Files we write open in ImageMagick with the pixels and resolution we gave,
// and premultiplied input is written as straight colour.
#include "platform/imaging/ImageEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/imaging/ImageDecoder.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

constexpr uint32_t kWidth = 19;
constexpr uint32_t kHeight = 11;

// Straight RGBA8: smooth colour, alpha falling from opaque on the left to 0 on the right.
std::vector<uint8_t> StraightCard(bool opaque) {
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(y * kWidth + x) * 4];
            // Red runs from 40 to 220, green from 200 down to 50 and blue from 90 to 202, so every
            // channel fits a byte. A much larger card would wrap round and no longer be smooth.
            p[0] = static_cast<uint8_t>(40 + x * 10);
            p[1] = static_cast<uint8_t>(200 - y * 15);
            p[2] = static_cast<uint8_t>(90 + (x + y) * 4);
            // Integer division puts column 9 at 255 - 127 = 128 and column 10 at 255 - 141 = 114,
            // so on the card with alpha only columns 0 to 9 have their colour compared by
            // ExpectPixels.
            p[3] = opaque ? 255 : static_cast<uint8_t>(255 - x * 255 / (kWidth - 1));
        }
    }
    return pixels;
}

std::string ReadAll(const std::string& path) {
    // Opening at the end makes tellg() give the size. It gives -1 when the file could not be
    // opened, and the clamp to 0 turns that into an empty string.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

bool HaveImageMagick() {
    return std::system("command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1") == 0;
}

// A failing command is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value. The caller still gets whatever was written, perhaps nothing.
std::string Run(const std::string& command) {
    test::ScopedTempDir dir;
    const std::string out = (dir / "out.txt").string();
    EXPECT_EQ(std::system((command + " > '" + out + "' 2>/dev/null").c_str()), 0) << command;
    return ReadAll(out);
}

struct Opened {
    std::vector<uint16_t> rgba;  // straight, 16-bit
    double dpiX = 0;
    double dpiY = 0;
};

Opened OpenWithImageMagick(const std::vector<uint8_t>& file, const std::string& extension) {
    test::ScopedTempDir dir;
    const std::string path = (dir / ("encoded." + extension)).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before convert opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::string raw = (dir / "pixels.raw").string();
    // Raw rgba output has no header and four samples a pixel, so a format without alpha comes back
    // opaque and the size still matches the card.
    EXPECT_EQ(std::system(("convert '" + path + "' -depth 16 rgba:'" + raw + "'").c_str()), 0);
    const std::string bytes = ReadAll(raw);
    Opened opened;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Samples are put together low byte first: the bytes 0x34 0x12 make 0x1234. The uint8_t
        // casts keep a byte of 0x80 or more from being sign-extended.
        opened.rgba.push_back(static_cast<uint16_t>(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
    }
    std::istringstream(Run("identify -units PixelsPerInch -format '%x %y' '" + path + "'")) >> opened.dpiX >>
        opened.dpiY;
    return opened;
}

// The last argument is the largest colour difference allowed, in 8-bit steps; 0.0 asks for
// equality. Since 255 * 257 = 65535, dividing a 16-bit sample by 257 brings it to the 8-bit scale:
// 32896 becomes 128.
void ExpectPixels(const Opened& opened, const std::vector<uint8_t>& straight, bool withAlpha, double steps) {
    // A failure here leaves only this helper, not the calling test. It keeps the loop from
    // indexing past the shorter of the two buffers.
    ASSERT_EQ(opened.rgba.size(), straight.size());
    int failures = 0;
    for (size_t i = 0; i < straight.size() && failures < 5; i += 4) {
        // Alpha is taken from the expected pixels. Below one half the colour is skipped, because
        // premultiplied 8-bit colour has too little precision left there.
        const double alpha = straight[i + 3] / 255.0;
        if (withAlpha && std::fabs(opened.rgba[i + 3] / 257.0 - straight[i + 3]) > 1.0) {
            ++failures;
            ADD_FAILURE() << "alpha at " << i / 4;
        }
        for (int c = 0; c < 3 && alpha >= 0.5; ++c) {
            if (std::fabs(opened.rgba[i + c] / 257.0 - straight[i + c]) > steps) {
                ++failures;
                ADD_FAILURE() << "channel " << c << " at " << i / 4 << ": " << opened.rgba[i + c] / 257.0
                              << " vs " << int(straight[i + c]);
            }
        }
    }
}

struct EncodeCase {
    ImageFileFormat format;
    const char* extension;
    bool keepsAlpha;
    double steps;
};

class ImageEncoderTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(ImageEncoderTest, ImageMagickSeesOurPixelsAndResolution) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const EncodeCase& c = GetParam();
    const std::vector<uint8_t> straight = StraightCard(!c.keepsAlpha);
    // The rows are tightly packed at 76 bytes. The two resolutions differ so that swapped axes
    // would show.
    ImageView view{ImagePixelFormat::Rgba8,   kWidth, kHeight, kWidth * 4, straight.data(),
                   AlphaConvention::Straight, 300.0,  150.0};
    const std::vector<uint8_t> file = ImageEncoder::Encode(c.format, view);
    const Opened opened = OpenWithImageMagick(file, c.extension);
    ExpectPixels(opened, straight, c.keepsAlpha, c.steps);
    // Lossy files must at least read back alike in both decoders.
    const DecodedImage ours = ImageDecoder::OpenMemory(file).Decode(ImagePixelFormat::Rgba8);
    ExpectPixels(opened, ours.pixels, c.keepsAlpha, 1.0);
    // A format that stores whole pixels per metre cannot hold 300 dpi exactly: 11811 per metre is
    // 299.9994 dpi, hence the tolerance.
    EXPECT_NEAR(opened.dpiX, 300.0, 0.1);
    EXPECT_NEAR(opened.dpiY, 150.0, 0.1);
}

TEST_P(ImageEncoderTest, PremultipliedInputIsWrittenStraight) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const EncodeCase& c = GetParam();
    const std::vector<uint8_t> straight = StraightCard(false);
    std::vector<uint8_t> premultiplied = straight;
    std::vector<uint8_t> bgra(straight.size());
    for (size_t i = 0; i < premultiplied.size(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            // Adding 127 rounds to nearest. Red 130 at alpha 128 gives (16640 + 127) / 255 = 65,
            // and going back, 65 * 255 / 128 = 129.49 lands on 129, one step off.
            premultiplied[i + k] = static_cast<uint8_t>((straight[i + k] * straight[i + 3] + 127) / 255);
        }
        bgra[i] = premultiplied[i + 2];
        bgra[i + 1] = premultiplied[i + 1];
        bgra[i + 2] = premultiplied[i];
        bgra[i + 3] = premultiplied[i + 3];
    }
    ImageView view{ImagePixelFormat::Bgra8,        kWidth, kHeight, kWidth * 4, bgra.data(),
                   AlphaConvention::Premultiplied, 96.0,   96.0};
    const Opened opened = OpenWithImageMagick(ImageEncoder::Encode(c.format, view), c.extension);
    // Un-premultiplying 8-bit values at alpha >= 0.5 is exact to one step.
    ExpectPixels(opened, straight, c.keepsAlpha, c.steps + 1.0);
}

// The extension doubles as the test's name suffix, so it must be unique and made of letters or
// digits. Only lossy JPEG gets a wide colour allowance.
INSTANTIATE_TEST_SUITE_P(Formats, ImageEncoderTest,
                         ::testing::Values(EncodeCase{ImageFileFormat::Png, "png", true, 0.0},
                                           EncodeCase{ImageFileFormat::Tiff, "tif", true, 0.0},
                                           EncodeCase{ImageFileFormat::Bmp, "bmp", true, 0.0},
                                           EncodeCase{ImageFileFormat::Jpeg, "jpg", false, 24.0}),
                         [](const auto& param) { return std::string(param.param.extension); });

TEST(ImageEncoderDeepTest, SixteenBitPngAndTiffKeepEveryBit) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    std::vector<uint16_t> pixels(kWidth * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Scrambling the index fills the low bytes too, so a writer that kept only 8 bits would be
        // caught: index 1 gives 28403, which is 0x6EF3.
        pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 65535;  // opaque, so every colour value survives
    }
    ImageView view{ImagePixelFormat::Rgba16,
                   kWidth,
                   kHeight,
                   kWidth * 8,
                   reinterpret_cast<const uint8_t*>(pixels.data()),
                   AlphaConvention::Straight,
                   72.0,
                   72.0};
    for (auto [format, extension] :
         {std::pair{ImageFileFormat::Png, "png"}, std::pair{ImageFileFormat::Tiff, "tif"}}) {
        SCOPED_TRACE(extension);
        const std::vector<uint8_t> file = ImageEncoder::Encode(format, view);
        EXPECT_EQ(OpenWithImageMagick(file, extension).rgba, pixels);
        const DecodedImage ours = ImageDecoder::OpenMemory(file).Decode(ImagePixelFormat::Rgba16);
        EXPECT_EQ(std::memcmp(ours.pixels.data(), pixels.data(), ours.pixels.size()), 0);
    }
}

TEST(ImageEncoderDeepTest, RefusesWhatItCannotWrite) {
    // Sixteen bytes are exactly 2 x 2 pixels of 4 bytes, so the base view is well formed and each
    // refusal comes from the one thing changed.
    const std::vector<uint8_t> pixels(16, 0);
    const ImageView view{ImagePixelFormat::Rgba8, 2, 2, 8, pixels.data()};
    EXPECT_THROW(ImageEncoder::Encode(ImageFileFormat::Gif, view), ImagingException);
    ImageView empty = view;
    empty.width = 0;
    EXPECT_THROW(ImageEncoder::Encode(ImageFileFormat::Png, empty), ImagingException);
    ImageView narrow = view;
    // One byte less than the 2 * 4 = 8 that a row needs.
    narrow.stride = 7;
    EXPECT_THROW(ImageEncoder::Encode(ImageFileFormat::Bmp, narrow), ImagingException);
}

}  // namespace
}  // namespace tamborelle::platform
