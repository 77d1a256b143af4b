// Record kinds' groupings used by undo, redo and the undo store.
#include "undo/UndoRecord.h"

namespace tamborelle {

bool UndoRecord::IsPixelKind(UndoRecordKind kind) {
    // The range 31 to 40 is inclusive, so a kind numbered within it becomes a pixel kind without
    // being named here.
    return kind == UndoRecordKind::kLayerPixels || kind == UndoRecordKind::kAreaEraser ||
           kind == UndoRecordKind::kBucketFill || (KindValue(kind) >= 31 && KindValue(kind) <= 40);
}

bool UndoRecord::IsSelectionChangeKind(UndoRecordKind kind) {
    const std::int32_t value = KindValue(kind);
    return (value >= 15 && value <= 19) || value == 21 || value == 22 || value == 24;
}

// StoredLayerCount relies on this set, so a kind added here changes how many layers a store holds.
bool UndoRecord::IsAddKind(UndoRecordKind kind) {
    return kind == UndoRecordKind::kLayerAdded || kind == UndoRecordKind::kLayerAddedOther ||
           kind == UndoRecordKind::kLayerFromTexture;
}

}  // namespace tamborelle
