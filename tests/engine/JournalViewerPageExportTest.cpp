// The viewer's export of the current page over a real viewer on the headless
// device: each extension, in any mix of cases, reaches its container (read
// back by ImageMagick, pngcheck and tiffinfo: size, resolution, channels and
// pixels), the page colour goes behind the picture when the background shows
// or the container has no alpha, and extensions nothing reads get no file
// and a failure report.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/files/UTF16Text.h"
#include "engine/ViewerPageFixture.h"
#include "journal/Journal.h"
#include "layers/LayerStack.h"
#include "layers/SelectionMask.h"
#include "platform/storage/StorageFaults.h"
#include "platform/strings/LocalizedStrings.h"
#include "support/RecordingToasts.h"
#include "support/SelectedRectangle.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

using test::RecordingToasts;

std::string ShellOutput(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> chunk{};
    while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) {
        output += chunk.data();
    }
    if (pipe) {
        ::pclose(pipe);
    }
    return output;
}

// What ImageMagick reads of a flat file: its size, resolution and channels.
struct FlatFileFacts {
    int width = 0;
    int height = 0;
    double dpiX = 0;
    double dpiY = 0;
    std::string channels;
};

FlatFileFacts DescribeFlatFile(const fs::path& file) {
    const std::string described = ShellOutput(
        "identify -units PixelsPerInch -format '%w %h %x %y %[channels]' '" + file.string() + "'");
    FlatFileFacts facts;
    char channels[32] = {};
    EXPECT_EQ(std::sscanf(described.c_str(), "%d %d %lf %lf %31s", &facts.width, &facts.height, &facts.dpiX,
                          &facts.dpiY, channels),
              5)
        << described;
    facts.channels = channels;
    return facts;
}

// The file's pixel at (x, y) as ImageMagick reads it, red, green, blue and alpha.
std::array<int, 4> FlatFilePixel(const fs::path& file, int x, int y) {
    const std::string pixel =
        ShellOutput("convert '" + file.string() + "[0]' -alpha on -crop 1x1+" + std::to_string(x) + "+" +
                    std::to_string(y) + " -depth 8 txt:- | tail -1");
    std::array<int, 4> rgba{-1, -1, -1, -1};
    EXPECT_EQ(std::sscanf(pixel.c_str(), "%*d,%*d: (%d,%d,%d,%d)", &rgba[0], &rgba[1], &rgba[2], &rgba[3]), 4)
        << pixel;
    return rgba;
}

void ExpectPixelNear(const std::array<int, 4>& got, const std::array<int, 4>& want, int tolerance) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
    }
    EXPECT_NEAR(got[3], want[3], 1) << "alpha";
}

std::u16string ExportText(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

struct FlatCase {
    const char* name;
    bool background;
    const char* channels;  // ImageMagick's %[channels]; an opaque PNG keeps an alpha of 255
    std::array<int, 4> pixel;
};

class JournalViewerPageExportTest : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        SetJournalToastPoster(toasts_);
        journal_->SetDpi(150);
        viewer_->SetViewMode(ViewMode::Pages);
        ASSERT_TRUE(WaitForCurrentPage());
        page_ = viewer_->CurrentPage();
        ASSERT_NE(page_, nullptr);
        // A 50 % red wash on a transparent page of colour (40, 90, 160).
        journal_->FillCurrentLayer(TRGBColor(1.0f, 0.0f, 0.0f), 128.0f / 255.0f, page_, false,
                                   Hub().Device().ImmediateContext());
        std::lock_guard journalLock(journal_->Mutex());
        page_->SetPageColor(TRGB24Color{40, 90, 160}, true);
    }
    void TearDown() override {
        SetJournalToastPoster(nullptr);
        ViewerPageTest::TearDown();
    }

    // The pages view's export up to its save picker.
    void AskForExport() {
        const std::size_t shown = filePicker_->Count();
        viewer_->ExportCurrentItem();
        ASSERT_TRUE(
            dispatcher_->RunUntil([&] { return filePicker_->Count() > shown; }, std::chrono::seconds(60)));
    }
    // Exports into file as the save picker's answer and waits for the outcome.
    void Export(const fs::path& file, bool background) {
        journal_->SetPageOpaque(page_, background);
        const std::size_t before = toasts_->Lines().size();
        AskForExport();
        filePicker_->Answer({file});
        ASSERT_TRUE(dispatcher_->RunUntil([&] { return toasts_->Lines().size() > before; },
                                          std::chrono::seconds(60)));
    }

    std::shared_ptr<RecordingToasts> toasts_ = std::make_shared<RecordingToasts>();
    Journal::PagePtr page_;
};

