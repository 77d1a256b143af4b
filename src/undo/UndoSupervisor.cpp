// The supervisor's history and pool: creation, resets, discarding records and
// releasing what only they kept alive, and the pool's accounting check.
#include "undo/UndoSupervisor.h"

#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

// Keeps the record list and the tile pool in step: a record lists the tiles it holds, and
// discarding it gives them back. Create constructs the supervisor, which settles the depth, and
// then Init sizes the pool from it. Records run newest first and the first undoneCount of them are
// undone, so redo steps are discarded from the front and old steps from the back. BeginNewRecord
// does both to make room, and InsertRecord then adds the finished record. Beginning a record also
// marks the store stale, which blocks UnloadHistory.
std::shared_ptr<UndoSupervisor> UndoSupervisor::Create(
    std::int32_t pageId, std::int32_t width, std::int32_t height, GPUPixelFormat layerFormat,
    GPUPixelFormat maskFormat, const RGBColorSpace& colorSpace, bool existingStore,
    std::shared_ptr<LayerStack> layerStack, platform::StorageFolder folder,
    std::shared_ptr<GPUResources> gpuResources, std::u16string storeFileName) {
    auto supervisor =
        std::make_shared<UndoSupervisor>(Passkey{}, pageId, width, height, layerFormat, maskFormat,
                                         colorSpace, std::move(folder), std::move(gpuResources));
    supervisor->Init(std::move(layerStack), std::move(storeFileName), existingStore);
    return supervisor;
}

UndoSupervisor::UndoSupervisor(Passkey, std::int32_t page, std::int32_t pageWidth, std::int32_t pageHeight,
                               GPUPixelFormat layers, GPUPixelFormat masks, const RGBColorSpace& space,
                               platform::StorageFolder folder, std::shared_ptr<GPUResources> resources)
    : width(pageWidth),
      height(pageHeight),
      pageId(page),
      storeFolder(std::move(folder)),
      gpuResources(std::move(resources)),
      layerFormat(layers),
      maskFormat(masks),
      colorSpace(space) {
    RecomputeDepth();
}

UndoSupervisor::~UndoSupervisor() = default;

void UndoSupervisor::RecomputeDepth() {
    // Without GPU resources the depth keeps its present value, at first kInitialDepth. Otherwise 4
    // is the floor: an answer of 2 gives 4, an answer of 9 stays 9.
    if (gpuResources) {
        depth = std::max<std::uint64_t>(
            4, gpuResources->UndoDepthForImage(static_cast<std::uint32_t>(std::max(width, 0)),
                                               static_cast<std::uint32_t>(std::max(height, 0)), layerFormat));
    }
}

void UndoSupervisor::Debug(const char* text) const {
    if (debugMessages) {
        platform::DebugOutput::Write(text);
    }
}

// Flag and generation change under one hold of stateMutex, so code holding it cannot see one
// without the other. The generation advances even when the flag was already false.
void UndoSupervisor::ClearStoreCurrent() {
    std::lock_guard state(stateMutex);
    storeIsCurrent = false;
    ++storeGeneration;
}

void UndoSupervisor::Init(std::shared_ptr<LayerStack> stack, std::u16string fileName, bool existingStore) {
    std::lock_guard lock(mutex);
    if (existingStore) {
        // The records stay empty for now: a current store with no history in memory is the state
        // from which LoadUndoStoreAsync reads the file.
        hasStoreFile = true;
        historyInMemory = false;
        storeIsCurrent = true;
    } else {
        hasStoreFile = false;
        historyInMemory = true;
        ClearStoreCurrent();
    }
    preCaptureOpen = false;
    layerStack = std::move(stack);
    storeFileName = std::move(fileName);
    records.clear();
    pool.Init(width, height, depth, layerFormat, maskFormat);
}

void UndoSupervisor::Reset() {
    std::lock_guard lock(mutex);
    sequenceCounter = 0;
    preCaptureOpen = false;
    undoneCount = 0;
    usedTileCount = 0;
    storedRecordCount = 0;
    RecomputeDepth();
    hasStoreFile = false;
    historyInMemory = true;
    // Records go all at once here, without the file deletions that DiscardOldest and DiscardRedo
    // make.
    records.clear();
    // Keeps the pool images unless the depth, and with it the pool's size, changed.
    pool.Init(width, height, depth, layerFormat, maskFormat);
    ClearStoreCurrent();
}

