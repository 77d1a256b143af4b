// The layer stack's edits of the current layer that record one undo step each:
// choosing the current layer, recording a paint edit and filling the layer.
#include "layers/FrisketParams.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/DirtyTileBitmap.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

void LayerStack::SetCurrentLayer_CaptureUndo(std::int64_t layerId,
                                             const std::shared_ptr<UndoSupervisor>& undo,
                                             std::uint64_t time) {
    std::lock_guard lock(mutex);
    const std::int64_t currentId = layers.empty() ? -1 : GetLayerIdAt(currentLayerIndex);
    if (layerId == currentId || layerId < 0 || !undo) {
        return;
    }
    std::uint64_t position = 0;
    const std::shared_ptr<PixelLayer> found = FindLayerLocked(static_cast<std::uint64_t>(layerId), &position);
    if (!found) {
        return;
    }
    const std::shared_ptr<PixelLayer> old = CurrentLayerLocked();
    {
        std::lock_guard undoLock(undo->Mutex());
        undo->BeginNewRecord();
        UndoRecord step;
        UndoRecord::Set(step, undo->layerStack, old, found, old, selectionMask, selectionMask, selectionMask,
                        currentLayerIndex, position, time, undo->NextSequence(),
                        UndoRecordKind::kCurrentLayer);
        undo->records.push_front(step);
    }
    currentLayerIndex = position;
    InvalidateWholePage();
}

void LayerStack::CaptureCurrentLayerEdit(const std::shared_ptr<GPUContext>& gpuContext,
                                         const DirtyTileBitmap& changedTiles,
                                         const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time,
                                         std::int32_t editKind, std::int32_t kind) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!undo || !layer) {
        return;
    }
    {
        std::lock_guard undoLock(undo->Mutex());
        {
            std::lock_guard layerLock(layer->Mutex());
            layer->Statistics.Increment(static_cast<std::uint32_t>(editKind));
        }
        undo->BeginNewRecord();
        UndoRecord step;
        UndoRecord::Set(step, undo->layerStack, layer, layer, layer, selectionMask, selectionMask,
                        selectionMask, currentLayerIndex, currentLayerIndex, time, undo->NextSequence(),
                        kind);
        step.editKind = editKind;
        if (undo->CaptureLayerTiles(step, layer, gpuContext, changedTiles, step.preTargetTiles, time)) {
            undo->records.push_front(step);
        }
    }
    layer->InvalidateThumbnail();
}

bool LayerStack::FillCurrentLayer_CaptureUndo(const TRGBColor& color, float alpha, bool useShape,
                                              bool preserveTransparency, const FrisketParams& frisketParams,
                                              const StencilParams& stencilParams,
                                              const std::shared_ptr<UndoSupervisor>& undo,
                                              const std::shared_ptr<GPUContext>& gpuContext,
                                              std::uint64_t time) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!layer) {
        return false;
    }
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard layerLock(layer->Mutex());
        image = layer->Image;
    }
    if (!image) {
        return false;
    }
    // A load or read-back in flight needs the image mutex to finish, so the wait
    // lets go of it while it sleeps, and it ends: a page that stays busy is not
    // filled (the caller asks again later) rather than holding the stack for good.
    const auto waitedIdle = [&](std::unique_lock<VirtualCPUGPUImage::ImageMutex>& imageLock) {
        image->InternalSpinTilNotBusy(fillWaitSeconds, imageLock);
        return !image->IsBusy();
    };
    {
        std::unique_lock imageLock(image->Mutex());
        if (!waitedIdle(imageLock)) {
            return false;
        }
    }
    if (undo) {
        DirtyTileBitmap tiles;
        tiles.Init(width, height, UndoTilePool::kTileWidth, UndoTilePool::kTileHeight);
        tiles.MarkAll();
        // No fill without its undo step.
        if (!undo->PreCaptureLayerTiles(layer, selectionMask, gpuContext, currentLayerIndex, tiles, time)) {
            return false;
        }
        layer->InvalidateThumbnail();
    }
    {
        std::unique_lock imageLock(image->Mutex());
        if (!waitedIdle(imageLock)) {
            return false;
        }
        if (!image->FillWithColorMasked(color, alpha, useShape, preserveTransparency, selectionMask,
                                        frisketParams, stencilParams, gpuContext)) {
            return false;  // the step kept holds the unchanged pixels
        }
    }
    if (undo) {
        // The CPU copy is the picture the next capture keeps as "before": a fill
        // made on the GPU alone would leave it showing the page before the fill.
        image->EnsureCPUCopyFromGPUMaster(gpuContext);
    }
    MarkWholePageDirty();
    return true;
}

}  // namespace tamborelle
