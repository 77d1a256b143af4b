// Backing files of page images without a GPU: raw round trips for every CPU
// format, the currency rule of saves, plans that never run or fail, a writer
// killed before its rename, and the reader's fallback and failure codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/files/ErrorCodes.h"
#include "core/files/FileWriter.h"
#include "layers/CoroutineContextBase.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "support/PageWorkWait.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;
using Image = VirtualCPUGPUImage;

// Gives each test a folder named after it. Images made without a name share 1_2.raw in that
// folder, which is how one image can load what another has saved.
class ImageBackingFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = platform::TemporaryFolder() /
                  ("backing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that died before TearDown may have left; an old 1_2.raw or temporary
        // file would change what the loads find.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // With blank false the pixels are expected in the backing file and must be loaded; with blank
    // true the image starts as its fill colour and needs no file.
    std::shared_ptr<Image> Make(bool blank, GPUPixelFormat format = GPUPixelFormat::RGBA8,
                                std::int32_t width = 7, std::int32_t height = 5,
                                const std::u16string& name = u"1_2.raw") {
        return Image::Create(width, height, blank, false, false, format, RGBColorSpace(),
                             TARGBColor(0, 0, 0, 0), folder_, name, nullptr);
    }
    // A blank image given random CPU pixels (the bytes are valid for every format's tests).
    std::shared_ptr<Image> MakeEdited(GPUPixelFormat format = GPUPixelFormat::RGBA8, std::int32_t width = 7,
                                      std::int32_t height = 5, unsigned seed = 1) {
        auto image = Make(true, format, width, height);
        // Must come before Paint, which dereferences CPUImage() at once: a blank image has no CPU
        // copy until one is asked for.
        image->AdviseWillReadOnCPUAsync(nullptr);
        Paint(*image, seed);
        return image;
    }
    // Fills the whole buffer, row padding included, from a seeded generator. The same seed gives
    // the same bytes, and the tests use different seeds to tell an old save from a new one.
    static void Paint(Image& image, unsigned seed) {
        std::mt19937 random(seed);
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
            buffer.Data()[i] = static_cast<std::uint8_t>(random());
        }
        // The bytes were written straight through the buffer pointer, so the image has to be told
        // that its CPU copy changed; the currency of the backing file depends on this call.
        image.DidWriteOnCPU(false);
    }
    static std::vector<std::uint8_t> Bytes(const Image& image) {
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        return {buffer.Data(), buffer.Data() + buffer.ByteSize()};
    }
    // Returns void because the ASSERT macros need it. A timeout ends this helper only, and the
    // calling test runs on with the failure recorded.
    static void WaitIdle(const Image& image) {
        ASSERT_TRUE(WaitForPageWork([&image] { return !image.IsBusy(); }));
    }
    // Loads the file into a new image of the same size and format.
    std::shared_ptr<Image> Load(GPUPixelFormat format = GPUPixelFormat::RGBA8, std::int32_t width = 7,
                                std::int32_t height = 5) {
        // The load runs in the background, hence the wait before returning. The image comes back
        // even when the load failed, so callers look at IsResidentOnCPU or LoadError before they
        // use its pixels.
        auto image = Make(false, format, width, height);
        image->AdviseWillReadOnCPUAsync();
        WaitIdle(*image);
        return image;
    }
    // Waits for each save before starting the next one, then destroys the contexts, so that the
    // list can take a new plan.
    static void RunAll(Image::ContextList& contexts) {
        for (auto& context : contexts) {
            context->Run().Get();
        }
        contexts.clear();
    }
    fs::path File(const char* name = "1_2.raw") const { return folder_ / name; }
    // Writes the image's rows to the temporary file in a child that dies before
    // closing it, as a save killed between its last write and its rename would.
    void KillSaveBeforeRename(const Image& image, std::uint64_t bytes) const {
        // The child gets its own view of the parent's memory, so it can write the image's pixels
        // without passing them over. Only the forking thread exists in it, which is why it does no
        // more than open and write.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TamborelleIO::FileWriter writer(File());
            writer.Open();
            writer.Write(bytes, 0, image.CPUImage()->Buffer().Data());
            // Ends the child without running destructors or exit handlers: the writer cannot
            // finish its file on the way out, and the test framework inherited from the parent
            // does not shut down a second time.
            _exit(0);
        }
        int status = 0;
        // The parent must wait for the child before looking at the folder, or the temporary file
        // might not be there yet or lack rows.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(fs::exists(platform::TemporaryPathFor(File())));
    }

    fs::path folder_;
};

