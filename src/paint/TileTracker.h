// TileTracker: for one stroke, which tiles of a texture have been saved as
// they were before the stroke first painted them. The first time a region is
// about to be painted, every tile under it not saved yet is handed to the copy
// (the caller copies that rectangle from the painted texture into its backup
// at the same place) and marked; later dabs over the same tiles copy nothing.
// The tracker holds only the bookkeeping: the copy is the caller's, so the
// same rules serve the layer snapshot, the stroke buffer and the layer copy.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/LongRect.h"

namespace tamborelle {

class TileTracker {
  public:
    // Takes the painted texture's size and the tile size; clears every mark.
    // A tile size below 1 leaves the tracker without size (it saves nothing).
    void Start(std::int32_t width, std::int32_t height, std::int32_t tileWidth, std::int32_t tileHeight);
    // Forgets the size and the marks.
    void Release();

    // Saves the unsaved tiles under rect (clipped to the texture), row by row,
    // left to right: copy(tileRect) for each, then marks it. touched grows to
    // every tile under rect, saved now or before, so it ends on tile edges (or
    // the texture's right and bottom edges). Nothing happens, and touched is
    // unchanged, for an empty rect, one outside the texture or a tracker
    // without size.
    template <class Copy>
    void BackUpRect(const LongRect& rect, LongRect& touched, Copy&& copy) {
        std::int32_t c0, c1, r0, r1;
        if (!TileSpan(rect, c0, c1, r0, r1)) {
            return;
        }
        for (std::int32_t row = r0; row <= r1; ++row) {
            for (std::int32_t column = c0; column <= c1; ++column) {
                const LongRect tile = TileRect(column, row);
                const std::size_t bit =
                    static_cast<std::size_t>(row) * static_cast<std::size_t>(tilesAcross_) +
                    static_cast<std::size_t>(column);
                if (!saved_[bit]) {
                    copy(tile);
                    saved_[bit] = true;
                }
                touched = UnionOfRects(touched, tile);
            }
        }
    }

    std::int32_t TilesAcross() const { return tilesAcross_; }
    std::int32_t TilesDown() const { return tilesDown_; }
    bool IsSaved(std::int32_t column, std::int32_t row) const;
    // The pixels of one tile, cut at the texture's right and bottom edges.
    LongRect TileRect(std::int32_t column, std::int32_t row) const;

  private:
    // The inclusive tile columns and rows under rect; false when there are none.
    bool TileSpan(const LongRect& rect, std::int32_t& c0, std::int32_t& c1, std::int32_t& r0,
                  std::int32_t& r1) const;

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tileWidth_ = 0;
    std::int32_t tileHeight_ = 0;
    std::int32_t tilesAcross_ = 0;
    std::int32_t tilesDown_ = 0;
    std::vector<bool> saved_;  // row-major
};

}  // namespace tamborelle
