// Brush presets: the seeded input strengths, copies and clones with their
// originals, reverting, and equality over the shape and the paper.
#include <gtest/gtest.h>

#include <cmath>

#include "brushes/PaintSpec.h"

namespace tamborelle {
namespace {

using Flags = PaintSpec::InputFlags;
// Every flag is false, so an argument given as kNone lets no input vary that value.
constexpr Flags kNone = {};

// Fixes everything but the diameter and flow flags, so a difference between two presets made here
// comes from those two.
std::shared_ptr<PaintSpec> CreateWith(const Flags& diam, const Flags& flow) {
    return PaintSpec::Create(3, BaseBrushShape::CopyOfDefault(), diam, kNone, kNone, false, kNone, flow,
                             kNone, kNone, kNone, true, false, 0.5f, 0.2f);
}

TEST(PaintSpec, DefaultPresetHasPressureButNoSpeed) {
    PaintSpec spec;
    EXPECT_EQ(spec.Params().StylusPressureStrength, 1.0f);
    EXPECT_EQ(spec.Params().StylusVelocityStrength, 0.0f);
    EXPECT_EQ(spec.Params().FingerVelocityStrength, 1.0f);
    EXPECT_EQ(spec.Params().MouseVelocityStrength, 1.0f);
    EXPECT_EQ(spec.Params().Mode, 28u);
    EXPECT_EQ(spec.Params().HueJitterMode, 1u);
    EXPECT_EQ(spec.Name(), u"Untitled");
    ASSERT_TRUE(spec.Shape() && spec.Paper());
    // The id is filled in through the reference argument. The default preset must use built-in
    // paper 2, not an empty id.
    Uuid paper2;
    PaperTexture::GetBuiltInPaperId(2, paper2);
    EXPECT_EQ(spec.Paper()->GetPaperId(), paper2);
}

TEST(PaintSpec, CreateSeedsTheStrengthsFromItsFlags) {
    // The flags are set by position: the first is pressure, the third the slowness of the stylus,
    // the fourth belongs to the finger. A reordering of InputFlags would change these cases
    // without a compile error.
    const Flags pressure = {true, false, false, false, false, false, false};
    const Flags stylusSlowness = {false, false, true, false, false, false, false};
    const Flags fingerOnly = {false, false, false, true, false, false, false};
    // The strengths depend on the flags of diameter and flow together. Pressure and stylus
    // slowness give 1 and 0.25, pressure alone 1 and 0, slowness alone 0 and 1. With neither they
    // are 1 and 0.5, and a finger flag counts as neither.
    struct Case {
        Flags diam, flow;
        float pressureStrength, velocityStrength;
    } cases[] = {{pressure, stylusSlowness, 1, 0.25f},
                 {pressure, kNone, 1, 0},
                 {kNone, stylusSlowness, 0, 1},
                 {kNone, kNone, 1, 0.5f},
                 {fingerOnly, kNone, 1, 0.5f}};
    for (const auto& c : cases) {
        auto spec = CreateWith(c.diam, c.flow);
        EXPECT_EQ(spec->Params().StylusPressureStrength, c.pressureStrength);
        EXPECT_EQ(spec->Params().StylusVelocityStrength, c.velocityStrength);
        EXPECT_EQ(spec->Params().FingerVelocityStrength, 1.0f);
        EXPECT_FALSE(spec->Params().DiamVariesWithBarrelPressure);
        // Create starts at the lowest value a record can hold, while a default preset has 0 here
        // and comes back changed from a round trip.
        EXPECT_EQ(spec->Params().ExtraScale, 0.001f);
        EXPECT_EQ(spec->Params().Mode, 3u);
        EXPECT_EQ(spec->Params().Penetration, 0.5f);
        EXPECT_EQ(spec->Params().MinPenetration, 0.2f);
        EXPECT_TRUE(spec->Params().ApplyPaperTexture);
    }
}

TEST(PaintSpec, CreateSharesTheGivenShapeAndTheFallbackUsesItsOwn) {
    auto shape = BaseBrushShape::CopyOfDefault();
    auto spec = PaintSpec::Create(0, shape, kNone, kNone, kNone, true, kNone, kNone, kNone, kNone, kNone,
                                  false, false, 1, 0.1f);
    // Compares pointers: the preset takes over the given shape and does not copy it, so an edit
    // through either one shows in the other. A caller who wants a separate shape has to pass a
    // copy, as CreateWith does.
    EXPECT_EQ(spec->Shape(), shape);
    EXPECT_TRUE(spec->Params().AngleVariesWithTwist);

    auto fallback = PaintSpec::CreateFallbackPreset();
    EXPECT_EQ(fallback->Params().Mode, 0u);
    EXPECT_TRUE(fallback->Params().DiamVariesWithPressure && fallback->Params().DiamVariesWithFingerSpeed &&
                fallback->Params().DiamVariesWithMouseSpeed);
    EXPECT_FALSE(fallback->Params().FeatherVariesWithPressure);
    EXPECT_EQ(fallback->Params().StylusPressureStrength, 1.0f);
    EXPECT_EQ(fallback->Params().StylusVelocityStrength, 1.0f);
    EXPECT_EQ(fallback->Shape()->Params().Feather, 0.01f);
    EXPECT_EQ(fallback->Shape()->Params().MinSpacing, 1.0f);
    EXPECT_EQ(fallback->Params().MinPenetration, 0.01f);
}

TEST(PaintSpec, CloneIsEqualAndOwnsItsShapeAndPaper) {
    auto spec = std::make_shared<PaintSpec>();
    spec->SetName(u"Ink");
    spec->UpdateParams([&](PaintSpecParameters& params) { params.Scatter = 3; });
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 40; });
    spec->Paper()->UpdateParams([](PaperParams& edited) { edited.Scale = 2; });
    spec->SetOriginal(std::make_shared<PaintSpec>());
    spec->Original()->UpdateParams([&](PaintSpecParameters& params) { params.Bleed = 0.5f; });

