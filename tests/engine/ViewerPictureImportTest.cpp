// Pictures and files coming into the viewer: the kind and caption tables, a
// picture placed as a layer (against a CPU resampling) or as a page, the
// pictures refused with their message, the drop's and the caption's choice of
// file, the clipboard's paste and the files left in "FilesToImport".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/GradientPicture.h"
#include "engine/IncomingFiles.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUCPUTexture2D.h"
#include "journal/JournalArchiveQueue.h"
#include "journal/JournalSaveSupport.h"
#include "platform/storage/CameraService.h"
#include "support/BmpFile.h"
#include "support/RecordingToasts.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedClipboard.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace pictureimporttest {

namespace fs = std::filesystem;

TEST(IncomingFilesTest, KindsGoByTheExtensionInAnyCase) {
    const struct {
        std::u16string_view extension;
        IncomingKind kind;
    } cases[] = {
        {u".png", IncomingKind::Picture},        {u".Png", IncomingKind::Picture},
        {u".JPEG", IncomingKind::Picture},       {u".gif", IncomingKind::Picture},
        {u".jxr", IncomingKind::Picture},        {u".tiff", IncomingKind::None},
        {u".vqj", IncomingKind::JournalArchive}, {u".VqJ", IncomingKind::JournalArchive},
        {u".PTJ", IncomingKind::PaperArchive},   {u".paj", IncomingKind::TipArchive},
        {u".Azb", IncomingKind::PresetArchive},  {u".AZB", IncomingKind::PresetArchive},
        {u".txt", IncomingKind::None},           {u"", IncomingKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension.begin(), c.extension.end()));
        EXPECT_EQ(IncomingKindOfExtension(c.extension), c.kind);
    }
}

TEST(IncomingFilesTest, CaptionsSayWhatTheDropWillDo) {
    const struct {
        IncomingKind kind;
        PictureDestination pictures;
        std::u16string_view caption;
    } cases[] = {
        {IncomingKind::Picture, PictureDestination::NewLayer, u"Create new Layer"},
        {IncomingKind::Picture, PictureDestination::NewPage, u"Create new journal page"},
        {IncomingKind::Picture, PictureDestination::Nowhere, u""},
        {IncomingKind::JournalArchive, PictureDestination::Nowhere, u"Import Journal"},
        {IncomingKind::PaperArchive, PictureDestination::NewLayer, u"Import Paper Archive"},
        {IncomingKind::TipArchive, PictureDestination::NewPage, u"Import Brush Tips"},
        {IncomingKind::PresetArchive, PictureDestination::Nowhere, u"Import Brush Presets"},
        {IncomingKind::None, PictureDestination::NewLayer, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DragCaptionFor(c.kind, c.pictures), c.caption) << static_cast<int>(c.kind);
    }
    for (const auto& [title, takes] : std::vector<std::pair<std::u16string, bool>>{{u"", true},
                                                                                   {u"Untitled", true},
                                                                                   {u"untitled", true},
                                                                                   {u"UNTITLED", true},
                                                                                   {u"Untitled 2", false},
                                                                                   {u"Harbour", false}}) {
        EXPECT_EQ(PageTakesPictureTitle(title), takes) << std::string(title.begin(), title.end());
    }
}

TEST(IncomingFilesTest, FoldersAndMissingFilesAreNothing) {
    const fs::path folder = platform::TemporaryFolder() / "incoming-kinds";
    fs::remove_all(folder);
    fs::create_directories(folder / "album.png");
    std::ofstream(folder / "shot.PNG") << "x";
    EXPECT_EQ(IncomingKindOfFile(folder / "album.png"), IncomingKind::None);
    EXPECT_EQ(IncomingKindOfFile(folder / "gone.png"), IncomingKind::None);
    EXPECT_EQ(IncomingKindOfFile({}), IncomingKind::None);
    EXPECT_EQ(IncomingKindOfFile(folder / "shot.PNG"), IncomingKind::Picture);
    fs::remove_all(folder);
}

