// The viewer's export of the current page over a real viewer on the headless
// device: each extension, in any mix of cases, reaches its container (read
// back by ImageMagick, pngcheck and tiffinfo: size, resolution, channels and
// pixels), the page colour goes behind the picture when the background shows
// or the container has no alpha, and extensions nothing reads get no file
// and a failure report.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "core/files/UTF16Text.h"
#include "engine/ViewerPageFixture.h"
#include "journal/Journal.h"
#include "layers/LayerStack.h"
#include "platform/strings/LocalizedStrings.h"
#include "support/RecordingToasts.h"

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
        ASSERT_TRUE(WaitForCurrentPage());
        page_ = viewer_->CurrentPage();
        ASSERT_NE(page_, nullptr);
        // A 50 % red wash on a transparent page of colour (40, 90, 160).
        journal_->FillCurrentLayer(TRGBColor(1.0f, 0.0f, 0.0f), 128.0f / 255.0f, page_,
                                   Hub().Device().ImmediateContext());
        std::lock_guard journalLock(journal_->Mutex());
        page_->SetPageColor(TRGB24Color{40, 90, 160}, true);
    }
    void TearDown() override {
        SetJournalToastPoster(nullptr);
        ViewerPageTest::TearDown();
    }

    // Exports as the save picker's choice would and waits for the outcome.
    void Export(const fs::path& file, bool background) {
        journal_->SetPageOpaque(page_, background);
        const std::size_t before = toasts_->Lines().size();
        viewer_->ExportCurrentPageFireForget(file);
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
        const std::string described = ShellOutput(
            "identify -units PixelsPerInch -format '%w %h %x %y %[channels]' '" + file.string() + "'");
        int width = 0;
        int height = 0;
        double dpiX = 0;
        double dpiY = 0;
        char channels[32] = {};
        ASSERT_EQ(
            std::sscanf(described.c_str(), "%d %d %lf %lf %31s", &width, &height, &dpiX, &dpiY, channels), 5)
            << described;
        EXPECT_EQ(width, kPageWidth);
        EXPECT_EQ(height, kPageHeight);
        EXPECT_NEAR(dpiX, 150.0, 0.1);
        EXPECT_NEAR(dpiY, 150.0, 0.1);
        EXPECT_STREQ(channels, c.channels);
        const std::string pixel = ShellOutput("convert '" + file.string() +
                                              "[0]' -alpha on -crop 1x1+7+9 -depth 8 txt:- | tail -1");
        int r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(std::sscanf(pixel.c_str(), "%*d,%*d: (%d,%d,%d,%d)", &r, &g, &b, &a), 4) << pixel;
        const int tolerance = std::string(c.name).find(".jp") != std::string::npos ? 4 : 1;
        EXPECT_NEAR(r, c.pixel[0], tolerance) << pixel;
        EXPECT_NEAR(g, c.pixel[1], tolerance) << pixel;
        EXPECT_NEAR(b, c.pixel[2], tolerance) << pixel;
        EXPECT_NEAR(a, c.pixel[3], 1) << pixel;
    }
    EXPECT_NE(ShellOutput("pngcheck -v '" + (folder_ / "bare.png").string() + "'").find("(150 dpi)"),
              std::string::npos);
    EXPECT_NE(ShellOutput("tiffinfo '" + (folder_ / "bare.TIF").string() + "'").find("unassoc-alpha"),
              std::string::npos);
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

}  // namespace
}  // namespace tamborelle
