// The twelve speed-dial steps: each moves its own value, within its range
// (the rotation wraps), and the first change keeps one unchanged copy.
#include "engine/SpeedDialAdjusters.h"

#include <gtest/gtest.h>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"

namespace tamborelle {
namespace {

// Mostly middle values, so a step has room both ways. The angle lies close to the wrap, and the
// diameter's own maximum of 100 sets the upper end for the radius.
std::shared_ptr<PaintSpec> Preset() {
    std::shared_ptr<PaintSpec> preset = PaintSpec::CreateFallbackPreset();
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) {
        s.Diameter = 20.0f;
        s.MaxDiameter = 100.0f;
        s.TipOpacity = 0.5f;
        s.Roundness = 0.5f;
        s.Angle = 350.0f;
        s.Flow = 0.5f;
        s.Feather = 0.5f;
        s.Spacing = 0.5f;
    });
    preset->UpdateParams([](PaintSpecParameters& q) {
        q.StrokeOpacity = 0.5f;
        q.Penetration = 0.5f;
        q.Scatter = 5.0f;
        q.Bleed = 0.5f;
        q.Resaturation = 0.5f;
    });
    // Drops any kept copy, so an original found later can only come from a step.
    preset->SetOriginal(nullptr);
    return preset;
}

// The radius is half the diameter: it starts at 10, so 5 more gives 15, and the upper end is 100 /
// 2 = 50.
TEST(SpeedDialAdjustersTest, EachStepMovesItsValueWithinItsRange) {
    using P = SpeedDialParameter;
    struct SpeedDialCase {
        P parameter;
        float delta;
        float after;
    };
    // The lower end for values that may not reach zero, such as the opacities; feather, scattering
    // and bleed do go down to 0.
    const float least = 1.0f / 1024.0f;
    // The rotation stays from 0 up to but not including 360: 350 + 30 gives 20, 350 - 360 gives
    // 350 again, and 350 + 10 gives 0.
    const SpeedDialCase cases[] = {
        {P::TipRadius, 5.0f, 15.0f},         {P::TipRadius, 100.0f, 50.0f},
        {P::TipRadius, -100.0f, 0.1f},       {P::TipOpacity, 0.25f, 0.75f},
        {P::TipOpacity, 2.0f, 1.0f},         {P::TipOpacity, -2.0f, least},
        {P::TipRoundness, -1.0f, 0.05f},     {P::TipRoundness, 1.0f, 1.0f},
        {P::TipRotation, 30.0f, 20.0f},      {P::TipRotation, -360.0f, 350.0f},
        {P::TipRotation, 10.0f, 0.0f},       {P::TipAccumulation, -1.0f, least},
        {P::TipAccumulation, 0.25f, 0.75f},  {P::TipFeather, 0.7f, 1.0f},
        {P::TipFeather, -0.7f, 0.0f},        {P::StrokeOpacity, -1.0f, least},
        {P::StrokeOpacity, 0.125f, 0.625f},  {P::TipPenetration, 1.0f, 1.0f},
        {P::TipPenetration, -1.0f, least},   {P::TipSpacing, -1.0f, 0.0025f},
        {P::TipSpacing, 100.0f, 32.0f},      {P::TipScattering, 20.0f, 10.0f},
        {P::TipScattering, -20.0f, 0.0f},    {P::TipBleed, 0.25f, 0.75f},
        {P::TipBleed, -1.0f, 0.0f},          {P::TipResaturation, 1.0f, 1.0f},
        {P::TipResaturation, -0.25f, 0.25f},
    };
    for (const SpeedDialCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.parameter) << " by " << c.delta);
        // Fresh presets for each row, so no step builds on another.
        const std::shared_ptr<PaintSpec> preset = Preset();
        const std::shared_ptr<PaintSpec> untouched = Preset();
        // True is expected even where the value ends where it began, as with the full turn back.
        ASSERT_TRUE(StepSpeedDialParameter(*preset, c.parameter, c.delta));
        // The tolerance is far below 1/1024, so a value that fell to 0 instead of the lower end
        // would still fail.
        EXPECT_NEAR(SpeedDialValue(*preset, c.parameter), c.after, 1e-5);
        // No other parameter moved.
        for (std::size_t i = 0; i < kSpeedDialParameterCount; ++i) {
            // Relies on the parameters being numbered from 0 without gaps.
            const auto other = static_cast<P>(i);
            if (other != c.parameter) {
                EXPECT_EQ(SpeedDialValue(*preset, other), SpeedDialValue(*untouched, other)) << i;
            }
        }
    }
}

// The steps change both the paint's own values and the shape's, and the copy must stay the same
// object throughout.
TEST(SpeedDialAdjustersTest, TheFirstChangeKeepsOneUnchangedCopy) {
    const std::shared_ptr<PaintSpec> preset = Preset();
    ASSERT_TRUE(StepSpeedDialParameter(*preset, SpeedDialParameter::TipBleed, 0.25f));
    const std::shared_ptr<PaintSpec> original = preset->Original();
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(StepSpeedDialParameter(*preset, SpeedDialParameter::TipRadius, 5.0f));
    ASSERT_TRUE(StepSpeedDialParameter(*preset, SpeedDialParameter::TipRotation, 30.0f));
    EXPECT_EQ(preset->Original(), original);
    // The value from before the first step, so the copy is made before the change is written.
    EXPECT_FLOAT_EQ(original->Params().Bleed, 0.5f);
    // The shape has to be copied as well: a shared one would show 30 here after the radius step,
    // and an angle of 20 below.
    EXPECT_FLOAT_EQ(original->Shape()->Params().Diameter, 20.0f);
    EXPECT_FLOAT_EQ(original->Shape()->Params().Angle, 350.0f);
}

}  // namespace
}  // namespace tamborelle
