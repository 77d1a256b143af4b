// Record kinds' groupings used by undo, redo and the undo store.
#include "undo/UndoRecord.h"

namespace tamborelle {

bool UndoRecord::IsPixelKind(std::int32_t kind) {
    return kind == UndoRecordKind::kLayerPixels || kind == UndoRecordKind::kAreaEraser ||
           kind == UndoRecordKind::kBucketFill || (kind >= 31 && kind <= 40);
}

bool UndoRecord::IsSelectionChangeKind(std::int32_t kind) {
    return (kind >= 15 && kind <= 19) || kind == 21 || kind == 22 || kind == 24;
}

bool UndoRecord::IsAddKind(std::int32_t kind) {
    return kind == UndoRecordKind::kLayerAdded || kind == UndoRecordKind::kLayerAddedOther ||
           kind == UndoRecordKind::kLayerFromTexture;
}

}  // namespace tamborelle
