// The undo history of one page: records newest first, the tile pool that keeps
// the pixels an edit replaced, the builders that record each kind of step, undo
// and redo, and the moves of the history to and from the page's undo store.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/PageWorkSignal.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"
#include "undo/UndoRecord.h"
#include "undo/UndoTilePool.h"

namespace tamborelle {

class CoroutineContextBase;
class DataWriter;
class GPUContext;
class GPUResources;
class GPUTexture2D;
class VirtualCPUGPUImage;
struct StoredLayer;
struct StoredMask;
struct UndoStoreContents;

enum class UndoStoreState : std::int32_t { Idle = 0, Loading = 1, Saving = 2, SaveScheduled = 4 };

class UndoSupervisor final : public UndoRecorder, public std::enable_shared_from_this<UndoSupervisor> {
    struct Passkey {};

  public:
    using ContextList = std::vector<std::shared_ptr<CoroutineContextBase>>;
    using ReadBackList = std::vector<std::function<void()>>;
    using LayerRef = UndoRecord::LayerRef;
    using MaskRef = UndoRecord::MaskRef;

    static constexpr std::int32_t kInitialDepth = 12;
    // How long undo, redo and captures wait for a busy image before they refuse.
    static constexpr double kImageWaitSeconds = 0.4;

    static std::shared_ptr<UndoSupervisor> Create(std::int32_t pageId, std::int32_t width,
                                                  std::int32_t height, GPUPixelFormat layerFormat,
                                                  GPUPixelFormat maskFormat, const RGBColorSpace& colorSpace,
                                                  bool existingStore, std::shared_ptr<LayerStack> layerStack,
                                                  platform::StorageFolder folder,
                                                  std::shared_ptr<GPUResources> gpuResources,
                                                  std::u16string storeFileName);
    UndoSupervisor(Passkey, std::int32_t pageId, std::int32_t width, std::int32_t height,
                   GPUPixelFormat layerFormat, GPUPixelFormat maskFormat, const RGBColorSpace& colorSpace,
                   platform::StorageFolder folder, std::shared_ptr<GPUResources> gpuResources);
    ~UndoSupervisor();
    UndoSupervisor(const UndoSupervisor&) = delete;
    UndoSupervisor& operator=(const UndoSupervisor&) = delete;

    // ---- History and pool ----
    void Reset();
    // After a failed load of the store: the failure forgotten and the history
    // emptied (Reset). False when the store had loaded.
    bool ClearLoadFailure();
    void UnloadHistory();
    void EnsureTilePools();
    // Whether the layer's (or the mask's) packed read-back texture has been made.
    bool PackedStagingMade(bool mask) const { return (mask ? maskStaging : layerStaging) != nullptr; }
    void BeginNewRecord();
    std::uint64_t DiscardOldest();
    std::uint64_t DiscardRedo();
    void FreeRecordTiles(const UndoRecord& record);
    void CheckTileAccounting();
    bool CanScheduleStoreSave();
    std::uint64_t NextSequence() { return static_cast<std::uint64_t>(sequenceCounter.fetch_add(1) + 1); }
    void InsertRecord(const UndoRecord& record);

