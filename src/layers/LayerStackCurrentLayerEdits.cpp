// The layer stack's edits of the current layer that record one undo step each:
// choosing the current layer, recording a paint edit and filling the layer.
#include "layers/DirtyTileBitmap.h"
#include "layers/FrisketParams.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/UndoRecorder.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

void LayerStack::SetCurrentLayer_CaptureUndo(std::int64_t layerId, const std::shared_ptr<UndoRecorder>& undo,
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
    undo->RecordLayerStep({.kind = UndoRecordKind::kCurrentLayer,
                           .before = old,
                           .after = found,
                           .mask = selectionMask,
                           .beforePosition = currentLayerIndex,
                           .afterPosition = position,
                           .time = time});
    currentLayerIndex = position;
    InvalidateWholePage();
}

void LayerStack::CaptureCurrentLayerEdit(const std::shared_ptr<GPUContext>& gpuContext,
                                         const DirtyTileBitmap& changedTiles,
                                         const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time,
                                         std::int32_t editKind, UndoRecordKind kind) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!undo || !layer) {
        return;
    }
    undo->RecordLayerTiles(layer, selectionMask, currentLayerIndex, gpuContext, changedTiles, time, editKind,
                           kind);
    layer->InvalidateThumbnail();
}

bool LayerStack::FillCurrentLayer_CaptureUndo(const TRGBColor& color, float alpha, bool useShape,
                                              bool preserveTransparency, const FrisketParams& frisketParams,
                                              const StencilParams& stencilParams,
                                              const std::shared_ptr<UndoRecorder>& undo,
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
        image = layer->Image();
    }
    if (!image) {
        return false;
    }
    // A load or read-back in flight needs the image mutex to finish, so the wait
    // lets go of it while it sleeps, and it ends: a page that stays busy is not
    // filled (the caller asks again later) rather than holding the stack for good.
    const auto waitedIdle = [&](std::unique_lock<ImageMutex>&) {
        image->InternalSpinTilNotBusy(fillWaitSeconds_);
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
        tiles.Init(width, height, kUndoTileWidth, kUndoTileHeight);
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
