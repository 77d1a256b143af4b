// Selection edits of a layer stack: the queued marquee, lasso and command edits
// applied by the render loop, and the selection changes that record one undo
// step each.
#include <functional>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionEditGeometry.h"
#include "layers/SelectionMask.h"
#include "layers/UndoRecorder.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

using MaskRef = std::shared_ptr<SelectionMask>;

// The kept selected area (never measured here: a read-back would overwrite the
// CPU copy that the undo capture keeps as the picture before the edit).
LongRect KeptBounds(SelectionMask& mask) {
    // Passing the whole mask when the state is not kBoundsKnown trades precision for coverage: a
    // mask of 800 by 600 hands {0, 0, 800, 600} to SelectedBounds instead of its stored bounds.
    // State and bounds are read under one lock so that they belong together.
    std::lock_guard lock(mask.Mutex());
    // Bounds waiting to be measured again (after an undo swapped pixels in) no
    // longer hold every selected pixel.
    const LongRect bounds = mask.BoundsState() == SelectionMask::kBoundsKnown
                                ? mask.VisibleBounds()
                                : LongRect{0, 0, mask.width, mask.height};
    return mask.SelectedBounds(bounds);
}

// The lock covers only the fetch of the pointer. The returned reference keeps the image alive, but
// callers work on it without the mask's lock.
std::shared_ptr<VirtualCPUGPUImage> ImageOf(SelectionMask& mask) {
    std::lock_guard lock(mask.Mutex());
    return mask.MaskImage();
}

// How one marquee or lasso entry draws: the replacing render and the merge with
// the start pixels, the shape alone going to the preview texture.
struct ShapeDrawing {
    // Two rectangles travel together: bounds feeds the changed area and the mask's visible bounds,
    // while drawing is the one handed to the render and merge calls.
    SelectionEditRects rects;
    bool rectangle = false;
    // Both callbacks get the image and its inverted flag only at the call, because ApplyShapeEdit
    // may create the mask itself and learns the flag late.
    std::function<bool(VirtualCPUGPUImage&, bool inverted)> render;
    std::function<bool(VirtualCPUGPUImage&, const std::shared_ptr<GPUTexture2D>& previous,
                       const std::shared_ptr<GPUTexture2D>& preview, bool inverted, std::int32_t code)>
        merge;
};

}  // namespace

// Drains the queue in order and returns true if at least one entry was popped, even if that entry
// changed nothing. The queue is emptied in one call, so a begin, its updates and its commit can
// all be applied in the same pass.
bool LayerStack::ApplyStateModifications(const std::shared_ptr<GPUContext>& context,
                                         const std::shared_ptr<UndoRecorder>& undo) {
    // Held for the whole drain. InvertSelection_CaptureUndo, SetSelectionMaskCaptureUndo and
    // others called below lock the same mutex again on this thread, so it has to be a recursive
    // one. The rasterizer guard is declared after this lock and is therefore destroyed first,
    // while the stack is still locked.
    std::lock_guard lock(mutex);
    // The edits draw with the default rasterizer state; the caller's comes back after.
    SavedRasterizerState rasterizer(context.get());
    if (context) {
        context->UseDefaultRasterizerState();
    }
    bool applied = false;
    StateModification entry;
    while (stateModifications.Pop(entry)) {
        applied = true;
        switch (entry.kind) {
            case StateModification::kMarquee:
                ApplyMarqueeSelection(entry.record, context, undo);
                break;
            case StateModification::kLasso:
                ApplyLassoSelection(entry.record, entry.points, context, undo);
                break;
            case StateModification::kSelectionCommand:
                ApplySelectionCommand(entry.record, context, undo);
                break;
            default:
                break;
        }
    }
    entry.Clear();
    return applied;
}

