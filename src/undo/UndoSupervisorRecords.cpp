// Building undo records: the common frame of the builders, the records of layer
// list changes and merges, and the capture of changed tiles from an image's GPU
// copy into the pool through one packed staging copy.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "layers/CoroutineContextBase.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "undo/UndoImageWait.h"
#include "undo/UndoSaveActions.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

LongRect ClipToPage(const TileRect& tile, std::int32_t width, std::int32_t height) {
    const LongRect clipped{std::max(tile.left, 0), std::max(tile.top, 0), std::min(tile.right, width),
                           std::min(tile.bottom, height)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) {
        return LongRect{0, 0, 0, 0};
    }
    return clipped;
}

// Whether the edited tiles can go from the GPU copy straight into the CPU copy,
// one read per tile, instead of through the packed staging texture and the
// scratch image: two copies of the bytes fewer. A blank image has no CPU rows to
// read into, and the read needs rows of whole pixels.
// Only the immediate context reads directly.
bool CanReadDirectly(const VirtualCPUGPUImage& image, const GPUContext& context, GPUPixelFormat format) {
    const std::uint64_t pixelBytes = GPUPixelFormatBitsPerPixel(format) / 8;
    if (image.IsBlank() || pixelBytes == 0 || image.RowBytes() % pixelBytes != 0) {
        return false;
    }
    return GPUTexture2D::CanReadRegions(context);
}

// Reads one tile of the GPU copy into the same place of the CPU copy; false when
// there is no CPU copy to read into or the read failed.
bool ReadTileIntoCPUCopy(GPUContext& context, VirtualCPUGPUImage& image, GPUTexture2D& texture,
                         const LongRect& tile) {
    std::lock_guard lock(image.Mutex());
    TContiguousWriteableImage* cpu = image.CPUImage();
    if (cpu == nullptr || image.IsBlank()) {
        return false;
    }
    const LongRect extent = cpu->BufferExtent();
    if (tile.left < extent.left || tile.top < extent.top || tile.right > extent.right ||
        tile.bottom > extent.bottom) {
        return false;
    }
    std::uint8_t* first = cpu->MutablePixelAddress(tile.left, tile.top);
    const std::uint64_t room =
        cpu->Buffer().ByteSize() - static_cast<std::uint64_t>(first - cpu->Buffer().Data());
    return texture.ReadRegion(context, tile, first, cpu->RowBytes(), room);
}

}  // namespace

void UndoRecord::Set(UndoRecord& record, const std::shared_ptr<LayerStack>& stack, const LayerRef& preTarget,
                     const LayerRef& postTarget, const LayerRef& target, const MaskRef& preMask,
                     const MaskRef& postMask, const MaskRef& targetMask, std::uint64_t prePos,
                     std::uint64_t postPos, std::uint64_t timeStamp, std::uint64_t sequence,
                     UndoRecordKind kind) {
    record.layerStack = stack;
    record.timeStamp = timeStamp;
    record.sequence = sequence;
    if (preTarget) {
        record.preTargetLayerId = static_cast<std::int64_t>(preTarget->LayerId);
    }
    if (postTarget) {
        record.postTargetLayerId = static_cast<std::int64_t>(postTarget->LayerId);
    }
    if (target) {
        record.targetLayerId = static_cast<std::int64_t>(target->LayerId);
        std::lock_guard lock(target->Mutex());
        record.opacity = target->Opacity();
        record.blendMode = static_cast<std::int32_t>(target->BlendMode());
        record.visible = target->IsVisible();
    }
    record.preTargetPos = prePos;
    record.postTargetPos = postPos;
    record.preTargetLayer = preTarget;
    record.postTargetLayer = postTarget;
    record.targetLayer = target;
    record.preMask = preMask;
    record.postMask = postMask;
    record.targetMask = targetMask;
    record.preMaskId = preMask ? static_cast<std::int64_t>(preMask->maskId) : kNoId;
    record.targetMaskId = record.preMaskId;
    if (postMask) {
        record.postMaskId = static_cast<std::int64_t>(postMask->maskId);
        record.targetMaskId = record.postMaskId;
    }
    if (targetMask) {
        record.targetMaskId = static_cast<std::int64_t>(targetMask->maskId);
    }
    record.kind = kind;
}

