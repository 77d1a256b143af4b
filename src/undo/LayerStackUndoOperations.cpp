// The layer stack's operations that change the layer list or a layer's
// attributes and record the change as one undo step, under the stack mutex.
#include <algorithm>

#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "platform/diagnostics/DebugOutput.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

// Inserts an empty layer right after the current one in the list and makes it current. When the
// call is refused, newLayerId and positionFromTop keep the values the caller gave them.
void LayerStack::AddBlankLayer(const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time,
                               std::uint64_t& newLayerId, std::uint64_t& positionFromTop,
                               std::u16string name) {
    std::lock_guard lock(mutex);
    const std::uint64_t count = layers.size();
    // The current index must be in range, except that an empty stack with index 0 may get its
    // first layer.
    if (!undo || !(currentLayerIndex < count || (count == 0 && currentLayerIndex == 0))) {
        return;
    }
    const std::shared_ptr<PixelLayer> previous = CurrentLayerLocked();
    const std::uint64_t id = TakeNextLayerId();
    newLayerId = id;
    const std::shared_ptr<PixelLayer> layer = MakeBlankLayerLocked(id, time, std::move(name));
    // With the current layer at index 2 the new one goes to 3; in an empty stack it goes to 0.
    const std::uint64_t position = count == 0 ? 0 : currentLayerIndex + 1;
    InsertLayerLocked(layer, position);
    // Recorded before the new layer is selected, so the step gets the index from before that
    // selection next to the new position.
    undo->RecordLayerAdded(previous, layer, selectionMask, currentLayerIndex, position, time);
    SetCurrentLayerByIdLocked(static_cast<std::int64_t>(id));
    if (debugChecks && currentLayerIndex != position) {
        platform::DebugOutput::Write("Bad result in AddBlankLayer\n");
    }
    positionFromTop = CurrentPositionFromTopLocked();
    InvalidateWholePage();
}

