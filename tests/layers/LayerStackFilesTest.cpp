// A page's files as a whole, without a GPU: save actions that round-trip every
// image of a stack, saves that fail or are killed half-way, lost pixels found
// and repaired per layer and mask, the archive's layer blocks, the
// write-everything of an import and the deletion of a page's files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/color/TRGB24Color.h"
#include "core/files/DataWriter.h"
#include "core/files/TamborelleExceptions.h"
#include "layers/CoroutineContextBase.h"
#include "layers/LayerStack.h"
#include "layers/LayerStackDeleteFileActionsContext.h"
#include "layers/LayerStackSaveFileActionsContext.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Resume.h"
#include "platform/threading/ThreadIdentity.h"
#include "support/PageWorkWait.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;
using Image = VirtualCPUGPUImage;
using Bytes = std::vector<std::uint8_t>;
using Actions = std::vector<std::shared_ptr<CoroutineContextBase>>;

// Builds page stacks on the CPU, paints them with seeded noise, saves them to a folder per test
// and opens them again to compare pixels. MakeStack gives the live page, RecordOf its page record,
// and Reopen a second stack that has nothing but a record and the files. An old record with newer
// files therefore stands for a page whose process ended between the two. Images fixes the order of
// the pixel lists that the tests compare. The last test drives the save context alone, with
// StepAction as its steps.
constexpr std::int32_t kPage = 7;
constexpr std::uint64_t kMaskId = 9;

class LayerStackFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named after the running test, so that tests do not share files. It is cleared first
        // because a run that was killed leaves its folder behind.
        folder_ =
            platform::TemporaryFolder() /
            ("stackfiles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Blank layers 1..layerCount, a blank composite and, when asked, a blank mask.
    std::shared_ptr<LayerStack> MakeStack(std::int32_t width = 7, std::int32_t height = 5, int layerCount = 3,
                                          bool withMask = true,
                                          GPUPixelFormat format = GPUPixelFormat::RGBA8) {
        // Layer ids start at 1 and follow the stack from the bottom, so LayerFile(1) belongs to
        // Layers().front(). With the defaults a page has five images and, once all are saved, five
        // files.
        auto stack = LayerStack::Create(layerCount, kMaskId, kPage, width, height, format, GPUPixelFormat::R8,
                                        nullptr, TRGB24Color(255, 255, 255), folder_, nullptr);
        std::vector<LayerRecord> records;
        for (int i = 1; i <= layerCount; ++i) {
            records.emplace_back(static_cast<std::uint64_t>(i), 100);
        }
        stack->AddLayersFromRecords(records, {});
        stack->CreateBlankComposite();
        if (withMask) {
            SelectionMaskRecord mask;
            mask.maskId = kMaskId;
            stack->SetSelectionMaskFromRecord(mask);
        }
        return stack;
    }
    // What the journal keeps of a page in its page record.
    struct PageRecord {
        std::vector<LayerRecord> layers;
        SelectionMaskRecord mask;
        std::int32_t width, height;
        GPUPixelFormat format;
    };
    static PageRecord RecordOf(LayerStack& stack) {
        PageRecord page{{}, {}, stack.width, stack.height, stack.pixelFormat};
        stack.GetLayerRecords(page.layers);
        if (stack.GetSelectionMask()) {
            stack.GetSelectionMask()->GetRecord(page.mask);
        }
        return page;
    }
    // Opens the page again from its record (by default, what the stack would store now).
    std::shared_ptr<LayerStack> Reopen(const PageRecord& page) {
        // Takes nothing from a live stack, so a caller can pair an older record with newer files,
        // or with files it has removed.
        return LayerStack::CreateFromRecords(0, kMaskId, kPage, page.width, page.height, page.format,
                                             GPUPixelFormat::R8, nullptr, TRGB24Color(255, 255, 255), folder_,
                                             nullptr, page.layers, {}, 0, page.mask);
    }
    std::shared_ptr<LayerStack> Reopen(LayerStack& saved) { return Reopen(RecordOf(saved)); }

    // Tests index pixel lists by this order: with three layers and a mask, 0 to 2 are the layers
    // from the bottom, 3 the mask and 4 the composite. The composite is added without a check, so
    // the stack must have one.
    static std::vector<std::shared_ptr<Image>> Images(LayerStack& stack) {
        std::vector<std::shared_ptr<Image>> images;
        for (const auto& layer : stack.Layers()) {
            images.push_back(layer->Image());
        }
        if (stack.GetSelectionMask()) {
            images.push_back(stack.GetSelectionMask()->MaskImage());
        }
        images.push_back(stack.Composite());
        return images;
    }
    // Fills the whole CPU buffer, row padding included, with bytes that depend only on the seed.
    // It does not wait after asking for the CPU pixels, so it suits images that need no load from
    // a file.
    static void Paint(Image& image, unsigned seed) {
        image.AdviseWillReadOnCPUAsync(nullptr);
        std::mt19937 random(seed);
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
            buffer.Data()[i] = static_cast<std::uint8_t>(random());
        }
        image.DidWriteOnCPU(false);
    }
    static void PaintAll(LayerStack& stack, unsigned seed) {
        for (const auto& image : Images(stack)) {
            // A separate seed per image gives them different noise, so a file loaded into the
            // wrong image is noticed.
            Paint(*image, seed++);
        }
    }
    static void WaitIdle(const Image& image) {
        // ASSERT leaves just this function, so after a timeout the caller goes on; PixelsOf then
        // relies on IsResidentOnCPU.
        ASSERT_TRUE(WaitForPageWork([&image] { return !image.IsBusy(); }));
    }
    // The CPU pixels, loaded from the file when needed.
    static Bytes PixelsOf(Image& image) {
        image.AdviseWillReadOnCPUAsync();
        WaitIdle(image);
        if (!image.IsResidentOnCPU()) {
            // An empty result stands for pixels that could not be loaded, and differs from any
            // painted image.
            return {};
        }
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        return {buffer.Data(), buffer.Data() + buffer.ByteSize()};
    }
    static std::vector<Bytes> AllPixels(LayerStack& stack) {
        std::vector<Bytes> all;
        for (const auto& image : Images(stack)) {
            all.push_back(PixelsOf(*image));
        }
        return all;
    }
    static void RunAll(Actions& actions) {
        for (auto& action : actions) {
            action->Run().Get();
        }
        // Emptied for reuse: later code takes front() as the action it has just appended.
        actions.clear();
    }
    // Appends the stack's save action and runs it; false when none was appended.
    static bool Save(LayerStack& stack) {
        Actions actions;
        // A true result means that an action ran, not that the files were written: after a storage
        // fault Save still returns true, and the error is kept in the image.
        stack.AppendSaveFileActions(actions, false, nullptr);
        if (actions.empty()) {
            return false;
        }
        EXPECT_EQ(actions.size(), 1u);
        RunAll(actions);
        return true;
    }
    // A page saved once and painted again: its record and pixels of both times.
    struct Generations {
        PageRecord saved;
        std::vector<Bytes> old, next;
    };
    // Leaves the old pixels in the files and the next ones in memory. The record is taken between
    // the save and the second painting, so it describes the files. The seeds, 1 to 5 and 50 to 54
    // for a full page, do not overlap.
    static Generations SaveThenRepaint(LayerStack& stack) {
        PaintAll(stack, 1);
        EXPECT_TRUE(Save(stack));
        Generations page{RecordOf(stack), AllPixels(stack), {}};
        PaintAll(stack, 50);
        page.next = AllPixels(stack);
        return page;
    }
    static Bytes ReadAll(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path File(const std::u16string& name) const { return folder_ / fs::path(name); }
    fs::path LayerFile(std::uint64_t id) const { return File(PixelLayer::MakeLayerFileName(kPage, id)); }
    fs::path MaskFile() const { return File(SelectionMask::MakeFileName(kPage, kMaskId)); }
    fs::path CompositeFile() const { return File(LayerStack::MakeCompositeFileName(kPage)); }
    // Counts leftover temporary files too, so an exact count also shows that no replacement was
    // left unfinished.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

struct PageShape {
    GPUPixelFormat format;
    std::int32_t width, height;
};

// The shapes cover rows with and without padding: 33 RGBA8 pixels take 132 bytes, padded to 136,
// while 7 half-float pixels take 56 and need none.
TEST_F(LayerStackFilesTest, SaveActionsRoundTripEveryImageOfThePage) {
    const PageShape shapes[] = {{GPUPixelFormat::RGBA8, 1, 1},
                                {GPUPixelFormat::RGBA8, 33, 17},
                                {GPUPixelFormat::RGBAHalf, 7, 5},
                                {GPUPixelFormat::RGBAHalf, 1001, 3}};
    unsigned seed = 1;
    for (const PageShape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << "format " << GPUPixelFormatCode(shape.format) << " "
                                          << shape.width << "x" << shape.height);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto stack = MakeStack(shape.width, shape.height, 3, true, shape.format);
        PaintAll(*stack, seed += 10);
        ASSERT_TRUE(stack->NeedsSave());
        ASSERT_TRUE(Save(*stack));
        EXPECT_TRUE(stack->HasNoFileErrors());
        EXPECT_FALSE(stack->NeedsSave());
        // Nothing left to save: no action at all.
        EXPECT_FALSE(Save(*stack));
        for (const auto& file : {LayerFile(1), LayerFile(2), LayerFile(3), MaskFile(), CompositeFile()}) {
            EXPECT_TRUE(fs::exists(file)) << file;
            EXPECT_FALSE(fs::exists(platform::TemporaryPathFor(file))) << file;
        }
        // There is no header: the file is the padded rows alone, 136 * 17 = 2,312 bytes for the
        // second shape.
        EXPECT_EQ(fs::file_size(LayerFile(2)), std::uint64_t{stack->Layers().front()->Image()->RowBytes()} *
                                                   static_cast<std::uint64_t>(shape.height));

        auto reopened = Reopen(*stack);
        ASSERT_EQ(reopened->Layers().size(), 3u);
        ASSERT_NE(reopened->GetSelectionMask(), nullptr);
        EXPECT_TRUE(reopened->CheckForLostPixels());
        EXPECT_EQ(AllPixels(*reopened), AllPixels(*stack));
    }
}

