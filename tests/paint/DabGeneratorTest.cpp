// The CPU dab generator: every dynamics flag of the preset's field table
// reaches the dynamics, and the dab angle of symmetric and mirrored copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "paint/DabGenerator.h"
#include "paint/JitterProvider.h"

namespace tamborelle {
namespace {

// The "VariesWith" flags of the table whose prefix names a dab parameter (the
// angle's and the paper's flags move no dab parameter).
struct DynamicsFlag {
    // The view points at a string literal made by the macro below, which lives as long as the
    // program, so keeping it in a vector is fine.
    std::string_view name;
    bool PaintSpecParameters::*member;
};

// Builds the list from the field table itself, so a dynamics flag added to the table is picked up
// by the tests below without being named here.
std::vector<DynamicsFlag> DynamicsFlagsOfTheTable() {
    std::vector<DynamicsFlag> flags;
    auto add = [&flags](std::string_view name, bool PaintSpecParameters::*member) {
        const std::size_t at = name.find("VariesWith");
        if (at == std::string_view::npos) {
            return;
        }
        const std::string_view prefix = name.substr(0, at);
        if (prefix == "Angle" || prefix == "PaperAngle" || prefix == "PaperScale") {
            return;
        }
        flags.push_back({name, member});
    };
// The macros choose first by the field's kind and then by its owner, so a preset flag ends as one
// call of add with its name and member pointer, while other fields expand to nothing. They must be
// defined before the table is included, and a new kind in the table needs a macro here or the
// build fails.
#define TEST_FIELD_Flag_Preset(name) add(#name, &PaintSpecParameters::name);
#define TEST_FIELD_Flag_Shape(name)
#define TEST_FIELD_Flag_None(name)
#define TEST_FIELD_Flag(owner, name) TEST_FIELD_Flag_##owner(name)
#define TEST_FIELD_F32(owner, name)
#define TEST_FIELD_F32Free(owner, name)
#define TEST_FIELD_Mode32(owner, name)
#define TEST_FIELD_Mode16(owner, name)
#define TEST_FIELD_Byte8(owner, name)
#define TEST_FIELD_Variant(owner, name)
#define TEST_FIELD_Profile(owner, name)
#define TEST_FIELD_Reserved8(owner, name)
#define TEST_FIELD_Reserved32(owner, name)
#define TEST_FIELD_ReservedF32(owner, name)
#define TEST_FIELD_Skip4(owner, name)
#define FIELD(kind, owner, name, low, high, standard, from) TEST_FIELD_##kind(owner, name)
#include "brushes/PaintSpecFields.def"
#undef FIELD
    return flags;
}

// Clears the listed flags one by one because a preset's defaults may have some of them on; the
// other fields keep their defaults.
PaintSpecParameters NoDynamicsFlags() {
    PaintSpecParameters params;
    for (const DynamicsFlag& flag : DynamicsFlagsOfTheTable()) {
        params.*flag.member = false;
    }
    return params;
}

// Every (parameter, input) slot a settings record has set.
std::set<std::pair<int, int>> SetSlots(const DabDynamicsSettings& s) {
    // A slot is the parameter's index paired with the position of the input in the list below. The
    // positions serve to tell inputs apart, so their order is free, but the loop's 9 has to match
    // the length of the list.
    std::set<std::pair<int, int>> slots;
    for (int p = 0; p < kDabParameterCount; ++p) {
        const DabVariesFlags& f = s.varies[static_cast<std::size_t>(p)];
        const bool inputs[] = {f.pressure,      f.stylusSpeed,    f.stylusSlowness,
                               f.fingerSpeed,   f.fingerSlowness, f.mouseSpeed,
                               f.mouseSlowness, f.barrel,         f.tilt};
        for (int i = 0; i < 9; ++i) {
            if (inputs[i]) {
                slots.insert({p, i});
            }
        }
    }
    return slots;
}

// Switches on one flag at a time and looks at where it lands. One slot per flag, with no slot
// taken twice, means that none is dropped and no two are joined. Two flags swapped with each other
// would still pass, which is why the next test checks some by name.
TEST(DabGeneratorTest, EveryDynamicsFlagOfTheTableLandsInASlotOfItsOwn) {
    const std::vector<DynamicsFlag> flags = DynamicsFlagsOfTheTable();
    // Eight parameters with seven speed and pressure inputs, barrel for all
    // and tilt for all but roundness.
    ASSERT_EQ(flags.size(), 8u * 8u + 7u);
    const BrushShapeParameters shape;
    DabDynamicsSettings none;
    FillDynamicsFromPreset(NoDynamicsFlags(), shape, none);
    // The baseline has to be empty; otherwise a slot found in the loop could not be put down to
    // the flag just set.
    ASSERT_TRUE(SetSlots(none).empty());
    std::set<std::pair<int, int>> taken;
    for (const DynamicsFlag& flag : flags) {
        SCOPED_TRACE(std::string(flag.name));
        PaintSpecParameters params = NoDynamicsFlags();
        params.*flag.member = true;
        DabDynamicsSettings s;
        FillDynamicsFromPreset(params, shape, s);
        const std::set<std::pair<int, int>> slots = SetSlots(s);
        // Has to stop the test on failure: with an empty set the line below would read through an
        // end iterator.
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_TRUE(taken.insert(*slots.begin()).second) << "a second flag in the same slot";
    }
}

// Takes a sample across parameters and inputs, mostly where the preset's word for a parameter
// differs from the enum's.
TEST(DabGeneratorTest, FlagsLandWhereTheirNamesSay) {
    struct Case {
        bool PaintSpecParameters::*member;
        DabParameter parameter;
        bool DabVariesFlags::*input;
    };
    // The preset calls tip opacity "Flow" and accumulation "Accum".
    const Case cases[] = {
        {&PaintSpecParameters::BleedVariesWithPressure, DabParameter::Bleed, &DabVariesFlags::pressure},
        {&PaintSpecParameters::ResaturationVariesWithMouseSpeed, DabParameter::Resaturation,
         &DabVariesFlags::mouseSpeed},
        {&PaintSpecParameters::FlowVariesWithTilt, DabParameter::TipOpacity, &DabVariesFlags::tilt},
        {&PaintSpecParameters::AccumVariesWithFingerSlowness, DabParameter::Accumulation,
         &DabVariesFlags::fingerSlowness},
        {&PaintSpecParameters::DiamVariesWithBarrelPressure, DabParameter::Size, &DabVariesFlags::barrel},
    };
    for (const Case& c : cases) {
        PaintSpecParameters params = NoDynamicsFlags();
        params.*c.member = true;
        DabDynamicsSettings s;
        FillDynamicsFromPreset(params, BrushShapeParameters{}, s);
        EXPECT_TRUE(s.varies[static_cast<std::size_t>(c.parameter)].*c.input)
            << static_cast<int>(c.parameter);
    }
}

// A test calls Make once to build the preset and bind the generator, then Dab as often as it
// needs. The fixture is built anew for each test, but within a test the generator and its options
// carry over from one Dab to the next.
class DabGeneratorStrokeTest : public ::testing::Test {
  protected:
    // A round tip without jitter, turned by the shape's angle.
    void Make(float shapeAngle, const std::function<void(PaintSpecParameters&)>& preset = {}) {
        spec = std::make_shared<PaintSpec>();
        spec->SetShape(BaseBrushShape::CopyOfDefault());
        // The shape is reached through the spec, so it has to be set before this call. Both
        // jitters are zeroed to make size and angle exact.
        spec->Shape()->UpdateParams([&](BrushShapeParameters& shape) {
            shape.Diameter = 10.0f;
            shape.Angle = shapeAngle;
            shape.AngleJitter = 0.0f;
            shape.DiameterJitter = 0.0f;
        });
        spec->UpdateParams([&](PaintSpecParameters& params) {
            // Without scatter the dab stays on the sample's position, which the symmetry tests
            // rely on when they compare places to within 1e-6.
            params.Scatter = 0.0f;
            // The callback is empty by default, and calling an empty std::function throws. It runs
            // after the scatter is set, so a test can override that as well.
            if (preset) {
                preset(params);
            }
        });
        generator.Bind(spec, JitterProvider::Make());
    }
    // Each call begins a stroke of its own, sets the tip and computes the extent before asking for
    // a dab, and the stroke state is new as well. The result is therefore a first dab that does
    // not depend on earlier calls.
    GeneratedDab Dab(const PointerSample& sample, const ApplicatorSymmetry* symmetry = nullptr) {
        generator.BeginStroke(false);
        generator.SetTip({});
        generator.ComputeExtent(false);
        DabStrokeState stroke;
        stroke.symmetry = symmetry;
        return generator.Next(sample, stroke);
    }
    static PointerSample PenAt(double x, double y, float pressure = 1.0f) {
        PointerSample s;
        s.Data.Position = {x, y};
        s.Data.Pressure = pressure;
        s.Data.DeviceKind = PointerDeviceKind::Pen;
        // Pressure is the one capability declared, so a test that wants another input has to add
        // its bit as well as its value, as the twist test does.
        s.Data.Capabilities = CapPressure;
        return s;
    }

