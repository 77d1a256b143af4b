// The shared transform model: its composition of base, live and gesture
// values, the gesture protocol, the placements it sends (and with what force),
// the pinch, and a closed model that sends nothing more.
#include "overlays/transform/TransformModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace transform_model {

struct Sent {
    TransformParameters placement;
    bool force;
};

class TransformModelTest : public ::testing::Test {
  protected:
    // Content 200 x 100 at (0, 0), handed over at centre (100, 50).
    TransformModel Make(TransformParameters placement = {100, 50, 1, 1, 0, 0, 0}) {
        return TransformModel({DoubleRect{0, 0, 200, 100}, placement},
                              [this](const TransformParameters& p, bool force) {
                                  sent.push_back({p, force});
                              });
    }
    std::vector<Sent> sent;
};

TEST_F(TransformModelTest, ComposesBaseLiveAndGestureValues) {
    TransformModel model = Make({100, 50, 2, 2, 30, 0, 0});
    model.TranslateBy({5, 0});
    model.SetScale({1.5, 1.5});
    model.SetRotation(20);
    model.BeginGesture();
    model.SetGestureDelta({2, 0}, {0.5, 0.5}, 7);
    const TransformParameters p = model.Composed();
    EXPECT_DOUBLE_EQ(p.centreX, 107);
    EXPECT_DOUBLE_EQ(p.centreY, 50);
    EXPECT_DOUBLE_EQ(p.scaleX, 1.5);  // live 1.5 x base 2 x gesture 0.5
    EXPECT_DOUBLE_EQ(p.angle, 57);
    EXPECT_TRUE(model.Interacting());
}

TEST_F(TransformModelTest, CommittingAGestureFoldsItIntoTheLiveValues) {
    TransformModel model = Make();
    model.SetScale({1.2, 1});
    model.BeginGesture();
    model.SetGestureDelta({10, 5}, {1.1, 1.1}, 15);
    sent.clear();
    model.CommitGesture();
    EXPECT_FALSE(model.Interacting());
    EXPECT_DOUBLE_EQ(model.Scale().x, 1.2 * 1.1);
    EXPECT_DOUBLE_EQ(model.Scale().y, 1.1);
    EXPECT_EQ(model.Translation(), (DoublePoint{10, 5}));
    EXPECT_DOUBLE_EQ(model.Rotation(), 15);
    // The folded placement is sent again and equals the last one of the gesture.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_DOUBLE_EQ(sent[0].placement.scaleX, 1.32);
    EXPECT_DOUBLE_EQ(sent[0].placement.centreX, 110);
    EXPECT_FALSE(sent[0].force);
}

TEST_F(TransformModelTest, GesturesSendWithoutForceAndDirectEditsWithIt) {
    TransformModel model = Make();
    model.BeginGesture();
    model.SetGestureDelta({1, 0}, {1, 1}, 0);
    model.CommitGesture();
    model.TranslateBy({0, 3});
    model.ToggleFlipHorizontal();
    model.TurnByQuarters(-1);
    ASSERT_EQ(sent.size(), 5u);
    const bool forces[] = {false, false, true, true, true};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].force, forces[i]) << i;
    }
    EXPECT_EQ(sent[3].placement.mirrorFirst, 1);
    EXPECT_EQ(sent[3].placement.mirrorSecond, 0);
    // A quarter turn to the left of 0 is 270, normalised.
    EXPECT_DOUBLE_EQ(sent[4].placement.angle, 270);
}

TEST_F(TransformModelTest, AResumedTransformKeepsItsFlipsScaleAndTurn) {
    TransformModel model = Make({120, 60, 0.5, 0.5, 90, 1, 1});
    model.TranslateBy({0, 0});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].placement.mirrorFirst, 1);
    EXPECT_EQ(sent[0].placement.mirrorSecond, 1);
    EXPECT_DOUBLE_EQ(sent[0].placement.scaleY, 0.5);
    EXPECT_DOUBLE_EQ(sent[0].placement.angle, 90);
    model.ToggleFlipVertical();
    EXPECT_EQ(sent.back().placement.mirrorSecond, 0);
}

TEST_F(TransformModelTest, APinchScalesUniformlyAndKeepsItsLastValueWhenScalingIsSwitchedOff) {
    TransformModel model = Make();
    model.BeginPinch();
    model.UpdatePinch({4, 0}, 500, 10);
    EXPECT_DOUBLE_EQ(model.Composed().scaleX, 500);
    EXPECT_DOUBLE_EQ(model.Composed().centreX, 104);
    model.SetScaleEnabled(false);
    model.UpdatePinch({4, 0}, 700, 20);
    // The delta falls back to the last value, clamped to 100.
    EXPECT_DOUBLE_EQ(model.Composed().scaleX, 100);
    EXPECT_DOUBLE_EQ(model.Composed().angle, 20);
    model.CompletePinch({4, 0}, 700, 20);
    EXPECT_DOUBLE_EQ(model.Scale().x, 100);
    EXPECT_DOUBLE_EQ(model.Rotation(), 20);

    // Rotation switched off from the start: the pinch leaves the turn alone.
    TransformModel still = Make();
    still.SetRotationEnabled(false);
    still.BeginPinch();
    still.UpdatePinch({}, 1, 45);
    still.CompletePinch({}, 1, 45);
    EXPECT_DOUBLE_EQ(still.Composed().angle, 0);
}

TEST_F(TransformModelTest, AClosedModelSendsNothingAndEndsItsGesture) {
    TransformModel model = Make();
    model.BeginGesture();
    model.SetGestureDelta({9, 9}, {2, 2}, 0);
    sent.clear();
    model.Close();
    EXPECT_FALSE(model.Interacting());
    model.CommitGesture();
    model.TranslateBy({1, 1});
    EXPECT_TRUE(sent.empty());
    // The closing gesture's delta is dropped, not folded in.
    EXPECT_DOUBLE_EQ(model.Scale().x, 1);
}

}  // namespace transform_model
}  // namespace
}  // namespace tamborelle
