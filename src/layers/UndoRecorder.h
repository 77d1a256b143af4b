// What the layer stack's undoable operations tell the page's undo history, and
// the kinds of step that history keeps. The layers library only declares the
// recorder; the page's undo supervisor implements it. The stack calls every
// operation with its own mutex held, so an implementation takes its own locks
// after the stack's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/LongRect.h"

namespace tamborelle {

class DirtyTileBitmap;
class GPUContext;
class PixelLayer;
class SelectionMask;

// Kinds of undo step. The values are kept in the undo store file; values
// without a name below (the selection changes 15 to 19, 21, 22 and 24, the
// pixel kinds 31 to 40 and the inert 30, 41 and 42) are carried as they are.
enum class UndoRecordKind : std::int32_t {
    kNone = 0,
    kLayerPixels = 1,
    kLayerAdded = 2,
    kLayerAddedOther = 3,
    kLayerDeleted = 4,
    kMergeDown = 5,
    kMergeUp = 6,
    kMergeVisible = 7,
    kCurrentLayer = 8,
    kOpacity = 9,
    kVisibility = 10,
    kBlendMode = 11,
    kLayerFromTexture = 12,
    kLayerMoved = 13,
    kSelectionSet = 14,
    kSelectionChanged = 15,
    kSelectionInverted = 20,
    kSelectionRemoved = 23,
    kRefreshOnUndo = 25,
    kRefreshOnRedo = 26,
    kOpacityOther = 27,
    kAreaEraser = 28,
    kBucketFill = 29,
    kStackFlag = 43,
    // The highest kind a record may carry.
    kLast = 43,
};

constexpr std::int32_t KindValue(UndoRecordKind kind) {
    return static_cast<std::int32_t>(kind);
}
constexpr UndoRecordKind KindFromValue(std::int32_t value) {
    return static_cast<UndoRecordKind>(value);
}

// Tile sizes of the undo captures: layer tiles, and mask tiles of one byte per
// pixel that cover the same bytes of a pool row as a layer tile.
inline constexpr std::int32_t kUndoTileWidth = 256;
inline constexpr std::int32_t kUndoTileHeight = 256;
inline constexpr std::int32_t kUndoMaskTileWidth = 4 * kUndoTileWidth;
inline constexpr std::int32_t kUndoMaskTileHeight = kUndoTileHeight;

class UndoRecorder {
  public:
    using LayerRef = std::shared_ptr<PixelLayer>;
    using MaskRef = std::shared_ptr<SelectionMask>;
    using ContextRef = std::shared_ptr<GPUContext>;

    // A step that changes no pixels: the current layer (kind 8: before is the old
    // current layer at beforePosition, after the new one at afterPosition), an
    // attribute of one layer (9, 10, 11: before and after the layer, the
    // positions its own; for 9 the opacity before), or the selection inverted
    // (20: before and after the current layer).
    struct LayerStep {
        UndoRecordKind kind = UndoRecordKind::kNone;
        LayerRef before;
        LayerRef after;
        MaskRef mask;
        std::uint64_t beforePosition = 0;
        std::uint64_t afterPosition = 0;
        std::uint64_t time = 0;
        float opacityBefore = 1.0f;
        // A series of changes of the same attribute of the same layer, with
        // nothing undone and nothing else recorded between them, is one step.
        bool coalesce = false;
    };

    virtual ~UndoRecorder() = default;

    virtual void RecordLayerStep(const LayerStep& step) = 0;

    // Pixel steps of one layer. RecordLayerTiles keeps the old pixels of the
    // marked tiles (edit kind counted in the layer's statistics first); false
    // when nothing was kept. PreCaptureLayerTiles keeps them before a
    // whole-layer change that the caller then makes.
    virtual bool RecordLayerTiles(const LayerRef& layer, const MaskRef& mask, std::uint64_t currentIndex,
                                  const ContextRef& context, const DirtyTileBitmap& tiles,
                                  std::uint64_t timeStamp, std::int32_t editKind, UndoRecordKind kind) = 0;
    virtual bool PreCaptureLayerTiles(const LayerRef& layer, const MaskRef& mask, const ContextRef& context,
                                      std::uint64_t currentIndex, const DirtyTileBitmap& tiles,
                                      std::uint64_t timeStamp) = 0;
    // The same over a changed rectangle of the page.
    virtual void RecordLayerPixelChange(const LayerRef& layer, const MaskRef& mask,
                                        std::uint64_t currentIndex, const ContextRef& context,
                                        const LongRect& changed, std::uint64_t timeStamp,
                                        std::int32_t editKind, UndoRecordKind kind) = 0;
    // The layer and the selection mask that moved with its pixels, over the
    // changed rectangle, as one step.
    virtual void RecordLayerAndSelectionPixelChange(const LayerRef& layer, const MaskRef& mask,
                                                    std::uint64_t currentIndex, const ContextRef& context,
                                                    const LongRect& changed, std::uint64_t timeStamp) = 0;

