// Adding a layer made from an image: the insertion is one undo step, and the
// image is then placed into the new layer through the live transform.
#include <cmath>

#include "gpu/GPUCPUTexture2D.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/UndoRecorder.h"

namespace tamborelle {

// Inserts a blank layer above the current one, records that insertion, and only then hands the
// image to the live transform together with the step's sequence number. A null argument, an image
// with empty bounds or a current index outside the list leaves the stack unchanged; an empty list
// is accepted only with index 0.
void LayerStack::AddLayerFromTexture_CaptureUndo(const std::shared_ptr<GPUCPUTexture2D>& source,
                                                 const std::shared_ptr<GPUContext>& context,
                                                 const DoubleRect& targetRect,
                                                 const std::shared_ptr<UndoRecorder>& undo,
                                                 std::uint64_t time, std::int32_t filterCode) {
    std::lock_guard lock(mutex);
    const std::uint64_t count = layers.size();
    if (!undo || !source || !context ||
        !(currentLayerIndex < count || (count == 0 && currentLayerIndex == 0))) {
        return;
    }
    const LongRect imageBounds = source->GetImageBounds();
    if (imageBounds.IsEmpty()) {
        return;  // no pixels to scale by
    }
    source->AcquireGPUTextureOn(*context, gpuResources);
    const std::shared_ptr<PixelLayer> previous = CurrentLayerLocked();
    const std::shared_ptr<PixelLayer> layer = MakeBlankLayerLocked(TakeNextLayerId(), time, {});
    layer->AdviseWillWriteOnGPUAsync(context);
    const std::uint64_t position = count == 0 ? 0 : currentLayerIndex + 1;
    InsertLayerLocked(layer, position);
    // Recorded while currentLayerIndex still names the old layer, so the step gets both positions:
    // with the current layer at 1 these are 1 and 2.
    const std::uint64_t sequence =
        undo->RecordLayerFromTexture(previous, layer, selectionMask, currentLayerIndex, position, time);
    MarkWholePageDirty();
    InvalidateCompositeCaches();
    currentLayerIndex = position;

    TransformParameters placement;
    // Width alone sets the scale, so proportions are kept: an image 1000 wide and a target 500
    // wide give 0.5 on both axes.
    const double scale = targetRect.Width() / static_cast<double>(imageBounds.Width());
    placement.scaleX = scale;
    placement.scaleY = scale;
    placement.centreX = width * 0.5;
    placement.centreY = height * 0.5;
    if (scale == 1.0) {
        // At full size the half pixel of an odd page size is dropped: a page 1001 wide gives 500
        // instead of 500.5.
        placement.centreX = std::floor(placement.centreX);
        placement.centreY = std::floor(placement.centreY);
    }
    transformPreview.BeginPlacedImage(layer, currentLayerIndex, source->GetGPUTexture(), imageBounds,
                                      placement, time, filterCode, sequence);
    layer->InvalidateThumbnail();
}

}  // namespace tamborelle
