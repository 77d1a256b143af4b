// Random sequences of paint strokes and live transforms (moved, turned, scaled,
// mirrored; of the whole layer or of a selection; committed or cancelled) on
// headless GL: undoing everything must give back every earlier page exactly,
// redoing everything every later one.
#include <random>

#include "layers/TransformFixture.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {
namespace {

// The layer's bytes and the mask's stored bytes. The mask is empty when there is no selection, so
// losing the selection is told apart from a mask full of zeros.
struct Page {
    Pixels layer;
    Pixels mask;
    friend bool operator==(const Page&, const Page&) = default;
};

// Adds a history to the transform fixture and runs random strokes and transforms against it. Paint
// records its own step, while Transform hands the supervisor to the stack when it begins, so a
// commit can be counted and undone like a stroke.
class TransformUndoSequenceTest : public TransformFixture {
  protected:
    void TearDown() override {
        // The preview may come from a transform begun with undo_, so it is reset before the
        // history goes, and both before the base class tears down.
        stack_->transformPreview.Reset();
        undo_.reset();
        TransformFixture::TearDown();
    }
    Page Snapshot() {
        return {Read(*Layer()->Image),
                stack_->selectionMask ? Read(*stack_->selectionMask->maskImage) : Pixels{}};
    }
    // Random bytes drawn into a rectangle of the layer's GPU copy, then captured.
    void Paint(std::mt19937& random, std::uint64_t time) {
        const auto layer = Layer();
        // left and top stop one short of the last column and row, so right and bottom always have
        // room to lie at least one pixel further.
        const int left = int(random() % (kWidth - 1)), top = int(random() % (kHeight - 1));
        const int right = left + 1 + int(random() % std::uint32_t(kWidth - left));
        const int bottom = top + 1 + int(random() % std::uint32_t(kHeight - top));
        const auto texture = layer->Image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        std::vector<std::uint8_t> bytes(std::size_t(right - left) * std::size_t(bottom - top) * 4);
        // Every byte is drawn anew, so a restored tile that is shifted or misplaced shows up,
        // which a flat colour could hide.
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        const platform::GLBox box{std::uint32_t(left),  std::uint32_t(top),    0,
                                  std::uint32_t(right), std::uint32_t(bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(right - left) * 4, 0);
        layer->Image->DidWriteOnGPU(false);
        undo_->RecordLayerPixelChange(layer, stack_->selectionMask, 0, Ctx(),
                                      LongRect{left, top, right, bottom}, time, 0,
                                      UndoRecordKind::kLayerPixels);
    }
    // A transform with random parameters, committed or cancelled; false when the
    // layer had nothing to move.
    bool Transform(std::mt19937& random, bool commit) {
        TransformGeometryHead head;
        float opacity = 0;
        std::int32_t blend = 0;
        // On false the parameters below are never drawn, and the caller must not expect a step.
        if (!stack_->BeginTransform(head, std::int32_t(random() % 2), Ctx(), opacity, blend, undo_)) {
            return false;
        }
        // The algorithm of uniform_real_distribution is left to the library, so a seed may give
        // other transforms with another standard library.
        std::uniform_real_distribution<double> shift(-8, 8), scale(0.8, 1.6), angle(-180, 180);
        // Starts from the placement BeginTransform filled in, so the centre shifts by up to 8
        // either way from where it was and fields not set here keep their values.
        TransformParameters p = head.placement;
        p.centreX += shift(random);
        p.centreY += shift(random);
        p.scaleX = scale(random);
        p.scaleY = scale(random);
        // About a third of the transforms are not turned at all, so an angle of exactly zero is
        // covered too.
        p.angle = random() % 3 == 0 ? 0.0 : angle(random);
        p.mirrorFirst = std::uint8_t(random() % 2);
        p.mirrorSecond = std::uint8_t(random() % 2);
        DoubleRect area;
        stack_->transformPreview.SetTransform(p, std::int32_t(random() % 2), area, false);
        // Rendered before either ending, so a cancel is tested after the preview has been drawn.
        stack_->transformPreview.Render(HubReference(), Ctx());
        EXPECT_TRUE(commit ? stack_->transformPreview.Commit(HubReference(), Ctx())
                           : stack_->transformPreview.Cancel(undo_, Ctx()));
        return true;
    }

    std::shared_ptr<UndoSupervisor> undo_;
};

TEST_F(TransformUndoSequenceTest, UndoAllAndRedoAllGiveBackEveryPageExactly) {
    // Each seed starts a fresh history on the same stack, and takes up to ten steps forward, then
    // all the way back and forward again.
    for (const std::uint32_t seed : {3u, 17u, 29u, 41u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Leftovers of the former seed go first: its preview, then its selection. Assigning the
        // new supervisor then replaces the old history.
        stack_->transformPreview.Reset();
        stack_->ClearSelectionMask();
        undo_ = UndoSupervisor::Create(5, kWidth, kHeight, kFormatRGBA8, 10, stack_->MakeImageColorSpace(),
                                       false, stack_, folder_, HubReference(), u"5.udo");
        // Neither this fill nor the selection below may leave a record, since the count check
        // expects the history to start empty.
        PaintLayer(*Layer(), LongRect{0, 0, kWidth, kHeight});
        // An odd seed starts with a selection, as 3, 17, 29 and 41 all do.
        if (seed % 2 == 1) {
            const int x0 = int(random() % 30), y0 = int(random() % 20);
            Select([&](int x, int y) {
                // A 24 x 20 rectangle with diagonal gaps: a pixel with x + y = 14 is left out, one
                // with 15 is selected.
                return x >= x0 && x < x0 + 24 && y >= y0 && y < y0 + 20 && (x + y) % 7;
            });
        }
        std::vector<Page> pages{Snapshot()};
        for (std::uint64_t step = 0; step < 10; ++step) {
            // 0 paints, 1 commits a transform, 2 cancels one.
            const std::uint32_t what = random() % 3;
            if (what == 0) {
                Paint(random, 100 + step);
            } else {
                const Page before = pages.back();
                if (!Transform(random, what == 1)) {
                    continue;
                }
                if (what == 2) {
                    // A cancelled transform leaves the page as it was and records nothing.
                    ASSERT_EQ(Snapshot(), before) << "cancel at step " << step;
                    continue;
                }
            }
            // Checked before the new page is added: after the second recorded step there are two
            // records, and pages still holds the first page and the one after step one.
            ASSERT_EQ(undo_->RecordCount(), pages.size()) << "step " << step;
            pages.push_back(Snapshot());
        }
        for (std::size_t i = pages.size() - 1; i > 0; --i) {
            ASSERT_TRUE(undo_->Undo(Ctx()));
            ASSERT_EQ(Snapshot(), pages[i - 1]) << "undo to " << i - 1;
        }
        // Undoing has brought the page back to pages[0], so the i-th redo must give pages[i].
        for (std::size_t i = 1; i < pages.size(); ++i) {
            ASSERT_TRUE(undo_->Redo(Ctx()));
            ASSERT_EQ(Snapshot(), pages[i]) << "redo to " << i;
        }
    }
}

}  // namespace
}  // namespace tamborelle::test
