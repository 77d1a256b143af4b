// Ending the live transform with the page's undo history on headless GL: a commit
// keeps the placement's resampled pixels and is one step that undo and redo give
// back exactly, a cancel puts the layer and
// selection back exactly, a layer that is being saved is waited for, and a placed
// image's cancel takes back only its own insertion.
#include <chrono>
#include <thread>

#include "gpu/GPUCPUTexture2D.h"
#include "layers/TransformFixture.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {
namespace {

class LayerTransformUndoTest : public TransformFixture {
  protected:
    static std::uint8_t Level(bool on) { return on ? 255 : 0; }
    void SetUp() override {
        TransformFixture::SetUp();
        undo_ = UndoSupervisor::Create(5, kWidth, kHeight, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                                       stack_->MakeImageColorSpace(), false, stack_, folder_, HubReference(),
                                       u"5.udo");
    }
    void TearDown() override {
        stack_->TransformPreview().Reset();
        undo_.reset();
        TransformFixture::TearDown();
    }
    // Starts a transform of the current layer and draws one placement.
    void Transform(double dx, double dy, double angle, bool first, double scale = 1.0) {
        TransformGeometryHead head;
        float opacity = 0;
        std::int32_t blend = 0;
        ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, undo_));
        TransformParameters p = head.placement;
        p.centreX += dx;
        p.centreY += dy;
        p.angle = angle;
        p.scaleX *= scale;
        p.scaleY *= scale;
        p.mirrorFirst = first ? 1 : 0;
        DoubleRect area;
        stack_->TransformPreview().SetTransform(p, 0, area, false);
        stack_->TransformPreview().Render(HubReference(), Ctx());
        ASSERT_TRUE(stack_->TransformPreview().IsCaptured());
    }
    // Marks the image busy with a save for the given time, from another thread.
    std::thread BusyFor(VirtualCPUGPUImage& image, std::chrono::milliseconds time) {
        image.Transition({.io = ImageIO::Saving});
        return std::thread([&image, time] {
            std::this_thread::sleep_for(time);
            image.Transition({.io = ImageIO::Idle});
        });
    }

    std::shared_ptr<UndoSupervisor> undo_;
};

TEST_F(LayerTransformUndoTest, ACommitIsOneStepThatUndoAndRedoGiveBackExactly) {
    const auto selection = [](int x, int y) { return x >= 18 && x < 34 && y >= 14 && y < 28; };
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "whole layer");
        const auto layer = Layer();
        PaintLayer(*layer);
        std::shared_ptr<SelectionMask> mask = masked ? Select(selection) : nullptr;
        const Pixels before = Read(*layer->Image());
        const Pixels maskBefore = mask ? Read(*mask->MaskImage()) : Pixels{};
        const std::uint64_t records = undo_->RecordCount();
        // Scaled, turned and flipped: the committed layer is the CPU's point
        // sampling of the same placement.
        Transform(5, 3, 30, true, 1.5);
        const TransformGeometry placed = stack_->TransformPreview().CurrentGeometry();
        ASSERT_TRUE(stack_->TransformPreview().Commit(HubReference(), Ctx()));
        EXPECT_FALSE(stack_->TransformPreview().IsActive());
        ASSERT_EQ(undo_->RecordCount(), records + 1);
        const Pixels after = Read(*layer->Image());
        ASSERT_NE(after, before);
        if (mask) {
            // The moved selection's bounds are measured again on the next query.
            EXPECT_EQ(mask->BoundsState(), SelectionMask::kBoundsUnknown);
            EXPECT_EQ(mask->VisibleBounds(), (LongRect{0, 0, kWidth, kHeight}));
        }
        const Pixels maskAfter = mask ? Read(*mask->MaskImage()) : Pixels{};
        ExpectMatches(Reference(placed, before, maskBefore, mask != nullptr), after, maskAfter, 2,
                      "committed");
        ASSERT_TRUE(undo_->Undo(Ctx()));
        EXPECT_EQ(Read(*layer->Image()), before);
        if (mask) {
            EXPECT_EQ(Read(*mask->MaskImage()), maskBefore);
        }
        ASSERT_TRUE(undo_->Redo(Ctx()));
        EXPECT_EQ(Read(*layer->Image()), after);
        if (mask) {
            EXPECT_EQ(Read(*mask->MaskImage()), maskAfter);
        }
        stack_->ClearSelectionMask();
    }
}

TEST_F(LayerTransformUndoTest, ACancelPutsTheLayerAndSelectionBackExactly) {
    const auto layer = Layer();
    PaintLayer(*layer);
    const auto mask = Select([](int x, int y) { return x >= 20 && x < 30 && y >= 14 && y < 26; });
    const Pixels before = Read(*layer->Image());
    const Pixels maskBefore = Read(*mask->MaskImage());

    // Before any render nothing was drawn, and nothing changes.
    TransformGeometryHead head;
    float opacity = 0;
    std::int32_t blend = 0;
    ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, undo_));
    const std::int64_t count = layer->Image()->ModificationCount();
    ASSERT_TRUE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    EXPECT_EQ(layer->Image()->ModificationCount(), count);
    EXPECT_FALSE(stack_->TransformPreview().IsActive());

    Transform(-4, 6, 45, false);
    ASSERT_NE(Read(*layer->Image()), before);
    ASSERT_NE(Read(*mask->MaskImage()), maskBefore);
    ASSERT_TRUE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    EXPECT_EQ(Read(*layer->Image()), before);
    EXPECT_EQ(Read(*mask->MaskImage()), maskBefore);
    EXPECT_EQ(undo_->RecordCount(), 0u);
    // Written with a write mark: a backing file saved from the preview is stale.
    EXPECT_FALSE(layer->Image()->IsBackingFileCurrent());
}

