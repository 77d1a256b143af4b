// The layer stack's operations that change the layer list or a layer's
// attributes and record the change as one undo step, under the stack mutex.
#include <algorithm>

#include "core/color/TRGBColor.h"
#include "gpu/GPUTexture2D.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/UndoRecorder.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

// Puts the new layer directly above the current one and makes it current; in an empty stack it
// goes to position 0. On an early return newLayerId and positionFromTop keep the caller's values,
// so a caller that reads them must set them beforehand.
void LayerStack::AddBlankLayer(const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time,
                               std::uint64_t& newLayerId, std::uint64_t& positionFromTop,
                               std::u16string name) {
    std::lock_guard lock(mutex);
    const std::uint64_t count = layers.size();
    if (!undo || !(currentLayerIndex < count || (count == 0 && currentLayerIndex == 0))) {
        return;
    }
    const std::shared_ptr<PixelLayer> previous = CurrentLayerLocked();
    const std::uint64_t id = TakeNextLayerId();
    newLayerId = id;
    const std::shared_ptr<PixelLayer> layer = MakeBlankLayerLocked(id, time, std::move(name));
    // Positions count from the bottom: with three layers and the middle one current, at 1, the new
    // layer goes to 2 and the old top layer moves to 3.
    const std::uint64_t position = count == 0 ? 0 : currentLayerIndex + 1;
    InsertLayerLocked(layer, position);
    // Has to come before the new layer is made current, because currentLayerIndex is passed as the
    // earlier position.
    undo->RecordLayerAdded(previous, layer, selectionMask, currentLayerIndex, position, time);
    SetCurrentLayerByIdLocked(static_cast<std::int64_t>(id));
    if (debugChecks && currentLayerIndex != position) {
        platform::DebugOutput::Write("Bad result in AddBlankLayer\n");
    }
    positionFromTop = CurrentPositionFromTopLocked();
    InvalidateWholePage();
}

// Works like AddBlankLayer but needs a current layer to copy, so an empty stack is refused. The
// copy goes directly above its source and becomes current; the two outputs are written only once
// the checks have passed.
void LayerStack::Duplicate(const std::shared_ptr<UndoRecorder>& undo,
                           const std::shared_ptr<GPUContext>& context, std::uint64_t time,
                           std::uint64_t& newLayerId, std::uint64_t& positionFromTop) {
    std::lock_guard lock(mutex);
    if (layers.empty() || currentLayerIndex >= layers.size() || !undo) {
        return;
    }
    const std::uint64_t id = TakeNextLayerId();
    newLayerId = id;
    const std::shared_ptr<PixelLayer> source = CurrentLayerLocked();
    const std::shared_ptr<PixelLayer> copy = PixelLayer::CreateDuplicate(
        pageValue, id, static_cast<std::int64_t>(time), source, folder, context, gpuResources);
    copy->AdviseWillWriteOnGPUAsync(context);
    const std::uint64_t position = currentLayerIndex + 1;
    // Inserting above leaves the source at currentLayerIndex, so the index recorded next is still
    // the source's.
    InsertLayerLocked(copy, position);
    undo->RecordLayerAdded(source, copy, selectionMask, currentLayerIndex, position, time);
    SetCurrentLayerByIdLocked(static_cast<std::int64_t>(id));
    if (debugChecks && currentLayerIndex != position) {
        platform::DebugOutput::Write("Bad result in Duplicate\n");
    }
    positionFromTop = CurrentPositionFromTopLocked();
    copy->AdviseWillWriteOnGPUAsync(context);
    InvalidateWholePage();
}