    auto clone = spec->Clone(true);
    EXPECT_TRUE(*clone == *spec);
    // Equal in value but different objects, so editing the shape or paper of a clone leaves the
    // source alone.
    EXPECT_NE(clone->Shape(), spec->Shape());
    EXPECT_NE(clone->Paper(), spec->Paper());
    ASSERT_TRUE(clone->Original());
    EXPECT_NE(clone->Original(), spec->Original()) << "a clone keeps its own copy of the original";
    EXPECT_EQ(clone->Original()->Params().Bleed, 0.5f);

    EXPECT_FALSE(spec->Clone(false)->Original());
}

TEST(PaintSpec, CloneOfAnUnsharedPresetFails) {
    PaintSpec loose;
    // Cloning needs a shared_ptr that already owns the preset. This one lives on the stack, so
    // std::bad_weak_ptr is thrown; presets that are to be cloned must be made with make_shared.
    EXPECT_THROW(loose.Clone(true), std::bad_weak_ptr);
}

TEST(PaintSpec, CopyFromKeepsItsOwnObjectsAndDropsTheOriginalUnlessAsked) {
    auto source = std::make_shared<PaintSpec>();
    source->SetRed(0.25f);
    source->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Angle = 45; });
    source->SetOriginal(std::make_shared<PaintSpec>());
    auto target = std::make_shared<PaintSpec>();
    const auto shape = target->Shape();
    const auto paper = target->Paper();
    // The target gets an original of its own first, since otherwise dropping it could not be seen.
    target->SetOriginal(std::make_shared<PaintSpec>());

    target->CopyFrom(source, false);
    EXPECT_FALSE(target->Original());
    // The values are copied into the shape and paper the target already has. Code that holds a
    // pointer to them keeps seeing the current state.
    EXPECT_EQ(target->Shape(), shape);
    EXPECT_EQ(target->Paper(), paper);
    EXPECT_EQ(target->Shape()->Params().Angle, 45);
    EXPECT_EQ(target->Red(), 0.25f);

    target->CopyFrom(source, true);
    ASSERT_TRUE(target->Original());
    EXPECT_NE(target->Original(), source->Original());
    const auto kept = target->Original();
    // Now both presets point to the same original. Copying with the original must notice this and
    // not put a fresh copy in its place.
    target->SetOriginal(source->Original());
    target->CopyFrom(source, true);
    EXPECT_EQ(target->Original(), source->Original()) << "the same original object is left as it is";
    (void)kept;
}

