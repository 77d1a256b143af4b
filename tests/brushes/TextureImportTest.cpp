// Importing image files as tips and papers: channel choice, inversion, size
// limits, reduction, the toasts and the temporary copy of a picked file.
#include <gtest/gtest.h>

#include <fstream>

#include "brushes/TextureBuilder.h"
#include "brushes/TextureImport.h"
#include "core/image/TContiguousImage.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/storage/StorageFolders.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

struct ToastLog final : TextureImportToasts {
    void ShowToast(const std::u16string& first, const std::u16string& second) override {
        shown.push_back(first + u" / " + second);
    }
    std::vector<std::u16string> shown;
};

// An RGBA picture with the given colour and alpha everywhere but pixel (0, 0),
// which gets alpha0.
fs::path WritePng(const fs::path& path, std::uint32_t w, std::uint32_t h, std::uint8_t grey,
                  std::uint8_t alpha0) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
        pixels[i + 3] = 255;
    }
    pixels[3] = alpha0;
    platform::ImageView view;
    view.format = platform::ImagePixelFormat::Rgba8;
    view.width = w;
    view.height = h;
    view.stride = static_cast<std::size_t>(w) * 4;
    view.pixels = pixels.data();
    const auto bytes = platform::ImageEncoder::Encode(platform::ImageFileFormat::Png, view);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

class TextureImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (TextureKind kind : {TextureKind::Tip, TextureKind::Paper}) {
            TextureRegistry& registry = TextureFiles::RegistryOf(kind);
            registry.ResetForTests();
            const fs::path folder = dir_ / (kind == TextureKind::Tip ? "tips" : "papers");
            fs::create_directories(folder);
            registry.SetUserFolder(folder);
            registry.SetLoaded();
        }
    }
    void TearDown() override {
        TipRegistry().ResetForTests();
        PaperRegistry().ResetForTests();
    }
    std::shared_ptr<GPUCPUTexture2D> Only(TextureKind kind) {
        const auto textures = TextureFiles::RegistryOf(kind).Textures();
        return textures.size() == 1 ? textures[0] : nullptr;
    }

    test::ScopedTempDir dir_;
    ToastLog toasts_;
};

TEST_F(TextureImportTest, SizesAreLimitedAndReducedAsEachKindRequires) {
    struct Case {
        TextureKind kind;
        std::uint32_t w, h;
        TextureImport::Outcome outcome;
        std::int32_t contentW, contentH, imageSide;  // imageSide 0: the content size
        const char16_t* toast;
    };
    const std::vector<Case> cases = {
        {TextureKind::Tip, 2048, 16, TextureImport::Outcome::Imported, 1024, 8, 1024,
         u"Success / Image Tip imported"},
        {TextureKind::Tip, 2049, 16, TextureImport::Outcome::TooLarge, 0, 0, 0,
         u"Warning / File too large, Image Tip failed to import"},
        {TextureKind::Paper, 2049, 16, TextureImport::Outcome::Imported, 1024, 7, 0,
         u"Success / Paper Texture Imported"},
        {TextureKind::Paper, 2501, 16, TextureImport::Outcome::TooLarge, 0, 0, 0,
         u"Warning / File too large, Paper Texture failed to import"},
        {TextureKind::Tip, 300, 200, TextureImport::Outcome::Imported, 300, 200, 512,
         u"Success / Image Tip imported"},
    };
    for (const Case& c : cases) {
        SetUp();
        toasts_.shown.clear();
        const fs::path file = WritePng(dir_ / "in.png", c.w, c.h, 255, 255);
        const auto outcome = TextureImport::ImportImage(c.kind, u"In", file, 1u << 30, &toasts_);
        EXPECT_EQ(outcome, c.outcome) << c.w << "x" << c.h;
        ASSERT_EQ(toasts_.shown.size(), 1u);
        EXPECT_EQ(toasts_.shown[0], c.toast) << c.w << "x" << c.h;
        const auto texture = Only(c.kind);
        if (c.outcome != TextureImport::Outcome::Imported) {
            EXPECT_FALSE(texture);
            continue;
        }
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), c.contentW) << c.w << "x" << c.h;
        EXPECT_EQ(texture->Height(), c.contentH) << c.w << "x" << c.h;
        const LongRect bounds = texture->GetImageBounds();
        EXPECT_EQ(bounds.right, c.imageSide ? c.imageSide : c.contentW);
        EXPECT_EQ(bounds.bottom, c.imageSide ? c.imageSide : c.contentH);
        EXPECT_EQ(texture->Name(), u"In");
    }
}

