// The undo tile pool: page geometry, the order slots are handed out in, freeing
// by key, the mask view over the layer pool and compaction of the used slots.
#include <gtest/gtest.h>

#include <cstring>

#include "undo/UndoTilePool.h"

namespace tamborelle::test {
namespace {

TEST(UndoTilePoolTest, GeometryFollowsThePageSize) {
    // Width and height round up to whole 256-pixel tiles, the mask width to a multiple of 1024,
    // and the pool holds the page's tile count times the 5 given to Init. A width of 2049 is one
    // pixel past 8 tiles, so it takes 9: 2304 for the layer, 3072 for the mask and 9 x 1 x 5 = 45
    // slots.
    struct Case {
        std::int32_t width, height;
        std::int32_t roundedWidth, roundedHeight, maskRoundedWidth;
        std::uint64_t poolSize;
    };
    for (const Case& c : {Case{1000, 700, 1024, 768, 1024, 12 * 5}, Case{2049, 10, 2304, 256, 3072, 9 * 5},
                          Case{256, 256, 256, 256, 1024, 5}}) {
        UndoTilePool pool;
        pool.Init(c.width, c.height, 5, GPUPixelFormat::RGBA8, GPUPixelFormat::R8);
        EXPECT_EQ(pool.RoundedWidth(), c.roundedWidth) << c.width;
        EXPECT_EQ(pool.RoundedHeight(), c.roundedHeight) << c.width;
        EXPECT_EQ(pool.MaskRoundedWidth(), c.maskRoundedWidth) << c.width;
        EXPECT_EQ(pool.PoolSize(), c.poolSize) << c.width;
        EXPECT_EQ(pool.FreeSlots().size(), c.poolSize);
        EXPECT_TRUE(pool.FreeListPristine());
    }
}

TEST(UndoTilePoolTest, SlotsComeInOrderAndTheLastFreedFirst) {
    UndoTilePool pool;
    pool.Init(300, 200, 4, GPUPixelFormat::RGBA8, GPUPixelFormat::R8);  // 2 x 1 tiles, 8 slots
    EXPECT_EQ(pool.TakeSlot(), 0u);
    EXPECT_EQ(pool.TakeSlot(), 1u);
    EXPECT_EQ(pool.TakeSlot(), 2u);
    EXPECT_FALSE(pool.FreeListPristine());
    pool.ReturnSlot(1);
    pool.ReturnSlot(99);  // beyond the pool: dropped
    // Slot 1 comes before slot 3, which has never been handed out; had 99 been kept, it would come
    // first here.
    EXPECT_EQ(pool.TakeSlot(), 1u);
    EXPECT_EQ(pool.TakeSlot(), 3u);
    // Slots 0 to 3 are out again, so four of the eight remain.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(pool.TakeSlot().has_value());
    }
    EXPECT_FALSE(pool.TakeSlot().has_value()) << "an empty free list gives nothing";
}

TEST(UndoTilePoolTest, FreeTilesReturnsOnlyKeysThatExist) {
    UndoTilePool pool;
    pool.Init(300, 200, 4, GPUPixelFormat::RGBA8, GPUPixelFormat::R8);
    const TileRect a{0, 0, 256, 256};
    const TileRect b{256, 0, 512, 256};
    // The key's first number, 9, is not passed to FreeTiles, which has to find the tiles without
    // it. Tile a gets slot 0 and tile b slot 1.
    pool.Map()[UndoTilePool::Key(9, 1, 5, kUndoTileLayer, a)] = *pool.TakeSlot();
    pool.Map()[UndoTilePool::Key(9, 1, 5, kUndoTileLayer, b)] = *pool.TakeSlot();
    // Another owner, another kind or another record hold nothing of these.
    EXPECT_FALSE(pool.FreeTiles(1, 6, kUndoTileLayer, {a}));
    EXPECT_FALSE(pool.FreeTiles(1, 5, kUndoTileMask, {a}));
    EXPECT_FALSE(pool.FreeTiles(2, 5, kUndoTileLayer, {a}));
    EXPECT_EQ(pool.UsedCount(), 2u);
    // Tile b is listed before a, so slot 1 goes back first and slot 0 last; in the other order the
    // next slot taken would be 1.
    EXPECT_TRUE(pool.FreeTiles(1, 5, kUndoTileLayer, {b, a}));
    EXPECT_EQ(pool.UsedCount(), 0u);
    EXPECT_TRUE(pool.Map().empty());
    EXPECT_EQ(pool.TakeSlot(), 0u) << "the last slot freed is taken first";
}

TEST(UndoTilePoolTest, MaskViewSharesTheSlotsAndCompactionKeepsPixels) {
    UndoTilePool pool;
    pool.Init(300, 200, 4, GPUPixelFormat::RGBA8, GPUPixelFormat::R8);
    pool.EnsureImages();
    ASSERT_NE(pool.LayerPool(), nullptr);
    ASSERT_NE(pool.MaskPool(), nullptr);
    // An equal address 768 rows down needs equal row lengths as well as shared memory: 256 RGBA8
    // pixels and 1024 R8 pixels both take 1024 bytes.
    EXPECT_EQ(pool.MaskPool()->PixelAddress(0, 3 * 256), pool.LayerPool()->PixelAddress(0, 3 * 256));
    EXPECT_EQ(pool.LayerScratch()->Bounds(), (LongRect{0, 0, 512, 256}));
    EXPECT_EQ(pool.MaskScratch()->Bounds(), (LongRect{0, 0, 1024, 256}));

    // Slots 0..4 taken, 0, 1 and 3 freed: slots 2 and 4 are in use.
    std::vector<std::uint64_t> slots;
    for (int i = 0; i < 5; ++i) {
        slots.push_back(*pool.TakeSlot());
    }
    const TileRect t2{0, 0, 256, 256};
    const TileRect t4{256, 0, 512, 256};
    // The slots are set by hand, and the keys differ in sequence, 1 for slot 2 and 2 for slot 4,
    // so each tile's pixels can be matched to its key after the move.
    pool.Map()[UndoTilePool::Key(0, 1, 1, kUndoTileLayer, t2)] = 2;
    pool.Map()[UndoTilePool::Key(0, 2, 1, kUndoTileLayer, t4)] = 4;
    for (std::uint64_t s : {0, 1, 3}) {
        pool.ReturnSlot(s);
    }
    const std::uint64_t slotBytes = pool.SlotByteSize();
    // This pointer is taken before compaction and read through afterwards, so the test relies on
    // Compact moving pixels within the same buffer.
    std::uint8_t* base = pool.LayerPool()->MutablePixelAddress(0, 0);
    std::memset(base + 2 * slotBytes, 0x22, slotBytes);
    std::memset(base + 4 * slotBytes, 0x44, slotBytes);

    pool.Compact();
    std::vector<std::uint64_t> held;
    for (const auto& [key, slot] : pool.Map()) {
        held.push_back(slot);
        // Either tile may land in slot 0, so the key decides which byte is expected.
        EXPECT_EQ(base[slot * slotBytes + slotBytes - 1], key.sequence == 1 ? 0x22 : 0x44);
    }
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::uint64_t>{0, 1}));
    // The free list still holds every other slot once.
    std::vector<std::uint64_t> free = pool.FreeSlots();
    std::sort(free.begin(), free.end());
    EXPECT_EQ(free, (std::vector<std::uint64_t>{2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace tamborelle::test
