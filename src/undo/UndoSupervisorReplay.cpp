// Undo and redo: the record's tiles change places with the pool, then the step
// is replayed on the layer stack by kind. A step either happens as a whole or,
// when an image it needs stays busy, not at all.
#include <chrono>
#include <thread>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "layers/CoroutineContextBase.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

using LayerRef = UndoRecord::LayerRef;
using MaskRef = UndoRecord::MaskRef;

std::shared_ptr<VirtualCPUGPUImage> ImageOf(const LayerRef& layer) {
    if (!layer) {
        return nullptr;
    }
    std::lock_guard lock(layer->Mutex());
    return layer->Image;
}

std::shared_ptr<VirtualCPUGPUImage> ImageOf(const MaskRef& mask) {
    if (!mask) {
        return nullptr;
    }
    std::lock_guard lock(mask->Mutex());
    return mask->maskImage;
}

// Waits without any image lock for the image to become idle.
bool WaitIdle(const std::shared_ptr<VirtualCPUGPUImage>& image, double seconds) {
    if (!image) {
        return true;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (image->IsBusy()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PageDirtyBelowDropped(LayerStack& stack) {
    stack.MarkWholePageDirty();
    stack.belowCacheValid = false;
}

std::uint64_t PositionOf(LayerStack& stack, std::int64_t id) {
    std::uint64_t position = 0;
    if (id < 0 || !stack.FindLayerLocked(static_cast<std::uint64_t>(id), &position)) {
        return ~std::uint64_t{0};
    }
    return position;
}

platform::Task<void> RunReplaySaves(std::vector<std::shared_ptr<CoroutineContextBase>> actions,
                                    std::shared_ptr<std::atomic<bool>> running) {
    co_await platform::ResumeOnPool();
    for (const auto& action : actions) {
        try {
            co_await action->Run();
        } catch (...) {
            // The images keep their need for a save; a later page save writes them.
        }
    }
    *running = false;
}

}  // namespace

namespace {

// Writes one rectangle of the CPU copy into the GPU copy; false when either is missing.
bool UploadTile(VirtualCPUGPUImage& image, const LongRect& r, GPUContext& context) {
    const std::shared_ptr<GPUTexture2D> texture = image.GPUTexture();
    std::lock_guard lock(image.Mutex());
    const TContiguousWriteableImage* cpu = image.CPUImage();
    if (!texture || cpu == nullptr) {
        return false;
    }
    const platform::GLBox box{static_cast<std::uint32_t>(r.left),  static_cast<std::uint32_t>(r.top),    0,
                              static_cast<std::uint32_t>(r.right), static_cast<std::uint32_t>(r.bottom), 1};
    context.GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box,
                                                 cpu->PixelAddress(r.left, r.top), cpu->RowBytes(), 0);
    return true;
}

}  // namespace

bool UndoSupervisor::SwapTilesIntoImage(const UndoRecord& record, const std::vector<TileRect>& tiles,
                                        const std::shared_ptr<VirtualCPUGPUImage>& image,
                                        TContiguousWriteableImage* poolImage,
                                        const std::shared_ptr<GPUContext>& context, std::int32_t kind,
                                        std::uint64_t ownerId) {
    if (!image || !poolImage) {
        return true;
    }
    // Each tile goes to the GPU copy right after its swap, while its rows are still
    // in the cache; the GPU copy gets only the swapped tiles when it held the rest already.
    bool upload = image->IsResidentOnGPU() && context && !context->IsDeferred();
    for (const TileRect& tile : tiles) {
        const auto found = pool.Map().find(UndoTilePool::Key(0, record.sequence, ownerId, kind, tile));
        if (found == pool.Map().end()) {
            continue;
        }
        LongRect destination{std::max(tile.left, 0), std::max(tile.top, 0), std::min(tile.right, width),
                             std::min(tile.bottom, height)};
        if (destination.left >= destination.right || destination.top >= destination.bottom) {
            continue;
        }
        const auto slotTop = static_cast<std::int32_t>(found->second * UndoTilePool::kTileHeight);
        if (!image->SwapPixelsFrom(*poolImage, LongPoint{0, slotTop}, destination, context)) {
            return false;
        }
        if (upload) {
            upload = UploadTile(*image, destination, *context);
        }
    }
    if (upload) {
        image->DidWriteOnCPUAndGPU(false);
    } else {
        image->BlockingWillWriteOnGPU(context);
    }
    return true;
}

void UndoSupervisor::CollectImages(const UndoRecord& record, bool postSide, std::vector<LayerRef>& layers,
                                   std::vector<MaskRef>& masks) const {
    if (postSide) {
        if (record.postMask && record.postMask != record.preMask) {
            masks.push_back(record.postMask);
        }
        if (UndoRecord::IsAddKind(record.kind) && record.postTargetLayer) {
            layers.push_back(record.postTargetLayer);
        }
        return;
    }
    if (record.preMask && record.preMask != record.postMask) {
        masks.push_back(record.preMask);
    }
    const std::int32_t kind = record.kind;
    if ((kind == UndoRecordKind::kLayerDeleted || kind == UndoRecordKind::kMergeDown ||
         kind == UndoRecordKind::kMergeUp) &&
        record.targetLayer) {
        layers.push_back(record.targetLayer);
    }
    if (kind == UndoRecordKind::kMergeVisible) {
        for (const LayerRef& layer : record.removedLayers) {
            if (layer) {
                layers.push_back(layer);
            }
        }
    }
}

void UndoSupervisor::SaveImagesAfterReplay(UndoRecord& record, bool postSide,
                                           const std::shared_ptr<GPUContext>& context) {
    if (*record.replaySaveRunning) {
        return;
    }
    std::vector<LayerRef> layers;
    std::vector<MaskRef> masks;
    CollectImages(record, postSide, layers, masks);
    ContextList actions;
    for (const LayerRef& layer : layers) {
        layer->SaveImageIfNeeded(actions, false, false, context);
    }
    for (const MaskRef& mask : masks) {
        mask->AppendSaveFileActions(actions, false, false, context);
    }
    if (!actions.empty()) {
        *record.replaySaveRunning = true;
        platform::FireForget(RunReplaySaves(std::move(actions), record.replaySaveRunning),
                             "UndoRecord::SaveImagesAfterReplayAsync");
    }
}

bool UndoSupervisor::Step(const std::shared_ptr<GPUContext>& context, bool undo,
                          std::optional<std::uint64_t> onlySequence) {
    // The step's record, when there is one (and it is the one asked for).
    const auto stepRecord = [&]() -> UndoRecord* {
        const std::uint64_t undone = undoneCount;
        if (undo ? undone >= records.size() : undone == 0) {
            return nullptr;
        }
        UndoRecord& record = RecordAt(undo ? undone : undone - 1);
        return onlySequence && record.sequence != *onlySequence ? nullptr : &record;
    };
    // The stack's mutex comes before the supervisor's (the page's lock order), so
    // look up the step's stack first and take both in that order.
    std::shared_ptr<LayerStack> stack;
    {
        std::lock_guard peek(mutex);
        const UndoRecord* peeked = stepRecord();
        if (!peeked) {
            return false;
        }
        stack = peeked->layerStack;
    }
    std::unique_lock<platform::LeveledRecursiveMutex<platform::LockLevel::LayerStack>> stackLock;
    if (stack) {
        stackLock = std::unique_lock(stack->Mutex());
    }
    std::lock_guard lock(mutex);
    UndoRecord* const found = stepRecord();
    if (!found || found->layerStack != stack) {
        return false;  // the history changed while the stack was being locked
    }
    UndoRecord& record = *found;
    struct Restore {
        const std::vector<TileRect>* tiles;
        std::shared_ptr<VirtualCPUGPUImage> image;
        bool mask;
        std::uint64_t owner;
    };
    std::vector<Restore> restores;
    if (record.preTargetLayer && !record.preTargetTiles.empty()) {
        restores.push_back({&record.preTargetTiles, ImageOf(record.preTargetLayer), false,
                            static_cast<std::uint64_t>(record.preTargetLayerId)});
    }
    if (record.postTargetLayer && !record.postTargetTiles.empty()) {
        restores.push_back({&record.postTargetTiles, ImageOf(record.postTargetLayer), false,
                            static_cast<std::uint64_t>(record.postTargetLayerId)});
    }
    if (record.targetMask && !record.maskTiles.empty()) {
        restores.push_back({&record.maskTiles, ImageOf(record.targetMask), true,
                            static_cast<std::uint64_t>(record.targetMaskId)});
    }
    // Every image of the step must be idle, or the step waits for a later call; a
    // half-swapped step would put the pool and the images out of step for good.
    for (const Restore& restore : restores) {
        if (!WaitIdle(restore.image, kImageWaitSeconds)) {
            return false;
        }
    }
    // An edit still open on one of them is given up: its CPU copy, the picture
    // before the edit, is what the swaps and the upload after them work on.
    for (const Restore& restore : restores) {
        if (restore.image) {
            restore.image->AbandonEdit();
        }
    }
    preCaptureOpen = false;
    EnsureTilePools();
    ClearStoreCurrent();
    bool maskRestored = false;
    for (const Restore& restore : restores) {
        TContiguousWriteableImage* poolImage = restore.mask ? pool.MaskPool() : pool.LayerPool();
        SwapTilesIntoImage(record, *restore.tiles, restore.image, poolImage, context,
                           restore.mask ? kUndoTileMask : kUndoTileLayer, restore.owner);
        maskRestored = maskRestored || restore.mask;
    }
    if (record.preTargetLayer && !record.preTargetTiles.empty()) {
        record.preTargetLayer->InvalidateThumbnail();
    }
    if (record.postTargetLayer && !record.postTargetTiles.empty()) {
        record.postTargetLayer->InvalidateThumbnail();
    }
    if (maskRestored) {
        record.targetMask->ResetCachedObject();
    }
    if (undo) {
        ReplayUndo(record, maskRestored, context);
        ++undoneCount;
    } else {
        ReplayRedo(record, maskRestored, context);
        --undoneCount;
    }
    return true;
}

bool UndoSupervisor::Undo(const std::shared_ptr<GPUContext>& context) {
    return Step(context, true);
}

bool UndoSupervisor::Redo(const std::shared_ptr<GPUContext>& context) {
    return Step(context, false);
}

bool UndoSupervisor::UndoIfNewest(const std::shared_ptr<GPUContext>& context, std::uint64_t sequence) {
    return Step(context, true, sequence);
}

namespace {

// The attribute exchanges of kinds 9, 10 and 11 work both ways.
void ExchangeAttribute(UndoRecord& record, LayerStack& stack) {
    if (!record.targetLayer) {
        return;
    }
    {
        std::lock_guard layerLock(record.targetLayer->Mutex());
        PixelLayer& layer = *record.targetLayer;
        switch (record.kind) {
            case UndoRecordKind::kOpacity:
                std::swap(layer.Opacity, record.opacity);
                break;
            case UndoRecordKind::kVisibility:
                std::swap(layer.IsVisible, record.visible);
                break;
            default: {
                const auto mode = static_cast<std::int32_t>(layer.BlendMode);
                layer.BlendMode = static_cast<std::uint32_t>(record.blendMode);
                record.blendMode = mode;
                break;
            }
        }
        layer.TouchModifiedTime();
    }
    stack.InvalidateAfterLayerChange(static_cast<std::uint64_t>(record.targetLayerId));
    stack.InvalidateAboveAfterLayerChange(static_cast<std::uint64_t>(record.targetLayerId));
}

void SwapLayerLists(UndoRecord& record, LayerStack& stack, const std::shared_ptr<GPUContext>& context,
                    bool advise) {
    std::vector<LayerRef> shown(stack.layers.begin(), stack.layers.end());
    stack.layers.assign(record.otherLayerList.begin(), record.otherLayerList.end());
    if (stack.currentLayerIndex >= stack.layers.size()) {
        stack.currentLayerIndex = stack.layers.empty() ? 0 : stack.layers.size() - 1;
    }
    if (advise) {
        for (const LayerRef& layer : record.otherLayerList) {
            layer->AdviseWillWriteOnGPUAsync(context);
        }
    }
    record.otherLayerList = std::move(shown);
    record.otherLayerListIds.clear();
    for (const LayerRef& layer : record.otherLayerList) {
        record.otherLayerListIds.push_back(layer->LayerId);
    }
}

// After its pixels were swapped, a mask's kept bounds are measured again when next needed.
void MarkBoundsStale(const UndoRecord::MaskRef& mask) {
    if (mask) {
        std::lock_guard maskLock(mask->Mutex());
        mask->boundsState = SelectionMask::kBoundsStale;
    }
}

}  // namespace

void UndoSupervisor::ReplayUndo(UndoRecord& record, bool maskRestored,
                                const std::shared_ptr<GPUContext>& context) {
    if (record.layerStack) {
        LayerStack& stack = *record.layerStack;
        std::lock_guard stackLock(stack.Mutex());
        const std::int32_t kind = record.kind;
        if (UndoRecord::IsPixelKind(kind)) {
            if (record.postTargetLayer && record.pixelAttributesKept) {
                auto mode = static_cast<std::uint32_t>(record.blendMode);
                record.postTargetLayer->SwapOpacityAndBlendMode(record.opacity, mode);
                record.blendMode = static_cast<std::int32_t>(mode);
            }
            if (maskRestored && record.preMask) {
                std::lock_guard maskLock(record.preMask->Mutex());
                record.preMask->boundsState = SelectionMask::kBoundsStale;
            }
            stack.selectionMask = record.preMask;
            if (record.preMask) {
                record.preMask->AdviseWillWriteOnGPU(context);
            }
            PageDirtyBelowDropped(stack);
        } else if (UndoRecord::IsAddKind(kind)) {
            if (record.preTargetLayer && record.postTargetLayer) {
                stack.SetCurrentLayerByIdLocked(record.preTargetLayerId);
                stack.RemoveLayerById(static_cast<std::uint64_t>(record.postTargetLayerId));
                stack.SetCurrentLayerByIdLocked(record.preTargetLayerId);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kLayerDeleted) {
            if (record.targetLayer) {
                stack.InsertLayerLocked(record.targetLayer, record.preTargetPos);
                record.targetLayer->AdviseWillWriteOnGPUAsync(context);
                stack.SetCurrentLayerByIdLocked(record.targetLayerId);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kMergeDown || kind == UndoRecordKind::kMergeUp) {
            if (record.preTargetLayer && record.postTargetLayer) {
                stack.InsertLayerLocked(record.preTargetLayer, record.preTargetPos);
                record.preTargetLayer->AdviseWillWriteOnGPUAsync(context);
                stack.SetCurrentLayerByIdLocked(record.preTargetLayerId);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kMergeVisible) {
            if (record.preTargetLayer && record.postTargetLayer) {
                SwapLayerLists(record, stack, context, true);
                stack.SetCurrentLayerByIdLocked(record.preTargetLayerId);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kCurrentLayer) {
            stack.SetCurrentLayerByIdLocked(record.preTargetLayerId);
        } else if (kind == UndoRecordKind::kOpacity || kind == UndoRecordKind::kVisibility ||
                   kind == UndoRecordKind::kBlendMode) {
            ExchangeAttribute(record, stack);
        } else if (kind == UndoRecordKind::kLayerMoved) {
            if (record.targetLayer && PositionOf(stack, record.targetLayerId) == record.postTargetPos) {
                // The move keeps whichever layer was current; the moved one need not be it.
                stack.MoveLayerToPosition(record.targetLayer, record.postTargetPos, record.preTargetPos);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kSelectionSet || kind == UndoRecordKind::kSelectionRemoved) {
            if (maskRestored) {
                MarkBoundsStale(record.preMask);
            }
            stack.selectionMask = record.preMask;
            if (record.preMask) {
                record.preMask->AdviseWillWriteOnGPU(context);
            }
            stack.NotifySelectionChanged();
        } else if (UndoRecord::IsSelectionChangeKind(kind)) {
            MarkBoundsStale(record.preMask);
        } else if (kind == UndoRecordKind::kSelectionInverted) {
            if (record.preMask) {
                std::lock_guard maskLock(record.preMask->Mutex());
                record.preMask->inverted = !record.preMask->inverted;
            }
        } else if (kind == UndoRecordKind::kStackFlag) {
            stack.undoToggledFlag = !stack.undoToggledFlag;
            stack.InvalidateWholePage();
        } else if (kind == 25 || kind == 26) {
            PageDirtyBelowDropped(stack);
        }
    }
    SaveImagesAfterReplay(record, true, context);
}

void UndoSupervisor::ReplayRedo(UndoRecord& record, bool maskRestored,
                                const std::shared_ptr<GPUContext>& context) {
    if (record.layerStack) {
        LayerStack& stack = *record.layerStack;
        std::lock_guard stackLock(stack.Mutex());
        const std::int32_t kind = record.kind;
        if (UndoRecord::IsPixelKind(kind)) {
            if (record.postTargetLayer && record.pixelAttributesKept) {
                auto mode = static_cast<std::uint32_t>(record.blendMode);
                record.postTargetLayer->SwapOpacityAndBlendMode(record.opacity, mode);
                record.blendMode = static_cast<std::int32_t>(mode);
            }
            stack.selectionMask = record.postMask;
            if (maskRestored && record.postMask) {
                {
                    std::lock_guard maskLock(record.postMask->Mutex());
                    record.postMask->boundsState = SelectionMask::kBoundsStale;
                }
                record.postMask->AdviseWillWriteOnGPU(context);
            }
            PageDirtyBelowDropped(stack);
        } else if (UndoRecord::IsAddKind(kind)) {
            if (record.postTargetLayer) {
                const std::uint64_t after = PositionOf(stack, record.preTargetLayerId);
                const std::uint64_t at = stack.layers.empty()         ? 0
                                         : after == ~std::uint64_t{0} ? 1
                                                                      : after + 1;
                stack.InsertLayerLocked(record.postTargetLayer, at);
                record.postTargetLayer->AdviseWillWriteOnGPUAsync(context);
                stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
                PageDirtyBelowDropped(stack);
            }
        } else if (kind == UndoRecordKind::kLayerDeleted) {
            stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
            stack.RemoveLayerById(static_cast<std::uint64_t>(record.targetLayerId));
            stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
            stack.InvalidateWholePage();
        } else if (kind == UndoRecordKind::kMergeDown || kind == UndoRecordKind::kMergeUp) {
            if (record.postTargetLayer) {
                stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
                stack.RemoveLayerById(static_cast<std::uint64_t>(record.preTargetLayerId));
                stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kMergeVisible) {
            if (record.postTargetLayer) {
                SwapLayerLists(record, stack, context, false);
                stack.InvalidateWholePage();
                stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
            }
        } else if (kind == UndoRecordKind::kCurrentLayer) {
            stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
        } else if (kind == UndoRecordKind::kOpacity || kind == UndoRecordKind::kVisibility ||
                   kind == UndoRecordKind::kBlendMode) {
            ExchangeAttribute(record, stack);
        } else if (kind == UndoRecordKind::kLayerMoved) {
            if (record.targetLayer && PositionOf(stack, record.targetLayerId) == record.preTargetPos) {
                stack.MoveLayerToPosition(record.targetLayer, record.preTargetPos, record.postTargetPos);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kSelectionSet) {
            if (maskRestored) {
                MarkBoundsStale(record.postMask);
            }
            stack.selectionMask = record.postMask;
            if (record.postMask) {
                record.postMask->AdviseWillWriteOnGPU(context);
            }
            stack.NotifySelectionChanged();
        } else if (kind == UndoRecordKind::kSelectionRemoved) {
            stack.ClearSelectionMask();
            stack.NotifySelectionChanged();
        } else if (UndoRecord::IsSelectionChangeKind(kind)) {
            MarkBoundsStale(record.preMask);
        } else if (kind == UndoRecordKind::kSelectionInverted) {
            if (record.preMask) {
                std::lock_guard maskLock(record.preMask->Mutex());
                record.preMask->inverted = !record.preMask->inverted;
            }
        } else if (kind == UndoRecordKind::kStackFlag) {
            stack.undoToggledFlag = !stack.undoToggledFlag;
            stack.InvalidateWholePage();
        } else if (kind == 25) {
            if (record.postTargetLayer) {
                PageDirtyBelowDropped(stack);
            }
        } else if (kind == 26) {
            stack.InvalidateAfterLayerChange(static_cast<std::uint64_t>(record.targetLayerId));
        }
    }
    SaveImagesAfterReplay(record, false, context);
}

}  // namespace tamborelle
