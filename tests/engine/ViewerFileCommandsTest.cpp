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
#include "engine/GradientPicture.h"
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
    bool ToastSaying(std::u16string_view text) { return toasts_->Saying(text); }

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
    ASSERT_TRUE(PassUntil([&] { return Journal::IsArchiveTransferIdle() && trip->ExportState() == 0; }));
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_LT(fs::file_size(archive), 10'000'000u);
    // The toast is told after the transfer has let the journal go.
    EXPECT_TRUE(PassUntil([&] { return ToastSaying(u"Success|Journal Mine.vqj exported"); }));
    // The busy screen was up while the file was written, and is down again.
    EXPECT_TRUE(PassUntil([&] { return shell_->BusyLog() == "(busy on export)(busy off export)"; }))
        << shell_->BusyLog();

    const std::size_t journals = list_->CountJournals();
    viewer_->PickAndImportIntoCurrentItem();
    ASSERT_EQ(filePicker_->Count(), 3u);
    EXPECT_EQ(filePicker_->Last().mode, platform::FilePickerMode::OpenOne);
    EXPECT_EQ(filePicker_->Last().filters[0].extensions, std::vector<std::u16string>{u".vqj"});
    filePicker_->Answer({archive});
    const bool importedInTime =
        PassUntil([&] { return list_->CountJournals() == journals + 1 && Journal::IsArchiveTransferIdle(); });
    ASSERT_TRUE(importedInTime) << UTF16ToUTF8(toasts_->Lines().empty() ? u"no toast"
                                                                        : toasts_->Lines().back());
    const std::shared_ptr<Journal> imported = list_->GetJournalAt(journals);
    EXPECT_EQ(imported->PageCount(), 3u);
    EXPECT_EQ(imported->Name(), u"Trip");
    EXPECT_TRUE(fs::exists(archive)) << "an import never deletes the user's file";
    // The toast is told after the transfer has let the journal go.
    EXPECT_TRUE(PassUntil([&] { return ToastSaying(u"Success|The journal was imported"); }));
    EXPECT_TRUE(PassUntil([&] {
        return shell_->BusyLog() ==
               "(busy on export)(busy off export)(busy on import)(toast, busy off import)";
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
    ASSERT_TRUE(PassUntil([&] { return ToastSaying(u"Broken.vqj"); }));
    ASSERT_TRUE(PassUntil([] { return Journal::IsArchiveTransferIdle(); }));
    EXPECT_TRUE(ToastSaying(u"Warning|Journal Broken.vqj failed to import"));
    EXPECT_EQ(list_->CountJournals(), journals);
    EXPECT_EQ(std::distance(fs::directory_iterator(list_->JournalsFolder()), fs::directory_iterator()),
              foldersBefore);
    EXPECT_TRUE(fs::exists(damaged));
    EXPECT_EQ(journal_->PageCount(), 2u);
}

TEST_F(ViewerFileCommands, PicturesBecomePagesFittedAndCentredInThePagesView) {
    const fs::path first = user_ / "Gradient one.bmp";
    const fs::path second = user_ / "Gradient two.bmp";
    test::Gradient::Write(first);
    test::Gradient::Write(second);
    const fs::path broken = user_ / "Torn.png";
    std::ofstream(broken, std::ios::binary) << "\x89PNG torn";
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->PickAndImportIntoCurrentItem();
    ASSERT_EQ(filePicker_->Count(), 1u);
    EXPECT_EQ(filePicker_->Last().mode, platform::FilePickerMode::OpenMany);
    EXPECT_EQ(filePicker_->Last().start, platform::PickerStartFolder::Pictures);
    EXPECT_TRUE(platform::MatchesPickerFilters(first, filePicker_->Last().filters));
    filePicker_->Answer({first, broken, second});
    ASSERT_TRUE(PassUntil([&] {
        return journal_->PageCount() == 4 && viewer_->CurrentPage() == journal_->PagesSnapshot().back() &&
               ToastSaying(u"Torn.png could not become a page");
    }));
    EXPECT_EQ(journal_->PagesSnapshot()[2]->Title(), u"Gradient one");
    EXPECT_EQ(journal_->PagesSnapshot()[3]->Title(), u"Gradient two");

    // The page is 96 x 64: the picture is halved to 96 x 48 and centred, rows 8 to 55.
    // The current page (both pictures are alike): a save lets go of the other
    // pages' pictures while the test would read them.
    std::size_t rowBytes = 0;
    const std::vector<std::uint8_t> pixels =
        test::LayerPixels(journal_->PagesSnapshot()[3], 0, Hub(), rowBytes);
    ASSERT_FALSE(pixels.empty());
    std::string where;
    EXPECT_LE(test::Gradient::WorstOffsetOnPage(pixels, rowBytes, where), 3) << where;
}

// Pictures picked while the journal still has page work (here its archive
// export holds it while the save dialog is open) wait for the work to end,
// then each pick becomes pages in the order picked: nothing is dropped.
TEST_F(ViewerFileCommands, PicturesPickedWhileTheJournalIsAtWorkWaitAndComeInOrder) {
    const fs::path first = user_ / "Gradient one.bmp";
    const fs::path second = user_ / "Gradient two.bmp";
    test::Gradient::Write(first);
    test::Gradient::Write(second);
    viewer_->SetViewMode(ViewMode::Journals);
    viewer_->SetCurrentJournal(journal_);
    viewer_->ExportCurrentItem();
    ASSERT_EQ(journal_->ExportState(), 2);
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->ImportIntoCurrentItem({first});
    viewer_->ImportIntoCurrentItem({second});
    for (int pass = 0; pass < 20; ++pass) {
        renderer_->OnSaveTimerTick();
        dispatcher_->RunPending();
    }
    EXPECT_EQ(journal_->PageCount(), 2u) << "no page is made while the journal is at work";
    EXPECT_EQ(viewer_->PicturesAwaitingPageWork(), 2u);

    filePicker_->Cancel();
    ASSERT_TRUE(PassUntil([&] {
        return journal_->PageCount() == 4 && viewer_->PicturesAwaitingPageWork() == 0;
    })) << journal_->PageCount()
        << " pages, " << viewer_->PicturesAwaitingPageWork() << " picks waiting";
    EXPECT_EQ(journal_->PagesSnapshot()[2]->Title(), u"Gradient one");
    EXPECT_EQ(journal_->PagesSnapshot()[3]->Title(), u"Gradient two");
    EXPECT_TRUE(fs::exists(first) && fs::exists(second)) << "the user's files are only read";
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
        ASSERT_TRUE(PassUntil([&] { return ToastSaying(archive.filename().u16string()); }));
        EXPECT_TRUE(ToastSaying(archive.filename().u16string() + u" was exported"));
        ASSERT_TRUE(fs::exists(archive));

        // A picture becomes one more texture of the kind.
        const std::size_t before = TextureFiles::RegistryOf(kind).Size();
        const fs::path picture = user_ / (papers ? "Grain.bmp" : "Dab.bmp");
        test::Gradient::Write(picture);
        viewer_->PickAndImportTipsOrPapers(papers);
        EXPECT_EQ(filePicker_->Last().mode, platform::FilePickerMode::OpenOne);
        EXPECT_TRUE(platform::MatchesPickerFilters(picture, filePicker_->Last().filters));
        EXPECT_TRUE(platform::MatchesPickerFilters(archive, filePicker_->Last().filters));
        filePicker_->Answer({picture});
        ASSERT_TRUE(PassUntil([&] { return TextureFiles::RegistryOf(kind).Size() == before + 1; }))
            << UTF16ToUTF8(toasts_->Lines().empty() ? u"no toast" : toasts_->Lines().back());

        // A damaged archive is named and changes nothing.
        const fs::path damaged = user_ / (papers ? "Torn.ptj" : "Torn.paj");
        std::ofstream(damaged, std::ios::binary) << "nothing of an archive";
        viewer_->PickAndImportTipsOrPapers(papers);
        filePicker_->Answer({damaged});
        ASSERT_TRUE(PassUntil(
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
