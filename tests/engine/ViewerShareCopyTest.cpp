// The page handed to other programs through the viewer: the clipboard copy
// (a PNG flattened over the page colour and a TIFF keeping the transparency,
// both at the journal's resolution; the viewer's own paste from its copy),
// the share (a PNG file at the journal's resolution, its thumbnail, ended on
// every road), and the page thumbnails of the page strip.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/GradientPicture.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUCPUTexture2D.h"
#include "layers/LayerThumbnail.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/storage/SharedFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedClipboard.h"

namespace tamborelle {
namespace sharecopytest {

namespace fs = std::filesystem;

struct Rgba {
    int r, g, b, a;
};

// Decodes a picture and tells how far its worst pixel is from the colour
// (every channel), with its resolution.
struct Decoded {
    platform::DecodedImage image;
    double dpi = 0.0;
    bool hasResolution = false;
};
Decoded Decode(std::span<const std::uint8_t> bytes) {
    platform::ImageDecoder decoder = platform::ImageDecoder::OpenMemory(bytes);
    Decoded out;
    out.dpi = decoder.Source().dpiX;
    out.hasResolution = decoder.Source().hasResolution;
    out.image = decoder.Decode(platform::ImagePixelFormat::Rgba8);
    return out;
}
Decoded DecodeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return Decode(bytes);
}
int WorstOffset(const platform::DecodedImage& image, Rgba want) {
    int worst = 0;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + y * image.stride;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = row + 4 * x;
            worst = std::max({worst, std::abs(p[0] - want.r), std::abs(p[1] - want.g),
                              std::abs(p[2] - want.b), std::abs(p[3] - want.a)});
        }
    }
    return worst;
}

// Half-opaque blue on the layer, over an orange page: 0.5 blue over orange
// flattened (the straight alpha is 127 or 128 after rounding).
const TRGB24Color kPageColor{255, 128, 0};
constexpr Rgba kFlattened{127, 64, 128, 255};
constexpr Rgba kLayer{0, 0, 255, 128};

class ViewerShareCopy : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        clipboard_ = clipboard;
        ViewerPageTest::SetUp();
        DrawPageFrame();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        page_ = viewer_->CurrentPage();
        page_->SetPageColor(kPageColor, false);
        platform::PurgeSharedFiles();
    }
    void TearDown() override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until) {
            dispatcher_->RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ViewerPageTest::TearDown();
        platform::PurgeSharedFiles();
    }
    void PaintHalfBlue() {
        journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 0.5f, page_, false,
                                   Hub().Device().ImmediateContext());
    }
    std::size_t Layers() {
        std::lock_guard lock(page_->Mutex());
        return page_->GetLayerStack()->Layers().size();
    }
    bool Offers(std::size_t count) {
        return PassUntil([&] { return clipboard->offers.size() >= count; });
    }

    // The shared files go to a folder of the test's own data folder.
    test::ScopedEnvironment data_{"TAMBORELLE_DATA_DIR",
                                  (platform::TemporaryFolder() / "share-copy-data").string()};
    std::shared_ptr<test::ScriptedClipboard> clipboard = std::make_shared<test::ScriptedClipboard>();
    std::shared_ptr<TamborelleDocument> page_;
};

TEST_F(ViewerShareCopy, ACopyOffersAFlatPngAndATiffWithItsTransparencyAtTheJournalsResolution) {
    PaintHalfBlue();
    page_->SetTitle(u"../../x");
    ASSERT_TRUE(viewer_->CopyPageToClipboard(true));
    ASSERT_TRUE(Offers(1));
    const platform::ClipboardContent& offer = clipboard->offers.front();
    const double dpi = journal_->Dpi();

    const Decoded png = Decode(offer.picture);
    EXPECT_EQ(png.image.width, std::uint32_t{kPageWidth});
    EXPECT_EQ(png.image.height, std::uint32_t{kPageHeight});
    EXPECT_TRUE(png.hasResolution);
    EXPECT_NEAR(png.dpi, dpi, 0.05) << "pHYs holds whole pixels per metre";
    EXPECT_LE(WorstOffset(png.image, kFlattened), 2) << "over the page colour";

    ASSERT_EQ(offer.files.size(), 1u);
    const fs::path tiff = offer.files.front();
    EXPECT_EQ(tiff.parent_path(), platform::SharedFilesFolder()) << "the title never leaves the folder";
    EXPECT_EQ(tiff.filename(), "x.tif");
    const Decoded kept = DecodeFile(tiff);
    EXPECT_NEAR(kept.dpi, dpi, 0.05);
    EXPECT_LE(WorstOffset(kept.image, kLayer), 2) << "the transparency kept";

    // The next copy offers a file of its own; the one before goes.
    ASSERT_TRUE(viewer_->CopyPageToClipboard(false));
    ASSERT_TRUE(Offers(2));
    EXPECT_FALSE(fs::exists(tiff));
    ASSERT_EQ(clipboard->offers.back().files.size(), 1u);
    EXPECT_TRUE(fs::exists(clipboard->offers.back().files.front()));
    EXPECT_LE(WorstOffset(Decode(clipboard->offers.back().picture).image, kFlattened), 2)
        << "the page's copy: the composite over the page colour";
}

TEST_F(ViewerShareCopy, NothingToCopyLeavesBothClipboardsAsTheyWere) {
    // A blank layer has nothing to copy: a cut must not clear it.
    EXPECT_FALSE(viewer_->CopyPageToClipboard(true));
    EXPECT_EQ(viewer_->ClipboardTexture(), nullptr);
    // A clipboard that cannot be taken: the viewer's copy is still made.
    PaintHalfBlue();
    clipboard->refuseWrites = true;
    ASSERT_TRUE(viewer_->CopyPageToClipboard(true));
    ASSERT_TRUE(PassUntil([&] { return viewer_->ClipboardTexture() != nullptr; }));
    EXPECT_TRUE(clipboard->offers.empty());
    for (const auto& entry : fs::directory_iterator(platform::SharedFilesFolder())) {
        ADD_FAILURE() << "left behind: " << entry.path();
    }
}