    // ---- Record builders ----
    void RecordLayerStep(const LayerStep& step) override;
    bool RecordLayerTiles(const LayerRef& layer, const MaskRef& mask, std::uint64_t currentIndex,
                          const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                          std::uint64_t timeStamp, std::int32_t editKind, UndoRecordKind kind) override;
    void RecordLayerPixelChange(const LayerRef& layer, const MaskRef& mask, std::uint64_t currentIndex,
                                const std::shared_ptr<GPUContext>& context, const LongRect& changed,
                                std::uint64_t timeStamp, std::int32_t editKind, UndoRecordKind kind) override;
    void RecordLayerAdded(const LayerRef& previous, const LayerRef& added, const MaskRef& mask,
                          std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) override;
    void RecordLayerDeleted(const LayerRef& deleted, const LayerRef& currentAfter, const LayerRef& toSave,
                            const MaskRef& mask, const std::shared_ptr<GPUContext>& context,
                            std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) override;
    bool RecordMergeDown(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                         const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                         std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) override;
    bool RecordMergeUp(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                       const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                       std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) override;
    bool RecordMergeVisible(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                            const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                            const std::vector<std::uint64_t>& removedIds,
                            const std::vector<LayerRef>& removed, const std::vector<LayerRef>& before,
                            std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) override;
    void RecordLayerMove(const LayerRef& layer, const MaskRef& mask, std::uint64_t oldPosition,
                         std::uint64_t newPosition, std::uint64_t timeStamp) override;
    // ---- Selection records (UndoSupervisorSelectionRecords.cpp) ----
    // Kind 14 with the changed mask tiles (none for an empty bitmap). A change
    // that leaves the new mask empty drops the page's selection and is kept as a
    // removal (kind 23) instead. Each returns the sequence number of the record
    // it inserted, or of the one it built when a capture failed.
    std::int64_t RecordSelectionSet(const LayerRef& layer, const MaskRef& oldMask, const MaskRef& newMask,
                                    const MaskRef& targetMask, const std::shared_ptr<GPUContext>& context,
                                    const DirtyTileBitmap& tiles, std::uint64_t currentIndex,
                                    std::uint64_t timeStamp) override;
    // Any other selection kind: the mask tiles are always captured.
    std::int64_t RecordSelectionChange(const LayerRef& layer, const MaskRef& oldMask, const MaskRef& newMask,
                                       const MaskRef& targetMask, std::uint64_t currentIndex,
                                       const std::shared_ptr<GPUContext>& context,
                                       const DirtyTileBitmap& tiles, std::uint64_t timeStamp,
                                       std::int32_t editKind, UndoRecordKind kind) override;
    // Kind 23: the selection removed.
    std::int64_t RecordSelectionReplaced(const LayerRef& layer, const MaskRef& oldMask,
                                         const std::shared_ptr<GPUContext>& context,
                                         std::uint64_t currentIndex, std::uint64_t timeStamp) override;
    // Captures the listed tiles of a layer's image into the pool; false when nothing was kept.
    bool CaptureLayerTiles(UndoRecord& record, const LayerRef& layer,
                           const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                           std::vector<TileRect>& list, std::uint64_t timeStamp);
    bool CaptureMaskTiles(UndoRecord& record, const MaskRef& mask, const std::shared_ptr<GPUContext>& context,
                          const DirtyTileBitmap& tiles, std::uint64_t timeStamp);

    // ---- Pre-capture (UndoSupervisorPreCapture.cpp) ----
    // Before a whole-layer change: keeps the listed tiles of the layer's present
    // pixels (read back from its GPU copy first) as one pixel step, which the caller
    // then makes. While that step is the newest and for the same layer, further
    // calls add nothing (a series of fills is one step) and return true. False,
    // with nothing recorded, when no tile is listed or kept whole.
    bool PreCaptureLayerTiles(const LayerRef& layer, const MaskRef& mask,
                              const std::shared_ptr<GPUContext>& context, std::uint64_t currentIndex,
                              const DirtyTileBitmap& tiles, std::uint64_t timeStamp) override;
    // ---- Transform: the live transform's commit and placed images ----
    // The whole changed rectangle of a layer and of the selection mask that moved
    // with its pixels, as one step (kind 1, edit kind 12); inserted only when both
    // captures kept tiles.
    void RecordLayerAndSelectionPixelChange(const LayerRef& layer, const MaskRef& mask,
                                            std::uint64_t currentIndex,
                                            const std::shared_ptr<GPUContext>& context,
                                            const LongRect& changed, std::uint64_t timeStamp) override;
    // A layer made from an image inserted at newIndex (kind 12); returns the step's sequence number.
    std::uint64_t RecordLayerFromTexture(const LayerRef& previous, const LayerRef& added, const MaskRef& mask,
                                         std::uint64_t oldIndex, std::uint64_t newIndex,
                                         std::uint64_t timeStamp) override;