TEST(PaintSpec, RevertRestoresEverythingAndKeepsTheSameOriginal) {
    auto spec = std::make_shared<PaintSpec>();
    PaintSpec unchanged;
    // Without an original there is nothing to go back to, and the call changes nothing.
    spec->RevertToOriginal();
    EXPECT_TRUE(*spec == unchanged);

    spec->SetName(u"Chalk");
    // The clone is a snapshot taken after the rename, so reverting leads to "Chalk" and not to the
    // default name "Untitled".
    spec->SetOriginal(spec->Clone(true));
    const auto original = spec->Original();
    spec->SetName(u"Edited");
    spec->SetGreen(1);
    spec->UpdateParams([&](PaintSpecParameters& params) { params.WetEdges = 2; });
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Spacing = 3; });
    spec->Paper()->UpdateParams([](PaperParams& edited) { edited.Rotation = 90; });
    EXPECT_FALSE(*spec == *original);
    spec->RevertToOriginal();
    // The original stays attached and is the same object, so a preset can be edited and reverted
    // again.
    EXPECT_EQ(spec->Original(), original);
    EXPECT_EQ(spec->Name(), u"Chalk");
    EXPECT_EQ(spec->Green(), 0.0f);
    EXPECT_EQ(spec->Params().WetEdges, 0.0f);
    EXPECT_EQ(spec->Shape()->Params().Spacing, 0.05f);
    EXPECT_EQ(spec->Paper()->GetPaperParams().Rotation, 0.0f);
}

TEST(PaintSpec, EqualityCoversShapePaperOriginalAndNaN) {
    auto a = std::make_shared<PaintSpec>();
    auto b = std::make_shared<PaintSpec>();
    EXPECT_TRUE(*a == *b);
    b->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 15; });
    EXPECT_FALSE(*a == *b);
    // A fresh clone clears the last difference, so each check below fails for one reason only.
    b = a->Clone(false);
    b->Paper()->UpdateParams([](PaperParams& edited) { edited.Scale = 1.5f; });
    EXPECT_FALSE(*a == *b);
    b = a->Clone(false);
    a->SetOriginal(std::make_shared<PaintSpec>());
    b->SetOriginal(std::make_shared<PaintSpec>());
    // The two presets differ only inside their originals here, so equality has to follow that
    // link.
    b->Original()->UpdateParams([&](PaintSpecParameters& params) { params.Locked = true; });
    EXPECT_FALSE(*a == *b);
    b->SetOriginal(a->Original());
    EXPECT_TRUE(*a == *b);
    b->SetName(u"Untitlef");
    EXPECT_FALSE(*a == *b);
    b = a->Clone(true);
    b->UpdateParams([&](PaintSpecParameters& params) { params.PurityShift = NAN; });
    // NaN is not equal to itself, so even comparing a preset with itself gives false. A shortcut
    // that compares addresses first would change this result.
    EXPECT_FALSE(*b == *b);
}

TEST(PaintSpec, TiltMovesFromNothingToFullEffect) {
    PaintSpec spec;  // threshold 80, full effect 0.5: from altitude 80 down to 45
    EXPECT_EQ(spec.TiltFactor(0), 0.0f);
    // A tilt of 1/3 is an altitude of 60 degrees, which is 20 of the 35 degrees from 80 down to
    // 45. Tilt 0 is 90 degrees, above the threshold, and tilt 1 lies past the full effect and is
    // held at 1.
    EXPECT_FLOAT_EQ(spec.TiltFactor(1.0f / 3.0f), 20.0f / 35.0f);
    EXPECT_EQ(spec.TiltFactor(1), 1.0f);
}

TEST(PaintSpec, ShapeAndPaperAreNeverEmpty) {
    PaintSpec spec;
    const auto shape = spec.Shape();
    const auto paper = spec.Paper();
    spec.LoadFromPreferences();
    EXPECT_EQ(spec.Shape(), shape);
    // Setting null must not leave the preset without a shape or paper: after the load below it
    // still has the very objects it had before.
    spec.SetShape(nullptr);
    spec.SetPaper(nullptr);
    spec.LoadFromPreferences();
    ASSERT_TRUE(spec.Shape());
    EXPECT_EQ(spec.Shape(), shape);
    EXPECT_EQ(spec.Paper(), paper);
    EXPECT_TRUE(spec.Shape()->Equals(*BaseBrushShape::CopyOfDefault()));
    const auto otherShape = BaseBrushShape::CopyOfDefault();
    const auto otherPaper = PaperTexture::Create();
    spec.SetShape(otherShape);
    spec.SetPaper(otherPaper);
    // A pointer that is not null replaces the old object and is kept as given, without a copy.
    EXPECT_EQ(spec.Shape(), otherShape);
    EXPECT_EQ(spec.Paper(), otherPaper);
}

}  // namespace
}  // namespace tamborelle