TEST_F(ViewerShareCopy, ThePasteTakesTheViewersOwnCopyWhileTheClipboardHoldsIt) {
    PaintHalfBlue();
    const std::size_t before = Layers();
    ASSERT_TRUE(viewer_->CopyPageToClipboard(true));
    // Asked before the copy reached the clipboard: pasted once it has.
    viewer_->PasteClipboardImage();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 1; }));
    EXPECT_EQ(clipboard->reads, 0) << "nothing read from the system clipboard";
    std::size_t rowBytes = 0;
    const std::vector<std::uint8_t> pixels = test::LayerPixels(page_, before, Hub(), rowBytes);
    ASSERT_FALSE(pixels.empty());
    int worst = 0;
    for (std::int32_t y = 0; y < kPageHeight; ++y) {
        for (std::int32_t x = 0; x < kPageWidth; ++x) {
            const std::uint8_t* p = pixels.data() + y * rowBytes + 4 * x;
            worst = std::max({worst, std::abs(p[2] - kLayer.b), std::abs(p[3] - kLayer.a)});
        }
    }
    EXPECT_LE(worst, 2) << "the pasted layer is the copied one, transparency and all";
    // The copy is not used up by a paste.
    viewer_->PasteClipboardImage();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 2; }));
    EXPECT_EQ(clipboard->reads, 0);

    // Another program copies: its picture is read and pasted.
    platform::ClipboardContent other;
    test::Gradient::Write(folder_ / "gradient.bmp");
    other.files = {folder_ / "gradient.bmp"};
    clipboard->TakeOver(other);
    viewer_->PasteClipboardImage();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 3; }));
    EXPECT_EQ(clipboard->reads, 1);
}

TEST_F(ViewerShareCopy, AShareHandsThePageAsAPngFileWithItsThumbnail) {
    PaintHalfBlue();
    page_->SetTitle(u"../../x");
    // The icon's command shares nothing while the page has work pending.
    ASSERT_TRUE(PassUntil([&] { return !journal_->HasPendingPageWork(); }));
    viewer_->ShareCurrentItem();
    ASSERT_TRUE(PassUntil([&] { return shell_->shares.size() == 1; }));
    const SharedPageImage shared = shell_->shares.front();
    EXPECT_EQ(shared.title, u"../../x");
    EXPECT_EQ(shared.description, u"Made with Tamborelle #Tamborelle");
    EXPECT_EQ(shared.file, platform::SharedFilesFolder() / "x.png");
    const Decoded png = DecodeFile(shared.file);
    EXPECT_NEAR(png.dpi, journal_->Dpi(), 0.05);
    EXPECT_LE(WorstOffset(png.image, kFlattened), 2) << "an opaque page: over its colour";
    ASSERT_FALSE(shared.thumbnailPng.empty());
    const Decoded thumbnail = Decode(shared.thumbnailPng);
    EXPECT_EQ(thumbnail.image.width, std::uint32_t{kPageWidth}) << "never enlarged";
    EXPECT_NEAR(thumbnail.dpi, 96.0, 0.05);

    // A second share keeps the first file and names its own.
    viewer_->SharePageImageFireForget();
    ASSERT_TRUE(PassUntil([&] { return shell_->shares.size() == 2; }));
    EXPECT_EQ(shell_->shares.back().file, platform::SharedFilesFolder() / "x (2).png");
    EXPECT_TRUE(fs::exists(shared.file));

    // No folder to write into (a file stands in its place): the share still ends, without a file.
    const fs::path folder = platform::SharedFilesFolder();
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    viewer_->SharePageImageFireForget();
    const bool ended = PassUntil([&] { return shell_->shares.size() == 3; });
    fs::remove(folder);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(shell_->shares.back().file.empty());
}

TEST_F(ViewerShareCopy, ThumbnailsAreAskedByPageNumber) {
    const auto thumbnail = [&](std::uint32_t number, bool checkerboard) {
        std::shared_ptr<const LayerThumbnail> out;
        bool done = false;
        auto task = [&]() -> platform::Task<void> {
            out = co_await viewer_->MakePageThumbnailAsync(number, checkerboard);
            done = true;
        };
        platform::FireForget(task(), "thumbnail test");
        EXPECT_TRUE(PassUntil([&] { return done; }));
        return out;
    };
    EXPECT_EQ(thumbnail(0, false), nullptr);
    EXPECT_EQ(thumbnail(3, false), nullptr) << "the journal has two pages";
    // The current page is the orange one.
    const std::uint32_t current = journal_->GetPageNumber(viewer_->CurrentPageId());
    ASSERT_TRUE(current == 1 || current == 2);
    const auto first = thumbnail(current, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, std::uint32_t{kPageWidth});
    EXPECT_EQ(first->height, std::uint32_t{kPageHeight});
    EXPECT_LE(WorstOffset(Decode(first->png).image, Rgba{255, 128, 0, 255}), 1) << "a blank page: its colour";
    const auto checked = thumbnail(current, true);
    ASSERT_NE(checked, nullptr);
    EXPECT_GE(WorstOffset(Decode(checked->png).image, Rgba{255, 128, 0, 255}), 64) << "not the page colour";
    EXPECT_NE(thumbnail(3 - current, false), nullptr);
}

}  // namespace sharecopytest
}  // namespace tamborelle