void UndoSupervisor::StartSaves(ContextList actions) {
    StartSaveActions(std::move(actions), "UndoSupervisor::RunSaveActionsAsync");
}

bool UndoSupervisor::CaptureTiles(UndoRecord& record, const std::shared_ptr<VirtualCPUGPUImage>& image,
                                  const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                                  std::vector<TileRect>& list, std::uint64_t ownerId, std::int32_t kind,
                                  bool mask, std::uint64_t timeStamp) {
    TContiguousWriteableImage* poolImage = mask ? pool.MaskPool() : pool.LayerPool();
    TContiguousWriteableImage* scratch = mask ? pool.MaskScratch() : pool.LayerScratch();
    // The list holds only tiles in the pool, also when the capture refuses or throws
    // midway, so that the record's tiles can always be freed by it.
    list.clear();
    if (!image) {
        return false;
    }
    // However the capture ends, the edit it captures is over. The CPU copy counts
    // as current only when it really is: the edit began from a current copy and
    // every changed tile was refreshed, or no edit was open and it was current.
    struct EditEnd {
        VirtualCPUGPUImage& image;
        const bool wasOpen = image.EditIsOpen();
        const bool wasResident = image.Holds(Residency::CPU);
        bool allRefreshed = false;
        ~EditEnd() { image.CloseEdit(wasOpen ? allRefreshed : wasResident); }
    } editEnd{*image};
    if (!gpuResources || !poolImage || !scratch || !context) {
        return false;
    }
    const std::int32_t stagingWidth = mask ? pool.MaskRoundedWidth() : pool.RoundedWidth();
    const std::int32_t tileHeight = UndoTilePool::kTileHeight;
    std::vector<TileRect> listed;
    std::vector<TileRect> positions;
    tiles.ListTiles(listed, positions, stagingWidth);
    if (listed.empty()) {
        // Nothing of the page changed: the CPU copy from before is the picture.
        editEnd.allRefreshed = true;
        return false;
    }
    // Pixels that are only in a file or on the CPU go to the GPU first, so that the
    // read-back below sees the image's present state.
    if (!image->IsResidentOnGPU() && !image->BlockingWillWriteOnGPU(context)) {
        return false;
    }
    // The CPU copy is the picture before the edit: it is moved only while nothing else works on the image.
    const bool idle = WaitForImageIdle(image, kImageWaitSeconds);
    const std::shared_ptr<GPUTexture2D> texture = image->GPUTexture();
    if (!texture || !idle) {
        return false;
    }
    const bool direct = CanReadDirectly(*image, *context, mask ? maskFormat : layerFormat);
    const std::shared_ptr<GPUTexture2D> staging = direct ? nullptr : PackedStaging(mask);
    if (!direct && !staging) {
        return false;
    }
    std::int32_t stagingRows = 0;
    for (std::size_t i = 0; i < listed.size() && !direct; ++i) {
        const LongRect clipped = ClipToPage(listed[i], width, height);
        if (clipped.right > clipped.left) {
            staging->CopyRegionFrom(texture, LongPoint{positions[i].left, positions[i].top}, clipped,
                                    *context);
        }
        stagingRows = std::max(stagingRows, positions[i].bottom);
    }
    if (!direct) {
        staging->ReadMapped(*context, [&](const std::uint8_t* source, std::uint64_t rowPitch) {
            const std::uint64_t rowBytes = std::min<std::uint64_t>(rowPitch, scratch->RowBytes());
            // Only the rows the packed tiles occupy.
            for (std::int32_t row = 0; row < std::min(stagingRows, pool.RoundedHeight()); ++row) {
                std::memcpy(scratch->MutablePixelAddress(0, row),
                            source + rowPitch * static_cast<std::uint64_t>(row),
                            static_cast<std::size_t>(rowBytes));
            }
        });
    }
    while (pool.FreeSlots().size() < listed.size() && undoneCount < records.size()) {
        DiscardOldest();
    }
    if (pool.FreeSlots().size() < listed.size()) {
        return false;
    }
    std::vector<TileRect> kept;
    kept.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const LongRect c = ClipToPage(listed[i], width, height);
        const std::uint64_t slot = *pool.TakeSlot();
        const auto top = static_cast<std::int32_t>(slot * static_cast<std::uint64_t>(tileHeight));
        const LongRect into{0, top, c.right - c.left, top + c.bottom - c.top};
        bool keep = false;
        try {
            // The slot is read only by an undo: its rows go past the caches, which keep
            // the CPU copy's tile for the refresh that overwrites it next.
            const bool moved = image->MemMovePixelsTo(*poolImage, LongPoint{c.left, c.top}, into, context,
                                                      true, BlitStores::Streamed);
            keep = moved && (direct ? ReadTileIntoCPUCopy(*context, *image, *texture, c)
                                    : image->CopyPixelsToCPUAndMarkCPUResident(
                                          *scratch, LongPoint{positions[i].left, positions[i].top}, c));
            if (keep) {
                pool.Keep(UndoTilePool::Key(timeStamp, record.sequence, ownerId, kind, listed[i]), slot);
            }
        } catch (...) {
            // A capture that throws records nothing: the slot in hand and those of the
            // tiles kept so far go back, and their keys leave the map.
            pool.ReturnSlot(slot);
            pool.FreeTiles(record.sequence, ownerId, kind, kept);
            throw;
        }
        if (!keep) {
            // A busy image refused: the slot would hold somebody else's pixels, so the tile is not kept.
            pool.ReturnSlot(slot);
            continue;
        }
        kept.push_back(listed[i]);
    }
    editEnd.allRefreshed = kept.size() == listed.size();
    list = std::move(kept);
    return !list.empty();
}