namespace {

// Ends an edit still open on the mask's image without a capture. The CPU copy
// stays current only if nothing was drawn on the GPU meanwhile (a draw marks it
// stale), so whichever copy holds the picture stays the master.
void CloseOpenEdit(const MaskRef& mask) {
    // Does nothing for a null mask, a mask without an image or an edit that is already closed, so
    // ApplyShapeEdit can call it at the end of both cancel and commit without checking first.
    if (const auto image = mask ? ImageOf(*mask) : nullptr; image && image->EditIsOpen()) {
        image->CloseEdit(image->IsResidentOnCPU());
    }
}

// The body shared by marquee and lasso entries.
void ApplyShapeEdit(LayerStack& stack, StateModificationRecord& record, const ShapeDrawing& drawing,
                    const std::shared_ptr<GPUContext>& context, const std::shared_ptr<UndoRecorder>& undo) {
    // One edit can span several entries: a begin, any number of updates, then a commit or a
    // cancel. What must survive between them lives in this state, held by reference, so assigning
    // an empty state further down ends the edit and drops its textures. One entry may also carry
    // several flags, and a begin with a commit runs every step in a single pass.
    LayerStack::SelectionEditState& edit = stack.SelectionEdit();
    const MaskRef current = stack.GetSelectionMask();
    const std::uint8_t flags = record.flags;
    const bool begin = (flags & StateModificationRecord::kBegin) != 0;

    if ((flags & StateModificationRecord::kCancel) != 0) {
        // A begin merged with its cancel never showed: the selection stays as it is.
        if (!begin) {
            // Pixels are put back only if the edit drew into the mask that was selected at its
            // start. If it began without a selection, startMask is null and there is nothing to
            // copy; the SetSelectionMask call below then simply takes the new mask away.
            if (current && current == edit.startMask && edit.startMaskTexture) {
                const auto image = ImageOf(*current);
                if (const auto texture = image ? image->GetGPUTextureForWriting(context) : nullptr) {
                    texture->CopyRegionFrom(edit.startMaskTexture, {0, 0},
                                            LongRect{0, 0, stack.width, stack.height}, *context);
                    image->DidWriteOnGPU(false);
                    // Both copies hold the picture before the edit again.
                    image->AbandonEdit();
                }
                std::lock_guard maskLock(current->Mutex());
                // The replacing render overwrites the mask's bounds and their state, so restoring
                // the pixels alone would leave bounds that describe the cancelled shape.
                current->SetVisibleBounds(edit.startVisibleBounds);
                current->SetBoundsState(edit.startBoundsState);
            }
            stack.SetSelectionMask(edit.startMask);
        }
        // A cancel that could not put the pixels back leaves what was drawn.
        CloseOpenEdit(current);
        edit = LayerStack::SelectionEditState{};
        return;
    }
    if (begin) {
        // State from an earlier edit must go before anything else: a leftover start texture would
        // suppress the clone below, and this edit would merge with, or cancel back to, the wrong
        // picture.
        edit.startMaskTexture.reset();
        edit.commitSequence = -1;
        edit.startMask = current;
        if (current) {
            std::lock_guard maskLock(current->Mutex());
            edit.startVisibleBounds = current->VisibleBounds();
            edit.startBoundsState = current->BoundsState();
        }
        // Taken once, before the first draw, because later entries change the pixels and can no
        // longer tell what was selected at the start. KeptBounds locks the mask itself, hence the
        // closed scope above.
        edit.startBounds = current ? KeptBounds(*current) : LongRect{};
    }

    const LongRect& shapeRect = drawing.rects.bounds;
    MaskRef mask = current;
    std::int32_t mode = 0;
    LongRect resultBounds;
    if (mask) {
        // An edit that started without a selection has nothing to merge with, so its mode becomes
        // 0 whatever was asked: a record with mode 2 continues as 0, also on later entries, when
        // the mask created at the begin is already current.
        mode = edit.startMask ? record.mode : 0;
        // With a start mask, the area is measured against the selection as it was at the begin.
        // Without one, the current mask holds only what this edit has drawn so far, and its own
        // bounds are used.
        const LongRect maskBounds = begin || edit.startMask ? edit.startBounds : KeptBounds(*mask);
        resultBounds = SelectionChangedRect(mode, edit.startMask != nullptr, shapeRect, maskBounds);
        // A merge reads the start pixels on every redraw, so the clone is tried twice here. A
        // replacing begin needs it only to be able to cancel and tries once. Either way a begin
        // clones before OpenEdit and the first draw, while the image still holds the old picture.
        if (SelectionModeRuleOf(mode).mergeCode != 0 && !edit.startMaskTexture) {
            const auto image = ImageOf(*mask);
            for (int attempt = 0; attempt < 2 && image && !edit.startMaskTexture; ++attempt) {
                edit.startMaskTexture = image->GetCloneOfGPUTexture(context);
            }
        } else if (begin) {
            if (const auto image = ImageOf(*mask)) {
                edit.startMaskTexture = image->GetCloneOfGPUTexture(context);
            }
        }
    } else {
        // The new mask takes the edit's stamp as both its creation and modification time. It stays
        // local to this function until SetSelectionMask or the commit hands it to the stack.
        SelectionMaskRecord maskRecord;
        maskRecord.maskId = stack.TakeNextMaskId();
        maskRecord.creationTime = static_cast<std::int64_t>(record.editStamp);
        maskRecord.modificationTime = maskRecord.creationTime;
        maskRecord.visibleBounds = LongRect{0, 0, stack.width, stack.height};
        mask = SelectionMask::Create(static_cast<std::uint32_t>(stack.pageValue), stack.width, stack.height,
                                     stack.maskPixelFormat, maskRecord, stack.Folder(), stack.Hub());
        resultBounds = shapeRect;
    }
    record.mode = mode;
    const SelectionModeRule& rule = SelectionModeRuleOf(mode);
    bool inverted = false;
    {
        std::lock_guard maskLock(mask->Mutex());
        inverted = mask->IsInverted();
    }
    // Stored inverted, the pixels outside the shape change as well.
    if (inverted) {
        resultBounds = LongRect{0, 0, stack.width, stack.height};
    }
    const auto image = ImageOf(*mask);
    // The CPU copy stays the picture before the edit until its capture at the commit.
    if (image && !image->OpenEdit(context)) {
        if (begin) {
            edit = LayerStack::SelectionEditState{};  // an edit that never began leaves nothing behind
        }
        return;
    }
    if (image && rule.mergeCode != 0) {
        if (!edit.scratchMaskTexture) {
            edit.scratchMaskTexture = GPUTexture2D::MakeForImage(
                static_cast<std::uint32_t>(stack.width), static_cast<std::uint32_t>(stack.height),
                stack.maskPixelFormat, false, RGBColorSpace{}, stack.Hub());
        }
        // Each entry merges the latest shape with the start pixels, not with the previous result.
        // A drag that grows to 50 pixels and shrinks back to 20 therefore leaves only the 20 pixel
        // shape merged. Without the start texture nothing is drawn.
        if (edit.startMaskTexture) {
            drawing.merge(*image, edit.startMaskTexture, edit.scratchMaskTexture, inverted, rule.mergeCode);
        }
    } else if (image) {
        edit.scratchMaskTexture.reset();
        // The render replaces every pixel; the image is not made blank first, so
        // that its CPU copy keeps the picture the undo capture saves.
        if (drawing.render(*image, inverted)) {
            // Bounds change only after a render that succeeded. For an inverted mask the shape's
            // rectangle does not enclose the stored pixels, so the state is set to unknown and
            // KeptBounds falls back to the whole mask.
            std::lock_guard maskLock(mask->Mutex());
            mask->SetSoftEdges(false);
            mask->SetVisibleBounds(shapeRect);
            mask->SetBoundsState(inverted ? SelectionMask::kBoundsUnknown : SelectionMask::kBoundsKnown);
        }
    }
    if (begin) {
        // Needed only once: later entries find this mask as the current one and draw into it.
        stack.SetSelectionMask(mask);
    }
    if ((flags & StateModificationRecord::kCommit) != 0) {
        // For an existing selection, startMask and mask are the same object, so the old picture
        // has to come from the CPU copy that OpenEdit preserved. No mask lock is held here, since
        // the call ends in NotifySelectionChanged, which takes it.
        edit.commitSequence = stack.SetSelectionMaskCaptureUndo(edit.startMask, mask, context, resultBounds,
                                                                undo, record.editStamp, record.editKind,
                                                                KindFromValue(rule.undoKind));
        // A commit that recorded nothing (no history, nothing kept) still ends the edit.
        CloseOpenEdit(mask);
        edit = LayerStack::SelectionEditState{};
    }
}

}  // namespace

