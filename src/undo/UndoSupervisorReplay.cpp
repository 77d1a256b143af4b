// Undo and redo: the record's tiles change places with the pool, then the step
// is replayed on the layer stack by kind. A step either happens as a whole or,
// when an image it needs stays busy, not at all.
#include "gpu/GPUContext.h"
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

using LayerRef = UndoRecord::LayerRef;
using MaskRef = UndoRecord::MaskRef;

std::shared_ptr<VirtualCPUGPUImage> ImageOf(const LayerRef& layer) {
    if (!layer) {
        return nullptr;
    }
    std::lock_guard lock(layer->Mutex());
    return layer->Image();
}

std::shared_ptr<VirtualCPUGPUImage> ImageOf(const MaskRef& mask) {
    if (!mask) {
        return nullptr;
    }
    std::lock_guard lock(mask->Mutex());
    return mask->MaskImage();
}

void PageDirtyBelowDropped(LayerStack& stack) {
    stack.MarkWholePageDirty();
    stack.SetBelowCacheValid(false);
}

constexpr std::uint64_t kAbsent = ~std::uint64_t{0};

// The list position of the layer with the id; kAbsent when no layer has it.
std::uint64_t PositionOf(LayerStack& stack, std::int64_t id) {
    std::uint64_t position = 0;
    if (id < 0 || !stack.FindLayerLocked(static_cast<std::uint64_t>(id), &position)) {
        return kAbsent;
    }
    return position;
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
    texture->WriteRegion(context, r, cpu->PixelAddress(r.left, r.top), cpu->RowBytes());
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
    const UndoRecordKind kind = record.kind;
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
        layer->SaveImageIfNeeded(actions, false, true, context);
    }
    for (const MaskRef& mask : masks) {
        mask->AppendSaveFileActions(actions, true, false, context);
    }
    if (!actions.empty()) {
        *record.replaySaveRunning = true;
        StartSaveActions(std::move(actions), "UndoRecord::SaveImagesAfterReplayAsync",
                         record.replaySaveRunning);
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
        if (!WaitForImageIdle(restore.image, kImageWaitSeconds)) {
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
    // Undo starts from the record's post side and ends on its pre side; redo the other way.
    if (debugMessages) {
        CheckTarget(undo, record);
    }
    Replay(record, undo, maskRestored, context);
    if (debugMessages) {
        CheckTarget(!undo, record);
    }
    if (undo) {
        ++undoneCount;
    } else {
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
                layer.SetOpacity(std::exchange(record.opacity, layer.Opacity()));
                break;
            case UndoRecordKind::kVisibility:
                layer.SetIsVisible(std::exchange(record.visible, layer.IsVisible()));
                break;
            default: {
                const auto mode = static_cast<std::int32_t>(layer.BlendMode());
                layer.SetBlendMode(static_cast<std::uint32_t>(record.blendMode));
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
    std::vector<LayerRef> shown(stack.Layers().begin(), stack.Layers().end());
    stack.ReplaceLayerList(record.otherLayerList);
    if (stack.CurrentLayerIndex() >= stack.Layers().size()) {
        stack.RestoreCurrentLayerIndex(stack.Layers().empty() ? 0 : stack.Layers().size() - 1);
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
        mask->SetBoundsState(SelectionMask::kBoundsStale);
    }
}

}  // namespace

void UndoSupervisor::CheckTarget(bool post, const UndoRecord& record) const {
    if (!record.layerStack) {
        return;
    }
    LayerStack& stack = *record.layerStack;
    std::lock_guard stackLock(stack.Mutex());
    const std::int64_t id = post ? record.postTargetLayerId : record.preTargetLayerId;
    const std::uint64_t expected = post ? record.postTargetPos : record.preTargetPos;
    const std::int64_t current = stack.Layers().empty() ? -1 : stack.GetLayerIdAt(stack.CurrentLayerIndex());
    if (current != id) {
        Debug(post ? "Post target layer ID selection inconsistent\n"
                   : "Pre target layer ID selection inconsistent\n");
    }
    const std::uint64_t position = PositionOf(stack, id);
    if (position == kAbsent) {
        Debug(post ? "Post target layer id not present\n" : "Pre target layer id not present\n");
    } else if (record.kind != UndoRecordKind::kLayerMoved && position != expected) {
        Debug(post ? "Post target pos not correct\n" : "Pre target pos not correct\n");
    }
}

// Undo takes the page from the record's post side to its pre side, redo from
// pre to post. Most kinds do the same in both directions with the sides
// exchanged; the list changes insert on one side and remove on the other.
void UndoSupervisor::Replay(UndoRecord& record, bool undo, bool maskRestored,
                            const std::shared_ptr<GPUContext>& context) {
    if (record.layerStack) {
        LayerStack& stack = *record.layerStack;
        std::lock_guard stackLock(stack.Mutex());
        const UndoRecordKind kind = record.kind;
        // The side the step goes to.
        const std::int64_t toId = undo ? record.preTargetLayerId : record.postTargetLayerId;
        const std::uint64_t toPos = undo ? record.preTargetPos : record.postTargetPos;
        const std::uint64_t fromPos = undo ? record.postTargetPos : record.preTargetPos;
        const MaskRef& toMask = undo ? record.preMask : record.postMask;

        // Takes the layer with the id out of the list, the to side's layer current before and after.
        const auto removeLayer = [&](std::int64_t id) {
            if (PositionOf(stack, id) == kAbsent) {
                Debug("deleting layer that is not present\n");
            }
            stack.SetCurrentLayerByIdLocked(toId);
            stack.RemoveLayerById(static_cast<std::uint64_t>(id));
            stack.SetCurrentLayerByIdLocked(toId);
            stack.InvalidateWholePage();
        };
        // Puts the layer back at position, asks for its pixels on the GPU and makes it current.
        const auto insertLayer = [&](const LayerRef& layer, std::int64_t id, std::uint64_t position,
                                     const char* presentText) {
            if (PositionOf(stack, id) != kAbsent) {
                Debug(presentText);
            }
            stack.InsertLayerLocked(layer, position);
            layer->AdviseWillWriteOnGPUAsync(context);
        };

        if (UndoRecord::IsPixelKind(kind)) {
            if (record.postTargetLayer && record.pixelAttributesKept) {
                auto mode = static_cast<std::uint32_t>(record.blendMode);
                record.postTargetLayer->SwapOpacityAndBlendMode(record.opacity, mode);
                record.blendMode = static_cast<std::int32_t>(mode);
            }
            if (maskRestored) {
                MarkBoundsStale(toMask);
            }
            stack.SetSelectionMask(toMask);
            // Undo hands the old mask back to the GPU whatever its tiles; redo only
            // when its pixels were swapped.
            if (toMask && (undo || maskRestored)) {
                toMask->AdviseWillWriteOnGPU(context);
            }
            PageDirtyBelowDropped(stack);
            if (record.postMaskId != record.preMaskId) {
                stack.NotifySelectionChanged();
            }
        } else if (UndoRecord::IsAddKind(kind)) {
            if (undo && record.preTargetLayer && record.postTargetLayer) {
                removeLayer(record.postTargetLayerId);
            } else if (!undo && record.postTargetLayer) {
                // Directly above the layer that was current before, or above the
                // bottom layer when that one is gone.
                const std::uint64_t after = PositionOf(stack, record.preTargetLayerId);
                const std::uint64_t at = stack.Layers().empty() ? 0 : after == kAbsent ? 1 : after + 1;
                insertLayer(record.postTargetLayer, record.postTargetLayerId, at,
                            "Preexisting layer about to be reinserted\n");
                stack.SetCurrentLayerByIdLocked(record.postTargetLayerId);
                PageDirtyBelowDropped(stack);
            }
        } else if (kind == UndoRecordKind::kLayerDeleted) {
            if (undo && record.targetLayer) {
                insertLayer(record.targetLayer, record.preTargetLayerId, record.preTargetPos,
                            "inserting layer that is already present\n");
                if (PositionOf(stack, record.preTargetLayerId) != record.preTargetPos) {
                    Debug("inserting layer at the wrong position\n");
                }
                stack.SetCurrentLayerByIdLocked(record.targetLayerId);
                stack.InvalidateWholePage();
            } else if (!undo) {
                removeLayer(record.targetLayerId);
            }
        } else if (kind == UndoRecordKind::kMergeDown || kind == UndoRecordKind::kMergeUp) {
            if (undo && record.preTargetLayer && record.postTargetLayer) {
                insertLayer(record.preTargetLayer, record.preTargetLayerId, record.preTargetPos,
                            "inserting layer that is already present\n");
                stack.SetCurrentLayerByIdLocked(record.preTargetLayerId);
                stack.InvalidateWholePage();
            } else if (!undo && record.postTargetLayer) {
                removeLayer(record.preTargetLayerId);
            }
        } else if (kind == UndoRecordKind::kMergeVisible) {
            if (record.postTargetLayer && (!undo || record.preTargetLayer)) {
                SwapLayerLists(record, stack, context, undo);
                stack.SetCurrentLayerByIdLocked(toId);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kCurrentLayer) {
            stack.SetCurrentLayerByIdLocked(toId);
        } else if (kind == UndoRecordKind::kOpacity || kind == UndoRecordKind::kVisibility ||
                   kind == UndoRecordKind::kBlendMode) {
            ExchangeAttribute(record, stack);
        } else if (kind == UndoRecordKind::kLayerMoved) {
            if (record.targetLayer && PositionOf(stack, record.targetLayerId) == fromPos) {
                // The move keeps whichever layer was current; the moved one need not be it.
                stack.MoveLayerToPosition(record.targetLayer, fromPos, toPos);
                stack.InvalidateWholePage();
            }
        } else if (kind == UndoRecordKind::kSelectionSet || kind == UndoRecordKind::kSelectionRemoved) {
            // Redo of a removal has no mask to go to: the page's selection is dropped.
            if (maskRestored) {
                MarkBoundsStale(toMask);
            }
            stack.SetSelectionMask(toMask);
            if (toMask) {
                toMask->AdviseWillWriteOnGPU(context);
            }
            stack.NotifySelectionChanged();
        } else if (UndoRecord::IsSelectionChangeKind(kind)) {
            MarkBoundsStale(record.preMask);
        } else if (kind == UndoRecordKind::kSelectionInverted) {
            if (record.preMask) {
                std::lock_guard maskLock(record.preMask->Mutex());
                record.preMask->SetInverted(!record.preMask->IsInverted());
            }
        } else if (kind == UndoRecordKind::kStackFlag) {
            stack.SetUndoToggledFlag(!stack.UndoToggledFlag());
            stack.InvalidateWholePage();
        } else if (kind == UndoRecordKind::kRefreshOnUndo) {
            if (record.postTargetLayer && (!undo || record.preTargetLayer)) {
                PageDirtyBelowDropped(stack);
            }
        } else if (kind == UndoRecordKind::kRefreshOnRedo) {
            if (undo) {
                PageDirtyBelowDropped(stack);
            } else {
                stack.InvalidateAfterLayerChange(static_cast<std::uint64_t>(record.targetLayerId));
            }
        }
    }
    // Undo takes the post side's objects out of the page, redo the pre side's.
    SaveImagesAfterReplay(record, undo, context);
}

}  // namespace tamborelle
