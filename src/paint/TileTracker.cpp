/*
 * Lays a grid of tiles over a texture and keeps one saved flag per tile. Start sets the grid;
 * before it, or after Release, no tile counts as saved and no rect spans any. BackUpRect turns a
 * rect into inclusive tile ranges through TileSpan, then asks TileRect for the pixels to copy.
 */
#include "paint/TileTracker.h"

#include <algorithm>

namespace tamborelle {

void TileTracker::Start(std::int32_t width, std::int32_t height, std::int32_t tileWidth,
                        std::int32_t tileHeight) {
    if (width < 1 || height < 1 || tileWidth < 1 || tileHeight < 1) {
        Release();
        return;
    }
    width_ = width;
    height_ = height;
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
    // Rounds up so a partial last tile counts: 600 pixels in tiles of 256 give 855 / 256 = 3
    // columns, the last 88 wide.
    tilesAcross_ = (width + tileWidth - 1) / tileWidth;
    tilesDown_ = (height + tileHeight - 1) / tileHeight;
    saved_.assign(static_cast<std::size_t>(tilesAcross_) * static_cast<std::size_t>(tilesDown_), false);
}

void TileTracker::Release() {
    width_ = height_ = tileWidth_ = tileHeight_ = tilesAcross_ = tilesDown_ = 0;
    saved_.clear();
}

bool TileTracker::IsSaved(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || column >= tilesAcross_ || row >= tilesDown_) {
        return false;
    }
    return saved_[static_cast<std::size_t>(row) * static_cast<std::size_t>(tilesAcross_) +
                  static_cast<std::size_t>(column)];
}

LongRect TileTracker::TileRect(std::int32_t column, std::int32_t row) const {
    // Worked in 64 bits because the far edge of a last tile can pass the 32-bit range before it is
    // cut to the texture.
    const std::int64_t x0 = std::int64_t{column} * tileWidth_;
    const std::int64_t y0 = std::int64_t{row} * tileHeight_;
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
            static_cast<std::int32_t>(std::min<std::int64_t>(width_, x0 + tileWidth_)),
            static_cast<std::int32_t>(std::min<std::int64_t>(height_, y0 + tileHeight_))};
}

bool TileTracker::TileSpan(const LongRect& rect, std::int32_t& c0, std::int32_t& c1, std::int32_t& r0,
                           std::int32_t& r1) const {
    if (rect.IsEmpty() || width_ < 1 || height_ < 1) {
        return false;
    }
    const std::int32_t x0 = std::max(rect.left, 0);
    const std::int32_t x1 = std::min(width_, rect.right);
    const std::int32_t y0 = std::max(rect.top, 0);
    const std::int32_t y1 = std::min(height_, rect.bottom);
    if (x0 >= x1 || y0 >= y1) {
        return false;
    }
    c0 = x0 / tileWidth_;
    // The right edge is exclusive, hence the 1 taken off: a rect from 0 to 256 stays in column 0
    // with tiles of 256.
    c1 = (x1 - 1) / tileWidth_;
    r0 = y0 / tileHeight_;
    r1 = (y1 - 1) / tileHeight_;
    return true;
}

}  // namespace tamborelle
