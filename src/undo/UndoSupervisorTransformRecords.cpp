// The undo steps of the live transform: a committed transform of a layer with
// its selection, and the insertion of a layer made from a placed image.
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {
constexpr std::int32_t kTransformEditKind = 12;
}  // namespace

void UndoSupervisor::RecordLayerAndSelectionPixelChange(const LayerRef& layer, const MaskRef& mask,
                                                        std::uint64_t currentIndex,
                                                        const std::shared_ptr<GPUContext>& context,
                                                        const LongRect& changed, std::uint64_t timeStamp) {
    std::lock_guard lock(mutex);
    UndoRecord record = BeginPixelRecord(layer, mask, currentIndex, timeStamp, kTransformEditKind,
                                         UndoRecordKind::kLayerPixels);
    DirtyTileBitmap layerTiles;
    layerTiles.Init(width, height, UndoTilePool::kTileWidth, UndoTilePool::kTileHeight);
    layerTiles.MarkRect(changed.left, changed.top, changed.right, changed.bottom);
    DirtyTileBitmap maskTiles;
    maskTiles.Init(width, height, UndoTilePool::kMaskTileWidth, UndoTilePool::kMaskTileHeight);
    maskTiles.MarkRect(changed.left, changed.top, changed.right, changed.bottom);
    const bool bothKept = CaptureWholeStep(record, [&] {
        const bool layerKept =
            CaptureLayerTiles(record, layer, context, layerTiles, record.preTargetTiles, timeStamp);
        return CaptureMaskTiles(record, mask, context, maskTiles, timeStamp) && layerKept;
    });
    if (bothKept) {
        records.push_front(record);
    } else {
        // Half a step cannot be undone: the tiles one capture kept go back to the pool.
        FreeRecordTiles(record);
    }
}

std::uint64_t UndoSupervisor::RecordLayerFromTexture(const LayerRef& previous, const LayerRef& added,
                                                     const MaskRef& mask, std::uint64_t oldIndex,
                                                     std::uint64_t newIndex, std::uint64_t timeStamp) {
    std::lock_guard lock(mutex);
    BeginNewRecord();
    UndoRecord record;
    const std::uint64_t sequence = NextSequence();
    UndoRecord::Set(record, layerStack, previous, added, added, mask, mask, mask, oldIndex, newIndex,
                    timeStamp, sequence, UndoRecordKind::kLayerFromTexture);
    records.push_front(record);
    return sequence;
}

}  // namespace tamborelle