TEST_F(ImageBackingFileTest, RawFilesRoundTripEveryFormatWithOddWidths) {
    const GPUPixelFormat formats[] = {GPUPixelFormat::RGBA8,    GPUPixelFormat::RGBA16,
                                      GPUPixelFormat::RGBAHalf, GPUPixelFormat::Alpha8,
                                      GPUPixelFormat::R8,       GPUPixelFormat::R16};
    for (const GPUPixelFormat format : formats) {
        for (const std::int32_t width : {1, 7, 33}) {
            SCOPED_TRACE(::testing::Message()
                         << "format " << GPUPixelFormatCode(format) << " width " << width);
            // Each round saves under the same file name. Taking the seed from format and width
            // gives the rounds different bytes, so a file left by the round before would not pass
            // as this one's.
            auto saved =
                MakeEdited(format, width, 3, static_cast<unsigned>(GPUPixelFormatCode(format) * 100 + width));
            ASSERT_TRUE(saved->NeedsBackingstoreSave(true));
            saved->SaveToFileWithoutGPUReadback();
            EXPECT_TRUE(saved->IsBackingFileCurrent());
            EXPECT_TRUE(saved->HasBackingFile());
            // No header: the rows with their padding, nothing else.
            EXPECT_EQ(fs::file_size(File()), std::uint64_t{saved->RowBytes()} * 3);
            EXPECT_FALSE(fs::exists(platform::TemporaryPathFor(File())));
            auto loaded = Load(format, width, 3);
            ASSERT_TRUE(loaded->IsResidentOnCPU());
            EXPECT_EQ(Bytes(*loaded), Bytes(*saved));
            EXPECT_EQ(loaded->LoadError(), 0);
        }
    }
}

TEST_F(ImageBackingFileTest, ReadsGoInWholeRowsOfAtMost256KiB) {
    // 1000 x 4 bytes = 4000 per row: 65 rows a chunk.
    auto saved = MakeEdited(GPUPixelFormat::RGBA8, 1000, 200);
    saved->SaveToFileWithoutGPUReadback();
    // Empty faults make nothing fail; the scope is here for the call counts. It opens after the
    // save so that the counts are about the load.
    platform::ScopedStorageFaults counting(platform::StorageFaults{});
    auto loaded = Load(GPUPixelFormat::RGBA8, 1000, 200);
    ASSERT_TRUE(loaded->IsResidentOnCPU());
    // 256 KiB is 262144 bytes, and 262144 / 4000 = 65.5, so a read takes 65 whole rows or 260000
    // bytes. The 200 rows then need 65 + 65 + 65 + 5, which is 4 reads.
    EXPECT_EQ(platform::StorageCalls().largestRead, 65u * 4000u);
    EXPECT_EQ(platform::StorageCalls().readCalls, 4);
}

TEST_F(ImageBackingFileTest, ScheduledSnapshotSaveWritesAndLeavesImageIdle) {
    auto image = MakeEdited();
    Image::ContextList contexts;
    Image::ImageList deferred;
    image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, false);
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_TRUE(deferred.empty());
    // The image is claimed when the save is planned, before anything runs. This is what keeps the
    // second plan below from adding another context for the same pixels.
    EXPECT_EQ(image->IOState(), ImageIO::Saving);
    // Planned once: a second fresh plan adds nothing.
    image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, false);
    EXPECT_EQ(contexts.size(), 1u);
    RunAll(contexts);
    // The image is waited for separately, since the end of the context's task need not be the
    // moment the image turns idle.
    WaitIdle(*image);
    EXPECT_TRUE(image->IsBackingFileCurrent());
    EXPECT_EQ(Bytes(*Load()), Bytes(*image));
}

TEST_F(ImageBackingFileTest, FileIsCurrentOnlyWhenNothingChangedDuringTheSave) {
    // A GPU edit after the plan leaves the CPU copy stale: nothing may be written as current.
    {
        auto image = MakeEdited();
        Image::ContextList contexts;
        Image::ImageList deferred;
        image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, false);
        // Falls between plan and run on purpose. The planned save would take its rows from the CPU
        // copy, which this call makes stale, so it has to end without creating a file.
        image->DidWriteOnGPU(false);
        RunAll(contexts);
        WaitIdle(*image);
        EXPECT_FALSE(image->IsBackingFileCurrent());
        EXPECT_FALSE(fs::exists(File()));
    }
    // A CPU edit while the snapshot is written: the file is written but stays stale.
    {
        // 1024 x 1024 pixels of 4 bytes are 4 MiB, enough to make it likely that the save is still
        // writing when the edit is reported.
        auto image = MakeEdited(GPUPixelFormat::RGBA8, 1024, 1024);
        Image::ContextList contexts;
        Image::ImageList deferred;
        image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, false);
        auto running = contexts.front()->Run();
        // Reports an edit without changing bytes; the report alone makes the file stale. The
        // checks hold for either order of events, because a save that had already finished would
        // also be older than this edit.
        image->DidWriteOnCPU(false);
        running.Get();
        WaitIdle(*image);
        EXPECT_TRUE(fs::exists(File()));
        EXPECT_TRUE(image->HasBackingFile());
        EXPECT_FALSE(image->IsBackingFileCurrent());
        EXPECT_TRUE(image->NeedsBackingstoreSave(true));
    }
}

