// A whole journal save killed anywhere, and a full disk at each write of one:
// afterwards the journal loads with the content of the last whole save or of
// the new one, never with the page files of one and the metadata of the other.
// The killed saves are those of a journal loaded from its saved files and
// painted over as strokes paint (on the GPU, the undo step captured), saved as
// the close does and as the periodic save does.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/files/UTF16Text.h"
#include "gpu/GPUTexture2D.h"
#include "journal/JournalFixture.h"
#include "journal/JournalMetaData.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/UndoRecorder.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFaults.h"
#include "support/PageWorkWait.h"
#include "support/RecordingToasts.h"
#include "support/Sanitizers.h"

extern char** environ;

namespace tamborelle {
namespace {

// The child's folder, how it saves ("all" as the close does, "periodic"), and
// the descriptor it reports on ('r' about to save, 'd' saved).
constexpr char kChildFolderVariable[] = "TAMBORELLE_SAVE_CHILD_FOLDER";
constexpr char kChildSaveVariable[] = "TAMBORELLE_SAVE_CHILD_PATH";
constexpr int kChildReportFd = 3;

// One whole state of the journal: every layer of every page filled with one
// byte, the resolution and the page count saved with it.
struct Content {
    std::uint8_t value;
    std::int32_t dpi;
    std::size_t pages;
};
constexpr Content kOld{0x21, 100, 2};
constexpr Content kNew{0x42, 150, 3};
// The same with fewer pages, for a test that saves once for every write.
constexpr Content kOneOld{0x21, 100, 1};
constexpr Content kOneNew{0x42, 150, 2};

class JournalSaveCrashTest : public test::JournalTest {
  protected:
    // The journal saved in at (the test's folder when empty).
    std::shared_ptr<Journal> Load(const std::filesystem::path& at = {}) {
        std::shared_ptr<Journal> loaded = Journal::Create(at.empty() ? folder_ : at, HubReference());
        loaded->LoadFromMetaDataAsync().Get();
        return loaded;
    }

    void MakeEditableOf(Journal& journal, const Journal::PagePtr& page) {
        WaitForPageWork([&] {
            if (journal.WaitForPageReady(page, false)) {
                return true;
            }
            journal.PreparePageForEditing(page, Hub().Device().ImmediateContext());
            return false;
        });
        ASSERT_TRUE(journal.WaitForPageReady(page, false));
    }

    static std::vector<std::shared_ptr<VirtualCPUGPUImage>> Images(const Journal::PagePtr& page) {
        std::vector<std::shared_ptr<PixelLayer>> layers;
        page->GetLayerStack()->CopyLayerList(layers);
        std::vector<std::shared_ptr<VirtualCPUGPUImage>> images;
        for (const auto& layer : layers) {
            images.push_back(layer->Image());
        }
        return images;
    }

    // Every layer of the page filled with value, on the CPU.
    void Fill(Journal& journal, const Journal::PagePtr& page, std::uint8_t value) {
        MakeEditableOf(journal, page);
        for (const auto& image : Images(page)) {
            {
                std::lock_guard gpu(Hub().Device().GPUMutex());
                image->AdviseWillReadOnCPUAsync(Hub().Device().ImmediateContext());
            }
            ASSERT_NE(image->CPUImage(), nullptr) << "page " << page->PageId();
            const PixelBuffer& buffer = image->CPUImage()->Buffer();
            std::memset(buffer.Data(), value, buffer.ByteSize());
            image->DidWriteOnCPU(false);
        }
    }

    // Every layer of the page painted with value as a stroke paints it: into
    // the GPU copy while the layer's edit is open, with the stroke's write
    // mark, its undo step then captured through the journal.
    void PaintAsStrokes(Journal& journal, const Journal::PagePtr& page, std::uint8_t value) {
        MakeEditableOf(journal, page);
        const std::shared_ptr<GPUContext> context = Hub().Device().ImmediateContext();
        const std::size_t layers = Images(page).size();
        for (std::size_t i = 0; i < layers; ++i) {
            page->GetLayerStack()->SetCurrentLayerIndex(i);
            const std::shared_ptr<VirtualCPUGPUImage> image = page->GetCurrentLayerImage();
            ASSERT_NE(image, nullptr);
            {
                std::lock_guard gpu(Hub().Device().GPUMutex());
                ASSERT_TRUE(image->OpenEdit(context));
                const std::shared_ptr<GPUTexture2D> texture = image->GetGPUTextureForWriting(context);
                ASSERT_NE(texture, nullptr);
                const float v = static_cast<float>(value) / 255.0f;
                texture->Clear(TRGBColor{v, v, v}, v, *context);
                image->DidWriteOnGPU(false);
            }
            DirtyTileBitmap tiles;
            tiles.Init(image->Width(), image->Height(), kUndoTileWidth, kUndoTileHeight);
            tiles.MarkAll();
            journal.CommitStroke(page, tiles, 1, UndoRecordKind::kLayerPixels, context);
        }
    }