bool UndoSupervisor::CaptureLayerTiles(UndoRecord& record, const LayerRef& layer,
                                       const std::shared_ptr<GPUContext>& context,
                                       const DirtyTileBitmap& tiles, std::vector<TileRect>& list,
                                       std::uint64_t timeStamp) {
    if (!layer) {
        return false;
    }
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard lock(layer->Mutex());
        image = layer->Image();
    }
    // Also without tiles (a stroke whose dabs all missed the page): the capture
    // ends the layer's open edit, or it would stay open and keep the layer's
    // CPU copy from ever being current, and its pixels from being saved.
    return CaptureTiles(record, image, context, tiles, list, layer->LayerId, kUndoTileLayer, false,
                        timeStamp);
}

bool UndoSupervisor::CaptureMaskTiles(UndoRecord& record, const MaskRef& mask,
                                      const std::shared_ptr<GPUContext>& context,
                                      const DirtyTileBitmap& tiles, std::uint64_t timeStamp) {
    if (tiles.Empty() || !mask) {
        return false;
    }
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard lock(mask->Mutex());
        image = mask->MaskImage();
    }
    return CaptureTiles(record, image, context, tiles, record.maskTiles, mask->maskId, kUndoTileMask, true,
                        timeStamp);
}

UndoRecord UndoSupervisor::BeginPixelRecord(const LayerRef& layer, const MaskRef& mask,
                                            std::uint64_t currentIndex, std::uint64_t timeStamp,
                                            std::int32_t editKind, UndoRecordKind kind) {
    if (layer) {
        std::lock_guard layerLock(layer->Mutex());
        layer->CountEdit(static_cast<std::uint32_t>(editKind));
    }
    BeginNewRecord();
    UndoRecord record;
    UndoRecord::Set(record, layerStack, layer, layer, layer, mask, mask, mask, currentIndex, currentIndex,
                    timeStamp, NextSequence(), kind);
    record.editKind = editKind;
    return record;
}

void UndoSupervisor::RecordLayerPixelChange(const LayerRef& layer, const MaskRef& mask,
                                            std::uint64_t currentIndex,
                                            const std::shared_ptr<GPUContext>& context,
                                            const LongRect& changed, std::uint64_t timeStamp,
                                            std::int32_t editKind, UndoRecordKind kind) {
    DirtyTileBitmap tiles;
    tiles.Init(width, height, UndoTilePool::kTileWidth, UndoTilePool::kTileHeight);
    tiles.MarkRect(changed.left, changed.top, changed.right, changed.bottom);
    RecordLayerTiles(layer, mask, currentIndex, context, tiles, timeStamp, editKind, kind);
}