using test::ScriptedClipboard;

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Imaging(const char* name) {
    return fs::path(TAMBORELLE_SOURCE_DIR) / "tests/data/imaging" / name;
}

// The placed picture's transform draws a margin of two page rows beyond its
// edges that repeats the edge rows (the live transform's preview; it waits
// for the transform issue): those rows are not compared.
constexpr int kPlacementBleed = 2;

class ViewerPictureImport : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        clipboard_ = clipboard;
        ViewerPageTest::SetUp();
        SetJournalToastPoster(toasts_);
        user_ = folder_ / "user";
        fs::create_directories(user_);
        DrawPageFrame();
        ASSERT_TRUE(viewer_->IsReadyForImports());
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
    }
    void TearDown() override {
        // An import's last steps resume on the interface thread.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            dispatcher_->RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        SetJournalToastPoster(nullptr);
        ViewerPageTest::TearDown();
    }
    // The picker opened once and answered picture: the new layer's pixels (none when no layer came).
    std::vector<std::uint8_t> PickedLayerPixels(const fs::path& picture, std::size_t& rowBytes) {
        const std::size_t before = Layers();
        viewer_->ImportImageWithPickerFireForget();
        EXPECT_EQ(filePicker_->Count(), 1u);
        filePicker_->Answer({picture});
        if (!PassUntil([&] { return Layers() == before + 1; })) {
            return {};
        }
        return test::LayerPixels(viewer_->CurrentPage(), before, Hub(), rowBytes);
    }

    std::size_t Layers() {
        const auto page = viewer_->CurrentPage();
        std::lock_guard lock(page->Mutex());
        return page->GetLayerStack()->Layers().size();
    }
    bool ToastSaying(std::u16string_view text) { return toasts_->Saying(text); }
    // The current page's layer at index holds the gradient picture, fitted and centred.
    void ExpectGradientLayer(std::size_t index) {
        std::size_t rowBytes = 0;
        const std::vector<std::uint8_t> pixels =
            test::LayerPixels(viewer_->CurrentPage(), index, Hub(), rowBytes);
        ASSERT_FALSE(pixels.empty());
        std::string where;
        EXPECT_LE(test::Gradient::WorstOffsetOnPage(pixels, rowBytes, where, kPlacementBleed), 3) << where;
    }
    // Runs the interface thread a while and tells whether the layers stayed as many.
    bool LayersStay(std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        while (std::chrono::steady_clock::now() < until) {
            dispatcher_->RunPending();
            if (Layers() != count) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    std::size_t TemporaryFiles(const std::string& stem) {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(platform::TemporaryFolder())) {
            n += entry.path().stem().string().starts_with(stem) ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<ScriptedClipboard> clipboard = std::make_shared<ScriptedClipboard>();
    std::shared_ptr<test::RecordingToasts> toasts_ = std::make_shared<test::RecordingToasts>();
    fs::path user_;
};

TEST_F(ViewerPictureImport, APictureBecomesALayerFittedAndCentredWithTheTransformTool) {
    const fs::path picture = user_ / "Harbour gradient.bmp";
    test::Gradient::Write(picture);
    const std::size_t before = Layers();
    viewer_->CurrentPage()->SetTitle(u"untitled");
    // The user's file: read through a private copy, never changed.
    viewer_->ImportImageFileAsync(picture, u"", false);
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 1; }));
    EXPECT_EQ(viewer_->Tools().CurrentPosition(), ToolPosition::kTransform);
    EXPECT_EQ(viewer_->CurrentPage()->Title(), u"Harbour gradient")
        << "a page without a title takes the picture's";
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ(TemporaryFiles("Harbour gradient"), 0u) << "the private copy is removed";
    EXPECT_TRUE(toasts_->Lines().empty());

    ExpectGradientLayer(before);

    // A titled page keeps its title.
    viewer_->CurrentPage()->SetTitle(u"Quay");
    viewer_->ImportImageFileAsync(picture, u"", false);
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 2; }));
    EXPECT_EQ(viewer_->CurrentPage()->Title(), u"Quay");
}

