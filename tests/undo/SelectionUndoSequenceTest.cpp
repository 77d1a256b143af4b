// Random sequences of selection edits (marquee shapes and lassos in every mode,
// live or in one go, invert, remove) mixed with paint and added layers, each an
// undo step: undoing all gives back every earlier page in turn down to the first,
// redoing all every later one up to the last, selection and layer pixels exactly.
#include <gtest/gtest.h>

#include <random>

#include "undo/SelectionTestPage.h"

namespace tamborelle::test {
namespace {

using Pixels = std::vector<std::uint8_t>;

// Everything the sequence test compares after an undo or redo. The defaulted equality goes member
// by member, so one differing byte, layer count or current index is enough to fail.
struct PageState {
    Pixels selected;
    bool hasSelection = false;
    // In stack order, so a layer that is added or taken away changes the vector's length.
    std::vector<Pixels> layers;
    std::uint64_t current = 0;
    friend bool operator==(const PageState&, const PageState&) = default;
};

// Makes random edits and photographs the page between them. RandomStep picks one kind of edit and
// hands it to Paint, SelectionEdit, a command or the stack itself, while Snapshot turns the result
// into bytes that no longer depend on the live images.
class SelectionUndoSequenceTest : public SelectionPageTest {
  protected:
    PageState Snapshot() {
        PageState page;
        // Selected locks the stack's mutex itself, so it runs before the lock below; with a
        // non-recursive mutex, the other order would deadlock.
        page.selected = Selected();
        std::lock_guard lock(stack_->Mutex());
        page.hasSelection = stack_->selectionMask != nullptr;
        page.current = stack_->currentLayerIndex;
        for (const auto& layer : stack_->layers) {
            VirtualCPUGPUImage& image = *layer->Image;
            // Starts as zeros, so a blank image compares equal to one whose bytes are all zero.
            // Both copies below use the image's own row pitch, so it does not matter whether undo
            // left the pixels on the GPU or the CPU.
            Pixels bytes(std::size_t{image.RowBytes()} * kHeight, 0);
            if (!image.m_IsBlank && image.IsResidentOnGPU()) {
                image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
            } else if (!image.m_IsBlank && image.CPUImage()) {
                std::memcpy(bytes.data(), image.CPUImage()->Buffer().Data(), bytes.size());
            }
            page.layers.push_back(std::move(bytes));
        }
        return page;
    }