TEST_F(ImageBackingFileTest, PlannedSaveThatNeverRunsOrFailsLeavesImageIdle) {
    {
        auto image = MakeEdited();
        Image::ContextList contexts;
        Image::ImageList deferred;
        image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, true);
        ASSERT_TRUE(image->IsBusy());
        // Destroys the context without running it. Its destruction has to give back the claim made
        // by the plan, or the image would stay busy for good and could not be saved again.
        contexts.clear();
        EXPECT_FALSE(image->IsBusy());
        EXPECT_EQ(image->CPUUse(), CPUCopyUse::None);
        EXPECT_TRUE(image->NeedsBackingstoreSave(true));
    }
    {
        auto old = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 9);
        old->SaveToFileWithoutGPUReadback();
        const auto oldBytes = Bytes(*old);
        auto image = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 10);
        Image::ContextList contexts;
        Image::ImageList deferred;
        image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, false);
        platform::StorageFaults faults;
        faults.writeErrno = ENOSPC;
        // The rows of a 7 x 5 RGBA8 image take at least 7 x 4 x 5 = 140 bytes, so a limit of 16
        // stops the write inside the first row.
        faults.writeLimitBytes = 16;
        {
            // The faults cover the run and the wait, and end before Load reads the folder below.
            platform::ScopedStorageFaults full(faults);
            RunAll(contexts);
            WaitIdle(*image);
        }
        EXPECT_FALSE(image->IsBusy());
        EXPECT_NE(image->SaveError(), 0);
        EXPECT_FALSE(image->IsBackingFileCurrent());
        EXPECT_TRUE(image->NeedsBackingstoreSave(true));
        // Rows go to the temporary file and replace the backing file only after a complete write,
        // so the failed save leaves the bytes of seed 9 in place.
        EXPECT_EQ(Bytes(*Load()), oldBytes);
    }
}

TEST_F(ImageBackingFileTest, WriterKilledBeforeRenameLeavesOldFileAndTemporaryFallback) {
    auto old = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 3);
    old->SaveToFileWithoutGPUReadback();
    auto next = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 4);
    KillSaveBeforeRename(*next, std::uint64_t{next->RowBytes()} * 5);
    {
        auto loaded = Load();
        // While both files exist the backing file wins, even though the temporary file holds the
        // newer picture.
        EXPECT_EQ(Bytes(*loaded), Bytes(*old));
        EXPECT_TRUE(loaded->IsBackingFileCurrent());
    }
    // Without the backing file, the interrupted save's rows are read, to be saved again.
    fs::remove(File());
    auto loaded = Load();
    ASSERT_TRUE(loaded->IsResidentOnCPU());
    EXPECT_EQ(Bytes(*loaded), Bytes(*next));
    // The pixels came from the temporary file, so the image reports no backing file and stays in
    // need of a save. The save below then writes 1_2.raw and uses up the temporary file.
    EXPECT_FALSE(loaded->HasBackingFile());
    EXPECT_FALSE(loaded->IsBackingFileCurrent());
    loaded->DidWriteOnCPU(false);
    loaded->SaveToFileWithoutGPUReadback();
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_FALSE(fs::exists(platform::TemporaryPathFor(File())));
}

TEST_F(ImageBackingFileTest, FailedLoadsRecordTheCodeOrResetToBlank) {
    {
        auto missing = Load();
        EXPECT_FALSE(missing->IsResidentOnCPU());
        EXPECT_EQ(missing->LoadError(), IOErrorCodeFromHRESULT(2));
        EXPECT_FALSE(missing->CanLoadFromBackingFile());
    }
    // Five bytes, against the 140 or more that the image needs. The file stays in place for the
    // reset case below, whose load fails on it too.
    std::ofstream(File(), std::ios::binary) << "short";
    {
        auto shortFile = Load();
        EXPECT_FALSE(shortFile->IsResidentOnCPU());
        EXPECT_EQ(shortFile->LoadError(), StorageError::kFileTooShort);
    }
    auto reset = Make(false);
    // Has to be set before the load is asked for. The failure then turns the image blank and
    // leaves LoadError at 0, so PixelsWereReset is what tells it from an image that was blank all
    // along.
    reset->SetBlankOnLoadFailure(true);
    reset->AdviseWillReadOnCPUAsync();
    WaitIdle(*reset);
    EXPECT_TRUE(reset->IsBlank());
    EXPECT_TRUE(reset->PixelsWereReset());
    EXPECT_EQ(reset->LoadError(), 0);
}