// Removes the layer and lets CurrentIndexAfterDelete choose which one is current next. The debug
// check expects the layer to be the current one; another layer is only reported and is deleted all
// the same.
void LayerStack::DeleteLayer(std::uint64_t layerId, std::uint64_t& positionFromTop,
                             const std::shared_ptr<UndoRecorder>& undo,
                             const std::shared_ptr<GPUContext>& context, std::uint64_t time) {
    std::lock_guard lock(mutex);
    std::uint64_t position = 0;
    const std::shared_ptr<PixelLayer> layer = FindLayerLocked(layerId, &position);
    // A page keeps at least one layer.
    if (!layer || !undo || layers.size() < 2) {
        return;
    }
    if (debugChecks && position != currentLayerIndex) {
        platform::DebugOutput::Write("Bad result in delete layer\n");
    }
    const std::uint64_t oldIndex = position;
    // The order matters: the new index is worked out from the list's size without the layer, and
    // the recorder then gets the layer that has become current. The local pointer keeps the
    // removed layer alive until it is recorded.
    RemoveLayerAtLocked(position);
    currentLayerIndex = CurrentIndexAfterDelete(currentLayerIndex, position, layers.size());
    undo->RecordLayerDeleted(layer, CurrentLayerLocked(), layer, selectionMask, context, oldIndex,
                             currentLayerIndex, time);
    positionFromTop = CurrentPositionFromTopLocked();
    InvalidateWholePage();
}

// Carries out the requested order as one layer move, and so as one undo step. Returns false, with
// nothing changed, for fewer than two layers, for a list of another length, or when PlanReorder
// finds no move.
bool LayerStack::Reorder(const std::vector<std::uint64_t>& ids, const std::shared_ptr<UndoRecorder>& undo,
                         std::uint64_t time) {
    // MoveLayer locks this mutex again on the same thread while it is held here, which works only
    // because the mutex is recursive.
    std::lock_guard lock(mutex);
    if (layers.size() < 2 || ids.size() != layers.size()) {
        return false;
    }
    // Ids in stack order, bottom first, to be compared with the requested ones.
    std::vector<std::uint64_t> present;
    for (const auto& layer : layers) {
        present.push_back(layer->LayerId);
    }
    const ReorderMove plan = PlanReorder(present, ids);
    if (!plan.move) {
        return false;
    }
    if (plan.above) {
        MoveLayerAbove(plan.layerId, plan.referenceId, undo, time);
    } else {
        MoveLayerBelow(plan.layerId, plan.referenceId, undo, time);
    }
    return true;
}

namespace {

// Does the work for both directions. An unknown layer or reference, a null recorder, or a layer
// moved relative to itself leaves the list alone.
void MoveLayer(LayerStack& stack, bool above, std::uint64_t layerId, std::uint64_t referenceId,
               const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    std::lock_guard lock(stack.Mutex());
    std::uint64_t from = 0;
    std::uint64_t reference = 0;
    const std::shared_ptr<PixelLayer> layer = stack.FindLayerLocked(layerId, &from);
    if (!layer || !stack.FindLayerLocked(referenceId, &reference) || !undo || layerId == referenceId) {
        return;
    }
    // The current layer is remembered by id, as its index may shift: with layer 2 current, moving
    // layer 0 above it leaves the same current layer at 1.
    const std::int64_t currentId = stack.GetLayerIdAt(stack.CurrentLayerIndex());
    // The layer is taken out before it is put back, so this is a position in the shortened list:
    // to land above a reference at 2, layer 0 goes to 2, because the reference has dropped to 1.
    const std::uint64_t to = LayerStack::MovedLayerPosition(above, from, reference);
    undo->RecordLayerMove(layer, stack.GetSelectionMask(), from, to, time);
    stack.RemoveLayerAtLocked(from);
    stack.InsertLayerLocked(layer, to);
    stack.SetCurrentLayerByIdLocked(currentId);
    stack.InvalidateWholePage();
}

// Attribute steps are built here; a slider drag's series coalesces into one step.
template <typename Change>
void SetAttribute(LayerStack& stack, std::uint64_t layerId, const std::shared_ptr<UndoRecorder>& undo,
                  std::uint64_t time, UndoRecordKind kind, bool coalesce, bool record, float opacityBefore,
                  Change&& change) {
    std::lock_guard lock(stack.Mutex());
    std::uint64_t position = 0;
    const std::shared_ptr<PixelLayer> layer = stack.FindLayerLocked(layerId, &position);
    if (!layer || !undo) {
        return;
    }
    // Without a record the attribute is still set and the page invalidated; SetOpacity_CaptureUndo
    // relies on this when its two clamped values are equal.
    if (record) {
        // Before and after are the same layer at the same position, since only an attribute
        // differs. The recorder runs ahead of the change, while the layer still has its present
        // attributes.
        undo->RecordLayerStep({.kind = kind,
                               .before = layer,
                               .after = layer,
                               .mask = stack.GetSelectionMask(),
                               .beforePosition = position,
                               .afterPosition = position,
                               .time = time,
                               .opacityBefore = opacityBefore,
                               .coalesce = coalesce});
    }
    {
        // The layer's mutex is held only for the change and its time stamp, and is let go before
        // the stack is invalidated.
        std::lock_guard layerLock(layer->Mutex());
        change(*layer);
        layer->TouchModifiedTime();
    }
    stack.InvalidateAfterAttributeChangeLocked(position);
}

}  // namespace