bool UndoSupervisor::RecordLayerTiles(const LayerRef& layer, const MaskRef& mask, std::uint64_t currentIndex,
                                      const std::shared_ptr<GPUContext>& context,
                                      const DirtyTileBitmap& tiles, std::uint64_t timeStamp,
                                      std::int32_t editKind, UndoRecordKind kind) {
    std::lock_guard lock(mutex);
    UndoRecord record = BeginPixelRecord(layer, mask, currentIndex, timeStamp, editKind, kind);
    if (!CaptureLayerTiles(record, layer, context, tiles, record.preTargetTiles, timeStamp)) {
        return false;
    }
    records.push_front(record);
    return true;
}

void UndoSupervisor::RecordLayerStep(const LayerStep& step) {
    std::lock_guard lock(mutex);
    const bool attribute = step.kind == UndoRecordKind::kOpacity ||
                           step.kind == UndoRecordKind::kVisibility ||
                           step.kind == UndoRecordKind::kBlendMode;
    if (attribute && step.coalesce && step.after && undoneCount == 0 && !records.empty()) {
        // A slider drag: the newest step of the same attribute of the same layer
        // already holds the value before the series.
        const UndoRecord& newest = records.front();
        const auto id = static_cast<std::int64_t>(step.after->LayerId);
        if (newest.kind == step.kind && newest.preTargetLayerId == id && newest.targetLayerId == id &&
            newest.editKind == kNoEditKind) {
            return;
        }
    }
    BeginNewRecord();
    UndoRecord record;
    // The current-layer step names the layer it leaves as its target.
    const LayerRef& target = step.kind == UndoRecordKind::kCurrentLayer ? step.before : step.after;
    UndoRecord::Set(record, layerStack, step.before, step.after, target, step.mask, step.mask, step.mask,
                    step.beforePosition, step.afterPosition, step.time, NextSequence(), step.kind);
    if (step.kind == UndoRecordKind::kOpacity) {
        record.opacity = step.opacityBefore;
    } else if (step.kind == UndoRecordKind::kSelectionInverted) {
        record.targetLayer.reset();
        record.editKind = kSelectionEditKind;
    }
    records.push_front(record);
}

void UndoSupervisor::RecordLayerAdded(const LayerRef& previous, const LayerRef& added, const MaskRef& mask,
                                      std::uint64_t oldIndex, std::uint64_t newIndex,
                                      std::uint64_t timeStamp) {
    std::lock_guard lock(mutex);
    BeginNewRecord();
    UndoRecord record;
    UndoRecord::Set(record, layerStack, previous, added, added, mask, mask, mask, oldIndex, newIndex,
                    timeStamp, NextSequence(), UndoRecordKind::kLayerAdded);
    records.push_front(record);
}

void UndoSupervisor::RecordLayerDeleted(const LayerRef& deleted, const LayerRef& currentAfter,
                                        const LayerRef& toSave, const MaskRef& mask,
                                        const std::shared_ptr<GPUContext>& context, std::uint64_t oldIndex,
                                        std::uint64_t newIndex, std::uint64_t timeStamp) {
    ContextList saves;
    {
        std::lock_guard lock(mutex);
        BeginNewRecord();
        UndoRecord record;
        UndoRecord::Set(record, layerStack, deleted, currentAfter, deleted, mask, mask, mask, oldIndex,
                        newIndex, timeStamp, NextSequence(), UndoRecordKind::kLayerDeleted);
        records.push_front(record);
        if (toSave) {
            toSave->SaveImageIfNeeded(saves, false, false, context);
        }
    }
    StartSaves(std::move(saves));
}

namespace {

// The survivor's tiles are kept first; the merged-away layer's only when it is another layer.
bool CaptureMerge(UndoSupervisor& undo, UndoRecord& record, const UndoRecord::LayerRef& mergedAway,
                  const UndoRecord::LayerRef& survivor, const std::shared_ptr<GPUContext>& context,
                  const DirtyTileBitmap& tiles, std::uint64_t timeStamp) {
    if (!undo.CaptureLayerTiles(record, survivor, context, tiles, record.postTargetTiles, timeStamp)) {
        return false;
    }
    if (mergedAway == survivor) {
        return true;
    }
    return undo.CaptureLayerTiles(record, mergedAway, context, tiles, record.preTargetTiles, timeStamp);
}

}  // namespace

