// The CPU copy of a layer as the picture before an open edit: nothing reads the
// GPU back into it while the edit is open, so undo gives back exactly the page
// before the stroke, and the copy counts as current only when it really is.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "layers/CoroutineContextBase.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

class OpenEditTest : public UndoPageTest {
  protected:
    // A layer painted all over and captured, so its CPU copy is the undo base.
    std::shared_ptr<PixelLayer> PaintedLayer(std::mt19937& random) {
        NewPage();
        std::shared_ptr<PixelLayer> layer = Current();
        Stroke(*layer, random, LongRect{0, 0, kWidth, kHeight}, 1500);
        return layer;
    }
    std::vector<std::uint8_t> CPUCopy(VirtualCPUGPUImage& image) {
        const std::uint8_t* data = image.CPUImage()->Buffer().Data();
        return {data, data + std::size_t{image.RowBytes()} * kHeight};
    }
    std::vector<std::uint8_t> GPUCopy(VirtualCPUGPUImage& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight);
        image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        return bytes;
    }
};

TEST_F(OpenEditTest, ReadBacksDuringAnEditLeaveTheBeforePictureAlone) {
    using ReadBack = std::function<void(PixelLayer&, const std::shared_ptr<GPUContext>&)>;
    const std::vector<std::pair<const char*, ReadBack>> readBacks = {
        {"save planning",
         [](PixelLayer& layer, const std::shared_ptr<GPUContext>& ctx) {
             std::vector<std::function<void()>> actions;
             layer.Image()->AppendNecessaryGPUReadBacksForSaves(actions, ctx, false);
             for (const auto& action : actions) {
                 action();
             }
         }},
        {"read-back of the GPU master",
         [](PixelLayer& layer, const std::shared_ptr<GPUContext>& ctx) {
             layer.Image()->EnsureCPUCopyFromGPUMaster(ctx);
         }},
        {"CPU residency",
         [](PixelLayer& layer, const std::shared_ptr<GPUContext>& ctx) {
             layer.Image()->BlockingMakeCPUResidentFromGPUResidency(ctx);
         }},
        {"colour probe",
         [](PixelLayer& layer, const std::shared_ptr<GPUContext>& ctx) {
             // Inside the half stroke the CPU copy still shows the picture before it:
             // the probe gives no colour rather than that one.
             TARGBColor colour(0.5f, 0.5f, 0.5f, 0.5f);
             EXPECT_FALSE(layer.Image()->GetColorAt(20, 20, colour, ctx));
             EXPECT_EQ(colour.alpha, 0.5f);
             EXPECT_EQ(colour.red, 0.5f);
         }},
    };
    unsigned seed = 1;
    for (const auto& [name, readBack] : readBacks) {
        SCOPED_TRACE(name);
        std::mt19937 random(seed++);
        const std::shared_ptr<PixelLayer> layer = PaintedLayer(random);
        const std::vector<std::uint8_t> before = ImagePixels(*layer->Image());

        // Half a stroke, the read-back, the rest of the stroke, then its capture.
        ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
        WriteOnGPU(*layer, LongRect{10, 10, 120, 90}, RandomBytes(random, {10, 10, 120, 90}));
        readBack(*layer, Ctx());
        EXPECT_FALSE(layer->Image()->IsResidentOnCPU()) << "the copy is not current while the edit is open";
        EXPECT_EQ(CPUCopy(*layer->Image()), before);
        WriteOnGPU(*layer, LongRect{100, 60, 280, 190}, RandomBytes(random, {100, 60, 280, 190}));
        undo_->RecordLayerPixelChange(layer, nullptr, 0, Ctx(), LongRect{10, 10, 280, 190}, 1600, 0,
                                      UndoRecordKind::kLayerPixels);
        EXPECT_FALSE(layer->Image()->EditIsOpen());
        ASSERT_TRUE(layer->Image()->IsResidentOnCPU()) << "every changed tile was refreshed";
        EXPECT_EQ(CPUCopy(*layer->Image()), GPUCopy(*layer->Image()));
        const std::vector<std::uint8_t> after = ImagePixels(*layer->Image());

        ASSERT_TRUE(StepWhenTaken(true));
        EXPECT_EQ(ImagePixels(*layer->Image()), before) << "no part of the stroke is left";
        ASSERT_TRUE(StepWhenTaken(false));
        EXPECT_EQ(ImagePixels(*layer->Image()), after);
    }
}