// One layer that is not ready, or an inactive mask, holds back the other four images as well: no
// action is appended. ScheduleBackingstoreSave differs here, as it does save an inactive mask.
TEST_F(LayerStackFilesTest, BusyPageContributesNoSaveActionAndWritesNothing) {
    auto stack = MakeStack();
    PaintAll(*stack, 1);
    // A layer whose file is still being copied in keeps the whole page busy.
    stack->Layers().back()->SetIsReady(false);
    EXPECT_FALSE(Save(*stack));
    stack->Layers().back()->SetIsReady(true);
    // An inactive mask, too, keeps the page busy.
    stack->GetSelectionMask()->SetActive(false);
    EXPECT_FALSE(Save(*stack));
    EXPECT_EQ(FileCount(), 0u);
    stack->GetSelectionMask()->SetActive(true);
    EXPECT_TRUE(Save(*stack));
    EXPECT_EQ(FileCount(), 5u);
}

TEST_F(LayerStackFilesTest, FailedImageSaveKeepsItsOldFileAndTheOthersAreStillSaved) {
    auto stack = MakeStack();
    const Generations page = SaveThenRepaint(*stack);
    const PageRecord& saved = page.saved;
    const std::vector<Bytes>& old = page.old;
    const std::vector<Bytes>& next = page.next;
    {
        // The bottom layer is written first: its file cannot be opened.
        platform::StorageFaults faults;
        // Just one open fails, and the first one is for the bottom layer; the opens after it
        // succeed.
        faults.openErrno = EROFS;
        faults.openFailures = 1;
        platform::ScopedStorageFaults scoped(faults);
        ASSERT_TRUE(Save(*stack));
    }
    EXPECT_NE(stack->Layers().front()->Image()->SaveError(), 0);
    EXPECT_FALSE(stack->HasNoFileErrors());
    EXPECT_TRUE(stack->HasNoLoadErrors()) << "a failed save is no failed load";
    // The failed image still counts as unsaved, which lets a later save pick it up.
    EXPECT_TRUE(stack->NeedsSave());
    // Every file is readable under the record of the last good save.
    auto reopened = Reopen(saved);
    const std::vector<Bytes> found = AllPixels(*reopened);
    ASSERT_EQ(found.size(), old.size());
    // The replacement could not be opened, so the old file is still in place; the other four
    // already hold the second painting.
    EXPECT_EQ(found[0], old[0]);
    for (std::size_t i = 1; i < found.size(); ++i) {
        EXPECT_EQ(found[i], next[i]) << "image " << i;
    }
    // The next save writes what the failed one could not.
    ASSERT_TRUE(Save(*stack));
    EXPECT_EQ(AllPixels(*Reopen(*stack)), next);
}