    // Structural steps.
    virtual void RecordLayerAdded(const LayerRef& previous, const LayerRef& added, const MaskRef& mask,
                                  std::uint64_t oldIndex, std::uint64_t newIndex,
                                  std::uint64_t timeStamp) = 0;
    // Returns the step's sequence number.
    virtual std::uint64_t RecordLayerFromTexture(const LayerRef& previous, const LayerRef& added,
                                                 const MaskRef& mask, std::uint64_t oldIndex,
                                                 std::uint64_t newIndex, std::uint64_t timeStamp) = 0;
    virtual void RecordLayerDeleted(const LayerRef& deleted, const LayerRef& currentAfter,
                                    const LayerRef& toSave, const MaskRef& mask, const ContextRef& context,
                                    std::uint64_t oldIndex, std::uint64_t newIndex,
                                    std::uint64_t timeStamp) = 0;
    virtual void RecordLayerMove(const LayerRef& layer, const MaskRef& mask, std::uint64_t oldPosition,
                                 std::uint64_t newPosition, std::uint64_t timeStamp) = 0;
    // Merges keep the survivor's and the merged layers' old pixels of the marked
    // tiles; false, with nothing recorded, when a capture failed.
    virtual bool RecordMergeDown(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                                 const ContextRef& context, const DirtyTileBitmap& tiles,
                                 std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) = 0;
    virtual bool RecordMergeUp(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                               const ContextRef& context, const DirtyTileBitmap& tiles,
                               std::uint64_t oldIndex, std::uint64_t newIndex, std::uint64_t timeStamp) = 0;
    virtual bool RecordMergeVisible(const LayerRef& mergedAway, const LayerRef& survivor, const MaskRef& mask,
                                    const ContextRef& context, const DirtyTileBitmap& tiles,
                                    const std::vector<std::uint64_t>& removedIds,
                                    const std::vector<LayerRef>& removed, const std::vector<LayerRef>& before,
                                    std::uint64_t oldIndex, std::uint64_t newIndex,
                                    std::uint64_t timeStamp) = 0;

    // Selection steps; each returns the sequence number the caller can hand to
    // UndoIfNewest. Set (kind 14) and the in-place changes keep the marked mask
    // tiles (in mask tile size); Replaced (kind 23) keeps the old mask whole.
    virtual std::int64_t RecordSelectionSet(const LayerRef& layer, const MaskRef& oldMask,
                                            const MaskRef& newMask, const MaskRef& targetMask,
                                            const ContextRef& context, const DirtyTileBitmap& tiles,
                                            std::uint64_t currentIndex, std::uint64_t timeStamp) = 0;
    virtual std::int64_t RecordSelectionChange(const LayerRef& layer, const MaskRef& oldMask,
                                               const MaskRef& newMask, const MaskRef& targetMask,
                                               std::uint64_t currentIndex, const ContextRef& context,
                                               const DirtyTileBitmap& tiles, std::uint64_t timeStamp,
                                               std::int32_t editKind, UndoRecordKind kind) = 0;
    virtual std::int64_t RecordSelectionReplaced(const LayerRef& layer, const MaskRef& oldMask,
                                                 const ContextRef& context, std::uint64_t currentIndex,
                                                 std::uint64_t timeStamp) = 0;

    // Takes back the newest step when it still is the one with that sequence number.
    virtual bool UndoIfNewest(const ContextRef& context, std::uint64_t sequence) = 0;
};

}  // namespace tamborelle
