// Ending the live transform: a commit keeps the drawn pixels as one undo step of
// the whole layer (and of the selection that moved with them); a cancel puts the
// saved copies back, or takes back the insertion of a placed image.
#include "gpu/GPUTexture2D.h"
#include "layers/LayerTransformPreview.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/UndoRecorder.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

constexpr std::int32_t kTransformEditKind = 12;

std::shared_ptr<VirtualCPUGPUImage> ImageOf(PixelLayer& layer) {
    std::lock_guard lock(layer.Mutex());
    return layer.Image();
}

}  // namespace

bool LayerTransformPreview::Commit(const std::shared_ptr<GPUResources>& gpu,
                                   const std::shared_ptr<GPUContext>& context) {
    if (!active || !layer) {
        return true;
    }
    const std::shared_ptr<VirtualCPUGPUImage> image = ImageOf(*layer);
    // A layer that is being saved or uploaded is waited for (bounded), so that the
    // pending placement is drawn and the step recorded rather than lost.
    if (image && editsExistingLayer && !WaitForLayer()) {
        return false;
    }
    if (updatePending) {
        Render(gpu, context);
    }
    if (image && editsExistingLayer) {
        if (!captured) {
            if (updatePending) {
                return false;  // nothing could be drawn yet
            }
            Reset();
            return true;
        }
        // The CPU copy is the base of the undo step: it must show the layer (and
        // mask) as captured, even when a save read the preview back into it.
        if (!image->RestoreCPUCopyFrom(savedLayer, context) ||
            (savedMask && maskImage && !maskImage->RestoreCPUCopyFrom(savedMask, context))) {
            return false;
        }
        const std::shared_ptr<GPUTexture2D> texture = image->GPUTexture();
        const LongRect whole{0, 0, static_cast<std::int32_t>(texture ? texture->Width() : 0),
                             static_cast<std::int32_t>(texture ? texture->Height() : 0)};
        const std::shared_ptr<UndoRecorder> undo = undoSupervisor.lock();
        if (!undo) {
            image->BlockingMakeCPUResidentFromGPUResidency(context);
        } else if (mask && savedMask) {
            {
                std::lock_guard lock(mask->Mutex());
                mask->SetVisibleBounds(whole);
                mask->SetBoundsState(SelectionMask::kBoundsUnknown);
            }
            undo->RecordLayerAndSelectionPixelChange(layer, mask, layerIndex, context, whole, timeStamp);
        } else {
            undo->RecordLayerPixelChange(layer, mask, layerIndex, context, whole, timeStamp,
                                         kTransformEditKind, UndoRecordKind::kLayerPixels);
        }
        layer->InvalidateThumbnail();
    } else if (image) {
        // A placed image stays as drawn; its insertion is already a step of its own.
        image->BlockingMakeCPUResidentFromGPUResidency(context);
        layer->InvalidateThumbnail();
    }
    Reset();
    return true;
}

bool LayerTransformPreview::Cancel(const std::shared_ptr<UndoRecorder>& undo,
                                   const std::shared_ptr<GPUContext>& context) {
    if (!active) {
        return true;
    }
    const std::shared_ptr<VirtualCPUGPUImage> image = layer ? ImageOf(*layer) : nullptr;
    if (image && editsExistingLayer) {
        if (captured) {
            // Written with a write mark, so that a backing file saved from the
            // preview meanwhile no longer counts as current. A busy image is
            // waited for (bounded) and otherwise the preview keeps running (putting
            // a copy back twice is harmless, so a later cancel finishes the job).
            if (savedMask && maskImage) {
                std::lock_guard lock(mask->Mutex());
                if (!maskImage->ReplacePixelsWith(savedMask, context)) {
                    return false;
                }
                maskImage->RestoreCPUCopyFrom(savedMask, context);
                mask->ResetCachedObject();
            }
            if (!image->ReplacePixelsWith(savedLayer, context)) {
                return false;
            }
            image->RestoreCPUCopyFrom(savedLayer, context);
            layer->InvalidateThumbnail();
        }
    } else if (!editsExistingLayer && undo) {
        // Only the placed image's own insertion is taken back, never a newer step.
        undo->UndoIfNewest(context, insertionSequence);
    }
    Reset();
    return true;
}

}  // namespace tamborelle