// The reference is a layer id, not a position. Locking and the checks are left to MoveLayer.
void LayerStack::MoveLayerAbove(std::uint64_t layerId, std::uint64_t referenceId,
                                const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    MoveLayer(*this, true, layerId, referenceId, undo, time);
}

void LayerStack::MoveLayerBelow(std::uint64_t layerId, std::uint64_t referenceId,
                                const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    MoveLayer(*this, false, layerId, referenceId, undo, time);
}

// Visibility does not ask to coalesce, so toggles are not joined the way a slider drag is. The
// 1.0f merely fills the opacity field, to which only the opacity step gives a real earlier value.
void LayerStack::SetVisible_CaptureUndo(std::uint64_t layerId, bool visible,
                                        const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    SetAttribute(*this, layerId, undo, time, UndoRecordKind::kVisibility, false, true, 1.0f,
                 [&](PixelLayer& layer) { layer.SetIsVisible(visible); });
}

// The earlier opacity comes from the caller, not from the layer, and is what the step records.
// Both values are limited to 0 to 1 first: a change from 1.3 to 1.0 becomes 1.0 to 1.0, so no step
// is recorded, but the layer is still set.
void LayerStack::SetOpacity_CaptureUndo(std::uint64_t layerId, float before, float opacity,
                                        const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    if (debugChecks && (before > 1.0f || opacity > 1.0f)) {
        platform::DebugOutput::Write("Bad opacity in SetOpacity_CaptureUndo\n");
    }
    const float old = std::clamp(before, 0.0f, 1.0f);
    const float now = std::clamp(opacity, 0.0f, 1.0f);
    SetAttribute(*this, layerId, undo, time, UndoRecordKind::kOpacity, true, old != now, old,
                 [&](PixelLayer& layer) { layer.SetOpacity(now); });
}

// Asks to coalesce, unlike visibility, so a series of blend mode changes can end up as one step.
void LayerStack::SetBlendMode_CaptureUndo(std::uint64_t layerId, std::uint32_t blendMode,
                                          const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    SetAttribute(*this, layerId, undo, time, UndoRecordKind::kBlendMode, true, true, 1.0f,
                 [&](PixelLayer& layer) { layer.SetBlendMode(blendMode); });
}