bool UndoSupervisor::ClearLoadFailure() {
    {
        std::lock_guard lock(mutex);
        if (loadErrorCode.load() == 0) {
            return false;
        }
        // Reset leaves the error code as it is, so it has to be cleared here.
        loadErrorCode = 0;
    }
    Reset();
    return true;
}

void UndoSupervisor::UnloadHistory() {
    std::lock_guard lock(mutex);
    // While the store is stale, memory holds steps that the file lacks, and unloading would lose
    // them.
    if (!storeIsCurrent) {
        return;
    }
    historyInMemory = false;
    pool.ReleaseLayerImages();
    // The mask's read-back texture stays; PackedStaging makes the layer's again on the next
    // request.
    layerStaging.reset();
    sequenceCounter = 0;
    preCaptureOpen = false;
    undoneCount = 0;
    usedTileCount = 0;
    storedRecordCount = 0;
    RecomputeDepth();
    records.clear();
    pool.Init(width, height, depth, layerFormat, maskFormat);
}

bool UndoSupervisor::HoldsTilePool() const {
    std::lock_guard lock(mutex);
    return pool.LayerPool() != nullptr || pool.LayerScratch() != nullptr;
}

void UndoSupervisor::EnsureTilePools() {
    std::lock_guard lock(mutex);
    pool.EnsureImages();
}

// The result refers to the member itself, so it turns null when UnloadHistory resets the layer
// texture; copy the pointer to keep it longer.
const std::shared_ptr<GPUTexture2D>& UndoSupervisor::PackedStaging(bool mask) {
    // Page-sized read-back textures, made for the first capture that needs the
    // packed copy: a capture that reads its tiles straight into the image's CPU
    // copy never touches them, and making one costs a fill of all its memory.
    std::shared_ptr<GPUTexture2D>& staging = mask ? maskStaging : layerStaging;
    if (gpuResources && !staging) {
        staging = mask ? GPUTexture2D::MakeStaging(static_cast<std::uint32_t>(pool.MaskRoundedWidth()),
                                                   static_cast<std::uint32_t>(pool.RoundedHeight()),
                                                   maskFormat, RGBColorSpace(), gpuResources)
                       : GPUTexture2D::MakeStaging(static_cast<std::uint32_t>(pool.RoundedWidth()),
                                                   static_cast<std::uint32_t>(pool.RoundedHeight()),
                                                   layerFormat, colorSpace, gpuResources);
    }
    return staging;
}

void UndoSupervisor::BeginNewRecord() {
    std::lock_guard lock(mutex);
    preCaptureOpen = false;
    EnsureTilePools();
    ClearStoreCurrent();
    // Redo goes first, so that trimming counts only steps that can be undone. With depth 12, 12
    // records and 3 undone, 9 remain and no old step is lost; with none undone, one old step goes.
    // It also leaves undoneCount at 0, so DiscardOldest cannot refuse and the next loop ends.
    while (undoneCount > 0) {
        DiscardRedo();
    }
    // The history keeps the depth's number of steps: the oldest go, with their
    // tiles back to the pool, to make room for the one being begun. Slots are
    // handed out most recently freed first, so a long session keeps using the
    // pool memory that the last steps used.
    while (depth > 0 && records.size() >= depth) {
        DiscardOldest();
    }
}

std::uint64_t UndoSupervisor::RecordCount() const {
    std::lock_guard lock(mutex);
    return records.size();
}

// Takes no lock and checks no range: the caller holds the mutex and passes a position below
// records.size().
UndoRecord& UndoSupervisor::RecordAt(std::uint64_t position) {
    auto it = records.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(position));
    return *it;
}

// Does not trim or touch undoneCount. BeginNewRecord must have dropped the undone records first,
// or the new one would be counted among them.
void UndoSupervisor::InsertRecord(const UndoRecord& record) {
    std::lock_guard lock(mutex);
    records.push_front(record);
}