    // Turns the journal into content: the pages it lacks added with a second
    // layer each, every layer written on the CPU or painted as strokes.
    void Become(Journal& journal, const Content& content, bool asStrokes = false) {
        while (journal.PageCount() < content.pages) {
            const std::size_t before = journal.PageCount();
            journal.AddPage();
            ASSERT_EQ(journal.PageCount(), before + 1);
            const Journal::PagePtr page = journal.PagesSnapshot().back();
            MakeEditableOf(journal, page);
            std::uint64_t layerId = 0;
            std::uint64_t position = 0;
            ASSERT_TRUE(journal.AddLayer(page, layerId, u"upper", position));
        }
        for (const auto& page : journal.PagesSnapshot()) {
            if (asStrokes) {
                PaintAsStrokes(journal, page, content.value);
            } else {
                Fill(journal, page, content.value);
            }
        }
        journal.SetDpi(content.dpi);
    }

    // What the folder loads as: the resolution, the page count, and each
    // layer's byte (-1 for a layer whose bytes are not all one value).
    struct Loaded {
        std::int32_t dpi = 0;
        std::size_t pages = 0;
        std::vector<int> layers;
        bool Is(const Content& c) const {
            return dpi == c.dpi && pages == c.pages && layers.size() == 2 * c.pages &&
                   std::all_of(layers.begin(), layers.end(), [&](int v) { return v == c.value; });
        }
        bool LayersWholeIn(std::initializer_list<std::uint8_t> values) const {
            return std::all_of(layers.begin(), layers.end(), [&](int v) {
                return std::find(values.begin(), values.end(), v) != values.end();
            });
        }
        std::string Text() const {
            std::string text = "dpi " + std::to_string(dpi) + ", " + std::to_string(pages) + " pages, layers";
            for (const int v : layers) {
                text += " " + std::to_string(v);
            }
            return text;
        }
    };

    Loaded LoadFolder(const std::filesystem::path& at = {}) {
        Loaded result;
        const std::shared_ptr<Journal> loaded = Load(at);
        EXPECT_TRUE(loaded->IsReady()) << loaded->LoadErrorCode();
        if (!loaded->IsReady()) {
            return result;
        }
        result.dpi = loaded->Dpi();
        result.pages = loaded->PageCount();
        for (const auto& page : loaded->PagesSnapshot()) {
            MakeEditableOf(*loaded, page);
            for (const auto& image : Images(page)) {
                {
                    std::lock_guard gpu(Hub().Device().GPUMutex());
                    image->AdviseWillReadOnCPUAsync(Hub().Device().ImmediateContext());
                }
                const auto* cpu = image->CPUImage();
                if (!cpu) {
                    result.layers.push_back(-1);
                    continue;
                }
                const std::uint8_t first = cpu->Buffer().Data()[0];
                // Each row against a row of the first byte (memcmp: this test
                // program is compiled unoptimised in the sanitizer builds, where
                // a loop over every byte took most of the test's time).
                const std::vector<std::uint8_t> expected(4 * static_cast<std::size_t>(image->Width()), first);
                bool same = true;
                for (std::int32_t y = 0; y < image->Height() && same; ++y) {
                    const std::uint8_t* row =
                        cpu->Buffer().Data() + static_cast<std::size_t>(y) * cpu->RowBytes();
                    same = std::memcmp(row, expected.data(), expected.size()) == 0;
                }
                result.layers.push_back(same ? first : -1);
            }
        }
        return result;
    }

