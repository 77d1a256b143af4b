// The layer stack's side of the live transform: what the transform tool asks
// before it starts, starting a transform of the current layer, and drawing an
// image into the current layer without an undo step.
#include <algorithm>

#include "gpu/GPUCPUTexture2D.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

// Opacity 1 and normal blending while a selection is moved; the layer's own otherwise.
void ReportAppearance(PixelLayer& layer, bool hasSelection, float& opacity, std::int32_t& blendMode) {
    // Written first so that both outputs are defined on either path. Without a selection, a stored
    // opacity of 1.3 is reported as 1.0 and one of -0.2 as 0.0.
    opacity = 1.0f;
    blendMode = 0;
    if (!hasSelection) {
        std::lock_guard lock(layer.Mutex());
        opacity = std::clamp(layer.Opacity(), 0.0f, 1.0f);
        blendMode = static_cast<std::int32_t>(layer.BlendMode());
    }
}

bool ImageIdleForDrawing(const VirtualCPUGPUImage& image) {
    // Work is read once, so both tests judge the same state. A save from a snapshot is tested
    // separately and blocks drawing too.
    const ImageWork work = image.Work();
    return !work.LoadingSavingOrUploading() && work.io != ImageIO::SavingFromSnapshot;
}

}  // namespace

// Returns true only while a transform is running; head is then filled and opacity and blendMode
// stay untouched. Otherwise head is left alone, and without a current layer only hasContent is
// written.
bool LayerStack::GetTransformState(TransformGeometryHead& head, float& opacity, std::int32_t& blendMode,
                                   bool& hasContent, const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!layer) {
        hasContent = false;
        return false;
    }
    if (transformPreview.IsActive()) {
        head = transformPreview.CurrentGeometry().Head();
        hasContent = true;
        return true;
    }
    LongRect visible{};
    layer->CalculateVisibleBounds(visible, context);
    hasContent = !visible.IsEmpty();
    ReportAppearance(*layer, selectionMask != nullptr, opacity, blendMode);
    return false;
}

// Without a current layer no output is written. For an empty layer the method also returns false,
// but opacity, blendMode and head have been set by then.
bool LayerStack::BeginTransform(TransformGeometryHead& head, std::int32_t filterCode,
                                const std::shared_ptr<GPUContext>& context, float& opacity,
                                std::int32_t& blendMode, const std::shared_ptr<UndoRecorder>& undo) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!layer) {
        return false;
    }
    ReportAppearance(*layer, selectionMask != nullptr, opacity, blendMode);
    head = TransformGeometry().Head();
    // With a selection the transform starts without measuring the layer; only the unmasked path
    // needs visible bounds, which it hands to Begin.
    if (selectionMask) {
        transformPreview.BeginMasked(layer, selectionMask, context, currentLayerIndex, undo, head,
                                     filterCode);
        return true;
    }
    LongRect visible{};
    layer->CalculateVisibleBounds(visible, context);
    if (visible.IsEmpty()) {
        return false;
    }
    transformPreview.Begin(layer, currentLayerIndex, undo, visible, head, filterCode);
    return true;
}

void LayerStack::CompositeTextureIntoCurrentLayer(const std::shared_ptr<GPUCPUTexture2D>& source,
                                                  const std::shared_ptr<GPUContext>& context,
                                                  const DoubleRect& placement) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!layer || !source || !context || IsLoadingOrSavingLocked()) {
        return;
    }
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard layerLock(layer->Mutex());
        // The layer's lock is dropped again before the source texture is acquired, and the shared
        // reference keeps the image alive in between.
        image = layer->Image();
    }
    if (!image) {
        return;
    }
    // Must come before GetGPUTexture, whose null result means that nothing is drawn.
    source->AcquireGPUTextureOn(*context, gpuResources);
    if (const std::shared_ptr<GPUTexture2D> texture = source->GetGPUTexture()) {
        std::lock_guard layerLock(layer->Mutex());
        // Readiness is tested under the same lock that covers the drawing, because the layer was
        // unlocked while the texture was acquired.
        if (layer->IsReady() && ImageIdleForDrawing(*image)) {
            image->CompositeImage(texture, context, placement);
            // The CPU copy follows, as the picture before the next edit.
            image->BlockingMakeCPUResidentFromGPUResidency(context);
        }
    }
    layer->TouchModifiedTime();
    MarkWholePageDirty();
}

}  // namespace tamborelle
