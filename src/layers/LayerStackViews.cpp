// Drawing the page composite into the canvas and navigator views on the render
// thread, and the page images (composite and layer clones, the sampling image)
// that other parts of the program take from the stack.
#include <optional>

#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

// The selection as one draw shows it.
struct SelectionDisplay {
    // Stays null unless the mask was asked for and its GPU copy could be made ready.
    std::shared_ptr<GPUTexture2D> mask;
    std::shared_ptr<GPUTexture2D> scratch;
    // Starts as the view's own flags; the inverted and soft edge entries are then overwritten from
    // the mask.
    std::array<std::uint8_t, 5> flags{};
    bool shown = false;
};

using TargetSize = VirtualCPUGPUImage::TargetSize;

// Without a hub the size is 0 by 0, so the callers can pass on a null pointer.
TargetSize RenderTargetSize(const GPUResources* hub) {
    if (hub == nullptr) {
        return {0.0, 0.0};
    }
    return {static_cast<double>(hub->Display().RenderTargetSize()[0]),
            static_cast<double>(hub->Display().RenderTargetSize()[1])};
}

// The second value is the opposite of ShowPageColor: a page whose colour is shown passes false.
MatteBackground PageBackground(const LayerStack& stack) {
    return MatteBackground{stack.BackgroundColor(), !stack.ShowPageColor()};
}

// Makes the mask's GPU copy current for the draw. A mask whose image failed to
// load is dropped from the page.
SelectionDisplay PrepareSelection(LayerStack& stack, const PageViewDrawParameters& view) {
    SelectionDisplay display;
    display.flags = view.selectionFlags;
    // Either flag gets the mask ready, but only kShowSelection also sets shown.
    const bool asked = view.selectionFlags[PageViewDrawParameters::kShowSelection] != 0 ||
                       view.selectionFlags[PageViewDrawParameters::kPrepareMask] != 0;
    const std::shared_ptr<SelectionMask> mask = stack.GetSelectionMask();
    if (!asked || !mask) {
        return display;
    }
    // Held to the end of the method. The local shared pointer is declared earlier and so outlives
    // this lock, which lets the stack drop the mask below while its mutex is still held.
    std::lock_guard maskLock(mask->Mutex());
    const std::shared_ptr<VirtualCPUGPUImage> image = mask->MaskImage();
    if (!image) {
        return display;
    }
    if (!image->BlockingWillWriteOnGPU(view.context)) {
        // Only a load error drops the mask. After another failure the mask stays on the page, and
        // this draw goes on without a selection.
        if (image->LoadError() != 0) {
            stack.SetSelectionMask(nullptr);
        }
        return display;
    }
    display.mask = image->GPUTexture();
    if (display.mask) {
        display.mask->RefreshMips(*view.context);
    }
    // A combining marquee or lasso edit in progress shows its preview as well.
    display.scratch = stack.SelectionEdit().scratchMaskTexture;
    display.flags[PageViewDrawParameters::kInverted] = mask->IsInverted() ? 1 : 0;
    display.flags[PageViewDrawParameters::kSoftEdges] = mask->SoftEdges() ? 1 : 0;
    display.shown = view.selectionFlags[PageViewDrawParameters::kShowSelection] != 0;
    return display;
}

MatteDrawInputs MakeDrawInputs(const LayerStack& stack, const PageViewDrawParameters& view,
                               const SelectionDisplay& selection) {
    MatteDrawInputs inputs;
    inputs.firstOutline = selection.mask;
    // The edit's preview is passed only along with the mask's own outline, not by itself.
    inputs.secondOutline = selection.mask ? selection.scratch : nullptr;
    inputs.background = PageBackground(stack);
    inputs.mirrored = view.displayFlags[0];
    inputs.greyscale = view.displayFlags[1];
    inputs.outline = MatteOutline{view.selectionTint, selection.flags};
    inputs.display = view.display;
    inputs.magnification = view.magnification;
    return inputs;
}

