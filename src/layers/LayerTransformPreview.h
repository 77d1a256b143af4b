// The live transform of one layer stack: the current layer's pixels (all, or
// those inside the selection), or a freshly placed image, drawn into the layer's
// own GPU copy through a movable, scalable, rotatable and mirrorable rectangle,
// with copies of the layer (and mask) as they were kept aside until the
// transform is committed as one undo step or cancelled.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "layers/TransformGeometry.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUTexture2D;
class PixelLayer;
class SelectionMask;
class UndoRecorder;
class VirtualCPUGPUImage;

class LayerTransformPreview {
  public:
    // How long a commit or cancel waits for a layer (or mask) that is being
    // saved, loaded or uploaded before it refuses and leaves the preview running.
    static constexpr double kBusyWaitSeconds = 0.4;

    LayerTransformPreview() = default;
    LayerTransformPreview(const LayerTransformPreview&) = delete;
    LayerTransformPreview& operator=(const LayerTransformPreview&) = delete;

    // The pixels of layer inside mask; head receives the starting geometry.
    void BeginMasked(const std::shared_ptr<PixelLayer>& layer, const std::shared_ptr<SelectionMask>& mask,
                     const std::shared_ptr<GPUContext>& context, std::uint64_t layerIndex,
                     const std::shared_ptr<UndoRecorder>& undo, TransformGeometryHead& head,
                     std::int32_t filterCode);
    // The pixels of layer inside rect.
    void Begin(const std::shared_ptr<PixelLayer>& layer, std::uint64_t layerIndex,
               const std::shared_ptr<UndoRecorder>& undo, const LongRect& rect, TransformGeometryHead& head,
               std::int32_t filterCode);
    // A placed image drawn into its new layer; insertionSequence is the sequence
    // number of the undo step that added the layer (a cancel takes back that step only).
    void BeginPlacedImage(const std::shared_ptr<PixelLayer>& layer, std::uint64_t layerIndex,
                          const std::shared_ptr<GPUTexture2D>& placedImage, const LongRect& imageBounds,
                          const TransformParameters& placement, std::uint64_t timeStamp,
                          std::int32_t filterCode, std::uint64_t insertionSequence);

    // Whether a masked transform removes the moved pixels from where they were
    // (the default) or leaves a copy behind; set before the first render.
    void SetCutOut(bool value) { cutOut = value; }

    // A new placement; area receives the layer rectangle to redraw (the whole
    // layer with wholeLayer).
    void SetTransform(const TransformParameters& parameters, std::int32_t filterCode, DoubleRect& area,
                      bool wholeLayer);
    // Draws a pending placement (the first one of an existing layer takes the saved copies).
    void Render(const std::shared_ptr<GPUResources>& gpu, const std::shared_ptr<GPUContext>& context);
    // Keeps the drawn pixels (one undo step for an existing layer) and ends the
    // preview. False, with the preview still running, when the layer stayed busy.
    bool Commit(const std::shared_ptr<GPUResources>& gpu, const std::shared_ptr<GPUContext>& context);
    // Puts the layer (and mask) back as they were, or takes back the insertion of
    // a placed image when that step is still the newest, and ends the preview.
    // False, with the preview still running, when the layer stayed busy.
    bool Cancel(const std::shared_ptr<UndoRecorder>& undo, const std::shared_ptr<GPUContext>& context);

    // area becomes the union of the previous and the new bounds of the placed margin rectangle.
    void UpdateBounds(DoubleRect& area);
    void Reset();

    bool IsActive() const { return active; }
    bool IsCaptured() const { return captured; }
    bool IsUpdatePending() const { return updatePending; }
    const TransformGeometry& CurrentGeometry() const { return currentGeometry; }
    const TransformGeometry& StartGeometry() const { return startGeometry; }
    const DoubleRect& Bounds() const { return bounds; }

  private:
    void BeginCommon(const std::shared_ptr<PixelLayer>& layer, std::int32_t filterCode, bool existingLayer,
                     const std::shared_ptr<UndoRecorder>& undo, std::uint64_t index);
    void ResetGeometryForBegin(const DoubleRect& rect, TransformGeometryHead& head);
    void EndBegin();
    // Takes the saved copies; false (nothing kept) when a copy could not be made.
    bool Capture(const std::shared_ptr<VirtualCPUGPUImage>& image,
                 const std::shared_ptr<GPUContext>& context);
    void ReleaseCopies();
    // Waits (bounded, in 1 ms steps) until the layer is resident on the GPU and idle.
    bool WaitForLayer() const;

    std::shared_ptr<PixelLayer> layer;
    std::shared_ptr<SelectionMask> mask;
    std::shared_ptr<GPUTexture2D> source;
    std::shared_ptr<VirtualCPUGPUImage> layerImage;
    std::shared_ptr<GPUTexture2D> lifted;
    std::shared_ptr<GPUTexture2D> savedMask;
    std::shared_ptr<VirtualCPUGPUImage> maskImage;
    std::shared_ptr<GPUTexture2D> savedLayer;
    std::shared_ptr<GPUTexture2D> layerWithHole;
    // Weak: the supervisor owns the layer stack that owns this preview.
    std::weak_ptr<UndoRecorder> undoSupervisor;
    std::uint64_t timeStamp = 0;
    std::uint64_t layerIndex = 0;
    std::uint64_t insertionSequence = 0;
    TransformGeometry startGeometry;
    TransformGeometry currentGeometry;
    DoubleRect bounds;
    bool captured = false;
    bool editsExistingLayer = false;
    bool updatePending = false;
    bool active = false;
    bool masked = false;
    bool cutOut = false;
    bool maskInverted = false;
    std::int32_t filterCode = 7;
};

}  // namespace tamborelle
