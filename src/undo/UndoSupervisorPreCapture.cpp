// The pre-capture of a whole-layer change: the layer's tiles are kept in the
// pool before the change is made, from the CPU copy brought up to date first.
#include <algorithm>

#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

bool UndoSupervisor::PreCaptureLayerTiles(const LayerRef& layer, const MaskRef& mask,
                                          const std::shared_ptr<GPUContext>& context,
                                          std::uint64_t currentIndex, const DirtyTileBitmap& tiles,
                                          std::uint64_t timeStamp) {
    std::lock_guard lock(mutex);
    if (!layer) {
        return false;
    }
    // The open step covers this change only while it is still the newest step and
    // was taken of the same layer; otherwise this change would have no undo.
    if (preCaptureOpen && undoneCount == 0 && !records.empty() &&
        records.front().kind == UndoRecordKind::kLayerPixels &&
        records.front().targetLayerId == static_cast<std::int64_t>(layer->LayerId)) {
        return true;
    }
    BeginNewRecord();
    UndoRecord record;
    UndoRecord::Set(record, layerStack, layer, layer, layer, mask, mask, mask, currentIndex, currentIndex,
                    timeStamp, NextSequence(), UndoRecordKind::kLayerPixels);
    std::vector<TileRect> positions;
    tiles.ListTiles(record.preTargetTiles, positions, width);
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard layerLock(layer->Mutex());
        image = layer->Image();
    }
    TContiguousWriteableImage* poolImage = pool.LayerPool();
    const std::vector<TileRect>& list = record.preTargetTiles;
    if (list.empty() || !image || !poolImage) {
        return false;
    }
    while (pool.FreeSlots().size() < list.size() && undoneCount < records.size()) {
        DiscardOldest();
    }
    if (pool.FreeSlots().size() < list.size()) {
        return false;
    }
    std::vector<std::pair<UndoTileKey, std::uint64_t>> kept;
    kept.reserve(list.size());
    // Gives back every slot taken so far and drops the keys already entered.
    const auto giveBack = [&] {
        for (const auto& [key, slot] : kept) {
            pool.Map().erase(key);
            pool.ReturnSlot(slot);
        }
    };
    try {
        for (const TileRect& tile : list) {
            const LongRect c{std::max(tile.left, 0), std::max(tile.top, 0), std::min(tile.right, width),
                             std::min(tile.bottom, height)};
            const std::uint64_t slot = *pool.TakeSlot();
            kept.emplace_back(
                UndoTilePool::Key(timeStamp, record.sequence, layer->LayerId, kUndoTileLayer, tile), slot);
            const auto top =
                static_cast<std::int32_t>(slot * static_cast<std::uint64_t>(UndoTilePool::kTileHeight));
            const LongRect into{0, top, c.right - c.left, top + c.bottom - c.top};
            if (!image->MemMovePixelsTo(*poolImage, LongPoint{c.left, c.top}, into, context, false)) {
                // A step missing tiles would undo to a mix of old and new pixels.
                giveBack();
                return false;
            }
        }
        for (const auto& [key, slot] : kept) {
            pool.Keep(key, slot);
        }
    } catch (...) {
        giveBack();
        throw;
    }
    records.push_front(record);
    preCaptureOpen = true;
    return true;
}

}  // namespace tamborelle
