// One undoable step of a page: the layers and selection masks in effect before
// and after it, where the current layer stood, the attribute it changed and the
// tiles of which images it keeps in the undo tile pool.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "layers/TileRect.h"
#include "layers/UndoRecorder.h"

namespace tamborelle {

class LayerStack;
class PixelLayer;
class SelectionMask;

// "No edit counted" in editKind.
inline constexpr std::int32_t kNoEditKind = 88;
// The edit kind of the selection steps and of the live transform's commit.
inline constexpr std::int32_t kSelectionEditKind = 12;
inline constexpr std::int64_t kNoId = -1;

struct UndoRecord {
    using LayerRef = std::shared_ptr<PixelLayer>;
    using MaskRef = std::shared_ptr<SelectionMask>;

    static void Set(UndoRecord& record, const std::shared_ptr<LayerStack>& stack, const LayerRef& preTarget,
                    const LayerRef& postTarget, const LayerRef& target, const MaskRef& preMask,
                    const MaskRef& postMask, const MaskRef& targetMask, std::uint64_t prePos,
                    std::uint64_t postPos, std::uint64_t timeStamp, std::uint64_t sequence,
                    UndoRecordKind kind);

    // Kinds whose undo and redo treat the record as a pixel change of the current layer.
    static bool IsPixelKind(UndoRecordKind kind);
    // Kinds that put a layer into the page.
    static bool IsAddKind(UndoRecordKind kind);
    // Selections changed in place: 15 to 19, 21, 22 and 24.
    static bool IsSelectionChangeKind(UndoRecordKind kind);
    std::uint64_t TileCount() const {
        return preTargetTiles.size() + postTargetTiles.size() + maskTiles.size() + spareTiles.size();
    }

    std::uint64_t timeStamp = 0;
    std::uint64_t sequence = 0;
    std::int64_t preTargetLayerId = kNoId;
    std::int64_t postTargetLayerId = kNoId;
    std::int64_t targetLayerId = kNoId;
    std::int64_t preMaskId = kNoId;
    std::int64_t postMaskId = kNoId;
    std::int64_t targetMaskId = kNoId;
    std::int64_t spareIds[3] = {kNoId, kNoId, kNoId};
    std::uint64_t preTargetPos = 0;
    std::uint64_t postTargetPos = 0;
    LayerRef preTargetLayer;
    LayerRef postTargetLayer;
    LayerRef targetLayer;
    MaskRef preMask;
    MaskRef postMask;
    MaskRef targetMask;
    std::shared_ptr<void> spareRefs[3];
    std::shared_ptr<LayerStack> layerStack;
    std::vector<TileRect> postTargetTiles;
    std::vector<TileRect> preTargetTiles;
    std::vector<TileRect> maskTiles;
    std::vector<TileRect> spareTiles;
    std::vector<LayerRef> otherLayerList;
    std::vector<LayerRef> removedLayers;
    std::vector<std::uint64_t> otherLayerListIds;
    std::vector<std::uint64_t> removedLayerIds;
    std::int32_t blendMode = 0;
    float opacity = 1.0f;
    bool visible = true;
    // False for a pixel step read from the undo store, which keeps no attributes
    // for it: its undo and redo then leave the layer's opacity and blend mode alone.
    bool pixelAttributesKept = true;
    // Shared so that a save running after a replay can clear it after the record is gone.
    std::shared_ptr<std::atomic<bool>> replaySaveRunning = std::make_shared<std::atomic<bool>>(false);
    bool broken = false;
    UndoRecordKind kind = UndoRecordKind::kNone;
    std::int32_t editKind = kNoEditKind;
};

}  // namespace tamborelle
