// The undo store on disk with a page on headless GL: a saved history loaded
// into a fresh supervisor undoes and redoes exactly as the one it came from;
// deleting removes the store and the files only the history kept; failed,
// dropped or refused saves and loads leave the store state idle and lose
// nothing already saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/files/ErrorCodes.h"
#include "fakes/JournalViewerFakes.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/CoroutineContextBase.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "support/PageWorkWait.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPageWidth = 300;
constexpr std::int32_t kPageHeight = 200;

struct LayerSnapshot {
    std::uint64_t id;
    std::vector<std::uint8_t> pixels;
    friend bool operator==(const LayerSnapshot&, const LayerSnapshot&) = default;
};
using PageSnapshot = std::vector<LayerSnapshot>;

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class UndoStoreTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ =
            platform::TemporaryFolder() /
            ("undostore-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        savedRenderer_ = Hub().Renderer();
        Hub().Renderer() = renderer_;
        stack_ = LayerStack::Create(0, 0, 3, kPageWidth, kPageHeight, GPUPixelFormat::RGBA8,
                                    GPUPixelFormat::R8, nullptr, TRGBColor(1, 1, 1), folder_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        undo_ = NewSupervisor(false);
    }
    void TearDown() override {
        undo_.reset();
        stack_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Hub().Renderer() = savedRenderer_;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<UndoSupervisor> NewSupervisor(bool existingStore,
                                                  GPUPixelFormat format = GPUPixelFormat::RGBA8) {
        return UndoSupervisor::Create(3, kPageWidth, kPageHeight, format, GPUPixelFormat::R8,
                                      stack_->MakeImageColorSpace(), existingStore, stack_, folder_,
                                      HubReference(), u"3.udo");
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    fs::path Store() const { return folder_ / "3.udo"; }

    std::shared_ptr<PixelLayer> Current() {
        std::lock_guard lock(stack_->Mutex());
        return stack_->CurrentLayerLocked();
    }
    void Stroke(const LongRect& rect, std::uint8_t value, std::uint64_t time) {
        auto layer = Current();
        // A stroke opens an edit first, so its capture leaves the CPU copy current.
        ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
        auto texture = layer->Image()->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        std::vector<std::uint8_t> bytes(std::size_t(rect.right - rect.left) * (rect.bottom - rect.top) * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(value + i % 251);
        }
        const platform::GLBox box{std::uint32_t(rect.left),  std::uint32_t(rect.top),    0,
                                  std::uint32_t(rect.right), std::uint32_t(rect.bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(rect.right - rect.left) * 4, 0);
        layer->Image()->DidWriteOnGPU(false);
        undo_->RecordLayerPixelChange(layer, nullptr, stack_->CurrentLayerIndex(), Ctx(), rect, time, 0,
                                      UndoRecordKind::kLayerPixels);
    }
    std::vector<std::uint8_t> Pixels(VirtualCPUGPUImage& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kPageHeight, 0);
        if (image.IsBlank()) {
            return bytes;
        }
        // A layer brought back from its file may still be loading in the background.
        const auto waitIdle = [&image] { WaitForPageWork([&image] { return !image.IsBusy(); }); };
        waitIdle();
        bool load = false;
        {
            std::lock_guard lock(image.Mutex());
            load = !image.IsResidentOnGPU() && !image.CPUImage();
        }
        if (load) {
            EXPECT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
            waitIdle();
        }
        std::lock_guard lock(image.Mutex());
        if (image.IsResidentOnGPU()) {
            image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        } else {
            std::memcpy(bytes.data(), image.CPUImage()->Buffer().Data(), bytes.size());
        }
        return bytes;
    }
    PageSnapshot Snapshot() {
        std::lock_guard lock(stack_->Mutex());
        PageSnapshot page;
        for (const auto& layer : stack_->Layers()) {
            page.push_back({layer->LayerId, Pixels(*layer->Image())});
        }
        return page;
    }
    // What the journal's page save does: read-backs first, then the stack's and the
    // history's save actions, run in order.
    void SavePage(UndoSupervisor& undo) {
        UndoSupervisor::ReadBackList readBacks;
        undo.AppendNecessaryGPUReadBacksForSaves(readBacks, Ctx());
        for (const auto& readBack : readBacks) {
            readBack();
        }
        UndoSupervisor::ContextList actions;
        UndoSupervisor::ImageList deferred;
        stack_->AppendSaveFileActions(actions, false, Ctx());
        undo.AppendSaveFileActions(actions, deferred, Ctx(), false, false);
        EXPECT_TRUE(deferred.empty());
        for (const auto& action : actions) {
            action->Run().Get();
        }
    }
    // A history of five steps, the newest undone, with a deleted painted layer on the
    // undo side and a never-painted added layer on the redo side. states[k] is the page
    // after step k.
    std::vector<PageSnapshot> MakeHistory() {
        std::vector<PageSnapshot> states{Snapshot()};
        std::uint64_t id = 0, position = 0;
        Stroke({10, 10, 280, 190}, 0x30, 100);
        states.push_back(Snapshot());
        stack_->AddBlankLayer(undo_, 101, id, position, u"Painted");
        states.push_back(Snapshot());
        Stroke({200, 20, 300, 120}, 0x70, 102);
        states.push_back(Snapshot());
        stack_->DeleteLayer(id, position, undo_, Ctx(), 103);
        states.push_back(Snapshot());
        stack_->AddBlankLayer(undo_, 104, id, position, u"Never painted");
        states.push_back(Snapshot());
        EXPECT_TRUE(undo_->Undo(Ctx()));
        EXPECT_EQ(undo_->RecordCount(), 5u);
        EXPECT_EQ(undo_->UndoneCount(), 1u);
        return states;
    }
    void ExpectIdleAndEmpty(const UndoSupervisor& undo) {
        EXPECT_EQ(undo.StoreState(), UndoStoreState::Idle);
        EXPECT_EQ(undo.RecordCount(), 0u);
        EXPECT_TRUE(undo.HistoryInMemory());
        EXPECT_FALSE(undo.HasStoreFile());
        EXPECT_FALSE(undo.StoreIsCurrent());
    }

    fs::path folder_;
    std::shared_ptr<FakeViewerRenderer> renderer_ = std::make_shared<FakeViewerRenderer>();
    std::shared_ptr<GPURendererLink> savedRenderer_;
    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<UndoSupervisor> undo_;
};

TEST_F(UndoStoreTest, SavedHistoryLoadsIntoAFreshSupervisorAndUndoesToTheFirstPage) {
    const std::vector<PageSnapshot> states = MakeHistory();
    SavePage(*undo_);
    EXPECT_EQ(undo_->SaveErrorCode(), 0);
    EXPECT_EQ(undo_->StoreState(), UndoStoreState::Idle);
    EXPECT_TRUE(undo_->StoreIsCurrent());
    EXPECT_TRUE(undo_->HasStoreFile());
    EXPECT_FALSE(undo_->ImageSavesPending());
    ASSERT_TRUE(fs::exists(Store()));
    EXPECT_FALSE(fs::exists(folder_ / "temp3.udo"));

    // The page is closed and opened again: its history comes from the store.
    undo_.reset();
    undo_ = NewSupervisor(true);
    EXPECT_FALSE(undo_->HistoryInMemory());
    undo_->LoadUndoStoreAsync().Get();
    EXPECT_EQ(undo_->LoadErrorCode(), 0);
    EXPECT_EQ(undo_->LoadStatus(), 0);
    EXPECT_EQ(undo_->StoreState(), UndoStoreState::Idle);
    EXPECT_TRUE(undo_->HistoryInMemory());
    EXPECT_EQ(renderer_->viewer->undoStateChanges, 1);
    ASSERT_EQ(undo_->RecordCount(), 5u) << "the never-painted layer keeps its step";
    ASSERT_EQ(undo_->UndoneCount(), 1u);
    EXPECT_EQ(undo_->Records().back().sequence, 0u);
    EXPECT_EQ(undo_->Records().front().sequence, 4u);

    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_EQ(Snapshot(), states[5]);
    for (std::size_t k = 5; k-- > 0;) {
        ASSERT_TRUE(undo_->Undo(Ctx())) << "undo to state " << k;
        EXPECT_EQ(Snapshot(), states[k]) << "after undo to state " << k;
    }
    EXPECT_FALSE(undo_->Undo(Ctx()));
    for (std::size_t k = 1; k <= 5; ++k) {
        ASSERT_TRUE(undo_->Redo(Ctx()));
        EXPECT_EQ(Snapshot(), states[k]) << "after redo to state " << k;
    }
    // A second load while the history is in memory does nothing.
    undo_->LoadUndoStoreAsync().Get();
    EXPECT_EQ(renderer_->viewer->undoStateChanges, 1);
}

TEST_F(UndoStoreTest, DeleteRemovesTheStoreAndWhatOnlyTheHistoryKept) {
    MakeHistory();
    // Newest first: the undone add, then the delete.
    const auto deletedLayer = static_cast<std::uint64_t>(std::next(undo_->Records().begin())->targetLayerId);
    SavePage(*undo_);
    const fs::path layerFile = folder_ / fs::path(PixelLayer::MakeLayerFileName(3, deletedLayer));
    // The layer's pixels may be on their way already from the save that followed its
    // deletion, which the page save then leaves to finish.
    ASSERT_TRUE(WaitForPageWork([&] { return fs::exists(layerFile); }))
        << "the history saved the deleted layer's pixels";
    ASSERT_TRUE(fs::exists(Store()));

    // Deleting a page whose history was never loaded reads the records without pixels.
    undo_.reset();
    undo_ = NewSupervisor(true);
    undo_->DeleteUndoStoreAsync().Get();
    EXPECT_FALSE(fs::exists(Store()));
    EXPECT_EQ(undo_->RecordCount(), 0u);
    for (int i = 0; i < 500 && fs::exists(layerFile); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(layerFile));
    // Once deleted, the supervisor neither loads nor saves.
    UndoSupervisor::ContextList actions;
    UndoSupervisor::ImageList deferred;
    undo_->AppendSaveFileActions(actions, deferred, Ctx(), false, false);
    EXPECT_TRUE(actions.empty());
    undo_->LoadUndoStoreAsync().Get();
    EXPECT_EQ(undo_->StoreState(), UndoStoreState::Idle);

    // A store that was never written is deleted by name; a missing file is no error.
    auto fresh = NewSupervisor(false);
    fresh->DeleteUndoStoreAsync().Get();
    EXPECT_TRUE(fresh->Discarded());
}

TEST_F(UndoStoreTest, FailedSaveKeepsTheOldStoreAndLeavesTheStateIdle) {
    Stroke({0, 0, 100, 100}, 0x10, 1);
    SavePage(*undo_);
    ASSERT_TRUE(undo_->StoreIsCurrent());
    const std::vector<std::uint8_t> saved = FileBytes(Store());
    Stroke({100, 100, 300, 200}, 0x50, 2);

    // Each failure keeps its own storage code (the notice's text).
    struct Case {
        const char* name;
        platform::StorageFaults faults;
        std::u16string told;
    };
    platform::StorageFaults full;
    full.writeErrno = ENOSPC;
    full.writeLimitBytes = 1000;
    platform::StorageFaults unwritable;
    unwritable.openErrno = EACCES;
    unwritable.openFailures = 1000;
    platform::StorageFaults renameFails;
    renameFails.renameErrno = EIO;
    platform::StorageFaults writeFault;
    writeFault.writeErrno = EIO;
    writeFault.writeLimitBytes = 1000;
    for (const Case& c : {Case{"disk full", full, u"storage is Full"},
                          Case{"folder not writable", unwritable, u"Permissions Error"},
                          Case{"rename fails", renameFails, u"Storage Write Fault"},
                          Case{"device fails", writeFault, u"Storage Write Fault"}}) {
        SCOPED_TRACE(c.name);
        {
            platform::ScopedStorageFaults faults(c.faults);
            UndoSupervisor::ContextList actions;
            UndoSupervisor::ImageList deferred;
            undo_->AppendSaveFileActions(actions, deferred, Ctx(), false, false);
            ASSERT_FALSE(actions.empty());
            for (const auto& action : actions) {
                try {
                    action->Run().Get();
                } catch (...) {
                    // An image save that fails ends the run; the store keeps its state.
                }
            }
        }
        EXPECT_NE(undo_->SaveErrorCode(), 0);
        EXPECT_EQ(IOErrorText(undo_->SaveErrorCode()), c.told);
        EXPECT_EQ(undo_->StoreState(), UndoStoreState::Idle);
        EXPECT_FALSE(undo_->StoreIsCurrent());
        EXPECT_FALSE(undo_->ImageSavesPending());
        EXPECT_EQ(FileBytes(Store()), saved);
        EXPECT_FALSE(fs::exists(folder_ / "temp3.udo"));
    }
    // The old store still loads, with its one step.
    undo_.reset();
    undo_ = NewSupervisor(true);
    undo_->LoadUndoStoreAsync().Get();
    EXPECT_EQ(undo_->LoadErrorCode(), 0);
    EXPECT_EQ(undo_->RecordCount(), 1u);
}

TEST_F(UndoStoreTest, AnEditBeforeTheWriteStartsIsPartOfTheCurrentStore) {
    Stroke({0, 0, 50, 50}, 0x10, 1);
    SavePage(*undo_);
    Stroke({0, 0, 50, 50}, 0x20, 2);
    UndoSupervisor::ContextList actions;
    UndoSupervisor::ImageList deferred;
    undo_->AppendSaveFileActions(actions, deferred, Ctx(), false, false);
    ASSERT_FALSE(actions.empty());
    Stroke({60, 60, 120, 120}, 0x30, 3);  // the save is planned, not yet writing
    for (const auto& action : actions) {
        action->Run().Get();
    }
    EXPECT_EQ(undo_->SaveErrorCode(), 0);
    EXPECT_TRUE(undo_->StoreIsCurrent());
    undo_.reset();
    undo_ = NewSupervisor(true);
    undo_->LoadUndoStoreAsync().Get();
    EXPECT_EQ(undo_->RecordCount(), 3u);
}

class ThrowingAction final : public CoroutineContextBase {
  public:
    platform::Task<void> Run() override {
        throw std::runtime_error("save failed");
        co_return;
    }
};

TEST_F(UndoStoreTest, SaveStatesAreClearedWhenActionsFailOrAreDropped) {
    Stroke({0, 0, 50, 50}, 0x10, 1);
    {
        // Planned but never run: a later pass schedules again.
        UndoSupervisor::ContextList actions;
        UndoSupervisor::ImageList deferred;
        undo_->AppendSaveFileActions(actions, deferred, Ctx(), false, false);
        ASSERT_EQ(undo_->StoreState(), UndoStoreState::SaveScheduled);
        ASSERT_TRUE(undo_->ImageSavesPending());
    }
    EXPECT_EQ(undo_->StoreState(), UndoStoreState::Idle);
    EXPECT_FALSE(undo_->ImageSavesPending());
    EXPECT_TRUE(undo_->CanScheduleStoreSave());

    // An action that throws ends the run with its error; the state is released all the same
    // (the plan stays alive meanwhile, so it is not its hand-back that releases it).
    {
        UndoSupervisor::ContextList planned;
        UndoSupervisor::ImageList deferred;
        undo_->AppendSaveFileActions(planned, deferred, Ctx(), false, false);
        ASSERT_EQ(undo_->StoreState(), UndoStoreState::SaveScheduled);
        ASSERT_TRUE(undo_->ImageSavesPending());
        EXPECT_THROW(
            UndoSupervisor::RunStoreSaveActionsAsync(undo_, {std::make_shared<ThrowingAction>()}).Get(),
            std::runtime_error);
        EXPECT_EQ(undo_->StoreState(), UndoStoreState::Idle);
        EXPECT_FALSE(undo_->ImageSavesPending());
    }

    // A store write that finds no save scheduled writes nothing.
    UndoSupervisor::SaveUndoStoreAsync(undo_).Get();
    EXPECT_FALSE(fs::exists(Store()));
}

TEST_F(UndoStoreTest, DamagedOrUnsuitableStoresAreRefusedWithAnEmptyHistory) {
    MakeHistory();
    SavePage(*undo_);
    const std::vector<std::uint8_t> good = FileBytes(Store());
    ASSERT_GT(good.size(), 44u);
    undo_.reset();

    struct Case {
        const char* name;
        std::size_t keep;  // bytes of the good store kept; 0: no file
        GPUPixelFormat format;
        int errorCode;
        int status;
    };
    for (const Case& c : {Case{"truncated in the pixels", good.size() - 1, GPUPixelFormat::RGBA8, 25, 2},
                          Case{"truncated in the records", 200, GPUPixelFormat::RGBA8, 25, 2},
                          Case{"cut inside the header", 20, GPUPixelFormat::RGBA8, 25, 0},
                          Case{"other pixel format", good.size(), GPUPixelFormat::RGBAHalf, 25, 2},
                          Case{"missing", 0, GPUPixelFormat::RGBA8, StorageError::kFileNotPresent, 0}}) {
        SCOPED_TRACE(c.name);
        fs::remove(Store());
        if (c.keep > 0) {
            std::ofstream(Store(), std::ios::binary)
                .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(c.keep));
        }
        auto undo = NewSupervisor(true, c.format);
        undo->LoadUndoStoreAsync().Get();
        EXPECT_EQ(undo->LoadErrorCode(), c.errorCode);
        EXPECT_EQ(undo->LoadStatus(), c.status);
        ExpectIdleAndEmpty(*undo);
        if (c.keep > 0) {
            EXPECT_TRUE(fs::exists(Store())) << "a bad store stays until a save replaces it";
        }
    }
}

}  // namespace
}  // namespace tamborelle::test