bool UndoSupervisor::RecordMergeDown(const LayerRef& mergedAway, const LayerRef& survivor,
                                     const MaskRef& mask, const std::shared_ptr<GPUContext>& context,
                                     const DirtyTileBitmap& tiles, std::uint64_t oldIndex,
                                     std::uint64_t newIndex, std::uint64_t timeStamp) {
    return RecordPairMerge(UndoRecordKind::kMergeDown, mergedAway, survivor, mask, context, tiles, oldIndex,
                           newIndex, timeStamp);
}

bool UndoSupervisor::RecordMergeUp(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                                   const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                                   std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) {
    // The survivor stands one lower once the layer above it is gone.
    return RecordPairMerge(UndoRecordKind::kMergeUp, mergedAway, survivor, mask, context, tiles, oldIndex,
                           newIndex - 1, timeStamp);
}

bool UndoSupervisor::RecordPairMerge(UndoRecordKind kind, const LayerRef& mergedAway,
                                     const LayerRef& survivor, const MaskRef& mask,
                                     const std::shared_ptr<GPUContext>& context, const DirtyTileBitmap& tiles,
                                     std::uint64_t oldIndex, std::uint64_t postIndex,
                                     std::uint64_t timeStamp) {
    ContextList saves;
    bool inserted = false;
    {
        std::lock_guard lock(mutex);
        BeginNewRecord();
        UndoRecord record;
        UndoRecord::Set(record, layerStack, mergedAway, survivor, mergedAway, mask, mask, mask, oldIndex,
                        postIndex, timeStamp, NextSequence(), kind);
        if (CaptureWholeStep(record, [&] {
                return CaptureMerge(*this, record, mergedAway, survivor, context, tiles, timeStamp);
            })) {
            records.push_front(record);
            inserted = true;
            mergedAway->SaveImageIfNeeded(saves, false, false, context);
        } else {
            FreeRecordTiles(record);
        }
    }
    StartSaves(std::move(saves));
    return inserted;
}

bool UndoSupervisor::RecordMergeVisible(const LayerRef& mergedAway, const LayerRef& survivor,
                                        const MaskRef& mask, const std::shared_ptr<GPUContext>& context,
                                        const DirtyTileBitmap& tiles,
                                        const std::vector<std::uint64_t>& removedIds,
                                        const std::vector<LayerRef>& removed,
                                        const std::vector<LayerRef>& before, std::uint64_t oldIndex,
                                        std::uint64_t newIndex, std::uint64_t timeStamp) {
    ContextList saves;
    bool inserted = false;
    {
        std::lock_guard lock(mutex);
        BeginNewRecord();
        UndoRecord record;
        UndoRecord::Set(record, layerStack, mergedAway, survivor, mergedAway, mask, mask, mask, oldIndex,
                        newIndex, timeStamp, NextSequence(), UndoRecordKind::kMergeVisible);
        record.otherLayerList = before;
        for (const LayerRef& layer : before) {
            record.otherLayerListIds.push_back(layer->LayerId);
        }
        record.removedLayerIds = removedIds;
        record.removedLayers = removed;
        if (CaptureWholeStep(record, [&] {
                return CaptureMerge(*this, record, mergedAway, survivor, context, tiles, timeStamp);
            })) {
            records.push_front(record);
            inserted = true;
            for (const LayerRef& layer : removed) {
                layer->SaveImageIfNeeded(saves, false, false, context);
            }
        } else {
            FreeRecordTiles(record);
        }
    }
    StartSaves(std::move(saves));
    return inserted;
}

void UndoSupervisor::RecordLayerMove(const LayerRef& layer, const MaskRef& mask, std::uint64_t oldPosition,
                                     std::uint64_t newPosition, std::uint64_t timeStamp) {
    std::lock_guard lock(mutex);
    BeginNewRecord();
    UndoRecord record;
    UndoRecord::Set(record, layerStack, layer, layer, layer, mask, mask, mask, oldPosition, newPosition,
                    timeStamp, NextSequence(), UndoRecordKind::kLayerMoved);
    records.push_front(record);
}

}  // namespace tamborelle
