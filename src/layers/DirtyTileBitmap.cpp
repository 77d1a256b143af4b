// Marking and listing the changed tiles of an image.
#include "layers/DirtyTileBitmap.h"

#include <algorithm>

namespace tamborelle {

// Tracks changed tiles as one bit each, stored row by row, and turns the set bits into paired
// image and staging rectangles. Init sizes the grid and drops earlier marks, MarkRect sets bits,
// and ListTiles reads them without clearing. Before Init the tile size is 0, so marking and
// listing return early.
void DirtyTileBitmap::Init(std::int32_t width, std::int32_t height, std::int32_t tileWidth,
                           std::int32_t tileHeight) {
    width_ = width;
    height_ = height;
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
    // Rounds up so that a partial edge tile counts: 1000 pixels in tiles of 256 give 1255 / 256 =
    // 4. The 64-bit sum cannot overflow near the 32-bit limit.
    tilesAcross_ =
        tileWidth > 0 ? static_cast<std::int32_t>((std::int64_t{width} + tileWidth - 1) / tileWidth) : 0;
    tilesDown_ =
        tileHeight > 0 ? static_cast<std::int32_t>((std::int64_t{height} + tileHeight - 1) / tileHeight) : 0;
    const std::int64_t count = std::int64_t{tilesAcross_} * tilesDown_;
    // Two negative tile counts would multiply to a positive number, hence the separate test of
    // tilesAcross_.
    bits_.assign(count > 0 && tilesAcross_ > 0 ? static_cast<std::size_t>(count) : 0, false);
    empty_ = true;
}

void DirtyTileBitmap::MarkRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    if (tileWidth_ < 1 || tileHeight_ < 1 || width_ < 1 || height_ < 1) {
        return;
    }
    if (!(left < right && top < bottom)) {
        return;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) {
        return;
    }
    const std::size_t limit = bits_.size();
    // The exclusive edge is stepped back by one: bottom 512 with 256-pixel tiles ends at row 1,
    // not 2.
    for (std::int32_t row = top / tileHeight_; row <= (bottom - 1) / tileHeight_; ++row) {
        for (std::int32_t column = left / tileWidth_; column <= (right - 1) / tileWidth_; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(tilesAcross_) +
                                      static_cast<std::size_t>(column);
            if (index >= limit) {
                break;
            }
            bits_[index] = true;
            empty_ = false;
        }
    }
}

void DirtyTileBitmap::ListTiles(std::vector<TileRect>& rectangles, std::vector<TileRect>& positions,
                                std::int32_t stagingWidth) const {
    rectangles.clear();
    positions.clear();
    if (empty_ || tileWidth_ < 1 || tileHeight_ < 1) {
        return;
    }
    // Only whole tiles fit a staging row: width 1000 with 256-pixel tiles wraps at 768, after
    // three places.
    const std::int32_t wrapAt = stagingWidth - stagingWidth % tileWidth_;
    TileRect place{0, 0, tileWidth_, tileHeight_};
    for (std::int32_t row = 0; row < tilesDown_; ++row) {
        for (std::int32_t column = 0; column < tilesAcross_; ++column) {
            if (!bits_[static_cast<std::size_t>(row) * static_cast<std::size_t>(tilesAcross_) +
                       static_cast<std::size_t>(column)]) {
                continue;
            }
            // Edge tiles keep their full size, so in an image 1000 pixels wide the last 256-pixel
            // tile spans 768 to 1024.
            rectangles.push_back(
                {column * tileWidth_, row * tileHeight_, (column + 1) * tileWidth_, (row + 1) * tileHeight_});
            positions.push_back(place);
            place.left += tileWidth_;
            place.right += tileWidth_;
            if (place.left == wrapAt) {
                place = {0, place.top + tileHeight_, tileWidth_, place.bottom + tileHeight_};
            }
        }
    }
}

}  // namespace tamborelle
