// The set of tiles of an image that an edit changed: painting tools, selection
// tools and layer operations mark rectangles, the undo capture lists the tiles.
#pragma once

#include <cstdint>
#include <vector>

#include "layers/TileRect.h"

namespace tamborelle {

class DirtyTileBitmap {
  public:
    void Init(std::int32_t width, std::int32_t height, std::int32_t tileWidth, std::int32_t tileHeight);
    // Marks the tiles of a rectangle (right and bottom exclusive), clipped to the image.
    void MarkRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void MarkAll() { MarkRect(0, 0, width_, height_); }
    // The marked tiles, rows from the top and columns from the left, and for each a
    // tile-sized place in a staging area of stagingWidth pixels, packed left to right.
    void ListTiles(std::vector<TileRect>& rectangles, std::vector<TileRect>& positions,
                   std::int32_t stagingWidth) const;

    bool Empty() const { return empty_; }
    std::int32_t TilesAcross() const { return tilesAcross_; }
    std::int32_t TilesDown() const { return tilesDown_; }

  private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tileWidth_ = 0;
    std::int32_t tileHeight_ = 0;
    std::int32_t tilesAcross_ = 0;
    std::int32_t tilesDown_ = 0;
    std::vector<bool> bits_;
    bool empty_ = true;
};

}  // namespace tamborelle