TEST_F(ViewerPictureImport, PicturesThatCannotBeReadAreNamedAndChangeNothing) {
    const fs::path torn = user_ / "torn.png";
    std::ofstream(torn, std::ios::binary) << "\x89PNG\r\n\x1a\n torn after the signature";
    const fs::path notes = user_ / "notes.txt";
    std::ofstream(notes) << "not a picture";
    // Refused before anything of them is read: a folder and a FIFO named as
    // pictures, and a picture file above the byte limit (sparse).
    fs::create_directories(user_ / "folder.png");
    ASSERT_EQ(::mkfifo((user_ / "pipe.png").c_str(), 0600), 0);
    const fs::path huge = user_ / "huge.png";
    fs::copy_file(Imaging("png-rgba8.png"), huge);
    fs::resize_file(huge, kPictureFileByteLimit + 1);
    const struct {
        fs::path file;
        std::u16string toast;  // empty: passed over without a word
    } cases[] = {
        {Imaging("bomb.png"), u"bomb.png is too large to import"},
        {torn, u"torn.png could not be read as a picture"},
        {notes, u""},
        {user_ / "missing.png", u"missing.png could not be found"},
        {user_ / "folder.png", u"folder.png is a folder, not a file"},
        {user_ / "pipe.png", u"pipe.png is not a file (a device, a pipe or a socket)"},
        {huge, u"huge.png is too large to import (at most 1 GB a file)"},
    };
    const std::size_t before = Layers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const bool existed = fs::exists(c.file);
        viewer_->ImportImageFileAsync(c.file, u"", false);
        if (!c.toast.empty()) {
            EXPECT_TRUE(PassUntil([&] { return ToastSaying(c.toast); }));
        }
        EXPECT_TRUE(LayersStay(before));
        EXPECT_EQ(fs::exists(c.file), existed) << "the user's file is never touched";
    }
    EXPECT_EQ(toasts_->Lines().size(), 6u);
}

TEST_F(ViewerPictureImport, OddPicturesArePlacedAsTheirFirstFrameInEightBits) {
    // Animated GIF, CMYK JPEG, palette and 16-bit pictures all become 8-bit RGBA layers.
    const char* names[] = {"gif-animated.gif", "jpeg-cmyk.jpg", "png-palette.png", "png-rgba16.png"};
    std::size_t expected = Layers();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        viewer_->ImportImageFileAsync(Imaging(name), u"", false);
        ++expected;
        EXPECT_TRUE(PassUntil([&] { return Layers() == expected; }));
    }
    EXPECT_TRUE(toasts_->Lines().empty());
    ASSERT_TRUE(viewer_->SharedTexture());
    EXPECT_EQ(viewer_->SharedTexture()->Width(), 23);
    EXPECT_EQ(viewer_->SharedTexture()->Height(), 17);
}

TEST_F(ViewerPictureImport, InThePagesViewAPictureBecomesALastPageAndElsewhereNothing) {
    const fs::path picture = user_ / "Pier.PNG";
    fs::copy_file(Imaging("png-rgba8.png"), picture);
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->ImportImageFileAsync(picture, u"", false);
    ASSERT_TRUE(PassUntil([&] { return journal_->PageCount() == 3; }));
    EXPECT_EQ(journal_->PagesSnapshot().back()->Title(), u"Pier");

    viewer_->SetViewMode(ViewMode::Journals);
    viewer_->ImportImageFileAsync(picture, u"", false);
    EXPECT_TRUE(PassUntil([&] { return TemporaryFiles("Pier") == 0; }));
    EXPECT_TRUE(LayersStay(Layers()));
    EXPECT_EQ(journal_->PageCount(), 3u);
}