    // The test program itself, running only the child below on folder_.
    pid_t StartChild(int reportFd, const std::string& savePath) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, reportFd, kChildReportFd);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, kChildFolderVariable, std::strlen(kChildFolderVariable)) != 0 &&
                std::strncmp(*e, kChildSaveVariable, std::strlen(kChildSaveVariable)) != 0) {
                environment.emplace_back(*e);
            }
        }
        environment.push_back(std::string(kChildFolderVariable) + "=" + folder_.native());
        environment.push_back(std::string(kChildSaveVariable) + "=" + savePath);
        std::vector<char*> envp;
        for (std::string& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=JournalSaveKillTest.DISABLED_ChildSavesTheNewContent";
        std::string disabled = "--gtest_also_run_disabled_tests";
        std::string quiet = "--gtest_brief=1";
        char* argv[] = {self.data(), filter.data(), disabled.data(), quiet.data(), nullptr};
        pid_t child = -1;
        const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? child : -1;
    }
};

// The two tests are suites of their own, so that ctest runs them side by side:
// each takes minutes under the sanitizers.
class JournalSaveKillTest : public JournalSaveCrashTest {};
// A journal saved as kOneOld, kept aside: each round starts from it, loaded
// and turned into kOneNew in memory, ready to be saved over faults.
class JournalSaveFullDiskTest : public JournalSaveCrashTest {
  protected:
    void SetUp() override {
        JournalSaveCrashTest::SetUp();
        // The smallest pages a journal has (2.8 MB a layer, 11 writes).
        journal_ = Journal::Create(u"Kept", 1024, 700, 1'700'000'000, folder_, HubReference());
        ASSERT_TRUE(journal_->IsReady());
        Become(*journal_, kOneOld);
        journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
        journal_.reset();
        std::filesystem::remove_all(saved_);
        std::filesystem::copy(folder_, saved_);
    }
    void TearDown() override {
        std::filesystem::remove_all(saved_);
        JournalSaveCrashTest::TearDown();
    }
    void LoadSavedAndBecomeNew() {
        journal_.reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(saved_, folder_);
        journal_ = Load();
        ASSERT_TRUE(journal_->IsReady())
            << journal_->LoadErrorCode() << " "
            << std::string(journal_->LoadProblemText().begin(), journal_->LoadProblemText().end());
        Become(*journal_, kOneNew);
    }
    // The write calls of one save of the new content.
    int WritesOfOneSave() {
        LoadSavedAndBecomeNew();
        platform::ScopedStorageFaults counting(platform::StorageFaults{});
        journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        EXPECT_EQ(journal_->MetadataWriteStatus(), 0);
        return platform::StorageCalls().writeCalls;
    }

    std::filesystem::path saved_ = folder_.string() + "-saved";
};
class JournalSaveAllFaultsTest : public JournalSaveCrashTest {};

// Run by the crash test in a process of its own: loads the journal as the
// program does, paints the new content over it as strokes and saves it by the
// path it is given: all of it as the close and the signals do, or by periodic
// saves until every page is written.
TEST_F(JournalSaveKillTest, DISABLED_ChildSavesTheNewContent) {
    const char* folder = std::getenv(kChildFolderVariable);
    const char* savePath = std::getenv(kChildSaveVariable);
    if (folder == nullptr || savePath == nullptr) {
        GTEST_SKIP() << "only run as the crash test's child";
    }
    // The fixture's own folder is not used (and a killed child leaves nothing).
    std::filesystem::remove_all(folder_);
    folder_ = folder;
    const std::shared_ptr<Journal> journal = Load();
    ASSERT_TRUE(journal->IsReady());
    Become(*journal, kNew, true);
    WaitForPageWork([&] { return !journal->HasPendingPageWork(); });
    const auto allWritten = [&] {
        const auto pages = journal->PagesSnapshot();
        return journal->IsSaved() && std::all_of(pages.begin(), pages.end(),
                                                 [](const Journal::PagePtr& p) { return p->FilesCurrent(); });
    };
    ASSERT_FALSE(allWritten());
    const char ready = 'r';
    const char done = 'd';
    ASSERT_EQ(write(kChildReportFd, &ready, 1), 1);
    const std::shared_ptr<GPUContext> context = Hub().Device().ImmediateContext();
    if (std::string(savePath) == "all") {
        Journal::SaveAllJournalsAsync({journal}, context).Get();
    } else {
        // The periodic save skips a page that is busy: the next one writes it.
        for (int pass = 0; pass < 20 && !allWritten(); ++pass) {
            WaitForPageWork([&] { return !journal->HasPendingPageWork(); });
            journal->AutoSaveFireForget(true, 0, context);
            WaitForPageWork([&] { return journal->SavingFlag() == 0; });
        }
    }
    ASSERT_EQ(journal->MetadataWriteStatus(), 0);
    ASSERT_TRUE(allWritten());
    ASSERT_EQ(write(kChildReportFd, &done, 1), 1);
    // The fixture's tear-down would remove the folder.
    std::_Exit(0);
}

TEST_F(JournalSaveKillTest, ASaveKilledAnywhereLoadsAsTheOldOrTheNewContent) {
    constexpr std::int32_t kPageWidth = 1024;
    constexpr std::int32_t kPageHeight = 700;
    journal_ = Journal::Create(u"Kept", kPageWidth, kPageHeight, 1'700'000'000, folder_, HubReference());
    ASSERT_TRUE(journal_->IsReady());
    Become(*journal_, kOld);
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
    journal_.reset();
    const std::filesystem::path saved = folder_.string() + "-saved";
    std::filesystem::remove_all(saved);
    std::filesystem::copy(folder_, saved);
    const auto restore = [&] {
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(saved, folder_);
    };

    // Whether the save in the folder has committed: its save-intent record
    // written (a load rolls it forward), or the child reported the end ('d').
    const auto awaitCommit = [&](int reportFd, char& got) {
        const std::filesystem::path intent = folder_ / platform::kSaveIntentFileName;
        pollfd report{reportFd, POLLIN, 0};
        const timespec pause{0, 100'000};
        for (;;) {
            std::error_code error;
            if (std::filesystem::file_size(intent, error) > 0 && !error) {
                return false;
            }
            if (ppoll(&report, 1, &pause, nullptr) > 0) {
                return read(reportFd, &got, 1) == 1 && got == 'd';
            }
        }
    };

    // One child run to its end: the save takes oneSave from its 'r' to its 'd'.
    // A negative killAfter lets it finish; kAfterCommit kills it once the save
    // has committed.
    constexpr std::chrono::microseconds kAfterCommit(-2);
    const auto runChild = [&](const std::string& savePath, std::chrono::microseconds killAfter,
                              bool& finished) {
        int report[2];
        EXPECT_EQ(pipe(report), 0);
        const pid_t child = StartChild(report[1], savePath);
        close(report[1]);
        EXPECT_GT(child, 0);
        char got = 0;
        const bool ready = read(report[0], &got, 1) == 1 && got == 'r';
        const auto start = std::chrono::steady_clock::now();
        bool reported = false;
        if (killAfter == kAfterCommit) {
            reported = awaitCommit(report[0], got);
            kill(child, SIGKILL);
        } else if (killAfter.count() >= 0) {
            std::this_thread::sleep_for(killAfter);
            kill(child, SIGKILL);
        }
        finished = reported || (read(report[0], &got, 1) == 1 && got == 'd');
        const auto took = std::chrono::steady_clock::now() - start;
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(ready) << "the child did not reach its save";
        return std::chrono::duration_cast<std::chrono::microseconds>(took);
    };
    // Each save path once to its end: both write the new content.
    const std::string savePaths[] = {"all", "periodic"};
    bool finished = false;
    std::chrono::microseconds oneSave(0);
    for (const std::string& path : savePaths) {
        SCOPED_TRACE(path);
        restore();
        oneSave = std::max(oneSave, runChild(path, std::chrono::microseconds(-1), finished));
        ASSERT_TRUE(finished);
        const Loaded loaded = LoadFolder();
        ASSERT_TRUE(loaded.Is(kNew)) << loaded.Text();
    }

    // Kills spread over the save and past it: one at a random point of each of
    // kRounds equal stretches, so every part of the save is hit; the last
    // stretch begins where the timed save ended. Each round costs a child's
    // start (about 4 s in a normal build, 30 s under ThreadSanitizer), so the
    // sanitizer builds, which check the save's memory and threads rather than
    // its crash safety, take fewer rounds. On a loaded machine the save can
    // outlast every stretch: when no kill has yet come after the commit, the
    // last round kills as soon as the save-intent record is written.
#ifdef TAMBORELLE_SANITIZED
    constexpr int kRounds = 6;
#else
    constexpr int kRounds = 16;
#endif
    std::mt19937 random(20261217);
    const long long stretch = oneSave.count() / (kRounds - 1);
    std::uniform_int_distribution<long long> within(0, stretch);
    int oldSeen = 0;
    int newSeen = 0;
    const auto killedRound = [&](const std::string& savePath, std::chrono::microseconds killAfter) {
        restore();
        runChild(savePath, killAfter, finished);
        const Loaded loaded = LoadFolder();
        ASSERT_TRUE(loaded.Is(kOld) || loaded.Is(kNew)) << loaded.Text();
        oldSeen += loaded.Is(kOld) ? 1 : 0;
        newSeen += loaded.Is(kNew) ? 1 : 0;
        EXPECT_FALSE(std::filesystem::exists(folder_ / platform::kSaveIntentFileName))
            << "the load left the save-intent record";
        // Nor a temporary file of the cut save beside the file it was to replace.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            const std::string final = name == kMetaDataTemporaryFileName ? std::string(kMetaDataFileName)
                                      : name.starts_with("temp")         ? name.substr(4)
                                                                         : std::string();
            EXPECT_TRUE(final.empty() || !std::filesystem::exists(folder_ / final))
                << "the load left " << name;
        }
    };
    for (int round = 0; round < kRounds; ++round) {
        // The save paths take turns.
        const std::string& path = savePaths[static_cast<std::size_t>(round) % std::size(savePaths)];
        SCOPED_TRACE("round " + std::to_string(round) + ", saved by " + path);
        const std::chrono::microseconds killAfter(round * stretch + within(random));
        killedRound(path, round == kRounds - 1 && newSeen == 0 ? kAfterCommit : killAfter);
        if (HasFatalFailure()) {
            return;
        }
    }
    // Likewise the timed save can have been slow (a busy machine, a cold
    // cache) and every kill have come after the commit: then one more round
    // kills the child the moment its save begins.
    if (oldSeen == 0) {
        SCOPED_TRACE("a kill as the save begins");
        killedRound(savePaths[0], std::chrono::microseconds(0));
    }
    EXPECT_GT(oldSeen, 0) << "no kill came before the save was committed";
    EXPECT_GT(newSeen, 0) << "no kill came after the save was committed";
    std::filesystem::remove_all(saved);
}

TEST_F(JournalSaveFullDiskTest, AFullDiskAtEveryWriteOfASaveLosesNothingSaved) {
    const int writes = WritesOfOneSave();
    ASSERT_GT(writes, 8);
    for (int limit = 0; limit < writes; ++limit) {
        SCOPED_TRACE("disk full from write " + std::to_string(limit) + " of " + std::to_string(writes));
        LoadSavedAndBecomeNew();
        {
            platform::StorageFaults faults;
            faults.writeErrno = ENOSPC;
            faults.writeCallLimit = limit;
            platform::ScopedStorageFaults scope(faults);
            journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        }
        // The metadata is written last: when it could not be, the last
        // save's metadata stays, and each layer file is whole, as it was or
        // as written now. When it was, every page file before it was too.
        const Loaded loaded = LoadFolder();
        if (journal_->MetadataWriteStatus() != 0) {
            EXPECT_EQ(loaded.dpi, kOneOld.dpi) << loaded.Text();
            EXPECT_EQ(loaded.pages, kOneOld.pages) << loaded.Text();
            EXPECT_TRUE(loaded.LayersWholeIn({kOneOld.value, kOneNew.value})) << loaded.Text();
        } else {
            EXPECT_TRUE(loaded.Is(kOneNew)) << loaded.Text();
        }
        // With room again the next save writes what is not yet saved.
        journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
        ASSERT_EQ(journal_->MetadataWriteStatus(), 0);
        const Loaded resaved = LoadFolder();
        EXPECT_TRUE(resaved.Is(kOneNew)) << resaved.Text();
    }
}

// One write of a save that fails, whichever it is and whatever the device
// says, while every other write goes through: nothing of the save is put in
// place (the folder loads as the last save, and no file of the new one is
// left beside it), the notice says so, and the next save writes everything.
// Only the save's record failing lets the save go on, told as unprotected.
TEST_F(JournalSaveFullDiskTest, OneWriteThatFailsKeepsNothingOfItsSave) {
    const int writes = WritesOfOneSave();
    ASSERT_GT(writes, 8);
    auto toasts = std::make_shared<test::RecordingToasts>();
    SetJournalToastPoster(toasts);
    struct Unset {
        ~Unset() { SetJournalToastPoster(nullptr); }
    } unset;

    const auto newFilesLeft = [&] {
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("temp") || name == kMetaDataTemporaryFileName ||
                name == platform::kSaveIntentFileName) {
                left += name + " ";
            }
        }
        return left;
    };
    for (const int error : {ENOSPC, EIO}) {
        for (int call = 0; call < writes; ++call) {
            SCOPED_TRACE("write " + std::to_string(call) + " of " + std::to_string(writes) + " fails with " +
                         std::strerror(error));
            LoadSavedAndBecomeNew();
            toasts->lines.clear();
            {
                platform::StorageFaults faults;
                faults.writeErrno = error;
                faults.failOnlyWriteCall = call;
                platform::ScopedStorageFaults scope(faults);
                journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
            }
            // The record is the save's last write.
            const bool recordOnly = call == writes - 1;
            EXPECT_EQ(newFilesLeft(), "");
            const Loaded loaded = LoadFolder();
            EXPECT_TRUE(loaded.Is(recordOnly ? kOneNew : kOneOld)) << loaded.Text();
            EXPECT_EQ(journal_->FailedSaves(), recordOnly ? 0 : 1);
            const std::u16string why = error == ENOSPC ? u"storage is Full" : u"Storage Write Fault";
            const std::vector<std::u16string> expected = {
                recordOnly ? u"\"Kept\" was saved without its crash protection|its save record could not be "
                             u"written: " +
                                 why
                           : u"\"Kept\" could not be saved|"};
            ASSERT_EQ(toasts->Lines().size(), 1u);
            if (recordOnly) {
                EXPECT_EQ(toasts->Lines(), expected);
            } else {
                EXPECT_TRUE(toasts->Lines()[0].starts_with(expected[0])) << UTF16ToUTF8(toasts->Lines()[0]);
                EXPECT_TRUE(toasts->Lines()[0].ends_with(
                    u" could not be written, so nothing of this save was kept (the journal is as it was "
                    u"last saved): " +
                    why))
                    << UTF16ToUTF8(toasts->Lines()[0]);
            }
            journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
            EXPECT_EQ(journal_->FailedSaves(), 0);
            const Loaded resaved = LoadFolder();
            EXPECT_TRUE(resaved.Is(kOneNew)) << resaved.Text();
        }
    }
}

