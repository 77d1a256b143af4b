// Merge Up, Merge Down and Merge Visible on headless GL: the page looks the same
// after a merge as before it (for every stack a single layer can show), the
// survivor and positions, the refusals, and exact undo and redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "layers/BlendMode.h"
#include "undo/UndoCaptureFaults.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

enum class Merge { Up, Down, Visible };

struct LayerSpec {
    std::uint32_t mode;
    float opacity;
    bool visible;
};

struct MergeCase {
    const char* name;
    Merge merge;
    std::vector<LayerSpec> layers;  // bottom first
    std::uint64_t current;
    std::uint64_t survivorIndex;  // in the list before the merge
};

constexpr auto kNormal = static_cast<std::uint32_t>(BlendMode::Normal);
constexpr auto kMultiply = static_cast<std::uint32_t>(BlendMode::Multiply);
constexpr auto kScreen = static_cast<std::uint32_t>(BlendMode::Screen);
constexpr auto kDarken = static_cast<std::uint32_t>(BlendMode::Darken);

class LayerMergeTest : public UndoPageTest {
  protected:
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 40;

    // A page of the given layers, each filled with random pixels of every alpha.
    void BuildPage(const std::vector<LayerSpec>& specs, std::uint64_t current, unsigned seed) {
        NewPage(kWidth, kHeight);
        std::mt19937 random(seed);
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        for (std::size_t i = 1; i < specs.size(); ++i) {
            stack_->AddBlankLayer(undo_, 1000, id, position, u"Layer");
        }
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const std::shared_ptr<PixelLayer> layer = LayerAt(i);
            WriteOnGPU(*layer, LongRect{0, 0, kWidth, kHeight}, RandomBytes(random, {0, 0, kWidth, kHeight}));
            std::lock_guard lock(layer->Mutex());
            layer->SetBlendMode(specs[i].mode);
            layer->SetOpacity(specs[i].opacity);
            layer->SetIsVisible(specs[i].visible);
        }
        std::lock_guard lock(stack_->Mutex());
        stack_->SetCurrentLayerIndex(current);
    }
    bool Run(Merge merge, std::uint64_t& survivorId, std::uint64_t& fromTop) {
        switch (merge) {
            case Merge::Up:
                return stack_->MergeUp(undo_, Ctx(), 2000, survivorId, fromTop);
            case Merge::Down:
                return stack_->MergeDown(undo_, Ctx(), 2000, survivorId, fromTop);
            default:
                return stack_->MergeVisible(undo_, Ctx(), 2000, survivorId, fromTop);
        }
    }
    std::vector<std::vector<std::uint8_t>> AllLayerPixels() {
        std::vector<std::vector<std::uint8_t>> all;
        for (std::uint64_t i = 0; i < stack_->LayerCount(); ++i) {
            all.push_back(ImagePixels(*LayerAt(i)->Image()));
        }
        return all;
    }
    // Page composites are premultiplied, so the colour of a transparent pixel shows nowhere.
    static int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int largest = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
        }
        return largest;
    }
};

TEST_F(LayerMergeTest, ThePageLooksTheSameAfterTheMerge) {
    const std::vector<MergeCase> cases = {
        {"down, half-opaque top", Merge::Down, {{kNormal, 1.0f, true}, {kNormal, 0.5f, true}}, 1, 0},
        {"down, screen top over a multiply bottom",
         Merge::Down,
         {{kMultiply, 1.0f, true}, {kScreen, 0.75f, true}},
         1,
         0},
        // The survivor's own opacity applies once: a 50 % layer does not come out at 25 %.
        {"down into a 50 % layer, top hidden",
         Merge::Down,
         {{kNormal, 0.5f, true}, {kNormal, 1.0f, false}},
         1,
         0},
        {"down into a 50 % layer, top at opacity 0",
         Merge::Down,
         {{kNormal, 0.5f, true}, {kDarken, 0.0f, true}},
         1,
         0},
        {"down over a visible layer below",
         Merge::Down,
         {{kNormal, 1.0f, true}, {kNormal, 1.0f, true}, {kNormal, 0.5f, true}},
         2,
         1},
        {"down past a hidden layer",
         Merge::Down,
         {{kNormal, 1.0f, true}, {kNormal, 1.0f, false}, {kScreen, 0.6f, true}},
         2,
         0},
        // The survivor lies above the merged layer: its blend mode still acts on it.
        {"up into a multiply layer", Merge::Up, {{kNormal, 0.6f, true}, {kMultiply, 1.0f, true}}, 0, 1},
        {"up, hidden current into a 50 % layer",
         Merge::Up,
         {{kNormal, 1.0f, false}, {kNormal, 0.5f, true}},
         0,
         1},
        {"visible, current lowest",
         Merge::Visible,
         {{kNormal, 1.0f, true}, {kDarken, 0.5f, true}, {kNormal, 1.0f, false}, {kNormal, 0.8f, true}},
         0,
         0},
        {"visible, hidden bottom, current on top",
         Merge::Visible,
         {{kNormal, 1.0f, false}, {kMultiply, 1.0f, true}, {kScreen, 0.4f, true}, {kNormal, 0.7f, true}},
         3,
         1},
        {"visible, a single visible layer at 50 %",
         Merge::Visible,
         {{kNormal, 0.5f, true}, {kNormal, 1.0f, false}},
         1,
         0},
    };
    unsigned seed = 1;
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildPage(c.layers, c.current, seed++);
        const std::vector<std::uint8_t> before = PageComposite();
        const std::uint64_t survivorExpected = LayerAt(c.survivorIndex)->LayerId;
        const LayerSpec survivorSpec = c.layers[c.survivorIndex];
        std::uint64_t survivorId = 0;
        std::uint64_t fromTop = 99;
        ASSERT_TRUE(Run(c.merge, survivorId, fromTop));
        EXPECT_EQ(survivorId, survivorExpected);
        const std::shared_ptr<PixelLayer> survivor = Current();
        ASSERT_EQ(survivor->LayerId, survivorExpected) << "the survivor becomes current";
        EXPECT_EQ(fromTop, stack_->LayerCount() - stack_->CurrentLayerIndex() - 1);
        EXPECT_EQ(survivor->Opacity(), survivorSpec.opacity) << "the survivor keeps its attributes";
        EXPECT_EQ(survivor->BlendMode(), survivorSpec.mode);
        EXPECT_LE(LargestDifference(PageComposite(), before), 2);
    }
}