// Picks one of the composite's draw calls by three questions: is the view turned, is there a
// through-current texture to use, and are there constants. The composite must exist;
// DrawIntoViewLocked has checked that before it calls.
bool DrawComposite(LayerStack& stack, const PageViewDrawParameters& view, const PageViewDrawVariant& choice,
                   const MatteDrawInputs& inputs, const std::shared_ptr<GPUTexture2D>& throughCurrent) {
    VirtualCPUGPUImage& composite = *stack.Composite();
    const TargetSize targetSize = RenderTargetSize(stack.Hub().get());
    const DoubleRect page{0.0, 0.0, static_cast<double>(stack.width), static_cast<double>(stack.height)};
    const DoubleRect source = choice.region.value_or(page);
    const std::shared_ptr<GPUContext>& context = view.context;
    // Asking for the texture is not enough: when the compositor has none, the draws without it are
    // used.
    const bool withTexture = choice.throughCurrent && throughCurrent != nullptr;

    // An upright view maps the source straight onto the destination rectangle. Any other angle
    // needs the corner points worked out further down.
    if (view.rotation == 0.0f && view.orientation == 0.0f) {
        const DoubleRect& destination = view.destination;
        if (withTexture) {
            return choice.constants
                       ? composite.DrawOverBackgroundWithConstantsAndTexture(
                             inputs, source, destination, targetSize, choice.constants, view.aboveLayers,
                             throughCurrent, context)
                       : composite.DrawOverBackgroundWithTexture(inputs, source, destination, targetSize,
                                                                 view.aboveLayers, throughCurrent, context);
        }
        if (choice.constants) {
            // Constants and a region are alternatives: the view entry points pass one or the
            // other, and this call takes the whole composite.
            return composite.DrawWholeOverBackgroundWithConstants(inputs, destination, targetSize,
                                                                  choice.constants, context);
        }
        return choice.region ? composite.DrawOverBackground(inputs, source, destination, targetSize, context)
                             : composite.DrawWholeOverBackground(inputs, destination, targetSize, context);
    }

    DoubleRect grown;
    DoubleQuad corners;
    std::array<DoublePoint, 3> placement;
    const ViewPlacementInput placementInput{view.destination, view.zoom, view.rotation, view.orientation};
    // Works out the source rectangle and the corners that the quad draws use in place of the plain
    // source and destination.
    LayerStack::ComputeViewPlacement(source, targetSize, placementInput, grown, corners, placement);
    if (withTexture) {
        return choice.constants
                   ? composite.DrawQuadOverBackgroundWithConstantsAndTexture(
                         inputs, grown, corners, targetSize, choice.constants, view.aboveLayers,
                         throughCurrent, context)
                   : composite.DrawQuadOverBackgroundWithTexture(inputs, grown, corners, targetSize,
                                                                 view.aboveLayers, throughCurrent, context);
    }
    if (choice.constants) {
        return composite.DrawQuadOverBackgroundWithConstants(inputs, grown, corners, targetSize,
                                                             choice.constants, context);
    }
    return composite.DrawQuadOverBackground(inputs, grown, corners, targetSize, context);
}

}  // namespace

// Takes the stack's mutex and then, one at a time, that of each layer it tests. It stops at the
// first visible one.
bool LayerStack::HasVisibleLayerAboveCurrent() {
    std::lock_guard stackLock(mutex);
    std::uint64_t index = 0;
    for (const std::shared_ptr<PixelLayer>& layer : layers) {
        // The counter advances for skipped layers too. With layer 1 current out of four, 0 and 1
        // are passed over and 2 and 3 are tested.
        if (index++ <= currentLayerIndex || !layer) {
            continue;
        }
        std::lock_guard lock(layer->Mutex());
        if (layer->IsVisible()) {
            return true;
        }
    }
    return false;
}

// Tells whether the page can be drawn now. Both draw methods answer false by asking for the
// composite to be made resident and giving up this time, so the render thread does not wait.
bool LayerStack::CompositeReadyToDrawLocked() {
    if (!composite) {
        return false;
    }
    // A transfer under way always means not ready. A blank composite passes without being
    // resident, as it has no painted pixels to bring over.
    if (composite->TransferState() == ImageTransfer::MakingGPUResident ||
        (!composite->IsBlank() && !composite->IsResidentOnGPU())) {
        return false;
    }
    // With nothing to recomposite, the composite can be shown as it is, even before the shaders
    // are ready.
    if (dirtyRect.IsEmpty()) {
        return true;
    }
    const bool shadersReady = gpuResources && gpuResources->Readiness().Is(GPUReadyFlag::BasicShadersReady) &&
                              gpuResources->Readiness().Is(GPUReadyFlag::CompositingShadersReady);
    return shadersReady && CheckForLostPixels();
}

// Works in a fixed order: readiness, selection mask, composite update, drawing. drawAgain is true
// from the start and each early return leaves it so; only a successful draw clears it.
bool LayerStack::DrawIntoViewLocked(const PageViewDrawParameters& view, const PageViewDrawVariant& variant,
                                    bool& drawAgain) {
    std::lock_guard lock(mutex);
    drawAgain = true;
    if (!view.context || !composite) {
        return false;
    }
    // Kept in an optional so that the saved state can be put back by hand before the view is
    // drawn; on an early return the destructor does it.
    std::optional<SavedRasterizerState> rasterizer(std::in_place, view.context.get());
    view.context->UseDefaultRasterizerState();
    if (!CompositeReadyToDrawLocked()) {
        composite->MakeResidentOnGPUAsync(view.context);
        return false;
    }
    const SelectionDisplay selection = PrepareSelection(*this, view);
    PageViewDrawVariant choice = variant;
    // With nothing visible above the current layer no separate texture is needed, so both the
    // update and the draw take the plain way.
    choice.throughCurrent = choice.throughCurrent && HasVisibleLayerAboveCurrent();
    UpdateComposite(view.direct, choice.throughCurrent, view.context);
    rasterizer.reset();

    const MatteDrawInputs inputs = MakeDrawInputs(*this, view, selection);
    const bool drawn = DrawComposite(*this, view, choice, inputs, compositor.ThroughCurrentTexture());
    // A shown selection's outline stands still: it needs no further frame.
    drawAgain = !drawn;
    // Queued edits that are still waiting make the result false even when the drawing itself
    // succeeded.
    return drawn && stateModifications.IsEmpty();
}