    // ---- Undo and redo ----
    // Each either applies its whole step or, when an image it needs stays busy, nothing.
    bool Undo(const std::shared_ptr<GPUContext>& context);
    bool Redo(const std::shared_ptr<GPUContext>& context);
    bool UndoIfNewest(const std::shared_ptr<GPUContext>& context, std::uint64_t sequence) override;

    // ---- Store ----
    // Saving, loading and deleting the page's undo store file. The store work runs on the
    // thread pool; while storeState is Loading or Saving the page is busy, so nothing else
    // walks or changes the history.
    using ImageList = std::vector<std::shared_ptr<VirtualCPUGPUImage>>;
    // Page save: the store write (when the store is stale) and the saves of the images that
    // only the history keeps alive, as one action appended to actions.
    void AppendSaveFileActions(ContextList& actions, ImageList& deferred,
                               const std::shared_ptr<GPUContext>& context, bool inPlace, bool option);
    // Page close: the same, only when a store save can be scheduled.
    void AppendSaveFileActionsIfStale(ContextList& actions, bool wait,
                                      const std::shared_ptr<GPUContext>& context);
    void AppendNecessaryGPUReadBacksForSaves(ReadBackList& readBacks,
                                             const std::shared_ptr<GPUContext>& context);
    // Runs the actions in order; the first failure ends the run and reaches the awaiter.
    // Whatever the outcome, the store state is idle afterwards and image saves may be
    // handed out again.
    static platform::Task<void> RunStoreSaveActionsAsync(std::shared_ptr<UndoSupervisor> self,
                                                         ContextList actions);
    // Writes the store when a save is scheduled; failures end in saveErrorCode.
    static platform::Task<void> SaveUndoStoreAsync(std::shared_ptr<UndoSupervisor> self);
    // Loads the history when it is not in memory and the store is current.
    platform::Task<void> LoadUndoStoreAsync();
    static platform::Task<void> ReadUndoStoreAsync(std::shared_ptr<UndoSupervisor> self, bool skipTilePixels);
    static platform::Task<void> LoadUndoStoreWithoutTilesAsync(std::shared_ptr<UndoSupervisor> self,
                                                               bool skipTilePixels);
    // Deletes the store and the files of what only the history kept alive.
    platform::Task<void> DeleteUndoStoreAsync();
    static platform::Task<void> DiscardHistoryAndDeleteStoreAsync(std::shared_ptr<UndoSupervisor> self,
                                                                  platform::StorageFolder folder,
                                                                  std::u16string name);
    // Compacts the pool and writes the header and every record; answers the pixels of the
    // used slots, which follow the records in the file.
    std::span<const std::uint8_t> WriteStore(DataWriter& writer);
    void CompactTilePool();
    // Rebuilds the history from a read store whose tile pixels are already in the pool.
    void ReadRecords(const UndoStoreContents& contents);
    LayerRef ReadStoredLayer(const StoredLayer& stored, std::uint32_t storeVersion, bool& usable);
    MaskRef ReadStoredMask(const StoredMask& stored, std::uint32_t storeVersion, bool& usable);
    // Sets every record's references from its ids; true when a record is broken.
    bool ResolveLoadedRecords(const std::vector<LayerRef>& layers, const std::vector<MaskRef>& masks,
                              const std::vector<const void*>& unusable);
    LayerRef FindLayerForRecord(std::int64_t id, const std::vector<LayerRef>& layers);
    MaskRef FindMaskForRecord(std::int64_t id, const std::vector<MaskRef>& masks);
    void DiscardBrokenRecords();
    // The layers and masks whose pixels only the history keeps, over every record.
    void CollectHistoryImages(std::vector<LayerRef>& layers, std::vector<MaskRef>& masks) const;
    // The store file's path.
    std::filesystem::path StorePath() const { return storeFolder / std::filesystem::path(storeFileName); }

