// The live transform's beginnings, placements, drawing and reset; committing and
// cancelling record or replay undo steps and live with the undo code.
#include "layers/LayerTransformPreview.h"

#include <algorithm>

#include "core/color/RGBColorSpace.h"
#include "core/color/TRGBColor.h"
#include "gpu/GPUTexture2D.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

DoubleRect ToDouble(const LongRect& r) {
    return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
            static_cast<double>(r.bottom)};
}

// The kind is set before the preset call, which takes no argument and so has just the object's own
// state to go by.
RGBColorSpace LinearColorSpace() {
    RGBColorSpace space;
    space.kind = RGBColorSpace::kLinear;
    space.SetTransferCurvePreset();
    return space;
}

// The lock covers only the copying of the pointer. The returned reference keeps the image alive
// afterwards but does not guard its pixels, and the layer must not be null, so callers test it
// first.
std::shared_ptr<VirtualCPUGPUImage> LockedLayerImage(const std::shared_ptr<PixelLayer>& layer) {
    std::lock_guard lock(layer->Mutex());
    return layer->Image();
}

}  // namespace

// ---- Beginning ----

void LayerTransformPreview::BeginCommon(const std::shared_ptr<PixelLayer>& target, std::int32_t filter,
                                        bool existingLayer, const std::shared_ptr<UndoRecorder>& undo,
                                        std::uint64_t index) {
    // The three ways to begin all pass through here first. It overwrites the flags, the mask and
    // the copies of any earlier transform, so whatever a caller wants different must be set after
    // this call.
    filterCode = filter;
    active = true;
    layer = target;
    masked = false;
    cutOut = false;
    maskInverted = false;
    captured = false;
    // A placed image is drawn at once; an existing layer waits for its first placement.
    editsExistingLayer = existingLayer;
    updatePending = !existingLayer;
    mask.reset();
    undoSupervisor = undo;
    layerIndex = index;
    ReleaseCopies();
    const std::shared_ptr<VirtualCPUGPUImage> image = layer ? LockedLayerImage(layer) : nullptr;
    // Starting from the full image makes the first redraw area cover the whole layer, not just the
    // newly placed rectangle. Without an image the bounds are empty.
    bounds = image
                 ? DoubleRect{0, 0, static_cast<double>(image->Width()), static_cast<double>(image->Height())}
                 : DoubleRect{};
}

// The head is taken before EndBegin computes the corners. The centre is the middle of the
// rectangle, so left 10 and right 30 give a centreX of 20.
void LayerTransformPreview::ResetGeometryForBegin(const DoubleRect& rect, TransformGeometryHead& head) {
    currentGeometry = TransformGeometry();
    currentGeometry.rect = rect;
    const DoublePoint centre = rect.Center();
    currentGeometry.centreX = centre.x;
    currentGeometry.centreY = centre.y;
    head = currentGeometry.Head();
}

void LayerTransformPreview::EndBegin() {
    currentGeometry.ComputeCorners();
    // Copied after the corners are computed, so the start geometry carries them too.
    startGeometry = currentGeometry;
}

void LayerTransformPreview::BeginMasked(const std::shared_ptr<PixelLayer>& target,
                                        const std::shared_ptr<SelectionMask>& selection,
                                        const std::shared_ptr<GPUContext>& context, std::uint64_t index,
                                        const std::shared_ptr<UndoRecorder>& undo,
                                        TransformGeometryHead& head, std::int32_t filter) {
    BeginCommon(target, filter, true, undo, index);
    masked = true;
    // Cutting out is the default for a masked transform. A SetCutOut call made before beginning is
    // lost, because BeginCommon clears the flag and this line sets it.
    cutOut = true;
    mask = selection;
    // With no selection the rectangle stays at zero and the geometry starts empty at the origin.
    LongRect rect{};
    if (mask) {
        {
            std::lock_guard lock(mask->Mutex());
            maskInverted = mask->IsInverted();
        }
        mask->GetBounds(rect, context);
    }
    ResetGeometryForBegin(ToDouble(rect), head);
    EndBegin();
}

void LayerTransformPreview::Begin(const std::shared_ptr<PixelLayer>& target, std::uint64_t index,
                                  const std::shared_ptr<UndoRecorder>& undo, const LongRect& rect,
                                  TransformGeometryHead& head, std::int32_t filter) {
    BeginCommon(target, filter, true, undo, index);
    ResetGeometryForBegin(ToDouble(rect), head);
    EndBegin();
}

