// Undo and capture against an image that stays busy (a save or load in flight):
// a capture keeps no tile it could not copy, and undo and redo either apply the
// whole step or change nothing at all.
#include <gtest/gtest.h>

#include <random>

#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

class UndoBusyImageTest : public UndoPageTest {
  protected:
    static constexpr std::int32_t kW = 300;
    static constexpr std::int32_t kH = 200;
    void SetUp() override {
        UndoPageTest::SetUp();
        NewPage(kW, kH);
    }
    // What the page's history looks like from outside.
    struct HistoryState {
        std::uint64_t records, undone, usedSlots;
        bool operator==(const HistoryState&) const = default;
    };
    HistoryState History() const {
        return {undo_->RecordCount(), undo_->UndoneCount(), undo_->Pool().UsedCount()};
    }
};

TEST_F(UndoBusyImageTest, ACaptureOfABusyImageKeepsNoTileAndRecordsNothing) {
    std::mt19937 random(7);
    const std::shared_ptr<PixelLayer> layer = Current();
    Stroke(*layer, random, LongRect{10, 10, 60, 40}, 1);
    const HistoryState before = History();

    ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
    WriteOnGPU(*layer, LongRect{100, 50, 180, 120}, RandomBytes(random, LongRect{100, 50, 180, 120}));
    layer->Image()->Transition({.io = ImageIO::Saving});
    undo_->RecordLayerPixelChange(layer, stack_->GetSelectionMask(), 0, Ctx(), LongRect{100, 50, 180, 120}, 2,
                                  0, UndoRecordKind::kLayerPixels);
    layer->Image()->Transition({.io = ImageIO::Idle});

    // No step, and no pool slot taken by a tile that holds nobody's pixels.
    EXPECT_EQ(History(), before);
    EXPECT_FALSE(layer->Image()->EditIsOpen());
    // The step that was recorded still undoes to the blank layer's pixels there.
    ASSERT_TRUE(undo_->Undo(Ctx()));
    const std::vector<std::uint8_t> pixels = ImagePixels(*layer->Image());
    for (std::int32_t y = 10; y < 40; ++y) {
        for (std::int32_t x = 10; x < 60; ++x) {
            ASSERT_EQ(pixels[(std::size_t(y) * kW + x) * 4 + 3], 0) << x << "," << y;
        }
    }
}

TEST_F(UndoBusyImageTest, UndoAndRedoOfABusyImageChangeNothingUntilItIsIdle) {
    std::mt19937 random(11);
    const std::shared_ptr<PixelLayer> layer = Current();
    const std::vector<std::uint8_t> first = ImagePixels(*layer->Image());
    Stroke(*layer, random, LongRect{20, 20, 280, 180}, 1);
    const std::vector<std::uint8_t> last = ImagePixels(*layer->Image());

    struct Case {
        const char* what;
        bool undo;
        const std::vector<std::uint8_t>& during;
        const std::vector<std::uint8_t>& after;
    };
    const Case cases[] = {{"undo", true, last, first}, {"redo", false, first, last}};
    for (const Case& c : cases) {
        const HistoryState before = History();
        layer->Image()->Transition({.io = ImageIO::Saving});
        EXPECT_FALSE(c.undo ? undo_->Undo(Ctx()) : undo_->Redo(Ctx())) << c.what;
        layer->Image()->Transition({.io = ImageIO::Idle});
        EXPECT_EQ(History(), before) << c.what;
        EXPECT_EQ(ImagePixels(*layer->Image()), c.during) << c.what;

        ASSERT_TRUE(c.undo ? undo_->Undo(Ctx()) : undo_->Redo(Ctx())) << c.what;
        EXPECT_EQ(ImagePixels(*layer->Image()), c.after) << c.what;
    }
}

}  // namespace
}  // namespace tamborelle::test