TEST_F(ViewerPictureImport, TheDropAndItsCaptionTakeTheFirstAcceptableFile) {
    fs::create_directories(user_ / "folder.png");
    const fs::path notes = user_ / "notes.txt";
    std::ofstream(notes) << "words";
    const fs::path first = user_ / "first.Png";
    const fs::path second = user_ / "second.png";
    fs::copy_file(Imaging("png-rgba8.png"), first);
    fs::copy_file(Imaging("png-rgba8.png"), second);
    const fs::path tips = user_ / "tips.paj";
    std::ofstream(tips) << "not really tips";

    EXPECT_EQ(viewer_->UpdateDragFeedback({user_ / "folder.png", notes, first, tips}), u"Create new Layer");
    EXPECT_EQ(viewer_->UpdateDragFeedback({tips, first}), u"Import Brush Tips");
    EXPECT_EQ(viewer_->UpdateDragFeedback({notes, user_ / "folder.png"}), u"");

    const std::size_t before = Layers();
    viewer_->ImportDroppedItemsFireForget({user_ / "folder.png", notes, first, second});
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 1; }));
    EXPECT_TRUE(LayersStay(before + 1)) << "only the first picture is imported";
    EXPECT_TRUE(fs::exists(first) && fs::exists(second)) << "dropped files are read through copies";
    EXPECT_EQ(TemporaryFiles("first"), 0u);
    EXPECT_EQ(TemporaryFiles("second"), 0u) << "the second picture is never copied";

    // Nothing acceptable: nothing happens.
    viewer_->ImportDroppedItemsFireForget({notes, user_ / "folder.png"});
    EXPECT_TRUE(LayersStay(before + 1));

    viewer_->SetViewMode(ViewMode::Pages);
    EXPECT_EQ(viewer_->UpdateDragFeedback({second}), u"Create new journal page");
    viewer_->SetViewMode(ViewMode::Journals);
    EXPECT_EQ(viewer_->UpdateDragFeedback({second}), u"") << "the journals view takes no picture";
    EXPECT_EQ(viewer_->UpdateDragFeedback({tips}), u"Import Brush Tips");
}

TEST_F(ViewerPictureImport, PasteTakesTheClipboardsPictureOrFirstPictureFile) {
    const std::size_t before = Layers();
    // An empty clipboard: nothing.
    viewer_->PasteClipboardImage();
    EXPECT_EQ(clipboard->reads, 1);
    EXPECT_TRUE(LayersStay(before));

    clipboard->content.picture = FileBytes(Imaging("png-rgba8.png"));
    viewer_->PasteClipboardImage();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 1; }));
    EXPECT_EQ(viewer_->Tools().CurrentPosition(), ToolPosition::kTransform);

    // A copied file list speaks first, its first picture file; the picture is ignored.
    const fs::path notes = user_ / "notes.txt";
    std::ofstream(notes) << "words";
    test::Gradient::Write(user_ / "shot.bmp");
    clipboard->content.files = {notes, user_ / "shot.bmp"};
    viewer_->PasteClipboardImage();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 2; }));
    ExpectGradientLayer(before + 1);
    EXPECT_TRUE(fs::exists(user_ / "shot.bmp"));

    // A file list without a picture pastes nothing, though a picture is there.
    clipboard->content.files = {notes};
    viewer_->PasteClipboardImage();
    EXPECT_TRUE(LayersStay(before + 2));

    // Two pastes in flight: only the later one lands.
    clipboard->content.files.clear();
    viewer_->PasteClipboardImage();
    viewer_->PasteClipboardImage();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 3; }));
    EXPECT_TRUE(LayersStay(before + 3));

    // Damaged bytes are named and change nothing.
    clipboard->content.picture = {0x89, 'P', 'N', 'G', 1, 2, 3};
    viewer_->PasteClipboardImage();
    EXPECT_TRUE(
        PassUntil([&] { return ToastSaying(u"The clipboard's picture could not be read as a picture"); }));
    EXPECT_TRUE(LayersStay(before + 3));
}