    // ---- Queries ----
    std::uint64_t RecordCount() const;
    std::uint64_t UndoneCount() const { return undoneCount.load(); }
    bool CanUndo() const { return UndoneCount() < RecordCount(); }
    bool CanRedo() const { return UndoneCount() > 0; }
    UndoStoreState StoreState() const { return static_cast<UndoStoreState>(storeState.load()); }
    bool StoreBusy() const {
        const UndoStoreState s = StoreState();
        return s == UndoStoreState::Loading || s == UndoStoreState::Saving;
    }
    const UndoTilePool& Pool() const { return pool; }
    // Whether the layer tile pool (or the layer scratch image) is allocated.
    bool HoldsTilePool() const;
    std::uint64_t Depth() const { return depth; }
    // Newest first. Read it only while nothing records or replays (the stack's mutex held, or no other
    // thread).
    const std::list<UndoRecord>& Records() const { return records; }
    // The sequence number the newest record was given.
    std::int64_t LastSequence() const { return sequenceCounter.load(); }
    // The outcome of the last store save and load (0 when it succeeded) and the load's stage.
    std::int32_t SaveErrorCode() const { return saveErrorCode.load(); }
    std::int32_t LoadErrorCode() const { return loadErrorCode.load(); }
    std::int32_t LoadStatus() const { return loadStatus.load(); }
    bool ImageSavesPending() const { return imageSavesPending.load(); }
    bool StoreIsCurrent() const { return storeIsCurrent.load(); }
    // The store file the last save wrote was not put in place: while the
    // history is in memory, the next save writes the store again.
    void ForgetStoreSaveNotKept();
    bool HasStoreFile() const { return hasStoreFile.load(); }
    bool HistoryInMemory() const { return historyInMemory.load(); }
    // The history was thrown away with its store (DiscardHistoryAndDeleteStoreAsync).
    bool Discarded() const { return discarded.load(); }
    // Checks the current layer against each replayed record and writes what disagrees.
    void SetDebugMessages(bool on) { debugMessages = on; }
    // A planned save whose actions never ran hands back what it had scheduled: the
    // store save (when still scheduled) and the image saves.
    void HandBackUnrunSave(bool storeSave, bool imageSaves);

  private:
    // The layer's or the mask's packed read-back texture, made on first use; null without a GPU.
    const std::shared_ptr<GPUTexture2D>& PackedStaging(bool mask);

    std::atomic<std::int64_t> sequenceCounter{0};
    std::int32_t storeVersion = 0;
    // Every change notifies the page work signal (the journal waits on it).
    platform::SignalledAtomic<std::int32_t> storeState{0, PageWorkSignal()};
    std::atomic<std::int32_t> loadErrorCode{0};
    std::atomic<std::int32_t> saveErrorCode{0};
    std::atomic<std::int64_t> storeGeneration{0};
    std::atomic<std::int32_t> loadStatus{0};
    platform::SignalledAtomic<bool> imageSavesPending{false, PageWorkSignal()};
    std::shared_ptr<LayerStack> layerStack;
    std::shared_ptr<GPUTexture2D> layerStaging;
    std::shared_ptr<GPUTexture2D> maskStaging;
    const std::int32_t width;
    const std::int32_t height;
    const std::int32_t pageId;
    std::uint64_t depth = kInitialDepth;
    platform::StorageFolder storeFolder;
    std::u16string storeFileName;
    std::atomic<bool> hasStoreFile{false};
    std::atomic<bool> historyInMemory{true};
    std::atomic<bool> storeIsCurrent{false};
    std::atomic<bool> preCaptureOpen{false};
    std::shared_ptr<GPUResources> gpuResources;
    UndoTilePool pool;
    std::list<UndoRecord> records;
    std::atomic<std::uint64_t> undoneCount{0};
    std::atomic<std::uint32_t> usedTileCount{0};
    std::atomic<std::uint32_t> storedRecordCount{0};
    std::atomic<bool> discarded{false};
    // The store file found by a load or a delete; emptied at the end of every save.
    platform::StorageFile storeFile;
    std::uint64_t storeFileSize = 0;
    bool debugMessages = false;
    GPUPixelFormat layerFormat;
    GPUPixelFormat maskFormat;
    RGBColorSpace colorSpace;

