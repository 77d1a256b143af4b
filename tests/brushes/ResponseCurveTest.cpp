// Slider curves: the diameter curve's ends and joints in both directions,
// the spacing curve, an empty curve and a kind that has no curve.
#include <gtest/gtest.h>

#include "brushes/PaintSpec.h"

namespace tamborelle {
namespace {

// Has PaintSpec::MakeSliderCurve fill a ResponseCurve for a slider kind and width, then checks the
// mapping from value to position and back. The curves are piecewise linear, so the expected
// numbers follow from a segment's ends.
TEST(ResponseCurve, DiameterCurveMapsBothWays) {
    auto spec = std::make_shared<PaintSpec>();
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.MaxDiameter = 1024; });
    ResponseCurve curve;
    spec->MakeSliderCurve(0, curve, 100);
    ASSERT_EQ(curve.Segments().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Segments()[0].ValuePerPixel, 2.0f);  // 100 / (w / 2), not 99.9 / (w / 2)
    // 637 lies halfway between 250 and the maximum of 1024, so its position is halfway between
    // 0.75 and 1. Values above the maximum stay at 1.
    const std::pair<float, float> forward[] = {{0.1f, 0}, {100, 0.5f}, {250, 0.75f},
                                               {1024, 1}, {5000, 1},   {637, 0.875f}};
    for (auto [value, position] : forward) {
        EXPECT_FLOAT_EQ(curve.Evaluate(value), position) << value;
    }
    // Position 0.25 is the middle of the first segment: 0.1 + 99.9 / 2 = 50.05. Positions outside
    // 0 to 1 give the end values.
    const std::pair<float, float> inverse[] = {
        {0.25f, 50.05f}, {1, 1024}, {-0.5f, 0.1f}, {2, 1024}, {0.75f, 250}};
    for (auto [position, value] : inverse) {
        EXPECT_FLOAT_EQ(curve.EvaluateInverse(position), value) << position;
    }
}

TEST(ResponseCurve, SpacingCurveAndOtherKinds) {
    PaintSpec spec;
    ResponseCurve curve;
    spec.MakeSliderCurve(8, curve, 180);
    EXPECT_FLOAT_EQ(curve.EvaluateInverse(0.5f), 1);
    // Halfway through the upper segment: 1 + 31 / 2 = 16.5.
    EXPECT_FLOAT_EQ(curve.EvaluateInverse(0.75f), 16.5f);
    EXPECT_FLOAT_EQ(curve.Segments()[1].ValuePerPixel, 31.0f / 90.0f);
    spec.MakeSliderCurve(3, curve, 180);
    EXPECT_FLOAT_EQ(curve.EvaluateInverse(0.5f), 180);
    spec.MakeSliderCurve(10, curve, 100);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(curve.EvaluateInverse(0.75f), 0.6f);
}

TEST(ResponseCurve, EmptyCurvesGiveZero) {
    PaintSpec spec;
    ResponseCurve curve;
    EXPECT_EQ(curve.Evaluate(5), 0);
    EXPECT_EQ(curve.EvaluateInverse(0.5f), 0);
    // The curve is filled first, so that kind 12 has old segments to clear.
    spec.MakeSliderCurve(1, curve, 100);
    ASSERT_FALSE(curve.Segments().empty());
    spec.MakeSliderCurve(12, curve, 100);
    EXPECT_TRUE(curve.Segments().empty()) << "a kind above 11 leaves the curve empty";
}

}  // namespace
}  // namespace tamborelle