void LayerTransformPreview::BeginPlacedImage(const std::shared_ptr<PixelLayer>& target, std::uint64_t index,
                                             const std::shared_ptr<GPUTexture2D>& placedImage,
                                             const LongRect& imageBounds,
                                             const TransformParameters& placement, std::uint64_t time,
                                             std::int32_t filter, std::uint64_t sequence) {
    // No recorder is kept, since the insertion is already an undo step and Cancel is handed its
    // recorder by the caller.
    BeginCommon(target, filter, false, nullptr, index);
    // Must follow BeginCommon, which releases the source. Having a source from the start also
    // keeps Render from capturing copies of the layer.
    source = placedImage;
    currentGeometry = TransformGeometry();
    currentGeometry.rect = ToDouble(imageBounds);
    currentGeometry.SetParameters(placement);
    timeStamp = time;
    insertionSequence = sequence;
    EndBegin();
}

// ---- Placement ----

void LayerTransformPreview::SetTransform(const TransformParameters& parameters, std::int32_t filter,
                                         DoubleRect& area, bool wholeLayer) {
    const std::shared_ptr<VirtualCPUGPUImage> image = layer ? LockedLayerImage(layer) : nullptr;
    // Nothing can be placed, so a waiting update is dropped and area keeps the caller's value.
    if (!active || !image) {
        updatePending = false;
        return;
    }
    const DoubleRect whole{0, 0, static_cast<double>(image->Width()), static_cast<double>(image->Height())};
    if (wholeLayer) {
        area = whole;
        layer->InvalidateThumbnail();
    }
    // An unchanged placement requests no drawing. An existing layer that never gets a different
    // placement is therefore never captured, and Commit ends it without an undo step.
    if (currentGeometry.SameParameters(parameters) && filter == filterCode) {
        return;
    }
    filterCode = filter;
    currentGeometry.SetParameters(parameters);
    currentGeometry.ComputeCorners();
    updatePending = true;
    area = DoubleRect{};
    UpdateBounds(area);
    if (whole.IsEmpty()) {
        area = DoubleRect{};
    } else {
        // Clips to the layer: on one 200 wide, an area from 150 to 260 becomes 150 to 200. One
        // lying wholly outside, say from 220 to 260, would come out with left 220 and right 200,
        // so it is replaced by a zero rectangle below.
        area = DoubleRect{std::max(area.left, whole.left), std::max(area.top, whole.top),
                          std::min(area.right, whole.right), std::min(area.bottom, whole.bottom)};
        if (area.IsEmpty()) {
            area = DoubleRect{};
        }
    }
    layer->InvalidateThumbnail();
}

void LayerTransformPreview::UpdateBounds(DoubleRect& area) {
    currentGeometry.ComputeCorners();
    // The old bounds must be read before they are overwritten, because the previous position needs
    // redrawing as well. Old bounds of 0 to 50 and new ones of 30 to 80 give an area of 0 to 80.
    // Calling again without a new placement yields only the current bounds.
    area = bounds;
    const DoubleRect placed = BoundingRectOfCorners(currentGeometry.Place(currentGeometry.MarginRect()));
    bounds = placed;
    area.Union(placed);
}

// ---- Drawing ----

bool LayerTransformPreview::Capture(const std::shared_ptr<VirtualCPUGPUImage>& image,
                                    const std::shared_ptr<GPUContext>& context) {
    const RGBColorSpace linear = LinearColorSpace();
    {
        std::lock_guard lock(layer->Mutex());
        savedLayer = image->GetCloneOfGPUTexture(context);
    }
    if (!savedLayer) {
        return false;
    }
    // Shares the saved texture rather than copying it. If nothing is cut out this stays the full
    // layer, so the moved pixels also remain where they were.
    layerWithHole = savedLayer;
    if (mask && !maskImage && !savedMask && mask->IsReadyOnGPU()) {
        std::shared_ptr<VirtualCPUGPUImage> selection;
        {
            std::lock_guard lock(mask->Mutex());
            selection = mask->MaskImage();
            savedMask = selection ? selection->GetCloneOfGPUTexture(context) : nullptr;
        }
        if (savedMask) {
            // Set only once the mask clone exists, so savedMask and maskImage are present or
            // absent together.
            maskImage = selection;
            const LongRect whole{0, 0, maskImage->Width(), maskImage->Height()};
            std::lock_guard lock(layer->Mutex());
            // Either masked clone keeps the selection (the inside, unless it is inverted)
            // when given the selection's inverted flag: that is what is lifted, and the
            // layer with the selection erased (the other flag) stays behind.
            lifted = image->GetMaskedPremultipliedCloneOfGPUTexture(maskImage, maskInverted, true, true,
                                                                    linear, whole, context);
            if (lifted && cutOut) {
                layerWithHole = image->GetMaskedCloneOfGPUTexture(maskImage, !maskInverted, whole, context);
            }
            // Copies taken so far stay in their fields here; Render releases them when capture
            // fails.
            if (!lifted || !layerWithHole) {
                return false;
            }
        }
    }
    if (!lifted) {
        // No selection, or one not ready yet: the whole layer moves.
        savedMask.reset();
        // With both mask fields empty, drawing, Commit and Cancel leave the selection's pixels
        // alone.
        maskImage.reset();
        std::lock_guard lock(layer->Mutex());
        source = image->GetPremultipliedCloneOfGPUTexture(
            true, true, LongRect{0, 0, image->Width(), image->Height()}, linear, context);
        if (!source) {
            return false;
        }
    }
    // Set last, so that only a complete set of copies counts as captured and Cancel never restores
    // from a partial one.
    layerImage = image;
    captured = true;
    return true;
}

