// Undo records of selection steps: a selection set or changed in place with the
// mask tiles it changed, and a selection removed.
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

// The edit counted by the selection steps that do not bring their own.

void CountEdit(const UndoRecord::LayerRef& layer, std::int32_t editKind) {
    // A step without a layer counts nothing. RecordSelectionStep calls this with the supervisor's
    // mutex held, so the layer's mutex is the second one taken.
    if (layer) {
        std::lock_guard layerLock(layer->Mutex());
        layer->CountEdit(static_cast<std::uint32_t>(editKind));
    }
}

// The selection steps act on the page's selection, not on the layer.
void DropTargetLayer(UndoRecord& record) {
    record.targetLayer.reset();
}

// A record becomes the removal of the selection oldMask. Tiles it captured of
// oldMask stay with it, so that undoing the removal also gives the pixels back
// when the mask was emptied in place; tiles of another mask are released.
void MakeRemoval(UndoSupervisor& undo, UndoRecord& record, const UndoRecord::MaskRef& oldMask) {
    // The tiles are given back while the record still lists them and still names the mask they
    // came from; both are overwritten below. A pool key contains the owner's id, so tiles of
    // another mask could not be found under the id of oldMask.
    if (record.targetMask != oldMask && !record.maskTiles.empty()) {
        undo.FreeRecordTiles(record);
        record.maskTiles.clear();
    }
    record.kind = UndoRecordKind::kSelectionRemoved;
    record.postMask.reset();
    record.postMaskId = kNoId;
    record.targetMask = oldMask;
    record.targetMaskId = oldMask ? static_cast<std::int64_t>(oldMask->maskId) : kNoId;
    record.editKind = kSelectionEditKind;
}

}  // namespace

// Common path of the set and change steps. Under the mutex it counts the edit, fills a record,
// captures the mask tiles and puts the record at the front of the history. The old mask's save
// actions are collected there too, but started after the mutex is released. The returned sequence
// number does not tell whether a record was added: a failed capture returns it as well.
std::int64_t UndoSupervisor::RecordSelectionStep(const LayerRef& layer, const MaskRef& oldMask,
                                                 const MaskRef& newMask, const MaskRef& targetMask,
                                                 const std::shared_ptr<GPUContext>& context,
                                                 const DirtyTileBitmap& tiles, std::uint64_t currentIndex,
                                                 std::uint64_t timeStamp, std::int32_t editKind,
                                                 UndoRecordKind kind) {
    ContextList saves;
    std::int64_t sequence = 0;
    {
        std::lock_guard lock(mutex);
        CountEdit(layer, editKind);
        BeginNewRecord();
        UndoRecord record;
        UndoRecord::Set(record, layerStack, layer, layer, layer, oldMask, newMask, targetMask, currentIndex,
                        currentIndex, timeStamp, NextSequence(), kind);
        DropTargetLayer(record);
        record.targetMaskId = targetMask ? static_cast<std::int64_t>(targetMask->maskId) : kNoId;
        record.editKind = editKind;
        sequence = static_cast<std::int64_t>(record.sequence);
        // A set with no changed tiles has no pixels to keep. The other kinds go through the
        // capture even with an empty bitmap, and its result decides whether the record is kept.
        const bool capture = kind != UndoRecordKind::kSelectionSet || !tiles.Empty();
        if (capture && !CaptureMaskTiles(record, targetMask, context, tiles, timeStamp)) {
            return sequence;
        }
        if (capture && newMask && newMask->CalculateVisibleBounds().IsEmpty()) {
            // Nothing is selected any more: the step removes the selection.
            if (layerStack) {
                layerStack->ClearSelectionMask();
            }
            // Tiles captured from oldMask survive this call; tiles captured from a different mask
            // are released before the record is copied into the history.
            MakeRemoval(*this, record, oldMask);
            // The front of the list is the newest step.
            records.push_front(record);
            if (oldMask) {
                oldMask->AppendSaveFileActions(saves, false, true, context);
            }
        } else {
            records.push_front(record);
            // After a change in place oldMask equals newMask and is still in use, so no save is
            // requested for it. When the two differ, this record refers to the mask that was left
            // behind and its pixels need a file. A set step requests the save in either case.
            if (oldMask && (kind == UndoRecordKind::kSelectionSet || oldMask != newMask)) {
                oldMask->AppendSaveFileActions(saves, false, true, context);
            }
        }
    }
    StartSaves(std::move(saves));
    return sequence;
}

std::int64_t UndoSupervisor::RecordSelectionSet(const LayerRef& layer, const MaskRef& oldMask,
                                                const MaskRef& newMask, const MaskRef& targetMask,
                                                const std::shared_ptr<GPUContext>& context,
                                                const DirtyTileBitmap& tiles, std::uint64_t currentIndex,
                                                std::uint64_t timeStamp) {
    return RecordSelectionStep(layer, oldMask, newMask, targetMask, context, tiles, currentIndex, timeStamp,
                               kSelectionEditKind, UndoRecordKind::kSelectionSet);
}

// Note the order of the arguments: currentIndex stands before context here, but after tiles in
// RecordSelectionStep.
std::int64_t UndoSupervisor::RecordSelectionChange(const LayerRef& layer, const MaskRef& oldMask,
                                                   const MaskRef& newMask, const MaskRef& targetMask,
                                                   std::uint64_t currentIndex,
                                                   const std::shared_ptr<GPUContext>& context,
                                                   const DirtyTileBitmap& tiles, std::uint64_t timeStamp,
                                                   std::int32_t editKind, UndoRecordKind kind) {
    return RecordSelectionStep(layer, oldMask, newMask, targetMask, context, tiles, currentIndex, timeStamp,
                               editKind, kind);
}

// Records that the selection is gone without capturing tiles or counting an edit on the layer; the
// old mask is kept by reference. A null oldMask still gives a record, with kNoId as its target and
// no saves.
std::int64_t UndoSupervisor::RecordSelectionReplaced(const LayerRef& layer, const MaskRef& oldMask,
                                                     const std::shared_ptr<GPUContext>& context,
                                                     std::uint64_t currentIndex, std::uint64_t timeStamp) {
    ContextList saves;
    std::int64_t sequence = 0;
    {
        std::lock_guard lock(mutex);
        BeginNewRecord();
        UndoRecord record;
        UndoRecord::Set(record, layerStack, layer, layer, layer, oldMask, nullptr, oldMask, currentIndex,
                        currentIndex, timeStamp, NextSequence(), UndoRecordKind::kSelectionRemoved);
        DropTargetLayer(record);
        MakeRemoval(*this, record, oldMask);
        sequence = static_cast<std::int64_t>(record.sequence);
        records.push_front(record);
        if (oldMask) {
            oldMask->AppendSaveFileActions(saves, false, true, context);
        }
    }
    StartSaves(std::move(saves));
    return sequence;
}

}  // namespace tamborelle