void LayerStack::ApplyMarqueeSelection(StateModificationRecord& record,
                                       const std::shared_ptr<GPUContext>& context,
                                       const std::shared_ptr<UndoRecorder>& undo) {
    ShapeDrawing drawing;
    drawing.rects = MarqueeRects(record.x0, record.y0, record.x1, record.y1, record.shape, width, height);
    const std::int32_t shape = record.shape;
    const float edge = record.edgeValue;
    const LongRect rect = drawing.rects.drawing;
    const bool rectangle = shape == 0;
    // The callbacks capture by reference. That works because ApplyShapeEdit runs them before this
    // method returns; storing them for later would leave them pointing at dead locals.
    drawing.render = [&](VirtualCPUGPUImage& image, bool inverted) {
        return image.RenderShapeToGPUMask(shape, rect, 1.0f, edge, inverted, rectangle, context);
    };
    drawing.merge = [&](VirtualCPUGPUImage& image, const std::shared_ptr<GPUTexture2D>& previous,
                        const std::shared_ptr<GPUTexture2D>& preview, bool inverted, std::int32_t code) {
        return image.MergeShapeToGPUMask(previous, preview, shape, rect, 1.0f, edge, inverted, inverted,
                                         inverted, rectangle, code, context);
    };
    ApplyShapeEdit(*this, record, drawing, context, undo);
}