TEST_F(LayerStackFilesTest, WriterKilledMidSaveLeavesEveryFileReadableWithOldOrNewPixels) {
    // Large enough that writing the page takes a while.
    auto stack = MakeStack(1500, 700);
    const Generations page = SaveThenRepaint(*stack);
    const PageRecord& saved = page.saved;
    const std::vector<Bytes>& old = page.old;
    const std::vector<Bytes>& next = page.next;
    // The child gets a copy of the memory, so it saves the second painting while the parent's
    // stack stays as it is.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The synchronous write needs no pool thread (a forked child has none).
        stack->SaveToFilesAndFree();
        // _exit skips destructors and exit handlers and does not flush the stdio buffers copied
        // from the parent, so the child neither runs the test's teardown nor prints its output a
        // second time.
        _exit(0);
    }
    // Killed as soon as the second layer's replacement is being written.
    const fs::path writing = platform::TemporaryPathFor(LayerFile(2));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends on the first of three events: the temporary file appears, 20 seconds pass, or the child
    // exits by itself. The checks below accept old and new files alike, so they do not depend on
    // the exact moment of the kill.
    while (!fs::exists(writing) && std::chrono::steady_clock::now() < end &&
           waitpid(child, nullptr, WNOHANG) == 0) {
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    auto reopened = Reopen(saved);
    EXPECT_TRUE(reopened->CheckForLostPixels());
    const std::vector<Bytes> found = AllPixels(*reopened);
    ASSERT_EQ(found.size(), old.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Whole old pixels or whole new ones; a file overwritten in place could hold some of both.
        EXPECT_TRUE(found[i] == old[i] || found[i] == next[i]) << "image " << i << " holds mixed pixels";
    }
}

// Two other ways to write a page out: all at once with the memory released, or one action per
// image. Both must leave the same five files.
TEST_F(LayerStackFilesTest, SaveToFilesAndFreeAndScheduledSavesWriteEveryImage) {
    for (const bool scheduled : {false, true}) {
        SCOPED_TRACE(scheduled ? "scheduled saves" : "save to files and free");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto stack = MakeStack();
        PaintAll(*stack, scheduled ? 3 : 4);
        // Taken before the save, since SaveToFilesAndFree lets go of the pixels in memory.
        const std::vector<Bytes> painted = AllPixels(*stack);
        if (scheduled) {
            // An inactive mask is saved all the same.
            stack->GetSelectionMask()->SetActive(false);
            Actions actions;
            std::vector<std::shared_ptr<Image>> deferred;
            stack->ScheduleBackingstoreSave(actions, deferred, nullptr, false);
            // One action per image, where AppendSaveFileActions gives one for the whole page.
            EXPECT_EQ(actions.size(), 5u);
            EXPECT_TRUE(deferred.empty());
            RunAll(actions);
        } else {
            stack->SaveToFilesAndFree();
            for (const auto& image : Images(*stack)) {
                EXPECT_FALSE(image->IsResidentOnCPU());
                EXPECT_FALSE(image->IsResidentOnGPU());
            }
        }
        for (const auto& image : Images(*stack)) {
            EXPECT_TRUE(image->IsBackingFileCurrent());
        }
        EXPECT_EQ(FileCount(), 5u);
        stack->GetSelectionMask()->SetActive(true);
        EXPECT_EQ(AllPixels(*Reopen(*stack)), painted);
    }
}

// Which images of a saved page are damaged before it is opened again.
struct LossCase {
    const char* name;
    bool layerFileGone;   // layer 2's file is deleted
    bool blankLoadError;  // layer 3 is blank but reports a failed load
    bool maskFileGone;
    bool compositeFileGone;
    bool intact;  // what CheckForLostPixels answers
};

