// The transform palette over a recording link: its ten icons in order, beside
// the editing bar's transform icon; each tap acts on the open transform's
// model (both views draw it), nothing without one; accept and dismiss end the
// transform one way or the other; the switches show their state.
#include "icons/TransformControlsOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "overlays/transform/TransformModel.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace transform_controls {

class RecordingTransformLink final : public TransformPaletteLink {
  public:
    std::shared_ptr<TransformModel> OpenModel() const override { return model; }
    void EndTransform(bool keep) override { calls.push_back(keep ? "accept" : "dismiss"); }
    void ShowSettings(const DoublePoint&) override { calls.emplace_back("settings"); }
    void PlayIconTapHaptic(std::uint32_t) override {}

    std::shared_ptr<TransformModel> model;
    std::vector<std::string> calls;
};

class TransformControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 900.0});
        link->model = std::make_shared<TransformModel>(
            TransformGeometryHead{DoubleRect{0, 0, 10, 10}, {5, 5, 1, 1, 0, 0, 0}}, nullptr);
        // The palette is made at start-up; the viewer has it read the open
        // transform's switches as it shows it.
        palette->IconStatesDidChange();
    }
    DockableTransformIcon& Icon(TransformPaletteAction action) {
        return static_cast<DockableTransformIcon&>(*palette->Elements().at(static_cast<std::size_t>(action)));
    }
    void Tap(TransformPaletteAction action) { Icon(action).OnTap(1, {}, true); }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingTransformLink> link = std::make_shared<RecordingTransformLink>();
    std::shared_ptr<TransformControlsOverlay> palette =
        TransformControlsOverlay::Make(nullptr, hub, link, {}, {});
};

TEST_F(TransformControlsTest, TheTenIconsComeInOrderAndTheirTapsActOnTheModel) {
    ASSERT_EQ(palette->Elements().size(), kTransformPaletteIconCount);
    const char* pictures[] = {"Check",        "Scale",         "RotaionTool", "FlipVertical", "FlipHorizonal",
                              "RotateLeft90", "RotateRight90", "Link",        "Settings",     "X"};
    for (std::size_t i = 0; i < kTransformPaletteIconCount; ++i) {
        const auto& icon = static_cast<DockableTransformIcon&>(*palette->Elements()[i]);
        EXPECT_EQ(icon.Action(), static_cast<TransformPaletteAction>(i));
        EXPECT_EQ(icon.ImageFileFor(96), std::string("imageassets/ZD_Icons/ZD_") + pictures[i] + ".png");
    }
    using A = TransformPaletteAction;
    TransformModel& model = *link->model;
    // The switches start on (the pinch scales and turns) and off (proportions free).
    EXPECT_TRUE(Icon(A::Scale).IsOn());
    EXPECT_FALSE(Icon(A::Constrain).IsOn());
    Tap(A::Scale);
    Tap(A::Rotate);
    Tap(A::Constrain);
    EXPECT_FALSE(model.ScaleEnabled());
    EXPECT_FALSE(model.RotationEnabled());
    EXPECT_TRUE(model.ConstrainProportions());
    EXPECT_FALSE(Icon(A::Scale).IsOn());
    EXPECT_TRUE(Icon(A::Constrain).IsOn());
    Tap(A::FlipHorizontal);
    Tap(A::FlipVertical);
    Tap(A::FlipVertical);
    EXPECT_TRUE(model.FlipHorizontal());
    EXPECT_FALSE(model.FlipVertical());
    EXPECT_TRUE(Icon(A::FlipHorizontal).IsOn());
    Tap(A::RotateLeft);
    EXPECT_DOUBLE_EQ(model.Rotation(), 270);
    Tap(A::RotateRight);
    Tap(A::RotateRight);
    EXPECT_DOUBLE_EQ(model.Rotation(), 90);
    Tap(A::Settings);
    Tap(A::Accept);
    Tap(A::Dismiss);
    EXPECT_EQ(link->calls, (std::vector<std::string>{"settings", "accept", "dismiss"}));
}

TEST_F(TransformControlsTest, WithoutAnOpenTransformTheTurnsAndFlipsDoNothing) {
    const auto model = link->model;
    link->model = nullptr;
    Tap(TransformPaletteAction::RotateRight);
    Tap(TransformPaletteAction::FlipHorizontal);
    EXPECT_DOUBLE_EQ(model->Rotation(), 0);
    EXPECT_FALSE(model->FlipHorizontal());
    palette->IconStatesDidChange();
    EXPECT_FALSE(Icon(TransformPaletteAction::Scale).IsOn());
}

}  // namespace transform_controls
}  // namespace
}  // namespace tamborelle
