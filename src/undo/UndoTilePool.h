// The undo tile pool of one page: fixed-size slots in one CPU image (layer tiles
// of 256 x 256, mask tiles of 1024 x 256 over the same memory), the free list
// handing out the most recently freed slot first, and the map from captured
// tiles to their slots.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/image/GPUPixelFormat.h"
#include "core/image/TContiguousWriteableImage.h"
#include "layers/TileRect.h"
#include "layers/UndoRecorder.h"
#include "undo/UndoTileMap.h"

namespace tamborelle {

class UndoTilePool {
  public:
    static constexpr std::int32_t kTileWidth = kUndoTileWidth;
    static constexpr std::int32_t kTileHeight = kUndoTileHeight;
    static constexpr std::int32_t kMaskTileWidth = kUndoMaskTileWidth;
    static constexpr std::int32_t kMaskTileHeight = kUndoMaskTileHeight;

    // Sets the geometry for a page and the number of layers' worth of slots; empties the
    // map and rebuilds the free list. The pool images are kept when their size still fits.
    void Init(std::int32_t width, std::int32_t height, std::uint64_t depth, GPUPixelFormat layerFormat,
              GPUPixelFormat maskFormat);
    // Creates the pool, its mask view and the scratch images when missing.
    void EnsureImages();
    // Gives up the layer pool (and its mask view) and the layer scratch image.
    void ReleaseLayerImages();

    // Free list: poolSize - 1 down to firstFree, so that slots below firstFree are taken.
    void RebuildFreeSlots(std::uint64_t firstFree = 0);
    std::optional<std::uint64_t> TakeSlot();
    void ReturnSlot(std::uint64_t slot);
    // Enters a captured tile's key and slot in the map; throws std::bad_alloc
    // when the entry cannot be made.
    void Keep(const UndoTileKey& key, std::uint64_t slot);
    // Drops the keys of a record's tile list and returns their slots; false when a key was missing.
    bool FreeTiles(std::uint64_t sequence, std::uint64_t ownerId, std::int32_t kind,
                   const std::vector<TileRect>& tiles);
    // Moves every used slot below the number of used slots, copying the pixels along.
    void Compact();

    // The tile's key in the map.
    static UndoTileKey Key(std::uint64_t timeStamp, std::uint64_t sequence, std::uint64_t ownerId,
                           std::int32_t kind, const TileRect& tile) {
        return {timeStamp, sequence, ownerId, tile.left, tile.top, kind};
    }

    UndoTileMap& Map() { return map_; }
    const UndoTileMap& Map() const { return map_; }
    const std::vector<std::uint64_t>& FreeSlots() const { return freeSlots_; }
    std::uint64_t PoolSize() const { return poolSize_; }
    std::uint64_t UsedCount() const { return poolSize_ - freeSlots_.size(); }
    bool FreeListPristine() const { return freeListPristine_; }

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t RoundedWidth() const { return roundedWidth_; }
    std::int32_t MaskRoundedWidth() const { return maskRoundedWidth_; }
    std::int32_t RoundedHeight() const { return roundedHeight_; }
    GPUPixelFormat LayerFormat() const { return layerFormat_; }
    GPUPixelFormat MaskFormat() const { return maskFormat_; }

    TContiguousWriteableImage* LayerPool() const { return layerPool_.get(); }
    TContiguousWriteableImage* MaskPool() const { return maskPool_.get(); }
    TContiguousWriteableImage* LayerScratch() const { return layerScratch_.get(); }
    TContiguousWriteableImage* MaskScratch() const { return maskScratch_.get(); }
    // The bytes of the first count slots (the used ones after Compact).
    std::span<std::uint8_t> SlotBytes(std::uint64_t count) const;
    std::uint64_t SlotByteSize() const;

  private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t roundedWidth_ = 0;
    std::int32_t maskRoundedWidth_ = 0;
    std::int32_t roundedHeight_ = 0;
    std::uint64_t poolSize_ = 0;
    GPUPixelFormat layerFormat_ = GPUPixelFormat::RGBA8;
    GPUPixelFormat maskFormat_ = GPUPixelFormat::R8;
    std::vector<std::uint64_t> freeSlots_;
    bool freeListPristine_ = false;
    UndoTileMap map_;
    std::unique_ptr<TContiguousWriteableImage> layerPool_;
    std::unique_ptr<TContiguousWriteableImage> maskPool_;
    std::unique_ptr<TContiguousWriteableImage> layerScratch_;
    std::unique_ptr<TContiguousWriteableImage> maskScratch_;
};

}  // namespace tamborelle