// A lost layer or mask makes the check answer false. A lost composite alone does not, as it can be
// drawn again from the layers.
TEST_F(LayerStackFilesTest, LostPixelsAreFoundAndRepairedPerLayerAndMask) {
    const LossCase cases[] = {
        {"nothing lost", false, false, false, false, true},
        // The composite loads fine, yet the layer's loss is reported.
        {"one layer lost", true, false, false, false, false},
        {"blank layer with a failed load is reset", false, true, false, false, true},
        {"mask lost", false, false, true, false, false},
        {"composite lost alone is recomposited", false, false, false, true, true},
        {"everything lost", true, true, true, true, false},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto saved = MakeStack();
        PaintAll(*saved, 1);
        // Layer 3 stays blank: no file.
        {
            std::lock_guard lock(saved->Layers().back()->Mutex());
            saved->Layers().back()->Image()->MakeBlank();
        }
        ASSERT_TRUE(Save(*saved));
        if (c.layerFileGone) {
            fs::remove(LayerFile(2));
        }
        if (c.maskFileGone) {
            fs::remove(MaskFile());
        }
        if (c.compositeFileGone) {
            fs::remove(CompositeFile());
        }
        auto page = Reopen(*saved);
        ASSERT_EQ(page->Layers().size(), 3u);
        auto blank = page->Layers().back()->Image();
        ASSERT_TRUE(blank->IsBlank());
        if (c.blankLoadError) {
            // The check clears this error, since a blank image has no pixels to lose.
            blank->SetLoadError(9);
        }
        EXPECT_EQ(page->CheckForLostPixels(), c.intact);
        EXPECT_EQ(blank->LoadError(), 0) << "a blank image with a failed load is set right by the check";

        // Emptied so that the full rect expected below has to come from the calls that follow. The
        // whole page is marked even in the case where nothing was lost.
        page->SetDirtyRect(LongRect{0, 0, 0, 0});
        page->RepairLostPixels();
        EXPECT_TRUE(page->CheckForLostPixels());
        EXPECT_EQ(page->DirtyRect(), (LongRect{0, 0, page->width, page->height}));
        // The two losses are repaired differently: a lost mask is dropped, while a lost layer
        // stays in the stack as a blank one.
        EXPECT_EQ(page->GetSelectionMask() == nullptr, c.maskFileGone);
        auto lostLayer = (*std::next(page->Layers().begin()))->Image();
        EXPECT_EQ(lostLayer->IsBlank(), c.layerFileGone);
        EXPECT_EQ(lostLayer->LoadError(), 0);
        EXPECT_TRUE(page->HasNoFileErrors());
    }
}

// The mask file is the mask's rows and nothing else, padded to 8 bytes a row:
// a reader of raw grey images finds the same pixels.
TEST_F(LayerStackFilesTest, MaskFileIsRawPaddedRowsThatAGreyImageReaderReads) {
    // A failing exit status is taken to mean that the tool is missing, and the test is skipped
    // rather than failed.
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    auto stack = MakeStack(1001, 700, 1);
    const auto mask = stack->GetSelectionMask()->MaskImage();
    Paint(*mask, 5);
    ASSERT_TRUE(Save(*stack));
    // 1001 one-byte pixels are padded to 1008, and 1008 * 700 = 705,600.
    ASSERT_EQ(mask->RowBytes(), 1008u);
    ASSERT_EQ(fs::file_size(MaskFile()), 705600u);
    const fs::path out = folder_ / "read.gray";
    // The file has no header, so the tool is told the padded width of 1008 and then crops the 7
    // padding columns; +repage drops the canvas offset that a crop leaves.
    const std::string command = "convert -size 1008x700 -depth 8 gray:" + MaskFile().string() +
                                " -crop 1001x700+0+0 +repage -depth 8 gray:" + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes read = ReadAll(out);
    ASSERT_EQ(read.size(), 1001u * 700u);
    const Bytes pixels = PixelsOf(*mask);
    for (std::size_t y = 0; y < 700; ++y) {
        // Rows are 1001 bytes apart in the tool's output but 1008 in the image's buffer, so they
        // are compared one by one without the padding.
        ASSERT_TRUE(std::equal(read.begin() + static_cast<std::ptrdiff_t>(y * 1001),
                               read.begin() + static_cast<std::ptrdiff_t>((y + 1) * 1001),
                               pixels.begin() + static_cast<std::ptrdiff_t>(y * 1008)))
            << "row " << y;
    }
}