TEST_F(TextureImportTest, ATipTakesItsAlphaOnlyWhenAPixelIsTransparent) {
    struct Case {
        TextureKind kind;
        std::uint8_t grey, alpha0;
        std::uint8_t at00, at11;
    };
    const std::vector<Case> cases = {
        {TextureKind::Tip, 255, 255, 0, 0},     // opaque white: grey inverted, no coverage
        {TextureKind::Tip, 40, 255, 215, 215},  // opaque grey: inverted
        {TextureKind::Tip, 40, 100, 100, 255},  // one transparent pixel: alpha as it is
        {TextureKind::Paper, 255, 255, 255, 255},
        {TextureKind::Paper, 40, 100, 40, 40},  // papers keep their grey
    };
    for (const Case& c : cases) {
        SetUp();
        const fs::path file = WritePng(dir_ / "in.png", 8, 8, c.grey, c.alpha0);
        ASSERT_EQ(TextureImport::ImportImage(c.kind, u"x", file, 1u << 30, &toasts_),
                  TextureImport::Outcome::Imported);
        const auto texture = Only(c.kind);
        ASSERT_TRUE(texture);
        const std::uint8_t* rows = texture->GetImage()->Buffer().Data();
        const std::uint32_t stride = texture->GetImage()->Buffer().RowBytes();
        EXPECT_EQ(rows[0], c.at00) << int(c.grey) << " " << int(c.alpha0);
        EXPECT_EQ(rows[stride + 1], c.at11) << int(c.grey) << " " << int(c.alpha0);
    }
}

TEST_F(TextureImportTest, APictureThatDoesNotDecodeShowsAFailureAndLeavesNoCopy) {
    const fs::path bad = dir_ / "broken.png";
    std::ofstream(bad) << "not a picture at all";
    EXPECT_EQ(TextureImport::ImportPickedFile(TextureKind::Paper, bad, &toasts_),
              TextureImport::Outcome::NotDecoded);
    ASSERT_EQ(toasts_.shown.size(), 1u);
    EXPECT_EQ(toasts_.shown[0], u"Warning / Paper Texture failed to import");
    EXPECT_FALSE(fs::exists(platform::TemporaryFolder() / "broken.png"));
    EXPECT_EQ(PaperRegistry().Size(), 0u);

    // Before the registry is loaded a pick does nothing at all.
    TipRegistry().ResetForTests();
    toasts_.shown.clear();
    const fs::path good = WritePng(dir_ / "good.png", 4, 4, 0, 255);
    EXPECT_EQ(TextureImport::ImportPickedFile(TextureKind::Tip, good, &toasts_),
              TextureImport::Outcome::NotStored);
    EXPECT_TRUE(toasts_.shown.empty());
}