TEST_F(LayerTransformUndoTest, ALayerBeingSavedIsWaitedForThenRestoredOrRecorded) {
    const auto layer = Layer();
    PaintLayer(*layer);
    const Pixels before = Read(*layer->Image());

    // Cancel: a short save is waited for; a long one leaves the preview running.
    Transform(6, 0, 0, false);
    std::thread shortSave = BusyFor(*layer->Image(), std::chrono::milliseconds(100));
    EXPECT_TRUE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    shortSave.join();
    EXPECT_EQ(Read(*layer->Image()), before);

    Transform(6, 0, 0, false);
    layer->Image()->Transition({.io = ImageIO::Saving});
    EXPECT_FALSE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    EXPECT_TRUE(stack_->TransformPreview().IsActive());
    layer->Image()->Transition({.io = ImageIO::Idle});
    EXPECT_TRUE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    EXPECT_EQ(Read(*layer->Image()), before);

    // Commit after a save read the preview back into the CPU copy: the step still
    // takes the layer back to the picture before the transform.
    Transform(0, 5, 90, true);
    ASSERT_TRUE(layer->Image()->BlockingMakeCPUResidentFromGPUResidency(Ctx()));
    ASSERT_NE(ReadCPU(*layer->Image()), before);
    layer->Image()->Transition({.io = ImageIO::Saving});
    EXPECT_FALSE(stack_->TransformPreview().Commit(HubReference(), Ctx()));
    EXPECT_EQ(undo_->RecordCount(), 0u);
    std::thread save = BusyFor(*layer->Image(), std::chrono::milliseconds(100));
    EXPECT_TRUE(stack_->TransformPreview().Commit(HubReference(), Ctx()));
    save.join();
    ASSERT_EQ(undo_->RecordCount(), 1u);
    const Pixels after = Read(*layer->Image());
    ASSERT_TRUE(undo_->Undo(Ctx()));
    EXPECT_EQ(Read(*layer->Image()), before);
    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_EQ(Read(*layer->Image()), after);
}

TEST_F(LayerTransformUndoTest, APlacedImageIsDrawnAndItsCancelTakesBackOnlyItsInsertion) {
    PaintLayer(*Layer());
    // An opaque 10 x 8 image, placed at its own size in the page's centre on whole
    // pixels, sampled bilinearly (texel centres only, transparent beyond its edges);
    // its channels are 0 or 1, which every transfer curve keeps.
    auto image = RGBAImage(10, 8, [](int x, int y) {
        return std::array<std::uint8_t, 4>{Level(x % 2 == 0), Level(y % 2 == 0), Level((x + y) % 3 == 0),
                                           255};
    });
    std::unique_ptr<TContiguousImage> owned = std::move(image);
    const auto placed = GPUCPUTexture2D::MakeColor(std::move(owned), nullptr);
    ASSERT_NE(placed, nullptr);
    const auto add = [&] {
        stack_->AddLayerFromTexture_CaptureUndo(placed, Ctx(), DoubleRect{0, 0, 10, 8}, undo_, 2000, 1);
    };
    add();
    ASSERT_EQ(stack_->LayerCount(), 2u);
    EXPECT_EQ(stack_->CurrentLayerIndex(), 1u);
    ASSERT_EQ(undo_->RecordCount(), 1u);
    EXPECT_TRUE(stack_->TransformPreview().IsUpdatePending());
    {
        std::lock_guard lock(stack_->Mutex());
        stack_->AddDirtyRect(LongRect{0, 0, kWidth, kHeight});
        stack_->UpdateComposite(false, false, Ctx());
    }
    const Pixels drawn = Read(*Layer(1)->Image());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 27 && x < 37 && y >= 20 && y < 28;
            const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
            const int u = x - 27, v = y - 20;
            const std::array<int, 4> want = inside ? std::array<int, 4>{Level(u % 2 == 0), Level(v % 2 == 0),
                                                                        Level((u + v) % 3 == 0), 255}
                                                   : std::array<int, 4>{0, 0, 0, 0};
            for (int c = inside ? 0 : 3; c < 4; ++c) {
                ASSERT_NEAR(drawn[i + std::size_t(c)], want[std::size_t(c)], 1) << x << "," << y << " " << c;
            }
        }
    }
    ASSERT_TRUE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    EXPECT_EQ(stack_->LayerCount(), 1u);
    EXPECT_EQ(undo_->UndoneCount(), 1u);

    // A newer step than the insertion is never taken back by the cancel.
    ASSERT_TRUE(undo_->Redo(Ctx()));
    add();
    const std::uint64_t added = static_cast<std::uint64_t>(stack_->GetLayerIdAt(stack_->CurrentLayerIndex()));
    stack_->SetVisible_CaptureUndo(added, false, undo_, 2001);
    const std::uint64_t count = stack_->LayerCount();
    ASSERT_TRUE(stack_->TransformPreview().Cancel(undo_, Ctx()));
    EXPECT_EQ(stack_->LayerCount(), count);
    EXPECT_EQ(undo_->UndoneCount(), 0u);
    EXPECT_FALSE(stack_->TransformPreview().IsActive());

    // A commit keeps the placed pixels and makes them the CPU copy's.
    add();
    {
        std::lock_guard lock(stack_->Mutex());
        stack_->UpdateComposite(false, false, Ctx());
    }
    const auto layer = Layer(stack_->CurrentLayerIndex());
    ASSERT_TRUE(stack_->TransformPreview().Commit(HubReference(), Ctx()));
    EXPECT_TRUE(layer->Image()->IsResidentOnCPU());
    EXPECT_EQ(ReadCPU(*layer->Image()), Read(*layer->Image()));
}

}  // namespace
}  // namespace tamborelle::test