    // One colour over a random rectangle of the current layer's GPU copy, then captured.
    void Paint(std::mt19937& random, std::uint64_t time) {
        std::shared_ptr<PixelLayer> layer;
        {
            // The lock covers just the lookup; the shared pointer keeps the layer alive during the
            // drawing.
            std::lock_guard lock(stack_->Mutex());
            layer = stack_->CurrentLayerLocked();
        }
        const LongRect r = RandomRect(random);
        const std::shared_ptr<GPUTexture2D> texture = layer->Image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        // One draw fills all four channels, alpha included. A 10 x 5 rectangle needs 200 bytes,
        // with the row pitch of 40 passed below.
        const Pixels bytes(std::size_t(r.right - r.left) * std::size_t(r.bottom - r.top) * 4,
                           static_cast<std::uint8_t>(random()));
        const platform::GLBox box{std::uint32_t(r.left),  std::uint32_t(r.top),    0,
                                  std::uint32_t(r.right), std::uint32_t(r.bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(r.right - r.left) * 4, 0);
        // The image is told of the write before the history captures the same rectangle.
        layer->Image->DidWriteOnGPU(false);
        undo_->RecordLayerPixelChange(layer, stack_->selectionMask, stack_->currentLayerIndex, Ctx(), r, time,
                                      0, UndoRecordKind::kLayerPixels);
    }

    // Never empty and never off the page: left is at most 298, and then right is 299 or 300. The
    // braces evaluate right before bottom, which keeps the draws in a fixed order for a seed.
    static LongRect RandomRect(std::mt19937& random) {
        const auto left = static_cast<std::int32_t>(random() % (kWidth - 1));
        const auto top = static_cast<std::int32_t>(random() % (kHeight - 1));
        return {left, top, left + 1 + static_cast<std::int32_t>(random() % (kWidth - left)),
                top + 1 + static_cast<std::int32_t>(random() % (kHeight - top))};
    }

    void SelectionEdit(std::mt19937& random) {
        const auto mode = static_cast<std::int32_t>(random() % 6);
        const LongRect r = RandomRect(random);
        const bool lasso = random() % 3 == 0;
        // Moves only the right and bottom sides by grow, like a drag continuing from a fixed
        // corner. For a rectangle from (30, 20) to (90, 80), the lasso is (30, 20), (90, 50), (50,
        // 80); a grow of 5 makes the last two (95, 50) and (50, 85). Growth may pass the page's
        // edge.
        const auto entry = [&](std::uint8_t flags, std::int32_t grow) {
            if (lasso) {
                return Lasso({{double(r.left), double(r.top)},
                              {double(r.right + grow), double(r.top + (r.bottom - r.top) / 2)},
                              {double(r.left + (r.right - r.left) / 3), double(r.bottom + grow)}},
                             mode, flags);
            }
            return Marquee(r.left, r.top, r.right + grow, r.bottom + grow,
                           static_cast<std::int32_t>(random() % 4), mode, flags);
        };
        if (random() % 2 == 0) {
            Apply(entry(StateModificationRecord::kBegin | StateModificationRecord::kInProgress |
                            StateModificationRecord::kCommit,
                        0));
        } else {
            // A live edit: only the first entry begins and only the last commits, with the shape
            // growing by 0, 5 and then 9. All three must end up as at most one undo step, or the
            // count check in the test fails.
            Apply(entry(StateModificationRecord::kBegin | StateModificationRecord::kInProgress, 0));
            Apply(entry(StateModificationRecord::kInProgress, 5));
            Apply(entry(StateModificationRecord::kCommit, 9));
        }
    }

    void RandomStep(std::mt19937& random, std::uint64_t time) {
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        // Five of the eight outcomes are selection edits; paint, a new layer and a command get one
        // each.
        switch (random() % 8) {
            case 0:
                Paint(random, time);
                break;
            case 1:
                stack_->AddBlankLayer(undo_, time, id, position, u"Layer");
                break;
            case 2:
                Apply(Command(random() % 2 == 0 ? 0 : 15));
                break;
            default:
                SelectionEdit(random);
                break;
        }
    }
};

TEST_F(SelectionUndoSequenceTest, UndoAllAndRedoAllPassEveryStateOfTheSequence) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        NewPage();
        // The standard fixes the output of mt19937 for a seed, so the seed in a failure message is
        // enough to replay the sequence.
        std::mt19937 random(seed);
        // states[0] is the page before any step, and states[i] the page after the i-th record.
        std::vector<PageState> states{Snapshot()};
        for (std::uint64_t step = 0; step < 10; ++step) {
            const std::uint64_t before = undo_->RecordCount();
            RandomStep(random, 3000 + step);
            // A step may leave no record, and then it adds no state to return to.
            if (undo_->RecordCount() > before) {
                states.push_back(Snapshot());
            }
        }
        // One state per record plus the first: seven recorded steps give eight states. A step that
        // recorded twice would break this and shift every comparison below.
        ASSERT_EQ(undo_->RecordCount() + 1, states.size()) << "seed " << seed;
        // Stops at 1 because each undo lands on states[i - 1], which also keeps the unsigned index
        // from wrapping.
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(undo_->Undo(Ctx())) << "seed " << seed << " undo to " << i - 1;
            ASSERT_EQ(Snapshot(), states[i - 1]) << "seed " << seed << " undo to " << i - 1;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(undo_->Redo(Ctx())) << "seed " << seed << " redo to " << i;
            ASSERT_EQ(Snapshot(), states[i]) << "seed " << seed << " redo to " << i;
        }
    }
}

}  // namespace
}  // namespace tamborelle::test
