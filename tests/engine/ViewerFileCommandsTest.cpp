// The palettes' file commands through the viewer with the scripted picker:
// a journal exported to the file named and imported back with its pages, a
// cancelled picker that changes nothing, a damaged archive named by toast,
// pictures made pages (fitted, centred, against a CPU resampling), and the
// tip and paper pickers on the real registries.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureFiles.h"
#include "engine/ViewerPageFixture.h"
#include "journal/JournalArchiveQueue.h"
#include "journal/JournalSaveSupport.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "support/RecordingToasts.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

class ViewerFileCommands : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        SetJournalToastPoster(toasts_);
        user_ = folder_ / "user";
        DrawPageFrame();
        ASSERT_TRUE(viewer_->IsReadyForImports());
        fs::create_directories(user_);
    }
    void TearDown() override {
        // The last steps of an import or export are posts to the interface thread.
        EXPECT_TRUE(
            dispatcher_->RunUntil([] { return Journal::IsArchiveTransferIdle(); }, std::chrono::seconds(60)));
        dispatcher_->RunPending();
        SetJournalToastPoster(nullptr);
        ViewerPageTest::TearDown();
    }
    bool RunUntil(const std::function<bool()>& condition) {
        return dispatcher_->RunUntil(
            [&] {
                renderer_->OnSaveTimerTick();
                return condition();
            },
            std::chrono::seconds(60));
    }
    bool ToastSaying(std::u16string_view text) {
        for (const std::u16string& line : toasts_->Lines()) {
            if (line.find(text) != std::u16string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<test::RecordingToasts> toasts_ = std::make_shared<test::RecordingToasts>();
    fs::path user_;
};

TEST_F(ViewerFileCommands, AJournalGoesOutToTheNamedFileAndComesBackWithItsPages) {
    // Archives hold journals of at least 1024 x 700.
    fs::create_directories(folder_ / "trip");
    const std::shared_ptr<Journal> trip =
        Journal::Create(u"Trip", 1024, 768, 1'700'000'000, folder_ / "trip", HubReference());
    trip->AddPage();
    trip->AddPage();
    trip->AddPage();
    list_->AppendJournal(trip);
    viewer_->SetViewMode(ViewMode::Journals);
    viewer_->SetCurrentJournal(trip);
    viewer_->ExportCurrentItem();
    ASSERT_EQ(filePicker_->Count(), 1u);
    const platform::FilePickerRequest asked = filePicker_->Last();
    EXPECT_EQ(asked.mode, platform::FilePickerMode::Save);
    EXPECT_EQ(asked.suggestedName, u"Trip");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].extensions, std::vector<std::u16string>{u".vqj"});
    EXPECT_EQ(trip->ExportState(), 2) << "the export holds the journal while the dialog is open";

    // A cancel lets the journal go and writes nothing.
    filePicker_->Cancel();
    EXPECT_EQ(trip->ExportState(), 0);
    EXPECT_TRUE(fs::is_empty(user_));

    viewer_->ExportCurrentItem();
    ASSERT_EQ(filePicker_->Count(), 2u);
    const fs::path archive = user_ / "Mine.vqj";
    // An earlier file of that name is replaced whole.
    std::ofstream(archive) << std::string(10'000'000, 'x');
    filePicker_->Answer({archive});
    ASSERT_TRUE(RunUntil([&] { return Journal::IsArchiveTransferIdle() && trip->ExportState() == 0; }));
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_LT(fs::file_size(archive), 10'000'000u);
    EXPECT_TRUE(ToastSaying(u"Success|Journal Mine.vqj exported"));
    // The busy screen was up while the file was written, and is down again.
    EXPECT_TRUE(RunUntil([&] { return shell_->BusyLog() == "(busy on export)(busy off export)"; }))
        << shell_->BusyLog();

    const std::size_t journals = list_->CountJournals();
    viewer_->PickAndImportIntoCurrentItem();
    ASSERT_EQ(filePicker_->Count(), 3u);
    EXPECT_EQ(filePicker_->Last().mode, platform::FilePickerMode::OpenOne);
    EXPECT_EQ(filePicker_->Last().filters[0].extensions, std::vector<std::u16string>{u".vqj"});
    filePicker_->Answer({archive});
    const bool importedInTime =
        RunUntil([&] { return list_->CountJournals() == journals + 1 && Journal::IsArchiveTransferIdle(); });
    ASSERT_TRUE(importedInTime) << UTF16ToUTF8(toasts_->Lines().empty() ? u"no toast"
                                                                        : toasts_->Lines().back());
    const std::shared_ptr<Journal> imported = list_->GetJournalAt(journals);
    EXPECT_EQ(imported->PageCount(), 3u);
    EXPECT_EQ(imported->Name(), u"Trip");
    EXPECT_TRUE(fs::exists(archive)) << "an import never deletes the user's file";
    EXPECT_TRUE(ToastSaying(u"Success|The journal was imported"));
    EXPECT_TRUE(RunUntil([&] {
        return shell_->BusyLog() == "(busy on export)(busy off export)(busy on import)(busy off import)";
    })) << shell_->BusyLog();
}

TEST_F(ViewerFileCommands, ADamagedArchiveIsNamedAndNothingStoredIsLost) {
    viewer_->SetViewMode(ViewMode::Journals);
    viewer_->SetCurrentJournal(journal_);
    const fs::path damaged = user_ / "Broken.vqj";
    std::ofstream(damaged, std::ios::binary) << "VQJ but not really an archive at all";
    const std::size_t journals = list_->CountJournals();
    const auto foldersBefore =
        std::distance(fs::directory_iterator(list_->JournalsFolder()), fs::directory_iterator());
    viewer_->PickAndImportIntoCurrentItem();
    filePicker_->Answer({damaged});
    ASSERT_TRUE(RunUntil([&] { return ToastSaying(u"Broken.vqj"); }));
    ASSERT_TRUE(RunUntil([] { return Journal::IsArchiveTransferIdle(); }));
    EXPECT_TRUE(ToastSaying(u"Warning|Journal Broken.vqj failed to import"));
    EXPECT_EQ(list_->CountJournals(), journals);
    EXPECT_EQ(std::distance(fs::directory_iterator(list_->JournalsFolder()), fs::directory_iterator()),
              foldersBefore);
    EXPECT_TRUE(fs::exists(damaged));
    EXPECT_EQ(journal_->PageCount(), 2u);
}

// A 192 x 96 picture whose red rises left to right and green top to bottom,
// as an uncompressed 24-bit BMP.
struct Gradient {
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 96;
    static double Red(double x) { return 255.0 * x / (kWidth - 1); }
    static double Green(double y) { return 255.0 * y / (kHeight - 1); }
    static void Write(const fs::path& path) {
        const std::uint32_t rowBytes = kWidth * 3;
        const std::uint32_t size = 54 + rowBytes * kHeight;
        std::vector<std::uint8_t> b(size, 0);
        const auto put32 = [&b](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, size);
        put32(10, 54);
        put32(14, 40);
        put32(18, kWidth);
        put32(22, kHeight);
        b[26] = 1;
        b[28] = 24;
        put32(34, rowBytes * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            // Bottom row first.
            std::uint8_t* row = b.data() + 54 + static_cast<std::size_t>(kHeight - 1 - y) * rowBytes;
            for (int x = 0; x < kWidth; ++x) {
                row[x * 3 + 0] = 40;
                row[x * 3 + 1] = static_cast<std::uint8_t>(std::lround(Green(y)));
                row[x * 3 + 2] = static_cast<std::uint8_t>(std::lround(Red(x)));
            }
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
    }
};

TEST_F(ViewerFileCommands, PicturesBecomePagesFittedAndCentredInThePagesView) {
    const fs::path first = user_ / "Gradient one.bmp";
    const fs::path second = user_ / "Gradient two.bmp";
    Gradient::Write(first);
    Gradient::Write(second);
    const fs::path broken = user_ / "Torn.png";
    std::ofstream(broken, std::ios::binary) << "\x89PNG torn";
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->PickAndImportIntoCurrentItem();
    ASSERT_EQ(filePicker_->Count(), 1u);
    EXPECT_EQ(filePicker_->Last().mode, platform::FilePickerMode::OpenMany);
    EXPECT_EQ(filePicker_->Last().start, platform::PickerStartFolder::Pictures);
    EXPECT_TRUE(platform::MatchesPickerFilters(first, filePicker_->Last().filters));
    filePicker_->Answer({first, broken, second});
    ASSERT_TRUE(RunUntil([&] {
        return journal_->PageCount() == 4 && viewer_->CurrentPage() == journal_->PagesSnapshot().back() &&
               ToastSaying(u"Torn.png could not become a page");
    }));
    EXPECT_EQ(journal_->PagesSnapshot()[2]->Title(), u"Gradient one");
    EXPECT_EQ(journal_->PagesSnapshot()[3]->Title(), u"Gradient two");

    // The page is 96 x 64: the picture is halved to 96 x 48 and centred, rows 8 to 55.
    // The current page (both pictures are alike): a save lets go of the other
    // pages' pictures while the test would read them.
    const Journal::PagePtr page = journal_->PagesSnapshot()[3];
    // A save may let go of the page's pictures at any time: the pixels are
    // copied under the page's lock, brought back to the CPU again if a save
    // took them meanwhile.
    std::vector<std::uint8_t> pixels;
    std::size_t rowBytes = 0;
    for (int attempt = 0; attempt < 5 && pixels.empty(); ++attempt) {
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard lock(page->Mutex());
            image = page->GetLayerStack()->Layers().front()->Image();
        }
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            image->AdviseWillReadOnCPUAsync(Hub().Device().ImmediateContext());
        }
        std::lock_guard lock(page->Mutex());
        if (const auto* cpu = image->CPUImage()) {
            rowBytes = cpu->RowBytes();
            pixels.assign(cpu->Buffer().Data(), cpu->Buffer().Data() + rowBytes * kPageHeight);
        }
    }
    ASSERT_FALSE(pixels.empty());
    int worst = 0;
    std::string where;
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const std::uint8_t* p = pixels.data() + y * rowBytes + x * 4;
            const bool inside = y >= 8 && y < 56;
            // The CPU resampling: the picture's value at the page pixel's centre.
            const double sx = (x + 0.5) * 2.0 - 0.5;
            const double sy = (y - 8 + 0.5) * 2.0 - 0.5;
            const int expected[4] = {inside ? static_cast<int>(std::lround(Gradient::Red(sx))) : 0,
                                     inside ? static_cast<int>(std::lround(Gradient::Green(sy))) : 0,
                                     inside ? 40 : 0, inside ? 255 : 0};
            for (int c = 0; c < 4; ++c) {
                const int off = std::abs(p[c] - expected[c]);
                if (off > worst) {
                    worst = off;
                    where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                            std::to_string(c) + ": " + std::to_string(p[c]) + " for " +
                            std::to_string(expected[c]);
                }
            }
        }
    }
    EXPECT_LE(worst, 3) << where;
}