TEST_F(JournalViewerPageExportTest, FlatContainersHoldThePage) {
    // Red 128 of alpha 128 over the page colour: 128 + 127 x c / 255.
    const std::array<int, 4> flat{128 + 20, 45, 80, 255};
    const FlatCase cases[] = {
        {"bare.png", false, "srgba", {255, 0, 0, 128}},
        {"opaque.png", true, "srgba", flat},
        {"MIXED.Png", false, "srgba", {255, 0, 0, 128}},
        {"bare.jpg", false, "srgb", flat},
        {"bare.TIF", false, "srgba", {255, 0, 0, 128}},
        {"bare.bmp", false, "srgba", {255, 0, 0, 128}},
        {"opaque.jpeg", true, "srgb", flat},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / c.name;
        // An earlier, longer file of the name is replaced whole.
        std::ofstream(file, std::ios::binary) << std::string(400'000, 'x');
        Export(file, c.background);
        EXPECT_EQ(toasts_->Lines().back(),
                  ExportText(u"Success_Cpp") + u"|" + ExportText(u"PageExportSucceeded"));
        const FlatFileFacts facts = DescribeFlatFile(file);
        EXPECT_EQ(facts.width, kPageWidth);
        EXPECT_EQ(facts.height, kPageHeight);
        EXPECT_NEAR(facts.dpiX, 150.0, 0.1);
        EXPECT_NEAR(facts.dpiY, 150.0, 0.1);
        EXPECT_EQ(facts.channels, c.channels);
        const int tolerance = std::string(c.name).find(".jp") != std::string::npos ? 4 : 1;
        ExpectPixelNear(FlatFilePixel(file, 7, 9), c.pixel, tolerance);
    }
    EXPECT_NE(ShellOutput("pngcheck -v '" + (folder_ / "bare.png").string() + "'").find("(150 dpi)"),
              std::string::npos);
    EXPECT_NE(ShellOutput("tiffinfo '" + (folder_ / "bare.TIF").string() + "'").find("unassoc-alpha"),
              std::string::npos);
}

// With a rectangle selected, a flat file holds only the selection's rectangle
// of the page, with the background or without it.
TEST_F(JournalViewerPageExportTest, AFlatExportIsCroppedToTheSelection) {
    ASSERT_TRUE(test::SelectRectangle(*journal_, page_, Hub().Device().ImmediateContext(), 10, 8, 50, 40));
    {
        std::lock_guard lock(page_->GetLayerStack()->Mutex());
        ASSERT_NE(page_->GetLayerStack()->GetSelectionMask(), nullptr);
    }
    const FlatCase cases[] = {
        {"selected.png", false, "srgba", {255, 0, 0, 128}},
        {"selected.jpg", true, "srgb", {128 + 20, 45, 80, 255}},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / c.name;
        Export(file, c.background);
        EXPECT_EQ(toasts_->Lines().back(),
                  ExportText(u"Success_Cpp") + u"|" + ExportText(u"PageExportSucceeded"));
        const FlatFileFacts facts = DescribeFlatFile(file);
        EXPECT_EQ(facts.width, 40);
        EXPECT_EQ(facts.height, 32);
        EXPECT_EQ(facts.channels, c.channels);
        const int tolerance = c.background ? 4 : 1;
        // Its corners are the page's inside the rectangle.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{38, 1}, std::pair{1, 30}, std::pair{38, 30}}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            ExpectPixelNear(FlatFilePixel(file, x, y), c.pixel, tolerance);
        }
    }
}