TEST_F(ImageBackingFileTest, DeletionDetachesTheFolderAndRemovesTheFile) {
    auto image = MakeEdited();
    image->SaveToFileWithoutGPUReadback();
    ASSERT_TRUE(fs::exists(File()));
    image->DeleteBackingFileAsync().Get();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(image->HasBackingFile());
    // Detached: a later save writes nothing but ends as a success.
    image->SaveToFileWithoutGPUReadback();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(image->IsBackingFileCurrent());
    EXPECT_EQ(image->SaveError(), 0);
    // A blank image has no file to delete and needs no save.
    auto blank = Make(true);
    EXPECT_FALSE(blank->NeedsBackingstoreSave(true));
    blank->DeleteBackingFileAsync().Get();
}

TEST_F(ImageBackingFileTest, TemporaryFileStandsInOnlyForACompleteSaveCutShortBeforeItsRename) {
    auto next = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 4);
    // Five rows make the complete file. The first interrupted save below stops one row short of
    // this, the second reaches it, and only the second may stand in for the backing file.
    const std::uint64_t total = std::uint64_t{next->RowBytes()} * 5;
    // Rows missing: not the image's picture, whatever the reader finds of it.
    KillSaveBeforeRename(*next, total - next->RowBytes());
    {
        auto loaded = Load();
        EXPECT_FALSE(loaded->IsResidentOnCPU());
        EXPECT_EQ(loaded->LoadError(), StorageError::kFileNotPresent);
        // Resolving is checked next to loading: both must judge the temporary file alike, or an
        // image could count as having a file that it cannot load.
        auto resolved = Make(false);
        resolved->BlockingResolveBackingFile();
        EXPECT_FALSE(resolved->HasResolvedBackingFile());
    }
    KillSaveBeforeRename(*next, total);
    auto resolved = Make(false);
    resolved->BlockingResolveBackingFile();
    EXPECT_TRUE(resolved->HasResolvedBackingFile());
    auto loaded = Load();
    ASSERT_TRUE(loaded->IsResidentOnCPU());
    EXPECT_EQ(Bytes(*loaded), Bytes(*next));
}

TEST_F(ImageBackingFileTest, DeletionRemovesTheTemporaryFileOfASaveCutShort) {
    auto old = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 3);
    old->SaveToFileWithoutGPUReadback();
    auto next = MakeEdited(GPUPixelFormat::RGBA8, 7, 5, 4);
    KillSaveBeforeRename(*next, std::uint64_t{next->RowBytes()} * 5);
    // This image has neither loaded nor saved anything; deletion works from its folder and name,
    // and has to remove both files found there.
    auto deleted = Make(false);
    deleted->DeleteBackingFileAsync().Get();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(fs::exists(platform::TemporaryPathFor(File())));
    // A later image of the same name finds no pixels instead of the deleted layer's.
    auto reused = Load();
    EXPECT_FALSE(reused->IsResidentOnCPU());
    EXPECT_EQ(reused->LoadError(), StorageError::kFileNotPresent);
}

TEST_F(ImageBackingFileTest, FailedSavesReportTheStorageCodeOfTheirCause) {
    struct Case {
        const char* cause;
        platform::StorageFaults faults;
        bool folderOnTemporaryName;
        int code;
    };
    // The expected code follows the cause and not the step that failed: ENOSPC gives 21 both when
    // the file is opened and when its rows are written.
    const Case cases[] = {
        {"read-only file system", {.openErrno = EROFS, .openFailures = 6}, false, 7},
        {"no inodes left", {.openErrno = ENOSPC, .openFailures = 6}, false, 21},
        {"folder on the temporary name", {}, true, 3},
        {"disk full while writing", {.writeErrno = ENOSPC, .writeLimitBytes = 16}, false, 21},
        {"device fault at the sync", {.syncErrno = EIO}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // Starts each case with an empty folder. The directory placed on the temporary name by the
        // third case would otherwise make the later saves fail for the wrong reason.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        if (c.folderOnTemporaryName) {
            // A directory cannot be opened as a file for writing, so this save fails on a real
            // condition of the file system, with no injected fault.
            fs::create_directory(platform::TemporaryPathFor(File()));
        }
        auto image = MakeEdited();
        Image::ContextList contexts;
        Image::ImageList deferred;
        image->ScheduleBackingstoreSave(contexts, deferred, nullptr, true, false);
        {
            platform::ScopedStorageFaults faults(c.faults);
            RunAll(contexts);
            WaitIdle(*image);
        }
        EXPECT_EQ(image->SaveError(), c.code);
        EXPECT_FALSE(image->IsBackingFileCurrent());
        // Holds for the sync fault as well, where all rows were already written: the file gets its
        // final name only after a successful sync.
        EXPECT_FALSE(fs::exists(File()));
    }
}

}  // namespace
}  // namespace tamborelle::test