// How a stored mask opens, by the record kept and the file found. A record
// taken while the save was pending still finds the pixels that save wrote; a
// file cut short is never taken for the mask's pixels.
TEST_F(LayerStackFilesTest, StoredMaskOpensFromItsRecordAndWhateverFileIsThere) {
    // This enum hides the fixture's File method inside the test; the paths come from MaskFile.
    enum class File { Final, TempOnly, Short };
    enum class Opens { WithPixels, Blank, Lost };
    struct Case {
        const char* name;
        // Selects the mask record taken before the save, with backingFileCurrent false. The record
        // decides what a short file means: a blank mask under the earlier record, lost pixels
        // under a current one.
        bool recordBeforeSave;
        File file;
        Opens opens;
    };
    const Case cases[] = {
        {"current record, final file", false, File::Final, Opens::WithPixels},
        {"current record, only the temp file of a cut-off rename", false, File::TempOnly, Opens::WithPixels},
        {"record taken before the save completed", true, File::Final, Opens::WithPixels},
        {"record before the save, only the temp file", true, File::TempOnly, Opens::WithPixels},
        {"record before the save, short file", true, File::Short, Opens::Blank},
        {"current record, short file", false, File::Short, Opens::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto saved = MakeStack(13, 6, 2);
        PaintAll(*saved, 3);
        const PageRecord before = RecordOf(*saved);
        ASSERT_FALSE(before.mask.backingFileCurrent);
        ASSERT_TRUE(Save(*saved));
        const PageRecord after = RecordOf(*saved);
        ASSERT_TRUE(after.mask.backingFileCurrent);
        const std::vector<Bytes> pixels = AllPixels(*saved);
        if (c.file == File::TempOnly) {
            // The state after a crash between writing the temporary file and renaming it.
            fs::rename(MaskFile(), platform::TemporaryPathFor(MaskFile()));
        } else if (c.file == File::Short) {
            // One byte short: 13 pixels pad to 16, so 16 * 6 = 96 becomes 95.
            fs::resize_file(MaskFile(), fs::file_size(MaskFile()) - 1);
        }

        // The layers as saved, the mask by the record kept.
        PageRecord kept = after;
        kept.mask = c.recordBeforeSave ? before.mask : after.mask;
        auto page = Reopen(kept);
        ASSERT_NE(page->GetSelectionMask(), nullptr);
        const auto maskImage = page->GetSelectionMask()->MaskImage();
        // A file cut short fails when it is read.
        const Bytes maskPixels = PixelsOf(*maskImage);
        EXPECT_EQ(page->CheckForLostPixels(), c.opens != Opens::Lost);
        if (c.opens == Opens::WithPixels) {
            EXPECT_EQ(maskPixels, pixels[2]);
        } else if (c.opens == Opens::Blank) {
            EXPECT_TRUE(maskImage->IsBlank());
        } else {
            page->RepairLostPixels();
            EXPECT_EQ(page->GetSelectionMask(), nullptr);
        }
        // The layers are never touched by what happened to the mask.
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& layer = *std::next(page->Layers().begin(), static_cast<std::ptrdiff_t>(i));
            EXPECT_EQ(PixelsOf(*layer->Image()), pixels[i]) << "layer " << i;
        }
    }
}

// An archive block is the layer's padded pixel buffer as it stands, here 136 * 9 = 1,224 bytes.
// The writer collects blocks one after another, so its length shows whether a call added a whole
// block or nothing.
TEST_F(LayerStackFilesTest, ArchiveBlockOfALayerIsWholeOrTheExportFails) {
    auto saved = MakeStack(33, 9, 2, false);
    PaintAll(*saved, 1);
    ASSERT_TRUE(Save(*saved));
    const Bytes onFile = PixelsOf(*saved->Layers().front()->Image());
    const std::uint64_t blockBytes = onFile.size();

    auto page = Reopen(*saved);
    DataWriter writer;
    // Past the last layer: nothing.
    page->WriteLayerRGBAPixels(2, writer, nullptr);
    EXPECT_EQ(writer.UnstoredBufferLength(), 0u);

    // A layer only in its file is loaded, written and let go again.
    auto bottom = page->Layers().front()->Image();
    ASSERT_FALSE(bottom->IsResidentOnCPU());
    page->WriteLayerRGBAPixels(0, writer, nullptr);
    EXPECT_EQ(Bytes(writer.Buffer().begin(), writer.Buffer().end()), onFile);
    EXPECT_FALSE(bottom->IsResidentOnCPU());

    // A layer that is busy for a moment is waited for.
    auto top = page->Layers().back();
    top->SetIsReady(false);
    // The call below blocks this thread, so another one has to make the layer ready. It holds
    // references to locals and is joined before they go.
    std::thread ready([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        top->SetIsReady(true);
    });
    page->WriteLayerRGBAPixels(1, writer, nullptr);
    ready.join();
    EXPECT_EQ(writer.UnstoredBufferLength(), 2 * blockBytes);

    // One that stays busy, or whose pixels were lost, fails the export.
    page->SetExportWaitSeconds(0.05);
    // Shortened only now, as the step before needs a wait that outlasts the 50 ms sleep.
    top->SetIsReady(false);
    EXPECT_THROW(page->WriteLayerRGBAPixels(1, writer, nullptr), TamborelleIOException);
    top->SetIsReady(true);
    fs::remove(LayerFile(1));
    auto lost = Reopen(*saved);
    DataWriter other;
    EXPECT_THROW(lost->WriteLayerRGBAPixels(0, other, nullptr), TamborelleIOException);
}