TEST_F(JournalViewerPageExportTest, LayeredExtensionInAnyCaseWritesTheLayers) {
    const fs::path file = folder_ / "page.Psd";
    Export(file, true);
    EXPECT_EQ(toasts_->Lines().back(), ExportText(u"Success_Cpp") + u"|" + ExportText(u"PSDExportSucceeded"));
    const std::string described =
        ShellOutput("identify -format '%[compose] %w %h\\n' '" + file.string() + "'");
    // The merged image, the page colour's layer and the page's one layer.
    EXPECT_EQ(described, "Over 96 64\nOver 96 64\nOver 96 64\n") << described;
}

TEST_F(JournalViewerPageExportTest, ThePickerOffersTheLayeredImageFirstAndACancelWritesNothing) {
    journal_->SetPageTitleIfUntitled(page_, u"Harbour");
    AskForExport();
    const platform::FilePickerRequest& asked = filePicker_->Last();
    EXPECT_EQ(asked.mode, platform::FilePickerMode::Save);
    EXPECT_EQ(asked.start, platform::PickerStartFolder::Pictures);
    EXPECT_EQ(asked.suggestedName, u"Harbour");
    std::vector<std::u16string> firstExtensions;
    for (const platform::FilePickerFilter& filter : asked.filters) {
        firstExtensions.push_back(filter.extensions.at(0));
    }
    EXPECT_EQ(firstExtensions, (std::vector<std::u16string>{u".psd", u".png", u".jpg", u".tif", u".bmp"}));
    // A name typed without an extension becomes a layered image.
    EXPECT_EQ(platform::SaveTargetWithExtension(folder_ / "Harbour", asked.filters), folder_ / "Harbour.psd");
    const std::size_t toasts = toasts_->Lines().size();
    filePicker_->Cancel();
    dispatcher_->RunPending();
    EXPECT_EQ(toasts_->Lines().size(), toasts);
    // Nothing is left waiting: the next export asks again and writes.
    Export(folder_ / "after.png", false);
    EXPECT_EQ(toasts_->Lines().back(),
              ExportText(u"Success_Cpp") + u"|" + ExportText(u"PageExportSucceeded"));
    EXPECT_EQ(toasts_->Lines().size(), toasts + 1);
}

TEST_F(JournalViewerPageExportTest, UnknownExtensionsWriteNothing) {
    for (const char* name : {"page.gif", "page.txt", "page"}) {
        SCOPED_TRACE(name);
        const fs::path file = folder_ / name;
        Export(file, false);
        EXPECT_EQ(toasts_->Lines().back(),
                  ExportText(u"Warning_Cpp") + u"|" + ExportText(u"PageExportFailed"));
        EXPECT_FALSE(fs::exists(file));
    }
}

// A flat export onto a full disk or through a refused rename reports failure,
// keeps the user's earlier file as it was and leaves no temporary file.
TEST_F(JournalViewerPageExportTest, FailedFlatExportKeepsTheEarlierFile) {
    const fs::path file = folder_ / "earlier.png";
    const std::string earlier = "the user's earlier picture";
    platform::StorageFaults fullDisk;
    fullDisk.writeErrno = ENOSPC;
    fullDisk.writeLimitBytes = 100;
    platform::StorageFaults refusedRename;
    refusedRename.renameErrno = EIO;
    for (const platform::StorageFaults& faults : {fullDisk, refusedRename}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << earlier;
        {
            platform::ScopedStorageFaults scope(faults);
            Export(file, false);
        }
        EXPECT_EQ(toasts_->Lines().back(),
                  ExportText(u"Warning_Cpp") + u"|" + ExportText(u"PageExportFailed"));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), earlier);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            EXPECT_EQ(entry.path().filename().string().rfind("temp", 0), std::string::npos) << entry.path();
        }
    }
    // The page is as it was: the next export writes it.
    Export(file, false);
    EXPECT_EQ(toasts_->Lines().back(),
              ExportText(u"Success_Cpp") + u"|" + ExportText(u"PageExportSucceeded"));
    EXPECT_GT(fs::file_size(file), earlier.size());
}

}  // namespace
}  // namespace tamborelle