// A page whose stored undo history is damaged, however: opening it says so
// (the page opens, with only the steps made since).
TEST_F(JournalSaveFullDiskTest, ADamagedHistoryIsToldWhenItsPageOpens) {
    journal_ = Load();
    ASSERT_TRUE(journal_->IsReady());
    Become(*journal_, kOneNew, true);
    journal_->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
    ASSERT_EQ(journal_->FailedSaves(), 0);
    journal_.reset();
    std::vector<std::filesystem::path> stores;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        if (entry.path().extension() == ".udo") {
            stores.push_back(entry.path());
        }
    }
    ASSERT_FALSE(stores.empty());
    const std::filesystem::path saved = folder_.string() + "-histories";
    std::filesystem::remove_all(saved);
    std::filesystem::copy(folder_, saved);
    auto toasts = std::make_shared<test::RecordingToasts>();
    SetJournalToastPoster(toasts);
    struct Unset {
        ~Unset() { SetJournalToastPoster(nullptr); }
    } unset;
    const struct {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
    } damages[] = {
        {"cut in half", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"cut to its first bytes",
         [](std::vector<char>& b) { b.resize(std::min<std::size_t>(b.size(), 6)); }},
        {"its first byte changed", [](std::vector<char>& b) { b[0] = static_cast<char>(b[0] ^ 0x5a); }},
        {"all of it noise", [](std::vector<char>& b) { std::fill(b.begin(), b.end(), '\x7f'); }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        journal_.reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(saved, folder_);
        for (const std::filesystem::path& store : stores) {
            std::ifstream in(store, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            d.damage(bytes);
            std::ofstream(store, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        toasts->lines.clear();
        journal_ = Load();
        ASSERT_TRUE(journal_->IsReady());
        MakeEditableOf(*journal_, journal_->PagesSnapshot().front());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (toasts->Lines().empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(toasts->Lines(),
                  std::vector<std::u16string>{u"The page's undo history could not be read|Only the "
                                              u"steps since the page was opened can be undone."});
    }
    journal_.reset();
    std::filesystem::remove_all(saved);
}

// The save of every journal at the close, over the storage fault injector:
// a journal whose save fails keeps its last save and is named in a notice,
// and the journals after it are saved all the same. With room again, the
// next save writes both.
TEST_F(JournalSaveAllFaultsTest, AJournalsFailedSaveLeavesItsLastSaveAndDoesNotStopTheOthers) {
    const std::filesystem::path first = folder_ / "First";
    const std::filesystem::path second = folder_ / "Second";
    // What each journal loads as afterwards, and whether its failure was told.
    struct Case {
        const char* name;
        platform::StorageFaults faults;
        Content firstAfter;
        bool firstTold;
        Content secondAfter;
        bool secondTold;
    };
    const Case cases[] = {
        // The first journal's files cannot be created (its volume full at the open).
        {"the first journal's save fails",
         {.openErrno = ENOSPC, .openFailures = 1'000'000, .onlyUnder = first},
         kOneOld,
         true,
         kOneNew,
         false},
        // The second journal's renames fail once its files and the save's
        // record are written: told, and the next load rolls the record forward.
        {"the second journal's renames fail",
         {.renameErrno = EIO, .onlyUnder = second},
         kOneNew,
         false,
         kOneNew,
         true},
        // The disk fills a few writes into the save: neither can finish.
        {"a full disk", {.writeErrno = ENOSPC, .writeCallLimit = 3}, kOneOld, true, kOneOld, true},
    };
    auto toasts = std::make_shared<test::RecordingToasts>();
    SetJournalToastPoster(toasts);
    struct Unset {
        ~Unset() { SetJournalToastPoster(nullptr); }
    } unset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(first);
        std::filesystem::remove_all(second);
        std::vector<std::shared_ptr<Journal>> journals;
        for (const auto& [name, at] : {std::pair{u"First", first}, std::pair{u"Second", second}}) {
            std::filesystem::create_directories(at);
            journals.push_back(Journal::Create(name, 1024, 700, 1'700'000'000, at, HubReference()));
            ASSERT_TRUE(journals.back()->IsReady());
            Become(*journals.back(), kOneOld);
            journals.back()->SaveAsync(true, Hub().Device().ImmediateContext()).Get();
            ASSERT_EQ(journals.back()->MetadataWriteStatus(), 0);
            Become(*journals.back(), kOneNew);
        }
        toasts->lines.clear();
        {
            platform::ScopedStorageFaults scope(c.faults);
            Journal::SaveAllJournalsAsync(journals, Hub().Device().ImmediateContext()).Get();
        }
        const Loaded firstLoaded = LoadFolder(first);
        const Loaded secondLoaded = LoadFolder(second);
        EXPECT_TRUE(firstLoaded.Is(c.firstAfter)) << firstLoaded.Text();
        EXPECT_TRUE(secondLoaded.Is(c.secondAfter)) << secondLoaded.Text();
        EXPECT_EQ(journals[0]->FailedSaves(), c.firstTold ? 1 : 0);
        EXPECT_EQ(journals[1]->FailedSaves(), c.secondTold ? 1 : 0);
        EXPECT_EQ(toasts->Saying(u"\"First\" could not be saved"), c.firstTold);
        EXPECT_EQ(toasts->Saying(u"\"Second\" could not be saved"), c.secondTold);
        EXPECT_EQ(toasts->Lines().size(), (c.firstTold ? 1u : 0u) + (c.secondTold ? 1u : 0u));

        Journal::SaveAllJournalsAsync(journals, Hub().Device().ImmediateContext()).Get();
        EXPECT_TRUE(LoadFolder(first).Is(kOneNew));
        EXPECT_TRUE(LoadFolder(second).Is(kOneNew));
        EXPECT_EQ(journals[0]->FailedSaves() + journals[1]->FailedSaves(), 0);
        journals.clear();
    }
}

}  // namespace
}  // namespace tamborelle