// A block holds three rows, so its byte count must divide by 3 and give at least 20 bytes a row.
// 72 gives the padded stride 24 and 60 the tight stride 20; 48 gives 16, too few, and 73 does not
// divide. Empty and negative counts and an index without a layer are refused as well.
TEST_F(LayerStackFilesTest, ArchiveImportTakesOnlyBlocksOfWholeRows) {
    auto stack = MakeStack(5, 3, 1, false);
    auto image = stack->Layers().front()->Image();
    const std::int32_t rowBytes = static_cast<std::int32_t>(image->RowBytes());  // 24: rows padded to 8 bytes
    const std::int32_t tight = 5 * 4;
    // 72 bytes of rows and 64 to spare, so a count of 73 stays inside the buffer. With 136 bytes
    // in all, no value repeats.
    Bytes block(static_cast<std::size_t>(rowBytes) * 3 + 64);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i);
    }
    struct Case {
        std::uint32_t index;
        std::int32_t byteCount;
        bool taken;
    };
    const Case cases[] = {
        {0, rowBytes * 3, true},      {0, tight * 3, true}, {0, (tight - 4) * 3, false},
        {0, rowBytes * 3 + 1, false}, {0, 0, false},        {0, -rowBytes * 3, false},
        {1, rowBytes * 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index << " bytes " << c.byteCount);
        // Reset for each case, so IsBlank afterwards tells whether this block was taken.
        image->MakeBlank();
        EXPECT_EQ(stack->CopyPixelsToLayer(c.index, block.data(), c.byteCount, true), c.taken);
        EXPECT_EQ(image->IsBlank(), !c.taken);
        if (c.taken) {
            // Row 2 comes from the block's third row of its own stride.
            const auto stride = static_cast<std::ptrdiff_t>(c.byteCount / 3);
            // The image keeps its own stride of 24 whichever stride the block had: row 2 starts at
            // 48 here, and at 48 or 40 in the block.
            const std::uint8_t* row = image->CPUImage()->Buffer().Data() + 2 * rowBytes;
            EXPECT_EQ(Bytes(row, row + tight),
                      Bytes(block.begin() + 2 * stride, block.begin() + 2 * stride + tight));
            EXPECT_TRUE(image->IsOpaque());
        }
    }
}

