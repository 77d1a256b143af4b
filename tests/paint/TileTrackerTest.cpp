// The tile tracker's bookkeeping: tile counts and edge tiles, clipping, one
// copy per tile per stroke, tile-aligned touched rectangles, and the saved set
// against the tiles of the marked rectangles.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "paint/TileTracker.h"

namespace tamborelle {
namespace {

// Each test drives a TileTracker with no texture behind it: a callback stands in for the copy and
// records or counts the tiles it is given. Start fixes the texture and tile sizes, then BackUpRect
// reports the unsaved tiles, marks them and returns the touched area through its second argument.
// The marks last from call to call, so later results depend on earlier rectangles until Start or
// Release.
TEST(TileTrackerTest, EdgeTilesAreCutAtTheTextureSize) {
    TileTracker t;
    t.Start(1000, 700, 256, 256);
    // 1000 / 256 is 3.9 and 700 / 256 is 2.7, and both round up so that the cut tiles count.
    EXPECT_EQ(t.TilesAcross(), 4);
    EXPECT_EQ(t.TilesDown(), 3);
    // Column 3 would run from 768 to 1024 and row 2 from 512 to 768; they end at 1000 and 700.
    EXPECT_EQ(t.TileRect(3, 2), (LongRect{768, 512, 1000, 700}));
    EXPECT_EQ(t.TileRect(1, 0), (LongRect{256, 0, 512, 256}));
}

TEST(TileTrackerTest, BackUpCopiesEachUnsavedTileOnceAndTouchesTileAlignedRects) {
    struct Case {
        const char* name;
        LongRect rect;
        std::vector<LongRect> copies;
        LongRect touched;
    };
    // Right and bottom are exclusive, so a rectangle starting at x = 1000 lies outside. The copies
    // are compared as a vector, so their order counts too: row by row, left to right.
    const Case cases[] = {
        {"inside one tile", {10, 10, 20, 20}, {{0, 0, 256, 256}}, {0, 0, 256, 256}},
        {"across four tiles",
         {250, 250, 260, 260},
         {{0, 0, 256, 256}, {256, 0, 512, 256}, {0, 256, 256, 512}, {256, 256, 512, 512}},
         {0, 0, 512, 512}},
        {"partly outside", {900, 600, 1200, 900}, {{768, 512, 1000, 700}}, {768, 512, 1000, 700}},
        {"entirely outside", {1000, 0, 1100, 50}, {}, {}},
        {"negative", {-50, -50, -1, -1}, {}, {}},
        {"empty", {40, 40, 40, 90}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker for each case, as tiles saved by an earlier one would not be copied again.
        TileTracker t;
        t.Start(1000, 700, 256, 256);
        std::vector<LongRect> copies;
        LongRect touched;
        t.BackUpRect(c.rect, touched, [&](const LongRect& tile) { copies.push_back(tile); });
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(touched, c.touched);

        // The same rectangle again copies nothing but touches the same tiles.
        copies.clear();
        // A new rectangle, so the touched area has to come from the second call.
        LongRect again;
        t.BackUpRect(c.rect, again, [&](const LongRect& tile) { copies.push_back(tile); });
        EXPECT_TRUE(copies.empty());
        EXPECT_EQ(again, c.touched);
    }
}

TEST(TileTrackerTest, SavedTilesAreExactlyTheTilesOfTheMarkedRects) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> coordinate(-100, 1100);
    TileTracker t;
    // Tiles of unequal sides (8 across, 11 down) show up a mix-up of columns and rows.
    t.Start(1000, 700, 128, 64);
    std::set<std::pair<int, int>> expected;
    int copyCount = 0;
    for (int i = 0; i < 60; ++i) {
        int x0 = coordinate(random), x1 = coordinate(random), y0 = coordinate(random),
            y1 = coordinate(random);
        if (x0 > x1) {
            std::swap(x0, x1);
        }
        if (y0 > y1) {
            std::swap(y0, y1);
        }
        // Halves the extent: 100 to 500 becomes 100 to 300. Equal coordinates give an empty
        // rectangle.
        const LongRect rect{x0, y0, x1 - (x1 - x0) / 2, y1 - (y1 - y0) / 2};
        LongRect touched;
        t.BackUpRect(rect, touched, [&](const LongRect&) { ++copyCount; });
        // Every pixel of the clipped rect names its tile.
        for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, 700); ++y) {
            for (int x = std::max(rect.left, 0); x < std::min(rect.right, 1000); ++x) {
                // The loops start at 0 or above, so integer division gives the right tile: x = 300
                // is in column 2.
                expected.insert({x / 128, y / 64});
                EXPECT_TRUE(touched.Contains(x, y));
            }
        }
    }
    std::set<std::pair<int, int>> saved;
    for (int row = 0; row < t.TilesDown(); ++row) {
        for (int column = 0; column < t.TilesAcross(); ++column) {
            if (t.IsSaved(column, row)) {
                saved.insert({column, row});
            }
        }
    }
    EXPECT_EQ(saved, expected);
    // The count runs over all 60 rectangles, so a tile copied twice would push it above the set's
    // size.
    EXPECT_EQ(copyCount, static_cast<int>(expected.size()));
}

TEST(TileTrackerTest, StartClearsTheMarksAndATrackerWithoutSizeSavesNothing) {
    TileTracker t;
    t.Start(300, 300, 256, 256);
    LongRect touched;
    int copies = 0;
    t.BackUpRect({0, 0, 300, 300}, touched, [&](const LongRect&) { ++copies; });
    EXPECT_EQ(copies, 4);
    t.Start(300, 300, 256, 256);
    t.BackUpRect({0, 0, 10, 10}, touched, [&](const LongRect&) { ++copies; });
    // Four tiles from before plus one: the second Start forgot that the first tile was saved.
    EXPECT_EQ(copies, 5);

    t.Release();
    LongRect none;
    t.BackUpRect({0, 0, 10, 10}, none, [&](const LongRect&) { ++copies; });
    EXPECT_EQ(copies, 5);
    EXPECT_TRUE(none.IsEmpty());
    // A width of zero leaves no tiles, whatever the height.
    t.Start(0, 300, 256, 256);
    t.BackUpRect({0, 0, 10, 10}, none, [&](const LongRect&) { ++copies; });
    EXPECT_EQ(copies, 5);
}

}  // namespace
}  // namespace tamborelle