TEST_F(OpenEditTest, ASaveDuringAnEditWaitsForTheCapture) {
    std::mt19937 random(7);
    const std::shared_ptr<PixelLayer> layer = PaintedLayer(random);
    ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
    WriteOnGPU(*layer, LongRect{0, 0, 50, 50}, RandomBytes(random, {0, 0, 50, 50}));

    PixelLayer::ContextList actions;
    layer->SaveImageIfNeeded(actions, false, false, Ctx());
    for (const auto& action : actions) {
        action->Run().Get();
    }
    EXPECT_FALSE(layer->Image()->IsBackingFileCurrent()) << "nothing current was there to write";
    EXPECT_TRUE(layer->Image()->NeedsBackingstoreSave(true)) << "the next pass saves it again";

    undo_->RecordLayerPixelChange(layer, nullptr, 0, Ctx(), LongRect{0, 0, 50, 50}, 1600, 0,
                                  UndoRecordKind::kLayerPixels);
    actions.clear();
    layer->SaveImageIfNeeded(actions, false, false, Ctx());
    for (const auto& action : actions) {
        action->Run().Get();
    }
    ASSERT_TRUE(layer->Image()->IsBackingFileCurrent());
    std::ifstream file(layer->Image()->BackingFilePath(), std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(saved, GPUCopy(*layer->Image())) << "the file holds the stroke";
}

TEST_F(OpenEditTest, TheCopyCountsAsCurrentOnlyWhenItIs) {
    std::mt19937 random(9);
    const std::shared_ptr<PixelLayer> layer = PaintedLayer(random);
    // A change of the GPU copy that needs no capture (its undo step was kept before it).
    WriteOnGPU(*layer, LongRect{0, 0, kWidth, kHeight}, RandomBytes(random, {0, 0, kWidth, kHeight}));
    const std::vector<std::uint8_t> changed = ImagePixels(*layer->Image());

    // A capture of a small stroke without an open edit refreshes only its tile: the
    // rest of the CPU copy still lags behind, so it must not count as current.
    WriteOnGPU(*layer, LongRect{5, 5, 20, 20}, RandomBytes(random, {5, 5, 20, 20}));
    undo_->RecordLayerPixelChange(layer, nullptr, 0, Ctx(), LongRect{5, 5, 20, 20}, 1600, 0,
                                  UndoRecordKind::kLayerPixels);
    EXPECT_FALSE(layer->Image()->IsResidentOnCPU());

    // Opening an edit brings the copy up to date first, so the next stroke's undo
    // gives back the page as it was just before it.
    const std::vector<std::uint8_t> beforeStroke = ImagePixels(*layer->Image());
    Stroke(*layer, random, LongRect{200, 100, 290, 190}, 1700);
    EXPECT_TRUE(layer->Image()->IsResidentOnCPU());
    EXPECT_EQ(CPUCopy(*layer->Image()), GPUCopy(*layer->Image()));
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_EQ(ImagePixels(*layer->Image()), beforeStroke);
    EXPECT_NE(beforeStroke, changed);
}

TEST_F(OpenEditTest, AnUndoGivesUpAnOpenEdit) {
    std::mt19937 random(11);
    const std::shared_ptr<PixelLayer> layer = PaintedLayer(random);
    const std::vector<std::uint8_t> before = ImagePixels(*layer->Image());
    Stroke(*layer, random, LongRect{0, 0, 40, 40}, 1600);
    ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
    WriteOnGPU(*layer, LongRect{250, 150, 300, 200}, RandomBytes(random, {250, 150, 300, 200}));
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_FALSE(layer->Image()->EditIsOpen());
    EXPECT_EQ(ImagePixels(*layer->Image()), before) << "the uncaptured stroke goes with the undo";
    EXPECT_EQ(CPUCopy(*layer->Image()), GPUCopy(*layer->Image()));
}

}  // namespace
}  // namespace tamborelle::test