TEST_F(LayerMergeTest, ListsAndRefusals) {
    std::uint64_t survivorId = 7;
    std::uint64_t fromTop = 7;
    // Only hidden layers above: Merge Up has no survivor and records nothing.
    BuildPage({{kNormal, 1.0f, true}, {kNormal, 1.0f, false}}, 0, 1);
    std::uint64_t records = undo_->RecordCount();
    EXPECT_FALSE(stack_->MergeUp(undo_, Ctx(), 2000, survivorId, fromTop));
    EXPECT_FALSE(stack_->MergeDown(undo_, Ctx(), 2000, survivorId, fromTop)) << "nothing below the bottom";
    EXPECT_FALSE(stack_->MergeUp(nullptr, Ctx(), 2000, survivorId, fromTop));
    EXPECT_EQ(undo_->RecordCount(), records);
    EXPECT_EQ(stack_->LayerCount(), 2u);
    EXPECT_EQ(survivorId, 7u) << "outputs untouched";
    EXPECT_EQ(fromTop, 7u);

    // No visible layer at all: Merge Visible refuses.
    BuildPage({{kNormal, 1.0f, false}, {kNormal, 1.0f, false}}, 1, 2);
    EXPECT_FALSE(stack_->MergeVisible(undo_, Ctx(), 2000, survivorId, fromTop));

    // One layer: nothing to merge.
    BuildPage({{kNormal, 1.0f, true}}, 0, 3);
    EXPECT_FALSE(stack_->MergeVisible(undo_, Ctx(), 2000, survivorId, fromTop));

    // Merge Up from the bottom of four, past a hidden layer: the survivor ends one lower.
    BuildPage({{kNormal, 1.0f, true}, {kNormal, 1.0f, false}, {kNormal, 1.0f, true}, {kNormal, 1.0f, true}},
              0, 4);
    const std::uint64_t hidden = LayerAt(1)->LayerId;
    const std::uint64_t target = LayerAt(2)->LayerId;
    const std::uint64_t top = LayerAt(3)->LayerId;
    ASSERT_TRUE(stack_->MergeUp(undo_, Ctx(), 2000, survivorId, fromTop));
    EXPECT_EQ(survivorId, target);
    EXPECT_EQ(stack_->CurrentLayerIndex(), 1u);
    EXPECT_EQ(fromTop, 1u);
    EXPECT_EQ(stack_->GetLayerIdAt(0), static_cast<std::int64_t>(hidden));
    EXPECT_EQ(stack_->GetLayerIdAt(2), static_cast<std::int64_t>(top));

    // Merge Visible keeps hidden layers in place; the survivor's position is unchanged.
    BuildPage({{kNormal, 1.0f, false}, {kNormal, 1.0f, true}, {kNormal, 1.0f, false}, {kNormal, 1.0f, true}},
              3, 5);
    const std::uint64_t bottom = LayerAt(0)->LayerId;
    const std::uint64_t lowest = LayerAt(1)->LayerId;
    const std::uint64_t between = LayerAt(2)->LayerId;
    ASSERT_TRUE(stack_->MergeVisible(undo_, Ctx(), 2000, survivorId, fromTop));
    EXPECT_EQ(survivorId, lowest);
    ASSERT_EQ(stack_->LayerCount(), 3u);
    EXPECT_EQ(stack_->GetLayerIdAt(0), static_cast<std::int64_t>(bottom));
    EXPECT_EQ(stack_->GetLayerIdAt(1), static_cast<std::int64_t>(lowest));
    EXPECT_EQ(stack_->GetLayerIdAt(2), static_cast<std::int64_t>(between));
    EXPECT_EQ(stack_->CurrentLayerIndex(), 1u);
    EXPECT_EQ(fromTop, 1u);
}