namespace {

// The mutex covers only the reading of the pointer; the returned shared pointer keeps the image
// alive once the lock is gone.
std::shared_ptr<VirtualCPUGPUImage> ImageOf(const std::shared_ptr<PixelLayer>& layer) {
    std::lock_guard lock(layer->Mutex());
    return layer->Image();
}

// Every tile of the page: a merge may change any pixel of the survivor.
DirtyTileBitmap WholePageTiles(std::int32_t width, std::int32_t height) {
    DirtyTileBitmap tiles;
    tiles.Init(width, height, kUndoTileWidth, kUndoTileHeight);
    tiles.MarkAll();
    return tiles;
}

// The capture keeps the CPU copies of the layers as they are now, so they are
// brought up to date first (after a write that needed no capture they may lag
// behind the GPU copies). Holding one ends what the capture left open; empty when
// a copy could not be made current.
class MergeCapture {
  public:
    // Stops at the first image that is missing or cannot be opened. Those opened before it are
    // already listed, so the destructor closes them too: if the second of two fails, the first is
    // still closed.
    MergeCapture(const std::vector<std::shared_ptr<PixelLayer>>& layers,
                 const std::shared_ptr<GPUContext>& context) {
        for (const auto& layer : layers) {
            std::shared_ptr<VirtualCPUGPUImage> image = ImageOf(layer);
            if (!image || !image->OpenEdit(context)) {
                ok_ = false;
                return;
            }
            opened_.push_back(std::move(image));
        }
    }
    ~MergeCapture() {
        for (const auto& image : opened_) {
            // An edit that was already closed during the capture must not be closed a second time.
            if (image->EditIsOpen()) {
                image->CloseEdit(true);  // made current, and nothing was written
            }
        }
    }
    MergeCapture(const MergeCapture&) = delete;
    MergeCapture& operator=(const MergeCapture&) = delete;
    // Failure to open an image is reported only here, so this has to be asked before the recorder
    // is called.
    bool Ready() const { return ok_; }

  private:
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> opened_;
    bool ok_ = true;
};

// Blends the inputs, bottom first, over transparent black in the composite image
// and hands the result to the survivor. The survivor takes part at full opacity:
// it keeps its opacity attribute, which would otherwise apply twice to its own
// pixels (a 50 % layer would show at 25 %). Its blend mode stays, which matters
// where it lies above merged layers.
void CompositeMergeIntoSurvivor(LayerStack& stack, const std::vector<std::shared_ptr<PixelLayer>>& inputs,
                                const std::shared_ptr<PixelLayer>& survivor,
                                const std::shared_ptr<GPUTexture2D>& target,
                                const std::shared_ptr<GPUContext>& context) {
    // The loop below pairs the two lists by index, so CompositingInputs has to return one entry
    // for each input, in the same order.
    std::vector<CompositeLayerInput> blended = stack.CompositingInputs(inputs);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i] == survivor) {
            blended[i].visible = true;
            blended[i].opacity = 1.0f;
        }
    }
    // The target is the composite's own texture and may still hold the page; clearing it to zero
    // alpha keeps those pixels out of the merge.
    target->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, *context);
    stack.CompositeInputsInto(blended, target, context, LongRect{0, 0, stack.width, stack.height});
    stack.Composite()->DidWriteOnGPU(false);
    survivor->InvalidateThumbnail();
    // Comes after the composite image has been told of the GPU write, as that image is the source
    // of the copy. It now holds the merge and not the page, which is why the callers end by
    // invalidating the whole page.
    ImageOf(survivor)->CopyPixelsFrom(stack.Composite(), context);
}

// The composite image is the merge's scratch target; null (and no merge) when it cannot be drawn into.
std::shared_ptr<GPUTexture2D> MergeTarget(LayerStack& stack, const std::shared_ptr<GPUContext>& context) {
    // Both merges fetch this before they record, so a merge that cannot be drawn leaves no undo
    // step behind.
    return stack.Composite() ? stack.Composite()->GetGPUTextureForWriting(context) : nullptr;
}