    // Guards every field of the history unless another guard is named.
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::UndoSupervisor> mutex;
    // Guards storeIsCurrent and the store generation; taken inside mutex, or alone by the store save.
    platform::LeveledRecursiveMutex<platform::LockLevel::UndoState> stateMutex;

    // Reads the store file into the history (tile pixels straight into the pool unless skipped).
    void LoadStore(bool skipTilePixels);
    // The common body of the two selection-change builders.
    std::int64_t RecordSelectionStep(const LayerRef& layer, const MaskRef& oldMask, const MaskRef& newMask,
                                     const MaskRef& targetMask, const std::shared_ptr<GPUContext>& context,
                                     const DirtyTileBitmap& tiles, std::uint64_t currentIndex,
                                     std::uint64_t timeStamp, std::int32_t editKind, UndoRecordKind kind);
    // The start of a pixel step of one layer and mask: the edit counted in the
    // layer's statistics, a new record begun and filled (caller holds the mutex).
    UndoRecord BeginPixelRecord(const LayerRef& layer, const MaskRef& mask, std::uint64_t currentIndex,
                                std::uint64_t timeStamp, std::int32_t editKind, UndoRecordKind kind);
    // Runs the captures of one step. When one throws, the tiles the others kept go back
    // to the pool before the exception passes on: no step keeps half its pixels.
    template <typename Captures>
    bool CaptureWholeStep(const UndoRecord& record, Captures&& captures) {
        try {
            return captures();
        } catch (...) {
            FreeRecordTiles(record);
            throw;
        }
    }
    // Merge Down and Merge Up: one record of kind, the survivor at postIndex after the step.
    bool RecordPairMerge(UndoRecordKind kind, const LayerRef& mergedAway, const LayerRef& survivor,
                         const MaskRef& mask, const std::shared_ptr<GPUContext>& context,
                         const DirtyTileBitmap& tiles, std::uint64_t oldIndex, std::uint64_t postIndex,
                         std::uint64_t timeStamp);
    void Init(std::shared_ptr<LayerStack> stack, std::u16string fileName, bool existingStore);
    void ClearStoreCurrent();
    void Debug(const char* text) const;
    void RecomputeDepth();
    UndoRecord& RecordAt(std::uint64_t position);
    // The common capture of layer and mask tiles.
    bool CaptureTiles(UndoRecord& record, const std::shared_ptr<VirtualCPUGPUImage>& image,
                      const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                      std::vector<TileRect>& list, std::uint64_t ownerId, std::int32_t kind, bool mask,
                      std::uint64_t timeStamp);
    // Swaps a record's tiles of one image with the pool; false (nothing changed) when the image stayed busy.
    bool SwapTilesIntoImage(const UndoRecord& record, const std::vector<TileRect>& tiles,
                            const std::shared_ptr<VirtualCPUGPUImage>& image,
                            TContiguousWriteableImage* poolImage, const std::shared_ptr<GPUContext>& context,
                            std::int32_t kind, std::uint64_t ownerId);
    // Undoes (or redoes) the next step; with onlySequence, only when that step has it.
    bool Step(const std::shared_ptr<GPUContext>& context, bool undo,
              std::optional<std::uint64_t> onlySequence = std::nullopt);
    // The record's step on the layer stack, backwards for undo and forwards for redo.
    void Replay(UndoRecord& record, bool undo, bool maskRestored, const std::shared_ptr<GPUContext>& context);
    // With debugMessages: whether the current layer and the list agree with the
    // record's pre or post target; writes what does not.
    void CheckTarget(bool post, const UndoRecord& record) const;
    void SaveImagesAfterReplay(UndoRecord& record, bool postSide, const std::shared_ptr<GPUContext>& context);
    void CollectImages(const UndoRecord& record, bool postSide, std::vector<LayerRef>& layers,
                       std::vector<MaskRef>& masks) const;
    void StartSaves(ContextList actions);
};

}  // namespace tamborelle