// Appending takes the images and the folder out of the stack at once; the files go only when the
// action runs.
TEST_F(LayerStackFilesTest, DeleteActionRemovesEveryFileAndEmptiesTheStack) {
    auto stack = MakeStack();
    PaintAll(*stack, 1);
    ASSERT_TRUE(Save(*stack));
    ASSERT_EQ(FileCount(), 5u);
    Actions actions;
    stack->AppendDeleteFileActions(actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(stack->Layers().empty());
    EXPECT_EQ(stack->Composite(), nullptr);
    EXPECT_TRUE(stack->Folder().empty());
    EXPECT_EQ(FileCount(), 5u) << "nothing is deleted before the action runs";
    RunAll(actions);
    EXPECT_EQ(FileCount(), 0u);

    // Asked again, the emptied stack gives an action with nothing to do.
    stack->AppendDeleteFileActions(actions);
    ASSERT_EQ(actions.size(), 1u);
    // The cast is not checked at run time; it relies on AppendDeleteFileActions adding this type.
    auto& empty = static_cast<LayerStackDeleteFileActionsContext&>(*actions.front());
    EXPECT_TRUE(empty.HasNothingToDelete());
    EXPECT_TRUE(empty.Run().IsDone());
}

TEST_F(LayerStackFilesTest, DeleteActionOfAPageWithoutCompositeRemovesTheCompositeFileByPath) {
    auto saved = MakeStack(7, 5, 1, false);
    PaintAll(*saved, 1);
    ASSERT_TRUE(Save(*saved));
    // Same page number and folder, but no composite is created, so the action can reach that file
    // only by its path.
    auto stack = LayerStack::Create(1, 0, kPage, 7, 5, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                                    TRGB24Color(0, 0, 0), folder_, nullptr);
    std::vector<LayerRecord> records;
    saved->GetLayerRecords(records);
    stack->AddLayersFromRecords(records, {});
    Actions actions;
    stack->AppendDeleteFileActions(actions);
    auto& context = static_cast<LayerStackDeleteFileActionsContext&>(*actions.front());
    // The layer's file is not listed here although it is deleted too; just the composite goes by
    // path.
    ASSERT_EQ(context.PathsToDelete().size(), 1u);
    EXPECT_EQ(fs::path(context.PathsToDelete().front()), CompositeFile());
    RunAll(actions);
    EXPECT_EQ(FileCount(), 0u);

    // Without a folder nothing is deleted, but the stack is emptied all the same.
    auto detached = LayerStack::Create(1, 0, kPage, 7, 5, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                                       TRGB24Color(0, 0, 0), {}, nullptr);
    detached->AddLayersFromRecords(records, {});
    detached->CreateBlankComposite();
    detached->AppendDeleteFileActions(actions);
    EXPECT_TRUE(detached->Layers().empty());
    EXPECT_EQ(detached->Composite(), nullptr);
    // RunAll has emptied the list, so front() is the detached stack's action.
    EXPECT_TRUE(static_cast<LayerStackDeleteFileActionsContext&>(*actions.front()).LayersToDelete().empty());
}

// A save step that records where it ran, or fails.
class StepAction final : public CoroutineContextBase {
  public:
    // ThrowAtOnce fails inside Run, before there is a task. ThrowLater fails inside the coroutine
    // after a move to the pool, so its exception travels in the task. The context has to get past
    // both.
    enum class Kind { Record, ThrowAtOnce, ThrowLater };
    StepAction(Kind kind, std::vector<int>& log, int id) : kind_(kind), log_(log), id_(id) {}
    platform::Task<void> Run() override {
        if (kind_ == Kind::ThrowAtOnce) {
            throw std::runtime_error("locked");
        }
        // Body is the coroutine; Run is a plain function, which is why it can throw directly to
        // its caller.
        return Body();
    }
    // Set at the start of Body, so it keeps its default value for ThrowAtOnce.
    std::thread::id ranOn;

  private:
    platform::Task<void> Body() {
        ranOn = platform::CurrentThreadId();
        if (kind_ == Kind::ThrowLater) {
            co_await platform::ResumeOnPool();
            throw std::runtime_error("disk full");
        }
        log_.push_back(id_);
    }
    Kind kind_;
    // Shared by the steps without a lock: they have to run one after another, and the vector must
    // outlive them.
    std::vector<int>& log_;
    int id_;
};

// Steps 2 and 3 fail in the two ways and step 4 still runs, so the log reads 1, 4. Get throws
// nothing, so the failures stop at the context.
TEST(LayerStackSaveFileActionsContextTest, RunsEveryActionInOrderOnThePoolPastFailures) {
    LayerStackSaveFileActionsContext nothing;
    EXPECT_TRUE(nothing.Run().IsDone()) << "an empty action completes at once on the caller's thread";

    std::vector<int> log;
    using Kind = StepAction::Kind;
    auto first = std::make_shared<StepAction>(Kind::Record, log, 1);
    LayerStackSaveFileActionsContext context({first, std::make_shared<StepAction>(Kind::ThrowAtOnce, log, 2),
                                              std::make_shared<StepAction>(Kind::ThrowLater, log, 3),
                                              std::make_shared<StepAction>(Kind::Record, log, 4)});
    EXPECT_NO_THROW(context.Run().Get());
    EXPECT_EQ(log, (std::vector<int>{1, 4}));
    // The first step ran off the calling thread although it does not ask for the pool itself.
    EXPECT_NE(first->ranOn, platform::CurrentThreadId());
    // It runs once.
    context.Run().Get();
    // Steps run a second time would give 1, 4, 1, 4.
    EXPECT_EQ(log, (std::vector<int>{1, 4}));
}

}  // namespace
}  // namespace tamborelle::test