    std::shared_ptr<PaintSpec> spec;
    DabGenerator generator;
};

TEST_F(DabGeneratorStrokeTest, BleedFollowsThePressureWhenThePresetSaysSo) {
    Make(0.0f, [](PaintSpecParameters& p) {
        p.Bleed = 0.6f;
        p.MinBleed = 0.1f;
        p.BleedJitter = 0.0f;
        p.BleedVariesWithPressure = true;
    });
    const float light = Dab(PenAt(50, 50, 0.1f)).dab.bleed;
    const float firm = Dab(PenAt(50, 50, 1.0f)).dab.bleed;
    EXPECT_NEAR(firm, 0.6f, 1e-4f);
    // The gap of 0.2 puts the light dab below 0.4, far more than rounding could cause, without
    // fixing the exact curve.
    EXPECT_LT(light, firm - 0.2f);
}

// std::fmod keeps the sign of its first argument, so −30 stays −30 and needs a full turn added to
// become 330.
double Normalized(double degrees) {
    const double d = std::fmod(degrees, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// Measures the short way round the circle: 359 and 1 differ by 358 when subtracted, but by 360 −
// 358 = 2 degrees here.
double AngleDistance(double a, double b) {
    const double d = std::fabs(Normalized(a) - Normalized(b));
    return std::min(d, 360.0 - d);
}

TEST_F(DabGeneratorStrokeTest, SymmetricCopiesTurnWithTheirRotationAndMirrorTheirAngle) {
    // A copy rotated by a about the centre turns by a; one mirrored across a
    // line through the centre at direction f (degrees from +x, y down) has the
    // angle 180 + 2f − θ, so its tip is the mirror image of the dab's.
    struct Expected {
        double x, y, angle;
    };
    const double theta = 30.0;
    // The offset of (50, 20) lies on none of the mirror lines used below, so no copy falls on the
    // dab or on another copy and each can be found by its place.
    const double cx = 100.0, cy = 100.0, dx = 50.0, dy = 20.0;
    auto rotated = [&](double a) {
        const double r = a * std::numbers::pi / 180.0;
        return Expected{cx + dx * std::cos(r) - dy * std::sin(r), cy + dx * std::sin(r) + dy * std::cos(r),
                        theta + a};
    };
    // Reflects the offset with the coefficients cos 2f and sin 2f. For f = 90 the dab at (150,
    // 120) goes to (50, 120), and its angle becomes 180 + 180 − 30 = 330.
    auto mirrored = [&](double f) {
        const double r = 2.0 * f * std::numbers::pi / 180.0;
        return Expected{cx + dx * std::cos(r) + dy * std::sin(r), cy + dx * std::sin(r) - dy * std::cos(r),
                        180.0 + 2.0 * f - theta};
    };
    struct Case {
        const char* label;
        std::int32_t kind;
        std::int32_t count;
        std::vector<Expected> copies;
    };
    // The rows list the copies without the dab itself. A kaleidoscope of n has n − 1 rotations and
    // n mirrors whose lines are 180 / n degrees apart, starting at 90: with n = 4 that makes 3 + 4
    // copies and, with the dab, 8 placements.
    const Case cases[] = {
        {"mirror across the vertical", 0, 4, {mirrored(90.0)}},
        {"mirror across the horizontal", 1, 4, {mirrored(0.0)}},
        {"both mirrors", 2, 4, {mirrored(90.0), mirrored(0.0), rotated(180.0)}},
        {"radial 3", 3, 3, {rotated(120.0), rotated(240.0)}},
        {"kaleidoscope 4",
         4,
         4,
         {rotated(90.0), rotated(180.0), rotated(270.0), mirrored(90.0), mirrored(135.0), mirrored(180.0),
          mirrored(225.0)}},
        {"kaleidoscope 3",
         4,
         3,
         {rotated(120.0), rotated(240.0), mirrored(90.0), mirrored(150.0), mirrored(210.0)}},
    };
    Make(static_cast<float>(theta));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams p;
        p.enabled = 1;
        p.kind = c.kind;
        p.rotationalCopyCount = c.count;
        p.snowflakeCount = c.count;
        p.centerX = static_cast<float>(cx);
        p.centerY = static_cast<float>(cy);
        ApplicatorSymmetry symmetry;
        symmetry.SetUp(p);
        const GeneratedDab dab = Dab(PenAt(cx + dx, cy + dy), &symmetry);
        ASSERT_EQ(dab.count, static_cast<int>(c.copies.size()) + 1);
        EXPECT_NEAR(dab.placements[0].angle, theta, 1e-3);
        for (const Expected& want : c.copies) {
            SCOPED_TRACE(::testing::Message() << "copy at " << want.x << ", " << want.y);
            // Copies are matched by position, so the order in which the generator lists them is
            // left open here. The search starts at 1 because placement 0 is the dab itself.
            int found = -1;
            for (int i = 1; i < dab.count; ++i) {
                const auto& at = dab.placements[static_cast<std::size_t>(i)].position;
                if (std::hypot(at.x - want.x, at.y - want.y) < 1e-6) {
                    found = i;
                }
            }
            // Stops the test when no copy was found, since −1 turned into an index would read far
            // outside the placements.
            ASSERT_GE(found, 1);
            EXPECT_LT(AngleDistance(dab.placements[static_cast<std::size_t>(found)].angle, want.angle), 1e-3)
                << dab.placements[static_cast<std::size_t>(found)].angle << " against "
                << Normalized(want.angle);
        }
    }
}

TEST_F(DabGeneratorStrokeTest, MirrorsOfATurnedSymmetryMirrorTheTipAcrossTheirOwnLine) {
    // A mirror whose line is not along an axis of the page: the copy's angle
    // follows the line's own direction f (from its coefficients cos 2f, sin 2f).
    const double theta = 20.0;
    Make(static_cast<float>(theta));
    for (const std::int32_t kind : {0, 1, 2}) {
        for (const float turned : {30.0f, 70.0f}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " turned " << turned);
            SymmetryParams p;
            p.enabled = 1;
            p.kind = kind;
            p.angle = turned;
            p.centerX = p.centerY = 100.0f;
            ApplicatorSymmetry symmetry;
            symmetry.SetUp(p);
            const GeneratedDab dab = Dab(PenAt(150.0, 120.0), &symmetry);
            // The lines are read back from the symmetry after SetUp, not worked out again from the
            // turn. The test thus checks that angle and position agree with whatever line is in
            // use.
            std::vector<std::pair<double, double>> mirrors;
            if (symmetry.mirrorFirst) {
                mirrors.emplace_back(symmetry.mirror1Cos, symmetry.mirror1Sin);
            }
            if (symmetry.mirrorSecond) {
                mirrors.emplace_back(symmetry.mirror2Cos, symmetry.mirror2Sin);
            }
            ASSERT_EQ(dab.count, kind == 2 ? 4 : 2);
            for (std::size_t m = 0; m < mirrors.size(); ++m) {
                const auto [c, s] = mirrors[m];
                // Mirror both: the first mirror, the point copy, then the second mirror.
                const std::size_t slot = (kind == 2 && m == 1) ? 3 : m + 1;
                const GeneratedDab::Placement& copy = dab.placements[slot];
                EXPECT_NEAR(copy.position.x, 100.0 + c * 50.0 + s * 20.0, 1e-6);
                EXPECT_NEAR(copy.position.y, 100.0 + s * 50.0 - c * 20.0, 1e-6);
                // The coefficients hold the doubled angle, so atan2 gives 2f directly and nothing
                // is doubled again. It may come out negative, for instance −120 where 2f is 240;
                // the distance below treats the two as equal.
                const double twiceLine = std::atan2(s, c) * 180.0 / std::numbers::pi;
                EXPECT_LT(AngleDistance(copy.angle, 180.0 + twiceLine - theta), 1e-3)
                    << copy.angle << " against " << Normalized(180.0 + twiceLine - theta);
            }
        }
    }
}

// The twist is added to the shape's angle on a plain canvas, 10 + 40 = 50, and subtracted on a
// mirrored one, 10 − 40 = −30, which is 330.
TEST_F(DabGeneratorStrokeTest, TwistTurnsTheDabTheOtherWayOnAMirroredCanvas) {
    Make(10.0f, [](PaintSpecParameters& p) { p.AngleVariesWithTwist = true; });
    PointerSample sample = PenAt(50, 50);
    sample.Data.Capabilities |= CapTwist;
    sample.Data.Twist = 40.0f;
    struct Case {
        bool mirrored;
        double angle;
    };
    for (const Case& c : {Case{false, 50.0}, Case{true, 330.0}}) {
        // The option stays set on the generator between dabs, so it is written for both cases, and
        // before the stroke begins.
        generator.Options().canvasMirrored = c.mirrored;
        const GeneratedDab dab = Dab(sample);
        // Without symmetry the dab is its own single placement, so the angle of the dab and that
        // of placement 0 have to agree.
        ASSERT_EQ(dab.count, 1);
        EXPECT_NEAR(dab.angle, c.angle, 1e-3) << "mirrored " << c.mirrored;
        EXPECT_NEAR(dab.placements[0].angle, c.angle, 1e-3);
    }
}

}  // namespace
}  // namespace tamborelle