// Unlike the view draws, this applies no queued edits and shows no selection. It returns false
// when the composite is not ready, and as there is no drawAgain here, the caller has to ask again
// by itself.
bool LayerStack::DrawRegionToQuad(const DoubleRect& source, const DoubleQuad& destination,
                                  const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    if (!context || !composite) {
        return false;
    }
    {
        // The block puts the saved rasterizer state back before the quad is drawn, as reset does
        // in DrawIntoViewLocked.
        SavedRasterizerState rasterizer(context.get());
        context->UseDefaultRasterizerState();
        if (!CompositeReadyToDrawLocked()) {
            composite->MakeResidentOnGPUAsync(context);
            return false;
        }
        UpdateComposite(true, false, context);
    }
    // This blending is for the one draw below and is reset after it, whether or not the draw
    // succeeded, so that later draws do not inherit it.
    context->SetPremultipliedAlphaBlending();
    const bool drawn = composite->DrawRectToPoints(source, destination, RenderTargetSize(gpuResources.get()),
                                                   context, PageBackground(*this));
    ResetBlending(*context);
    return drawn;
}

// Returns null without a composite. The whole composite is cloned unless masked is set and the
// page has a selection mask; then the mask, its inversion and its bounds go into the clone.
std::shared_ptr<GPUTexture2D> LayerStack::GetCompositeTextureClone(
    bool masked, const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    if (!composite) {
        return nullptr;
    }
    if (masked && selectionMask) {
        LongRect bounds = WholePage();
        selectionMask->GetBounds(bounds, context);
        std::shared_ptr<VirtualCPUGPUImage> maskImage;
        bool inverted = false;
        {
            // The composite's image lock comes before the mask's in the lock
            // order: the mask's is let go before the clone takes the other.
            std::lock_guard maskLock(selectionMask->Mutex());
            maskImage = selectionMask->MaskImage();
            inverted = selectionMask->IsInverted();
        }
        return composite->GetMaskedCloneOfGPUTexture(maskImage, inverted, bounds, context);
    }
    return composite->GetCloneOfGPUTexture(context);
}

// Clones a layer chosen by id over the whole page, without regard to the selection. An unknown id
// or a layer without an image gives null.
std::shared_ptr<GPUTexture2D> LayerStack::GetLayerTextureClone(std::uint64_t layerId,
                                                               const RGBColorSpace& colorSpaceOfClone,
                                                               const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = FindLayerLocked(layerId);
    if (!layer) {
        return nullptr;
    }
    std::lock_guard layerLock(layer->Mutex());
    if (!layer->Image()) {
        return nullptr;
    }
    return layer->Image()->GetPremultipliedCloneOfGPUTexture(true, false, WholePage(), colorSpaceOfClone,
                                                             context);
}

// The selection decides the area: with a mask the clone is made through it and within its bounds,
// without one it covers the layer's visible bounds.
std::shared_ptr<GPUTexture2D> LayerStack::GetCurrentLayerTextureClone(
    const RGBColorSpace& colorSpaceOfClone, const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!layer) {
        return nullptr;
    }
    if (selectionMask) {
        // Begins as the whole page and is passed by reference, so GetBounds can change it to the
        // area of the mask.
        LongRect bounds = WholePage();
        selectionMask->GetBounds(bounds, context);
        std::shared_ptr<VirtualCPUGPUImage> maskImage;
        bool inverted = false;
        {
            // The layer's mutex is not taken while the mask's is held: both sit at one
            // level of the lock order.
            std::lock_guard maskLock(selectionMask->Mutex());
            maskImage = selectionMask->MaskImage();
            inverted = selectionMask->IsInverted();
        }
        std::lock_guard layerLock(layer->Mutex());
        if (!layer->Image()) {
            return nullptr;
        }
        return layer->Image()->GetMaskedPremultipliedCloneOfGPUTexture(maskImage, inverted, false, false,
                                                                       colorSpaceOfClone, bounds, context);
    }
    // The visible bounds are worked out from the whole page before the layer's mutex is taken
    // here; the mutex then stays held through the clone.
    LongRect visible = WholePage();
    layer->CalculateVisibleBounds(visible, context);
    std::lock_guard layerLock(layer->Mutex());
    if (!layer->Image()) {
        return nullptr;
    }
    return layer->Image()->GetPremultipliedCloneOfGPUTexture(false, false, visible, colorSpaceOfClone,
                                                             context);
}

// Updates the composite and then returns the image itself, not a clone, so later page updates show
// in it. The result is null when there is no composite.
std::shared_ptr<VirtualCPUGPUImage> LayerStack::GetSamplingImage(const std::shared_ptr<GPUContext>& context,
                                                                 bool needCPUCopy) {
    std::lock_guard lock(mutex);
    UpdateComposite(true, false, context);
    if (needCPUCopy && composite) {
        // Reads back only a GPU-only, painted composite.
        composite->EnsureCPUCopyFromGPUMaster(context);
    }
    return composite;
}

}  // namespace tamborelle