// MergeUp (up) and MergeDown: the current layer into its nearest visible neighbour.
bool MergeNeighbour(LayerStack& stack, bool up, const std::shared_ptr<UndoRecorder>& undo,
                    const std::shared_ptr<GPUContext>& context, std::uint64_t time, std::uint64_t& survivorId,
                    std::uint64_t& positionFromTop) {
    // One lock covers the whole merge: choosing the neighbour, capturing and recording, then
    // removing and blending. Each false return comes before the layer is removed, so a refused
    // merge leaves the list and the outputs as they were.
    std::lock_guard lock(stack.Mutex());
    const std::uint64_t count = stack.Layers().size();
    const std::uint64_t current = stack.CurrentLayerIndex();
    if (count < 2 || !undo || current >= count || !stack.Composite() || !context) {
        return false;
    }
    // The count is not a valid position, so it stands for "no visible neighbour found" and also
    // ends the search loops once it is replaced.
    std::uint64_t target = count;
    if (up) {
        for (std::uint64_t p = current + 1; p < count && target == count; ++p) {
            if (stack.LayerAtLocked(p)->IsVisible()) {
                target = p;
            }
        }
    } else {
        // Counts down without wrapping below zero, as the test is made before the decrement: from
        // 3 it tries 2, 1 and 0, and from 0 it tries nothing. Hidden layers on the way are passed
        // over.
        for (std::uint64_t p = current; p-- > 0 && target == count;) {
            if (stack.LayerAtLocked(p)->IsVisible()) {
                target = p;
            }
        }
    }
    if (target == count) {
        return false;
    }
    const std::shared_ptr<PixelLayer> merged = stack.LayerAtLocked(current);
    const std::shared_ptr<PixelLayer> survivor = stack.LayerAtLocked(target);
    const std::shared_ptr<GPUTexture2D> scratch = MergeTarget(stack, context);
    if (!scratch) {
        return false;
    }
    {
        // The inner block ends the capture before the survivor is painted. The destructor closes
        // the edits as unwritten, which would no longer be true afterwards.
        const MergeCapture capture({survivor, merged}, context);
        if (!capture.Ready()) {
            return false;
        }
        const DirtyTileBitmap tiles = WholePageTiles(stack.width, stack.height);
        const bool recorded = up ? undo->RecordMergeUp(merged, survivor, stack.GetSelectionMask(), context,
                                                       tiles, current, target, time)
                                 : undo->RecordMergeDown(merged, survivor, stack.GetSelectionMask(), context,
                                                         tiles, current, target, time);
        if (!recorded) {
            return false;
        }
    }
    // Blending needs the lower layer first: going up, the current layer lies beneath the survivor;
    // going down, it lies above.
    const std::vector<std::shared_ptr<PixelLayer>> inputs =
        up ? std::vector{merged, survivor} : std::vector{survivor, merged};
    // The local pointers keep the removed layer alive for the blending that follows.
    stack.RemoveLayerAtLocked(current);
    CompositeMergeIntoSurvivor(stack, inputs, survivor, scratch, context);
    survivorId = survivor->LayerId;
    stack.SetCurrentLayerByIdLocked(static_cast<std::int64_t>(survivor->LayerId));
    if (stack.DebugChecks()) {
        // Removing the current layer lowers everything above it by one: merging 1 up into 3 leaves
        // the survivor at 2. A survivor below the current layer keeps its position.
        if (up && target != stack.CurrentLayerIndex() + 1) {
            platform::DebugOutput::Write("Bad result in Merge Up\n");
        } else if (!up && stack.CurrentLayerIndex() != target) {
            platform::DebugOutput::Write("Bad result in Merge Down\n");
        }
    }
    positionFromTop = stack.CurrentPositionFromTopLocked();
    survivor->AdviseWillWriteOnGPUAsync(context);
    stack.InvalidateWholePage();
    return true;
}

}  // namespace

// Returns false when no layer above the current one is visible. The upper layer survives with its
// own id, which is written to survivorId.
bool LayerStack::MergeUp(const std::shared_ptr<UndoRecorder>& undo,
                         const std::shared_ptr<GPUContext>& context, std::uint64_t time,
                         std::uint64_t& survivorId, std::uint64_t& positionFromTop) {
    return MergeNeighbour(*this, true, undo, context, time, survivorId, positionFromTop);
}