// Tiles go back under the record's sequence, owner id and kind, so those must not change while it
// holds tiles. The record's own lists stay filled, so it must be dropped afterwards and not freed
// twice.
void UndoSupervisor::FreeRecordTiles(const UndoRecord& record) {
    const auto free = [&](const std::vector<TileRect>& tiles, std::int64_t owner, std::int32_t kind) {
        if (!tiles.empty() &&
            !pool.FreeTiles(record.sequence, static_cast<std::uint64_t>(owner), kind, tiles)) {
            Debug("Missig key value pair in freeing undo tile\n");
        }
    };
    free(record.preTargetTiles, record.preTargetLayerId, kUndoTileLayer);
    free(record.postTargetTiles, record.postTargetLayerId, kUndoTileLayer);
    free(record.maskTiles, record.targetMaskId, kUndoTileMask);
    free(record.spareTiles, record.spareIds[0], kUndoTileSpare);
}

std::uint64_t UndoSupervisor::DiscardOldest() {
    std::lock_guard lock(mutex);
    // When every record is undone, the oldest is itself a redo step and stays. An empty list ends
    // here too, as 0 >= 0.
    if (undoneCount >= records.size()) {
        return 0;
    }
    UndoRecord& record = records.back();
    const std::uint64_t tiles = record.TileCount();
    FreeRecordTiles(record);
    // This step can no longer be undone, so its earlier mask is not needed. The same mask on both
    // sides means the step did not replace it, and its files must stay.
    if (record.preMask && record.preMask != record.postMask) {
        record.preMask->DeleteBackingFiles();
        record.preMask.reset();
    }
    const UndoRecordKind kind = record.kind;
    if ((kind == UndoRecordKind::kLayerDeleted || kind == UndoRecordKind::kMergeDown ||
         kind == UndoRecordKind::kMergeUp) &&
        record.targetLayer) {
        record.targetLayer->DeleteBackingFile();
        // The record may refer to the same layer twice; both references are let go.
        if (record.preTargetLayerId == record.targetLayerId) {
            record.preTargetLayer.reset();
        }
        record.targetLayer.reset();
    }
    if (kind == UndoRecordKind::kMergeVisible) {
        for (const LayerRef& layer : record.removedLayers) {
            if (layer) {
                layer->DeleteBackingFile();
            }
        }
        record.removedLayers.clear();
    }
    records.pop_back();
    CheckTileAccounting();
    return tiles;
}

std::uint64_t UndoSupervisor::DiscardRedo() {
    std::lock_guard lock(mutex);
    if (undoneCount == 0 || records.empty()) {
        return 0;
    }
    // With records E, D, C and undoneCount 2, E goes first, then D, and C becomes the newest step.
    UndoRecord& record = records.front();
    const std::uint64_t tiles = record.TileCount();
    FreeRecordTiles(record);
    // The mirror of DiscardOldest: an undone step loses its later side, which only a redo could
    // have brought back.
    if (record.postMask && record.postMask != record.preMask) {
        record.postMask->DeleteBackingFiles();
        record.postMask.reset();
    }
    if (UndoRecord::IsAddKind(record.kind) && record.postTargetLayer) {
        record.postTargetLayer->DeleteBackingFile();
        record.postTargetLayer.reset();
    }
    records.pop_front();
    // List and count shrink together, since undoneCount marks how many records at the front are
    // undone.
    --undoneCount;
    CheckTileAccounting();
    return tiles;
}

void UndoSupervisor::CheckTileAccounting() {
    if (!debugMessages) {
        return;
    }
    std::uint64_t listed = 0;
    for (const UndoRecord& record : records) {
        listed += record.TileCount();
    }
    // Each slot is either listed by a record or free: with 100 slots and 30 listed tiles, 70 must
    // be free and the map must hold 30 entries. A mismatch is only reported.
    if (listed + pool.FreeSlots().size() != pool.PoolSize()) {
        Debug("Undo Tiles MIA\n");
    }
    if (listed != pool.Map().size()) {
        Debug("Undo Tile Map has too many entries\n");
    }
}

bool UndoSupervisor::CanScheduleStoreSave() {
    std::lock_guard lock(mutex);
    // A save already scheduled also fails the Idle test, so a second is not planned on top of it.
    // The answer can change once the lock is released.
    return !storeIsCurrent && StoreState() == UndoStoreState::Idle && !imageSavesPending;
}

}  // namespace tamborelle
