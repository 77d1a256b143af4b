// Random sequences of fills, choices of the current layer, new layers and
// strokes, each recorded as undo steps: undoing everything and redoing
// everything must pass through every page state exactly.
#include "layers/FrisketParams.h"
#include "undo/UndoPageFixture.h"

namespace tamborelle::test {
namespace {

// Both helpers take their choices from the caller's generator, so the test's seed drives the whole
// sequence.
class FillUndoSequenceTest : public CurrentLayerPageTest {
  protected:
    void RandomFill(std::mt19937& random, std::uint64_t time) {
        FrisketParams shape;
        // Gives kinds 3 to 7.
        shape.kind = static_cast<std::int32_t>(3 + random() % 5);
        shape.centreX = static_cast<float>(random() % kWidth);
        shape.centreY = static_cast<float>(random() % kHeight);
        // Widths run from 20 to 99 and heights from 20 to 79, around a centre within the page, so
        // a shape near the border can reach past it.
        shape.width = static_cast<float>(20 + random() % 80);
        shape.height = static_cast<float>(20 + random() % 60);
        shape.angle = static_cast<float>(random() % 360);
        shape.clipMode = static_cast<std::int32_t>(random() % 2);
        shape.visible = true;
        // Both ends of the alpha range are included along with a value between them.
        const float alphas[] = {0.0f, 0.4f, 1.0f};
        const TRGBColor color(float(random() % 256) / 255.0f, float(random() % 256) / 255.0f,
                              float(random() % 256) / 255.0f);
        ASSERT_TRUE(stack_->FillCurrentLayer_CaptureUndo(color, alphas[random() % 3], random() % 2 == 0,
                                                         random() % 3 == 0, shape, StencilParams{}, undo_,
                                                         Ctx(), time));
    }
    void RandomStep(std::mt19937& random, std::uint64_t time) {
        // Painting and filling each get two of the six outcomes, so fills in a row, which may join
        // one undo step, come up more often.
        switch (random() % 6) {
            case 0:
            case 1:
                Paint(random, RandomRect(random), time);
                break;
            case 2:
            case 3:
                RandomFill(random, time);
                break;
            case 4: {
                const std::uint64_t count = stack_->LayerCount();
                // The pick can be the layer that is already current.
                stack_->SetCurrentLayer_CaptureUndo(stack_->GetLayerIdAt(random() % count), undo_, time);
                break;
            }
            default: {
                // AddBlankLayer needs these two outputs, but nothing here reads them.
                std::uint64_t id = 0;
                std::uint64_t position = 0;
                stack_->AddBlankLayer(undo_, time, id, position, u"New");
                break;
            }
        }
    }
};

TEST_F(FillUndoSequenceTest, UndoAllAndRedoAllPassThroughEveryState) {
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        NewPage();
        std::mt19937 random(seed);
        // Seeds 12 and 14 run with a selection mask, 11 and 13 without one.
        if (seed % 2 == 0) {
            stack_->selectionMask = LeftHalfSelection(seed == 14u);
        }
        // states[k]: the page after the k-th step kept in the history.
        std::vector<PagePixels> states{Snapshot()};
        // Zero also stands for an empty history below, so steps that record nothing at the start
        // only refresh states[0].
        std::uint64_t newest = 0;
        for (int step = 0; step < 16; ++step) {
            RandomStep(random, 2000 + static_cast<std::uint64_t>(step));
            const std::uint64_t front = undo_->records.empty() ? 0 : undo_->records.front().sequence;
            // A new sequence number at the front means a new record. For a paint, a fill and a
            // second fill that joins the first, states ends with three entries: the start, the
            // paint and both fills together.
            if (front != newest) {
                states.push_back(Snapshot());
                newest = front;
            } else {
                states.back() = Snapshot();  // joined the newest step (fills in a row)
            }
        }
        const std::uint64_t kept = undo_->RecordCount();
        // The loops below pair record k with states[k], which holds only if there is one state
        // more than there are records.
        ASSERT_EQ(kept + 1, states.size());
        // The counter is unsigned, so it stops at 1 and k - 1 ends at 0 without wrapping.
        for (std::uint64_t k = kept; k > 0; --k) {
            ASSERT_TRUE(undo_->Undo(Ctx()));
            ASSERT_EQ(Snapshot(), states[k - 1]) << "undo to state " << k - 1;
        }
        // Undoing has led back to states[0], so the first redo must give states[1].
        for (std::uint64_t k = 1; k <= kept; ++k) {
            ASSERT_TRUE(undo_->Redo(Ctx()));
            ASSERT_EQ(Snapshot(), states[k]) << "redo to state " << k;
        }
    }
}

}  // namespace
}  // namespace tamborelle::test