// Every change of size goes through the image resampler: a side that shrinks
// averages the source pixels whose centres its box covers, a side that grows
// repeats the nearest pixel; rows of the source may be padded.
TEST_F(TextureImportTest, PicturesChangeSizeByTheResamplersRules) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pixels;
        std::int32_t w, h, stride, newW, newH;
        std::vector<std::uint8_t> want;
    };
    const std::vector<Case> cases = {
        {"halved across", {0, 100, 200, 255}, 4, 1, 4, 2, 1, {50, 228}},
        // The middle pixel's centre lies on the first box's open edge and outside the second.
        {"3 to 2 across", {0, 90, 180}, 3, 1, 3, 2, 1, {0, 180}},
        {"halved both ways",
         {10, 20, 0, 0, 30, 40, 0, 0, 0, 0, 8, 8, 0, 0, 8, 8},
         4,
         4,
         4,
         2,
         2,
         {25, 0, 0, 8}},
        {"doubled: nearest", {1, 2, 3, 4}, 2, 2, 2, 4, 4, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
        {"grown across, halved down, padded rows", {10, 20, 99, 30, 40, 99}, 2, 2, 3, 4, 1, {20, 20, 30, 30}},
        {"the same size: a copy", {7, 8, 9, 10, 11, 12}, 3, 2, 3, 3, 2, {7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextureBuilder::Resample(c.pixels, c.w, c.h, c.stride, c.newW, c.newH), c.want) << c.name;
    }
    EXPECT_EQ(TextureImport::Rec601Luma(255, 255, 255), 255);
    EXPECT_EQ(TextureImport::Rec601Luma(255, 0, 0), 76);
}

// Each level is the level before resampled: halving exactly is the 2 x 2
// mean rounded once per level (two blocks of mean 0.5 give 1, 1, 0, 0, and
// those give 1 where the sixteen pixels' mean 0.25 would give 0); an odd side
// averages every pixel its box covers, the last row and column too.
TEST_F(TextureImportTest, EachLevelIsTheLevelBeforeResampled) {
    struct Case {
        const char* name;
        std::int32_t w, h;
        std::vector<std::uint8_t> pixels;
        std::vector<std::uint8_t> levels;
    };
    const std::vector<Case> cases = {
        {"4 x 4", 4, 4, {2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 1}},
        {"3 x 3: the corner counts", 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 9}, {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextureBuilder::BuildLevels(c.pixels, c.w, c.h, c.w, TextureBuilder::LevelSizes(c.w, c.h)),
                  c.levels)
            << c.name;
    }
}

// A tip's preview centres the content on (64, 64): an even size lands on whole
// pixels and is copied; an odd one spans one pixel more each way and is
// resampled into it (nearest, as it grows); a large one is reduced to 96 wide.
TEST_F(TextureImportTest, ATipsPreviewIsCopiedOrResampledIntoItsCentredRectangle) {
    struct Case {
        const char* name;
        std::int32_t w, h;
        std::vector<std::uint8_t> pixels;
        LongRect rect;
        std::vector<std::uint8_t> inside;  // the rectangle's rows; empty: every pixel 200
    };
    const std::vector<Case> cases = {
        {"4 x 2: copied", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {62, 63, 66, 65}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"5 x 3: one more each way",
         5,
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {61, 62, 67, 66},
         {1, 2, 3, 3, 4, 5, 6, 7, 8, 8, 9, 10, 6, 7, 8, 8, 9, 10, 11, 12, 13, 13, 14, 15}},
        {"192 x 96: halved", 192, 96, std::vector<std::uint8_t>(192 * 96, 200), {16, 40, 112, 88}, {}},
    };
    constexpr std::int32_t side = 128;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> preview = TextureBuilder::TipPreview(c.pixels, c.w, c.h, c.w);
        ASSERT_EQ(preview.size(), static_cast<std::size_t>(side * side)) << c.name;
        std::vector<std::uint8_t> inside;
        int outside = 0;
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const std::uint8_t v = preview[static_cast<std::size_t>(y * side + x)];
                if (x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom) {
                    inside.push_back(v);
                } else {
                    outside += v != 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(outside, 0) << c.name;
        const std::vector<std::uint8_t> want =
            c.inside.empty() ? std::vector<std::uint8_t>(inside.size(), 200) : c.inside;
        EXPECT_EQ(inside, want) << c.name;
    }
}

}  // namespace
}  // namespace tamborelle