void LayerTransformPreview::Render(const std::shared_ptr<GPUResources>&,
                                   const std::shared_ptr<GPUContext>& context) {
    if (!active || !updatePending || !layer) {
        return;
    }
    const std::shared_ptr<VirtualCPUGPUImage> image = LockedLayerImage(layer);
    // Runs once, before the first draw changes the layer. While the layer is not on the GPU there
    // is neither a capture nor a source, so the next test returns with the update still pending.
    if (image && !layerImage && !source && !savedLayer && editsExistingLayer && !captured &&
        layer->IsGPUResident() && !Capture(image, context)) {
        // Drawing without the saved copies could not be taken back: try again next frame.
        ReleaseCopies();
        return;
    }
    if (!image || (!layerImage && !source)) {
        return;
    }
    // The same margin rectangle and corners are used by UpdateBounds, so the reported redraw area
    // matches what is drawn.
    const DoubleRect region = currentGeometry.MarginRect();
    const DoubleQuad corners = currentGeometry.Place(region);
    const bool first = currentGeometry.mirrorFirst != 0;
    const bool second = currentGeometry.mirrorSecond != 0;
    if (lifted) {
        // Each draw starts again from the saved pixels, not from the previous frame, so repeated
        // moves neither pile up nor resample earlier results.
        if (!image->ReplacePixelsWith(layerWithHole, context) ||
            !image->CompositeAffineImage(lifted, layerWithHole, region, corners, context, first, second,
                                         filterCode)) {
            return;
        }
        layer->InvalidateThumbnail();
        if (savedMask && maskImage) {
            std::lock_guard lock(mask->Mutex());
            // The selection follows the pixels: it is cleared, then redrawn from its saved copy
            // through the same geometry. Without the clearing, its earlier position would remain
            // selected.
            maskImage->FillGPUWithColor(TRGBColor(0, 0, 0), 0.0f, context);
            maskImage->CopyAffineImage(savedMask, region, corners, context, first, second, filterCode, false);
            mask->ResetCachedObject();
        }
    } else {
        if (!source) {
            return;
        }
        {
            std::lock_guard lock(layer->Mutex());
            // Clears the previous placement, which would otherwise show wherever the new corners
            // do not cover it.
            image->FillGPUWithColor(TRGBColor(0, 0, 0), 0.0f, context);
        }
        if (!image->CopyAffineImage(source, region, corners, context, first, second, filterCode, true)) {
            return;
        }
        layer->InvalidateThumbnail();
    }
    // Reached only after a successful draw. The earlier returns for a missing image or failed
    // drawing leave the flag set, so the next Render tries again.
    updatePending = false;
}

// ---- Ending ----

bool LayerTransformPreview::WaitForLayer() const {
    // An idle layer whose pixels are not on the GPU stays so: no point waiting longer.
    return layer->IsGPUResident() ||
           (layer->WaitUntilIdle(VirtualCPUGPUImage::BusyWaitDeadline()) && layer->IsGPUResident());
}

// Only drops references and restores no pixels. Anything to be put back must be written before
// this is called.
void LayerTransformPreview::ReleaseCopies() {
    source.reset();
    layerImage.reset();
    lifted.reset();
    savedMask.reset();
    maskImage.reset();
    savedLayer.reset();
    layerWithHole.reset();
}

// Commit and Cancel call this last, as it discards the copies they work from. The filter and
// bounds keep their old values until BeginCommon replaces them.
void LayerTransformPreview::Reset() {
    active = false;
    layer.reset();
    mask.reset();
    ReleaseCopies();
    undoSupervisor.reset();
    editsExistingLayer = false;
    updatePending = false;
    masked = false;
    cutOut = false;
    captured = false;
    maskInverted = false;
    timeStamp = 0;
    layerIndex = 0;
    insertionSequence = 0;
    currentGeometry = TransformGeometry();
    startGeometry = currentGeometry;
}

}  // namespace tamborelle