// The picker's picture, twice the page's size, is placed at half its size
// over the whole page (from the origin); the user's file stays, the private
// copy goes.
TEST_F(ViewerPictureImport, ThePickersPictureIsFittedIntoThePageFromTheOrigin) {
    const fs::path picture = user_ / "double.bmp";
    test::WriteSolidBmp(picture, 2 * kPageWidth, 2 * kPageHeight, {20, 200, 40});
    std::size_t rowBytes = 0;
    const std::vector<std::uint8_t> pixels = PickedLayerPixels(picture, rowBytes);
    ASSERT_FALSE(pixels.empty());
    int off = 0;
    for (std::int32_t y = 0; y < kPageHeight; ++y) {
        for (std::int32_t x = 0; x < kPageWidth; ++x) {
            const std::uint8_t* p = pixels.data() + y * rowBytes + 4 * x;
            off +=
                std::abs(p[0] - 20) > 3 || std::abs(p[1] - 200) > 3 || std::abs(p[2] - 40) > 3 || p[3] != 255;
        }
    }
    EXPECT_EQ(off, 0) << "the whole page, from the origin";
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ(TemporaryFiles("double"), 0u) << "the private copy is removed";
}

// A page of 2000 x 1500 and the picker's picture of 4000 x 3000 in four
// quadrants of their own colours: placed at half its size from the origin,
// each quadrant in its quarter of the page, the page covered to its edges.
// No picker opens while a stroke is being painted.
class ViewerLargePicture : public ViewerPictureImport {
  protected:
    void SetUp() override {
        journalPageWidth_ = 2000;
        journalPageHeight_ = 1500;
        ViewerPictureImport::SetUp();
    }
};

TEST_F(ViewerLargePicture, ThePickersPictureOfTwiceThePageIsPlacedAtHalfSizeFromTheOrigin) {
    const std::array<std::array<std::uint8_t, 3>, 4> quadrant = {
        {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}}};
    const fs::path picture = user_ / "large.bmp";
    test::WriteBmp24(picture, 4000, 3000,
                     [&](int x, int y) { return quadrant[(x < 2000 ? 0 : 1) + (y < 1500 ? 0 : 2)]; });

    // A stroke under way: the picker stays closed.
    const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
    std::vector<PointerSample> samples;
    for (const DoublePoint& at : {DoublePoint{500, 500}, DoublePoint{700, 520}, DoublePoint{900, 540}}) {
        PointerSample sample;
        PointerSampleData& d = sample.Data;
        const bool last = samples.size() == 2;
        d.Position = transform.PageToViewPoint(at);
        d.PointerId = 1;
        d.DeviceKind = PointerDeviceKind::Mouse;
        d.Timestamp = 1'000'000 + 8000 * samples.size();
        d.Interval = 8000;
        d.Pressure = 0.5f;
        d.EventKind = samples.empty() ? PointerEventKind::Pressed
                      : last          ? PointerEventKind::Released
                                      : PointerEventKind::ContactMove;
        d.IsInContact = !last;
        d.IsLeftButtonPressed = !last;
        samples.push_back(sample);
    }
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
    ASSERT_TRUE(consumer);
    consumer->OnMoved(samples[1], consumer);
    ASSERT_TRUE(viewer_->IsToolBusy());
    viewer_->ImportImageWithPickerFireForget();
    EXPECT_EQ(filePicker_->Count(), 0u) << "no picker while a stroke is painted";
    if (consumer) {
        const PointerEventConsumerRef bound = consumer;
        bound->OnReleased(samples[2], consumer);
    }
    consumer.reset();
    DrawPageFrame();
    ASSERT_TRUE(dispatcher_->RunUntil([&] { return !viewer_->IsToolBusy(); }, std::chrono::seconds(60)));

    std::size_t rowBytes = 0;
    const std::vector<std::uint8_t> pixels = PickedLayerPixels(picture, rowBytes);
    ASSERT_EQ(pixels.size(), rowBytes * 1500);
    // Off by more than a step of the resampling, away from the quadrants' seams.
    int off = 0;
    int opaque = 0;
    for (std::int32_t y = 0; y < 1500; ++y) {
        for (std::int32_t x = 0; x < 2000; ++x) {
            const std::uint8_t* p = pixels.data() + y * rowBytes + 4 * x;
            opaque += p[3] == 255;
            if (std::abs(x - 1000) <= 2 || std::abs(y - 750) <= 2) {
                continue;
            }
            const std::array<std::uint8_t, 3>& want = quadrant[(x < 1000 ? 0 : 1) + (y < 750 ? 0 : 2)];
            off +=
                std::abs(p[0] - want[0]) > 3 || std::abs(p[1] - want[1]) > 3 || std::abs(p[2] - want[2]) > 3;
        }
    }
    EXPECT_EQ(off, 0) << "each quadrant in its quarter of the page";
    EXPECT_EQ(opaque, 2000 * 1500) << "the picture covers the page to its edges";
}