void LayerStack::ApplyLassoSelection(StateModificationRecord& record, const std::vector<DoublePoint>& points,
                                     const std::shared_ptr<GPUContext>& context,
                                     const std::shared_ptr<UndoRecorder>& undo) {
    ShapeDrawing drawing;
    drawing.rects = LassoRects(points, width, height);
    const std::int32_t curve = record.curveKind;
    drawing.render = [&](VirtualCPUGPUImage& image, bool inverted) {
        // A fresh copy for each call keeps drawing.rects unchanged for the next one, whatever the
        // callee does with its argument.
        LongRect rect = drawing.rects.drawing;
        return image.RenderShapeToGPUMask(curve, points, rect, 1.0f, inverted, context);
    };
    drawing.merge = [&](VirtualCPUGPUImage& image, const std::shared_ptr<GPUTexture2D>& previous,
                        const std::shared_ptr<GPUTexture2D>& preview, bool inverted, std::int32_t code) {
        LongRect rect = drawing.rects.drawing;
        return image.MergeShapeToGPUMask(previous, preview, curve, points, rect, 1.0f, inverted, inverted,
                                         inverted, code, context);
    };
    ApplyShapeEdit(*this, record, drawing, context, undo);
}

void LayerStack::ApplySelectionCommand(const StateModificationRecord& record,
                                       const std::shared_ptr<GPUContext>& context,
                                       const std::shared_ptr<UndoRecorder>& undo) {
    MaskRef mask;
    {
        std::lock_guard lock(mutex);
        mask = selectionMask;
    }
    if (!mask) {
        return;
    }
    // Code 0 inverts the selection and 15 removes it; other codes are ignored. Both commands
    // record an undo step of their own and do not use the SelectionEditState.
    if (record.commandCode == 0) {
        InvertSelection_CaptureUndo(undo, record.editStamp);
    } else if (record.commandCode == 15) {
        RemoveSelectionMask_CaptureUndo(context, undo, record.editStamp);
    }
}

void LayerStack::InvertSelection_CaptureUndo(const std::shared_ptr<UndoRecorder>& undo, std::uint64_t time) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    // Without a recorder, a selection or a current layer the selection is left alone, so no
    // inversion happens that undo could not reverse.
    if (!undo || !selectionMask || !layer) {
        return;
    }
    undo->RecordLayerStep({.kind = UndoRecordKind::kSelectionInverted,
                           .before = layer,
                           .after = layer,
                           .mask = selectionMask,
                           .beforePosition = currentLayerIndex,
                           .afterPosition = currentLayerIndex,
                           .time = time});
    std::lock_guard maskLock(selectionMask->Mutex());
    // Inverting flips a flag and touches no pixels, which is why the step above carries no tiles
    // and no GPU context. The mask's lock is taken only after the recorder has returned.
    selectionMask->SetInverted(!selectionMask->IsInverted());
}

void LayerStack::RemoveSelectionMask_CaptureUndo(const std::shared_ptr<GPUContext>& context,
                                                 const std::shared_ptr<UndoRecorder>& undo,
                                                 std::uint64_t time) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    if (!undo || !selectionMask || !layer) {
        return;
    }
    // The local reference keeps the mask alive for the recorder, while the stack already has no
    // selection when the step is recorded.
    const MaskRef removed = std::move(selectionMask);
    selectionMask.reset();
    undo->RecordSelectionReplaced(layer, removed, context, currentLayerIndex, time);
    layer->InvalidateThumbnail();
    if (selectionObserver != nullptr) {
        selectionObserver->SelectionChanged(false, false, LongRect{0, 0, 0, 0});
    }
}

std::int64_t LayerStack::SetSelectionMaskCaptureUndo(std::shared_ptr<SelectionMask> maskBefore,
                                                     std::shared_ptr<SelectionMask> newMask,
                                                     const std::shared_ptr<GPUContext>& context,
                                                     LongRect changedRect,
                                                     const std::shared_ptr<UndoRecorder>& undo,
                                                     std::uint64_t time, std::int32_t statisticIndex,
                                                     UndoRecordKind kind) {
    std::lock_guard lock(mutex);
    const std::shared_ptr<PixelLayer> layer = CurrentLayerLocked();
    // Returning -1 here also skips the assignment of newMask. A marquee or lasso edit still shows
    // its result, because its begin has already put the mask into the stack.
    if (!undo || !layer) {
        return -1;
    }
    selectionMask = newMask;
    DirtyTileBitmap tiles;
    tiles.Init(width, height, kUndoMaskTileWidth, kUndoMaskTileHeight);
    // Only tiles marked from changedRect are passed on to the recorder, so the rectangle must
    // cover every pixel the edit changed; one that is too small would leave part of the old
    // picture out of the step.
    tiles.MarkRect(changedRect.left, changedRect.top, changedRect.right, changedRect.bottom);
    std::int64_t result = -1;
    if (kind == UndoRecordKind::kSelectionSet) {
        result = undo->RecordSelectionSet(layer, maskBefore, selectionMask, newMask, context, tiles,
                                          currentLayerIndex, time);
    } else {
        result = undo->RecordSelectionChange(layer, maskBefore, selectionMask, newMask, currentLayerIndex,
                                             context, tiles, time, statisticIndex, kind);
    }
    NotifySelectionChanged();
    layer->InvalidateThumbnail();
    return result;
}

}  // namespace tamborelle