TEST_F(ViewerFileCommands, TipsAndPapersGoInAndOutThroughTheirPickers) {
    for (const bool papers : {true, false}) {
        SCOPED_TRACE(papers ? "papers" : "tips");
        const TextureKind kind = papers ? TextureKind::Paper : TextureKind::Tip;
        // The start-up's own load of the registry: the package's textures and the user's folder.
        TextureFiles::RegistryOf(kind).ResetForTests();
        papers ? PaperTexture::LoadPaperTexturesAtStartup() : BaseBrushShape::LoadImageTipsAtStartup();
        ASSERT_TRUE(TextureFiles::RegistryOf(kind).Loaded());
        const fs::path archive = user_ / (papers ? "Mine.ptj" : "Mine.paj");
        viewer_->PickAndExportTipsOrPapers(papers);
        ASSERT_EQ(filePicker_->Last().mode, platform::FilePickerMode::Save);
        EXPECT_TRUE(platform::MatchesPickerFilters(archive, filePicker_->Last().filters));
        filePicker_->Answer({archive});
        ASSERT_TRUE(RunUntil([&] { return ToastSaying(archive.filename().u16string()); }));
        EXPECT_TRUE(ToastSaying(archive.filename().u16string() + u" was exported"));
        ASSERT_TRUE(fs::exists(archive));

        // A picture becomes one more texture of the kind.
        const std::size_t before = TextureFiles::RegistryOf(kind).Size();
        const fs::path picture = user_ / (papers ? "Grain.bmp" : "Dab.bmp");
        Gradient::Write(picture);
        viewer_->PickAndImportTipsOrPapers(papers);
        EXPECT_EQ(filePicker_->Last().mode, platform::FilePickerMode::OpenOne);
        EXPECT_TRUE(platform::MatchesPickerFilters(picture, filePicker_->Last().filters));
        EXPECT_TRUE(platform::MatchesPickerFilters(archive, filePicker_->Last().filters));
        filePicker_->Answer({picture});
        ASSERT_TRUE(RunUntil([&] { return TextureFiles::RegistryOf(kind).Size() == before + 1; }))
            << UTF16ToUTF8(toasts_->Lines().empty() ? u"no toast" : toasts_->Lines().back());

        // A damaged archive is named and changes nothing.
        const fs::path damaged = user_ / (papers ? "Torn.ptj" : "Torn.paj");
        std::ofstream(damaged, std::ios::binary) << "nothing of an archive";
        viewer_->PickAndImportTipsOrPapers(papers);
        filePicker_->Answer({damaged});
        ASSERT_TRUE(RunUntil(
            [&] { return ToastSaying(damaged.filename().u16string() + u" could not be imported"); }));
        EXPECT_EQ(TextureFiles::RegistryOf(kind).Size(), before + 1);
        EXPECT_TRUE(fs::exists(damaged));

        // A cancel does nothing.
        const std::size_t toasts = toasts_->Lines().size();
        viewer_->PickAndImportTipsOrPapers(papers);
        filePicker_->Cancel();
        viewer_->PickAndExportTipsOrPapers(papers);
        filePicker_->Cancel();
        dispatcher_->RunPending();
        EXPECT_EQ(toasts_->Lines().size(), toasts);
        TextureFiles::RegistryOf(kind).ResetForTests();
    }
}

}  // namespace
}  // namespace tamborelle