// Without a camera the icon adds nothing.
TEST_F(ViewerPictureImport, WithoutACameraTheIconAddsNothing) {
    EXPECT_FALSE(viewer_->CameraAvailable());
    const std::size_t before = Layers();
    viewer_->CaptureCameraSnapshotFireForget();
    EXPECT_TRUE(LayersStay(before));
}

// A camera that answers the picture file at each photo.
class ViewerCamera : public ViewerPictureImport {
  protected:
    void SetUp() override {
        test::Gradient::Write(Photo());
        camera_ = std::make_shared<platform::StillPictureCamera>(Photo());
        ViewerPictureImport::SetUp();
    }
    void TearDown() override {
        ViewerPictureImport::TearDown();
        fs::remove(Photo());
    }
    static fs::path Photo() { return platform::TemporaryFolder() / "camera-photo.bmp"; }
};

// The camera icon in page editing: the photo becomes a layer fitted and
// centred with the transform tool current (against the CPU resampling); a
// camera that answers a damaged picture or none adds nothing and tells the
// user nothing.
TEST_F(ViewerCamera, ThePhotoBecomesALayerAndAFailedOneAddsNothing) {
    ASSERT_TRUE(viewer_->CameraAvailable());
    const std::size_t before = Layers();
    viewer_->CaptureCameraSnapshotFireForget();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 1; }));
    EXPECT_EQ(viewer_->Tools().CurrentPosition(), ToolPosition::kTransform);
    ExpectGradientLayer(before);

    std::ofstream(Photo(), std::ios::binary | std::ios::trunc) << "\x89PNG\r\n\x1a\n torn";
    viewer_->CaptureCameraSnapshotFireForget();
    EXPECT_TRUE(LayersStay(before + 1));
    fs::remove(Photo());
    viewer_->CaptureCameraSnapshotFireForget();
    EXPECT_TRUE(LayersStay(before + 1));
    EXPECT_TRUE(toasts_->Lines().empty()) << "the camera reports nothing to the user";
}

TEST_F(ViewerPictureImport, PendingFilesAreImportedOnceAndLeaveTheFolder) {
    // The local folder for the test's run.
    const test::ScopedEnvironment data("TAMBORELLE_DATA_DIR", (folder_ / "data").string());
    const fs::path pending = folder_ / "data" / "FilesToImport";
    // A missing folder is made; nothing is handed over.
    const std::size_t layers = Layers();
    viewer_->ImportPendingFilesFireForget();
    EXPECT_TRUE(PassUntil([&] { return fs::is_directory(pending); }));
    EXPECT_TRUE(LayersStay(layers));

    fs::create_directories(pending / "deeper");
    fs::copy_file(Imaging("png-rgba8.png"), pending / "b.PNG");
    test::Gradient::Write(pending / "deeper" / "a.bmp");
    std::ofstream(pending / "readme.txt") << "stays";
    const std::size_t before = Layers();
    viewer_->ImportPendingFilesFireForget();
    ASSERT_TRUE(PassUntil([&] { return Layers() == before + 2; }));
    EXPECT_TRUE(PassUntil(
        [&] { return !fs::exists(pending / "b.PNG") && !fs::exists(pending / "deeper" / "a.bmp"); }));
    EXPECT_TRUE(fs::exists(pending / "readme.txt"));
    // In name order: a.bmp (the gradient) first, b.PNG on top of it.
    ExpectGradientLayer(before);

    // Nothing twice: a second scan finds nothing more.
    viewer_->ImportPendingFilesFireForget();
    EXPECT_TRUE(LayersStay(before + 2));
}

}  // namespace pictureimporttest
}  // namespace tamborelle