// Works like AddBlankLayer but needs a current layer to copy, so an empty stack is refused. The
// copy becomes current, directly after its source.
void LayerStack::Duplicate(const std::shared_ptr<UndoSupervisor>& undo,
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

// Removes the layer with the given id, whether or not it is the current one. positionFromTop then
// describes the layer that is current after the deletion and stays untouched when the call is
// refused.
void LayerStack::DeleteLayer(std::uint64_t layerId, std::uint64_t& positionFromTop,
                             const std::shared_ptr<UndoSupervisor>& undo,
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
    RemoveLayerAtLocked(position);
    // The removal has to come first, as layers.size() must be the count after it. The record below
    // needs the new index because it looks up the layer that is now current; the local shared
    // pointer keeps the removed layer alive for it.
    currentLayerIndex = CurrentIndexAfterDelete(currentLayerIndex, position, layers.size());
    undo->RecordLayerDeleted(layer, CurrentLayerLocked(), layer, selectionMask, context, oldIndex,
                             currentLayerIndex, time);
    positionFromTop = CurrentPositionFromTopLocked();
    InvalidateWholePage();
}

// Takes the wanted order as the ids of the whole stack and carries out at most one move per call.
// The result is false when the sizes differ, fewer than two layers exist or PlanReorder finds
// nothing to move.
bool LayerStack::Reorder(const std::vector<std::uint64_t>& ids, const std::shared_ptr<UndoSupervisor>& undo,
                         std::uint64_t time) {
    std::lock_guard lock(mutex);
    if (layers.size() < 2 || ids.size() != layers.size()) {
        return false;
    }
    std::vector<std::uint64_t> present;
    for (const auto& layer : layers) {
        present.push_back(layer->LayerId);
    }
    const ReorderMove plan = PlanReorder(present, ids);
    if (!plan.move) {
        return false;
    }
    // The move locks the stack again while this method still holds the mutex, so that mutex has to
    // allow a second lock by its owner.
    if (plan.above) {
        MoveLayerAbove(plan.layerId, plan.referenceId, undo, time);
    } else {
        MoveLayerBelow(plan.layerId, plan.referenceId, undo, time);
    }
    return true;
}

namespace {

// Takes the layer out and puts it back at its new index as one step. Nothing changes when either
// id is unknown, both are the same or there is no undo supervisor.
void MoveLayer(LayerStack& stack, bool above, std::uint64_t layerId, std::uint64_t referenceId,
               const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time) {
    std::lock_guard lock(stack.Mutex());
    std::uint64_t from = 0;
    std::uint64_t reference = 0;
    const std::shared_ptr<PixelLayer> layer = stack.FindLayerLocked(layerId, &from);
    if (!layer || !stack.FindLayerLocked(referenceId, &reference) || !undo || layerId == referenceId) {
        return;
    }
    // Removing and inserting shift the indices, so the current layer is remembered by id and
    // looked up again afterwards.
    const std::int64_t currentId = stack.GetLayerIdAt(stack.currentLayerIndex);
    // The insertion happens after the removal, so this index must count without the moved layer:
    // in A B C D, taking A out and inserting it at 2 gives B C A D.
    const std::uint64_t to = LayerStack::MovedLayerPosition(above, from, reference);
    undo->RecordLayerMove(layer, stack.selectionMask, from, to, time);
    stack.RemoveLayerAtLocked(from);
    stack.InsertLayerLocked(layer, to);
    stack.SetCurrentLayerByIdLocked(currentId);
    stack.InvalidateWholePage();
}

// Attribute steps are built here; a slider drag's series coalesces into one step.
template <typename Change>
void SetAttribute(LayerStack& stack, std::uint64_t layerId, const std::shared_ptr<UndoSupervisor>& undo,
                  std::uint64_t time, std::int32_t kind, bool coalesce, bool record, Change&& change) {
    // The stack mutex is held to the end; the undo mutex and then the layer mutex are taken inside
    // it, one after the other and not together. change runs with true to fill a new step, then
    // with false to alter the layer.
    std::lock_guard lock(stack.Mutex());
    std::uint64_t position = 0;
    const std::shared_ptr<PixelLayer> layer = stack.FindLayerLocked(layerId, &position);
    if (!layer || !undo) {
        return;
    }
    if (record) {
        std::lock_guard undoLock(undo->Mutex());
        const auto id = static_cast<std::int64_t>(layerId);
        // A merge keeps the newest step as it is, with the value from before the first change:
        // opacity going 1.0, 0.8, 0.5 in two calls leaves one step holding 1.0. An undone step,
        // another layer, another kind or a counted edit at the front prevents it.
        const bool merge =
            coalesce && undo->UndoneCount() == 0 && !undo->records.empty() &&
            undo->records.front().kind == kind && undo->records.front().preTargetLayerId == id &&
            undo->records.front().targetLayerId == id && undo->records.front().editKind == kNoEditKind;
        if (!merge) {
            undo->BeginNewRecord();
            UndoRecord step;
            UndoRecord::Set(step, undo->layerStack, layer, layer, layer, stack.selectionMask,
                            stack.selectionMask, stack.selectionMask, position, position, time,
                            undo->NextSequence(), kind);
            change(step, true);
            undo->records.push_front(step);
        }
    }
    UndoRecord ignored;
    {
        std::lock_guard layerLock(layer->Mutex());
        change(ignored, false);
        layer->TouchModifiedTime();
    }
    stack.InvalidateAfterAttributeChangeLocked(position);
}

}  // namespace

void LayerStack::MoveLayerAbove(std::uint64_t layerId, std::uint64_t referenceId,
                                const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time) {
    MoveLayer(*this, true, layerId, referenceId, undo, time);
}

void LayerStack::MoveLayerBelow(std::uint64_t layerId, std::uint64_t referenceId,
                                const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time) {
    MoveLayer(*this, false, layerId, referenceId, undo, time);
}

// Coalescing is off, so hiding and showing a layer makes two steps, and a call with the value
// already set records one too.
void LayerStack::SetVisible_CaptureUndo(std::uint64_t layerId, bool visible,
                                        const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time) {
    std::shared_ptr<PixelLayer> layer;
    {
        std::lock_guard lock(mutex);
        layer = FindLayerLocked(layerId);
    }
    SetAttribute(*this, layerId, undo, time, UndoRecordKind::kVisibility, false, true,
                 [&](UndoRecord&, bool building) {
                     if (!building) {
                         layer->IsVisible = visible;
                     }
                 });
}

void LayerStack::SetOpacity_CaptureUndo(std::uint64_t layerId, float before, float opacity,
                                        const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time) {
    if (debugChecks && (before > 1.0f || opacity > 1.0f)) {
        platform::DebugOutput::Write("Bad opacity in SetOpacity_CaptureUndo\n");
    }
    // Clamping comes before the comparison that decides on recording: before 1.0 and opacity 1.2
    // both become 1.0, so no step is made, though the layer is still set to 1.0.
    const float old = std::clamp(before, 0.0f, 1.0f);
    const float now = std::clamp(opacity, 0.0f, 1.0f);
    std::shared_ptr<PixelLayer> layer;
    {
        std::lock_guard lock(mutex);
        layer = FindLayerLocked(layerId);
    }
    SetAttribute(*this, layerId, undo, time, UndoRecordKind::kOpacity, true, old != now,
                 [&](UndoRecord& step, bool building) {
                     if (building) {
                         step.opacity = old;
                     } else {
                         layer->Opacity = now;
                     }
                 });
}

// Coalesces like the opacity, so several modes tried in a row on one layer share one step; setting
// the same mode again does not suppress the recording.
void LayerStack::SetBlendMode_CaptureUndo(std::uint64_t layerId, std::uint32_t blendMode,
                                          const std::shared_ptr<UndoSupervisor>& undo, std::uint64_t time) {
    std::shared_ptr<PixelLayer> layer;
    {
        std::lock_guard lock(mutex);
        layer = FindLayerLocked(layerId);
    }
    SetAttribute(*this, layerId, undo, time, UndoRecordKind::kBlendMode, true, true,
                 [&](UndoRecord&, bool building) {
                     if (!building) {
                         layer->BlendMode = blendMode;
                     }
                 });
}

}  // namespace tamborelle
