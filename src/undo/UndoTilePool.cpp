// Pool geometry, slots and compaction.
#include "undo/UndoTilePool.h"

#include <algorithm>
#include <cstring>

#include "core/image/TAlpha8Image.h"
#include "core/image/TGray16Image.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoCaptureFaults.h"

namespace tamborelle {

namespace {

// A mask-format image over memory that the layer pool owns.
std::unique_ptr<TContiguousWriteableImage> ImageOverBuffer(GPUPixelFormat format, std::int32_t width,
                                                           std::int32_t height, PixelBuffer buffer) {
    // A format other than Alpha8, R8 or R16 gives null, so EnsureImages then leaves MaskPool()
    // null.
    const LongRect bounds{0, 0, width, height};
    switch (format) {
        case GPUPixelFormat::Alpha8:
        case GPUPixelFormat::R8:
            return std::make_unique<TAlpha8Image>(bounds, std::move(buffer));
        case GPUPixelFormat::R16:
            return std::make_unique<TGray16Image>(bounds, std::move(buffer));
        default:
            return nullptr;
    }
}

}  // namespace

void UndoTilePool::Init(std::int32_t width, std::int32_t height, std::uint64_t depth,
                        GPUPixelFormat layerFormat, GPUPixelFormat maskFormat) {
    // Negative sizes count as zero, and a partly covered tile counts in full. A page of 1000 x 600
    // with depth 10 has 4 tiles across and 3 down, so 120 slots.
    const auto w = static_cast<std::uint64_t>(std::max(width, 0));
    const auto h = static_cast<std::uint64_t>(std::max(height, 0));
    const std::uint64_t across = (w + kTileWidth - 1) / kTileWidth;
    const std::uint64_t down = (h + kTileHeight - 1) / kTileHeight;
    const std::uint64_t poolSize = across * down * depth;
    if (poolSize != poolSize_ || layerFormat != layerFormat_ || maskFormat != maskFormat_) {
        // The mask view wraps the layer pool's memory, so it goes before the memory it points
        // into.
        maskPool_.reset();
        layerPool_.reset();
        layerScratch_.reset();
        maskScratch_.reset();
    }
    width_ = width;
    height_ = height;
    roundedWidth_ = static_cast<std::int32_t>(across * kTileWidth);
    roundedHeight_ = static_cast<std::int32_t>(down * kTileHeight);
    maskRoundedWidth_ = static_cast<std::int32_t>((w + kMaskTileWidth - 1) / kMaskTileWidth * kMaskTileWidth);
    poolSize_ = poolSize;
    layerFormat_ = layerFormat;
    maskFormat_ = maskFormat;
    map_.clear();
    RebuildFreeSlots();
}

void UndoTilePool::EnsureImages() {
    if (!layerPool_ && poolSize_ > 0) {
        // The slots are stacked in an image one tile wide: slot n starts at row n * kTileHeight.
        layerPool_ = CreateImageForFormat(layerFormat_, kTileWidth,
                                          static_cast<std::int32_t>(poolSize_ * kTileHeight));
    }
    // The mask view shares the pool's rows; a mask row must fit in a layer row.
    if (layerPool_ && !maskPool_ &&
        std::uint64_t{GPUPixelFormatBitsPerPixel(maskFormat_)} * kMaskTileWidth / 8 <=
            layerPool_->RowBytes()) {
        // An R8 mask row of 1024 pixels takes 1024 bytes, as much as 256 layer pixels of four
        // bytes. R16 needs 2048 bytes; if the pool's rows are shorter, no view is made.
        const PixelBuffer& rows = layerPool_->Buffer();
        maskPool_ =
            ImageOverBuffer(maskFormat_, kMaskTileWidth, static_cast<std::int32_t>(poolSize_ * kTileHeight),
                            PixelBuffer::Wrap(rows.Data(), rows.ByteSize(), rows.RowBytes()));
    }
    if (!layerScratch_ && roundedWidth_ > 0) {
        layerScratch_ = CreateImageForFormat(layerFormat_, roundedWidth_, roundedHeight_);
    }
    if (!maskScratch_ && maskRoundedWidth_ > 0) {
        maskScratch_ = CreateImageForFormat(maskFormat_, maskRoundedWidth_, roundedHeight_);
    }
}

// The map and the free list stay as they are, so slot numbers outlive the pixels they stood for.
void UndoTilePool::ReleaseLayerImages() {
    maskPool_.reset();
    layerPool_.reset();
    layerScratch_.reset();
}

void UndoTilePool::RebuildFreeSlots(std::uint64_t firstFree) {
    freeSlots_.clear();
    freeSlots_.reserve(static_cast<std::size_t>(poolSize_));
    // Counting from poolSize_ and storing slot - 1 lets the unsigned loop reach slot 0 without
    // wrapping. With 4 slots and firstFree 1 the list is 3, 2, 1, and TakeSlot hands out 1 first.
    for (std::uint64_t slot = poolSize_; slot > firstFree; --slot) {
        freeSlots_.push_back(slot - 1);
    }
    freeListPristine_ = firstFree == 0;
}

// The slot is then neither free nor in the map until the caller passes it to Keep or gives it back
// through ReturnSlot.
std::optional<std::uint64_t> UndoTilePool::TakeSlot() {
    if (freeSlots_.empty()) {
        return std::nullopt;
    }
    const std::uint64_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    freeListPristine_ = false;
    return slot;
}

// A slot may be returned only once per TakeSlot: duplicates are not detected, and one would later
// be handed to two tiles. Numbers outside the pool are dropped.
void UndoTilePool::ReturnSlot(std::uint64_t slot) {
    if (slot < poolSize_) {
        freeSlots_.push_back(slot);
    }
    freeListPristine_ = false;
}

void UndoTilePool::Keep(const UndoTileKey& key, std::uint64_t slot) {
    // This check comes before the insertion, so a throw leaves the map unchanged and the slot
    // still with the caller.
    detail::CheckTileEntryFailure();
    map_.emplace(key, slot);
}

bool UndoTilePool::FreeTiles(std::uint64_t sequence, std::uint64_t ownerId, std::int32_t kind,
                             const std::vector<TileRect>& tiles) {
    bool allFound = true;
    for (const TileRect& tile : tiles) {
        // The time stamp is no part of the key order, so 0 finds the tile whatever stamp it was
        // kept with.
        const auto found = map_.find(Key(0, sequence, ownerId, kind, tile));
        if (found == map_.end()) {
            allFound = false;
            continue;
        }
        const std::uint64_t slot = found->second;
        map_.erase(found);
        ReturnSlot(slot);
    }
    return allFound;
}

// Computed from the format alone, so it works without a pool image and leaves out any row padding,
// which SlotBytes includes through RowBytes().
std::uint64_t UndoTilePool::SlotByteSize() const {
    return std::uint64_t{GPUPixelFormatBitsPerPixel(layerFormat_)} / 8 * kTileWidth * kTileHeight;
}

// The span points into the layer pool and is valid only while that image lives.
std::span<std::uint8_t> UndoTilePool::SlotBytes(std::uint64_t count) const {
    if (!layerPool_) {
        return {};
    }
    const std::uint64_t bytes =
        std::min<std::uint64_t>(count, poolSize_) * kTileHeight * layerPool_->RowBytes();
    return {layerPool_->Buffer().Data(), static_cast<std::size_t>(bytes)};
}

void UndoTilePool::Compact() {
    const std::uint64_t used = map_.size();
    if (freeSlots_.empty() || map_.empty()) {
        return;
    }
    const std::uint64_t rowBytes = layerPool_ ? layerPool_->RowBytes() : 0;
    const std::uint64_t slotBytes = rowBytes * kTileHeight;
    std::size_t cursor = 0;
    // While each slot is either mapped or free, there are as many used slots at or above the limit
    // as free ones below it. With slots 0, 4 and 5 used and a free list of 3, 2, 1, the limit is
    // 3: slot 4 moves to 2, slot 5 to 1, and the list becomes 3, 4, 5.
    for (auto& [key, slot] : map_) {
        if (slot < used) {
            continue;
        }
        while (cursor < freeSlots_.size() && freeSlots_[cursor] >= used) {
            ++cursor;
        }
        if (cursor == freeSlots_.size()) {
            break;
        }
        const std::uint64_t target = freeSlots_[cursor];
        // The vacated slot takes the target's place in the list. It is at or above the limit, so
        // the cursor skips it next time.
        freeSlots_[cursor] = slot;
        if (layerPool_) {
            std::uint8_t* base = layerPool_->Buffer().Data();
            // The target lies below the limit and the source at or above it, so the two ranges
            // cannot overlap.
            std::memcpy(base + target * slotBytes, base + slot * slotBytes,
                        static_cast<std::size_t>(slotBytes));
        }
        slot = target;
        freeListPristine_ = false;
    }
}

}  // namespace tamborelle
