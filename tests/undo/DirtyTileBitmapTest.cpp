// Marking and listing changed tiles: clipping, tile edges and packed staging places.
#include <gtest/gtest.h>

#include "layers/DirtyTileBitmap.h"

namespace tamborelle::test {
namespace {

// Rectangles here are half-open: right and bottom lie just past the last pixel, so a mark ending
// at 256 stays in the first tile.
struct MarkCase {
    const char* name;
    TileRect mark;
    // Whole tiles, not cut to the page: the last column runs from 768 to 1024 although the page is
    // 1000 wide.
    std::vector<TileRect> tiles;
};

TEST(DirtyTileBitmapTest, MarkRectClipsAndStopsAtTileEdges) {
    const std::vector<MarkCase> cases = {
        {"empty", {10, 10, 10, 20}, {}},
        {"inverted", {20, 10, 10, 20}, {}},
        {"outside", {1000, 700, 1200, 900}, {}},
        {"negative corner", {-10, -10, 10, 10}, {{0, 0, 256, 256}}},
        {"ends on an edge", {0, 0, 256, 10}, {{0, 0, 256, 256}}},
        {"one past an edge", {0, 0, 257, 10}, {{0, 0, 256, 256}, {256, 0, 512, 256}}},
        {"right edge", {999, 699, 1000, 700}, {{768, 512, 1024, 768}}},
        {"one pixel", {300, 10, 301, 11}, {{256, 0, 512, 256}}},
    };
    for (const MarkCase& c : cases) {
        // A new bitmap for each case keeps the marks of one case out of the next.
        DirtyTileBitmap bitmap;
        bitmap.Init(1000, 700, 256, 256);
        bitmap.MarkRect(c.mark.left, c.mark.top, c.mark.right, c.mark.bottom);
        std::vector<TileRect> tiles, places;
        bitmap.ListTiles(tiles, places, 1024);
        EXPECT_EQ(tiles, c.tiles) << c.name;
        EXPECT_EQ(bitmap.Empty(), c.tiles.empty()) << c.name;
    }
}

TEST(DirtyTileBitmapTest, ListTilesPacksPlacesAndWraps) {
    DirtyTileBitmap bitmap;
    bitmap.Init(1000, 700, 256, 256);
    // Partial tiles count: 1000 / 256 rounds up to 4 and 700 / 256 to 3.
    EXPECT_EQ(bitmap.TilesAcross(), 4);
    EXPECT_EQ(bitmap.TilesDown(), 3);
    bitmap.MarkRect(300, 0, 301, 1);      // tile 1
    bitmap.MarkRect(300, 300, 301, 301);  // tile 5
    std::vector<TileRect> tiles, places;
    bitmap.ListTiles(tiles, places, 1024);
    EXPECT_EQ(tiles, (std::vector<TileRect>{{256, 0, 512, 256}, {256, 256, 512, 512}}));
    // Places follow the listing order, not the page position, so tile 5 takes the second place.
    EXPECT_EQ(places, (std::vector<TileRect>{{0, 0, 256, 256}, {256, 0, 512, 256}}));

    // A staging area two tiles wide (plus a remainder) wraps after two places.
    bitmap.MarkAll();
    bitmap.ListTiles(tiles, places, 600);
    ASSERT_EQ(places.size(), 12u);
    EXPECT_EQ(places[2], (TileRect{0, 256, 256, 512}));
    // With two places in a row, place 11 is in row 5, column 1: left 256, top 5 * 256 = 1280.
    EXPECT_EQ(places[11], (TileRect{256, 1280, 512, 1536}));

    // Init clears what was marked.
    bitmap.Init(1000, 700, 256, 256);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.ListTiles(tiles, places, 1024);
    // The vector still held twelve tiles, so this also shows that a listing replaces old contents.
    EXPECT_TRUE(tiles.empty());
}

}  // namespace
}  // namespace tamborelle::test