bool LayerStack::MergeDown(const std::shared_ptr<UndoRecorder>& undo,
                           const std::shared_ptr<GPUContext>& context, std::uint64_t time,
                           std::uint64_t& survivorId, std::uint64_t& positionFromTop) {
    return MergeNeighbour(*this, false, undo, context, time, survivorId, positionFromTop);
}

// Merges into the lowest visible layer, whichever layer is current, and makes that one current.
// Hidden layers stay in the list, a hidden current layer included. As in MergeNeighbour, each
// failure returns before the list is changed.
bool LayerStack::MergeVisible(const std::shared_ptr<UndoRecorder>& undo,
                              const std::shared_ptr<GPUContext>& context, std::uint64_t time,
                              std::uint64_t& survivorId, std::uint64_t& positionFromTop) {
    std::lock_guard lock(mutex);
    const std::uint64_t count = layers.size();
    if (count < 2 || !undo || currentLayerIndex >= count || !composite || !context) {
        return false;
    }
    // A copy of the list as it was: it is recorded with the step, and its positions stay valid
    // while layers are removed from the real list.
    const std::vector<std::shared_ptr<PixelLayer>> before(layers.begin(), layers.end());
    std::uint64_t target = count;
    for (std::uint64_t p = 0; p < count && target == count; ++p) {
        if (before[p]->IsVisible()) {
            target = p;
        }
    }
    if (target == count) {
        return false;
    }
    const std::shared_ptr<PixelLayer> survivor = before[target];
    const std::shared_ptr<PixelLayer> current = before[currentLayerIndex];
    std::vector<std::shared_ptr<PixelLayer>> inputs{survivor};
    std::vector<std::shared_ptr<PixelLayer>> removed;
    std::vector<std::uint64_t> removedIds;
    // Starts above the survivor, since everything below it is hidden. With 1, 2 and 4 visible out
    // of 0 to 4, layer 1 survives, 2 and 4 are removed, and 0 and 3 remain.
    for (std::uint64_t p = target + 1; p < count; ++p) {
        if (before[p]->IsVisible()) {
            inputs.push_back(before[p]);
            removed.push_back(before[p]);
            removedIds.push_back(before[p]->LayerId);
        }
    }
    const std::shared_ptr<GPUTexture2D> scratch = MergeTarget(*this, context);
    if (!scratch) {
        return false;
    }
    std::vector<std::shared_ptr<PixelLayer>> captured{survivor};
    // The current layer may itself be the survivor, and listing it twice would open the same image
    // twice.
    if (current != survivor) {
        captured.push_back(current);
    }
    {
        const MergeCapture capture(captured, context);
        // Ready is tested first, so the recorder is not called with images that could not be
        // brought up to date.
        if (!capture.Ready() || !undo->RecordMergeVisible(current, survivor, selectionMask, context,
                                                          WholePageTiles(width, height), removedIds, removed,
                                                          before, currentLayerIndex, target, time)) {
            return false;
        }
    }
    for (const auto& layer : removed) {
        std::uint64_t position = 0;
        // Looked up by id each time, since a removal shifts the layers above it: once layer 2 is
        // gone, the one from 4 is found at 3.
        if (FindLayerLocked(layer->LayerId, &position)) {
            RemoveLayerAtLocked(position);
        }
    }
    CompositeMergeIntoSurvivor(*this, inputs, survivor, scratch, context);
    // Hidden layers below the survivor stay where they were, so its position is unchanged.
    currentLayerIndex = target;
    survivorId = survivor->LayerId;
    positionFromTop = CurrentPositionFromTopLocked();
    survivor->AdviseWillWriteOnGPUAsync(context);
    InvalidateWholePage();
    return true;
}

}  // namespace tamborelle