TEST_F(LayerMergeTest, UndoAndRedoGiveBackBothPagesExactly) {
    struct Step {
        Merge merge;
        std::vector<LayerSpec> layers;
        std::uint64_t current;
    };
    const std::vector<Step> steps = {
        {Merge::Down, {{kNormal, 0.5f, true}, {kScreen, 0.75f, true}, {kNormal, 1.0f, true}}, 1},
        {Merge::Up, {{kNormal, 1.0f, true}, {kNormal, 0.5f, true}, {kMultiply, 1.0f, true}}, 1},
        // The survivor is the current layer: its tiles are kept once, so repeated
        // merges and their undos neither lose slots nor undo twice.
        {Merge::Visible, {{kNormal, 1.0f, true}, {kDarken, 0.5f, false}, {kNormal, 0.6f, true}}, 0},
        {Merge::Visible, {{kNormal, 1.0f, false}, {kNormal, 1.0f, true}, {kNormal, 0.6f, true}}, 2},
    };
    unsigned seed = 10;
    for (const Step& step : steps) {
        BuildPage(step.layers, step.current, seed++);
        const auto before = AllLayerPixels();
        const std::uint64_t currentBefore = stack_->CurrentLayerIndex();
        std::uint64_t survivorId = 0;
        std::uint64_t fromTop = 0;
        for (int turn = 0; turn < 2; ++turn) {
            ASSERT_TRUE(Run(step.merge, survivorId, fromTop));
            const auto after = AllLayerPixels();
            const std::uint64_t currentAfter = stack_->CurrentLayerIndex();
            // Each step follows an edit or a replay whose images may still be
            // saving on a loaded machine.
            ASSERT_TRUE(StepWhenTaken(true));
            EXPECT_EQ(AllLayerPixels(), before) << "seed " << seed << " turn " << turn;
            EXPECT_EQ(stack_->CurrentLayerIndex(), currentBefore);
            ASSERT_TRUE(StepWhenTaken(false));
            EXPECT_EQ(AllLayerPixels(), after);
            EXPECT_EQ(stack_->CurrentLayerIndex(), currentAfter);
            ASSERT_TRUE(StepWhenTaken(true));
            EXPECT_EQ(AllLayerPixels(), before);
        }
        std::uint64_t listed = 0;
        for (const UndoRecord& record : undo_->Records()) {
            listed += record.TileCount();
        }
        EXPECT_EQ(undo_->Pool().UsedCount(), listed) << "every used slot belongs to a listed tile";
        EXPECT_EQ(undo_->Pool().Map().size(), listed);
    }
}

// A merge keeps the tiles of two layers, the survivor's first. When the capture
// throws (here the allocation of a tile's map entry fails) the tiles either
// capture took go back, no record is left, the stack is untouched, and the
// history still undoes and redoes.
TEST_F(LayerMergeTest, AMergeWhoseCaptureThrowsKeepsNoTileAndChangesNothing) {
    struct Case {
        const char* name;
        Merge merge;
        std::int64_t enteredFirst;  // tile entries made before the failing one; a layer has two
    } const cases[] = {
        {"down, at the survivor's second tile", Merge::Down, 1},
        {"down, at the merged layer's second tile", Merge::Down, 3},
        {"up, at the merged layer's first tile", Merge::Up, 2},
        {"visible, at the current layer's second tile", Merge::Visible, 3},
    };
    unsigned seed = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildPage({{kNormal, 1.0f, true}, {kScreen, 0.75f, true}, {kNormal, 0.5f, true}}, 1, seed);
        const auto built = AllLayerPixels();
        std::mt19937 random(seed++);
        Stroke(*Current(), random, LongRect{20, 5, 280, 35}, 1500);
        const auto painted = AllLayerPixels();
        ASSERT_NE(painted, built);
        const std::uint64_t records = undo_->RecordCount();
        const std::uint64_t used = undo_->Pool().UsedCount();
        const std::uint64_t entries = undo_->Pool().Map().size();
        const std::uint64_t current = stack_->CurrentLayerIndex();
        std::uint64_t survivorId = 0;
        std::uint64_t fromTop = 0;
        {
            const ScopedTileEntryFailure failure(c.enteredFirst);
            EXPECT_THROW(Run(c.merge, survivorId, fromTop), std::bad_alloc);
        }
        EXPECT_EQ(undo_->Pool().UsedCount(), used) << "a slot of the failed merge is still taken";
        EXPECT_EQ(undo_->Pool().Map().size(), entries);
        EXPECT_EQ(undo_->RecordCount(), records);
        EXPECT_EQ(stack_->LayerCount(), 3u);
        EXPECT_EQ(stack_->CurrentLayerIndex(), current);
        EXPECT_EQ(AllLayerPixels(), painted);

        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(AllLayerPixels(), built);
        ASSERT_TRUE(StepWhenTaken(false));
        EXPECT_EQ(AllLayerPixels(), painted);
        // The same merge goes through once nothing fails, and undoes exactly.
        ASSERT_TRUE(Run(c.merge, survivorId, fromTop));
        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(AllLayerPixels(), painted);
    }
}

}  // namespace
}  // namespace tamborelle::test
