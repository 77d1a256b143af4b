// Brush presets: construction, copies, the original link, equality, slider
// curves and the tilt factor.
#include "brushes/PaintSpec.h"

#include <algorithm>

namespace tamborelle {

PaintSpec::PaintSpec() : Shape(BaseBrushShape::CopyOfDefault()), Paper(PaperTexture::Create()) {
    SeedInputStrengths();
}

void PaintSpec::SeedInputStrengths() {
    const bool pressure = DiamVariesWithPressure || FeatherVariesWithPressure || AccumVariesWithPressure ||
                          FlowVariesWithPressure || PenetrationVariesWithPressure ||
                          RoundnessVariesWithPressure || BleedVariesWithPressure ||
                          ResaturationVariesWithPressure || PaperAngleVariesWithPressure ||
                          PaperScaleVariesWithPressure;
    const bool speed =
        DiamVariesWithStylusSpeed || DiamVariesWithStylusSlowness || FeatherVariesWithStylusSpeed ||
        FeatherVariesWithStylusSlowness || AccumVariesWithStylusSpeed || AccumVariesWithStylusSlowness ||
        FlowVariesWithStylusSpeed || FlowVariesWithStylusSlowness || PenetrationVariesWithStylusSpeed ||
        PenetrationVariesWithStylusSlowness || RoundnessVariesWithStylusSpeed ||
        RoundnessVariesWithStylusSlowness || BleedVariesWithStylusSpeed || BleedVariesWithStylusSlowness ||
        ResaturationVariesWithStylusSpeed || ResaturationVariesWithStylusSlowness;
    if (pressure) {
        StylusPressureStrength = 1.0f;
        StylusVelocityStrength = speed ? 0.25f : 0.0f;
    } else {
        StylusPressureStrength = speed ? 0.0f : 1.0f;
        StylusVelocityStrength = speed ? 1.0f : 0.5f;
    }
    FingerVelocityStrength = 1.0f;
    MouseVelocityStrength = 1.0f;
}

namespace {

#define TAMBORELLE_SET_INPUTS(prefix, flags)          \
    spec.prefix##VariesWithPressure = flags[0];       \
    spec.prefix##VariesWithStylusSpeed = flags[1];    \
    spec.prefix##VariesWithStylusSlowness = flags[2]; \
    spec.prefix##VariesWithFingerSpeed = flags[3];    \
    spec.prefix##VariesWithFingerSlowness = flags[4]; \
    spec.prefix##VariesWithMouseSpeed = flags[5];     \
    spec.prefix##VariesWithMouseSlowness = flags[6];  \
    spec.prefix##VariesWithBarrelPressure = false;

}  // namespace

std::shared_ptr<PaintSpec> PaintSpec::Create(std::uint32_t mode, std::shared_ptr<BaseBrushShape> shape,
                                             const InputFlags& diam, const InputFlags& roundness,
                                             const InputFlags& feather, bool angleVariesWithTwist,
                                             const InputFlags& accum, const InputFlags& flow,
                                             const InputFlags& penetration, const InputFlags& bleed,
                                             const InputFlags& resaturation, bool applyPaperTexture,
                                             bool applyModePerTip, float penetrationValue,
                                             float minPenetration) {
    auto created = std::make_shared<PaintSpec>();
    PaintSpec& spec = *created;
    spec.Mode = mode;
    TAMBORELLE_SET_INPUTS(Diam, diam)
    TAMBORELLE_SET_INPUTS(Roundness, roundness)
    TAMBORELLE_SET_INPUTS(Feather, feather)
    TAMBORELLE_SET_INPUTS(Accum, accum)
    TAMBORELLE_SET_INPUTS(Flow, flow)
    TAMBORELLE_SET_INPUTS(Penetration, penetration)
    TAMBORELLE_SET_INPUTS(Bleed, bleed)
    TAMBORELLE_SET_INPUTS(Resaturation, resaturation)
    spec.AngleVariesWithTwist = angleVariesWithTwist;
    spec.AngleVariesWithDirection = false;
    spec.AngleVariesWithTilt = false;
    spec.AngleUseFirstVariation = false;
    spec.AngleVariesWithBarrelPressure = false;
    spec.DiamVariesWithTilt = spec.AccumVariesWithTilt = spec.PenetrationVariesWithTilt = false;
    spec.FeatherVariesWithTilt = spec.FlowVariesWithTilt = false;
    spec.ResaturationVariesWithTilt = spec.BleedVariesWithTilt = false;
    spec.ApplyPaperTexture = applyPaperTexture;
    spec.ApplyModePerTip = applyModePerTip;
    spec.Penetration = penetrationValue;
    spec.MinPenetration = minPenetration;
    spec.ExtraScale = 0.001f;
    spec.SeedInputStrengths();
    if (shape) {
        spec.Shape = std::move(shape);
    }
    return created;
}

#undef TAMBORELLE_SET_INPUTS

std::shared_ptr<PaintSpec> PaintSpec::CreateFallbackPreset() {
    auto shape = BaseBrushShape::Create(14, 1024, 0.25f, 0, 1, 0.01f, 0, 0.01f, 0.01f, 0, 0, 0, 0.05f, 1,
                                        0.01f, 0, 1, 0.01f, 0, 1, 2);
    const InputFlags speedAndPressure = {true, false, false, true, false, true, false};
    const InputFlags none = {};
    auto spec = Create(0, std::move(shape), speedAndPressure, none, none, false, none, none, none, none, none,
                       false, false, 1.0f, 0.01f);
    spec->StylusPressureStrength = 1.0f;
    spec->StylusVelocityStrength = 1.0f;
    return spec;
}

void PaintSpec::CopyFrom(std::shared_ptr<PaintSpec> source, bool keepOriginal) {
    if (!source) {
        return;
    }
    if (source.get() != this) {
#define FIELD(kind, owner, name, low, high, standard, from) TAMBORELLE_COPY_##owner(name)
#define TAMBORELLE_COPY_Preset(name) name = source->name;
#define TAMBORELLE_COPY_Shape(name)
#define TAMBORELLE_COPY_None(name)
#include "brushes/PaintSpecFields.def"
#undef FIELD
        Name = source->Name;
        Red = source->Red;
        Green = source->Green;
        Blue = source->Blue;
        Shape->CopyFrom(source->Shape);
        Paper->CopyFrom(source->Paper);
    }
    if (!source->Original || !keepOriginal) {
        Original.reset();
    } else if (source->Original != Original && source->Original.get() != this) {
        Original = source->Original->Clone(true);
    }
}

std::shared_ptr<PaintSpec> PaintSpec::Clone(bool keepOriginal) {
    auto self = shared_from_this();
    auto paper = Paper->shared_from_this();
    auto clone = std::make_shared<PaintSpec>();
    clone->Shape = Shape->Clone();
    clone->Paper = PaperTexture::CreateWithParams(paper->GetPaperParams());
    clone->CopyFrom(self, keepOriginal);
    return clone;
}

void PaintSpec::RevertToOriginal() {
    if (!Original) {
        return;
    }
    auto original = Original;
    CopyFrom(original, true);
    Original = original;
}

bool PaintSpec::operator==(const PaintSpec& other) const {
    if (Original && other.Original && Original != other.Original && !(*Original == *other.Original)) {
        return false;
    }
    if (Shape && other.Shape && Shape != other.Shape && !Shape->Equals(*other.Shape)) {
        return false;
    }
    if (Paper && other.Paper && Paper != other.Paper &&
        !(Paper->GetPaperParams() == other.Paper->GetPaperParams())) {
        return false;
    }
#define FIELD(kind, owner, name, low, high, standard, from) TAMBORELLE_EQUAL_##owner(name)
#define TAMBORELLE_EQUAL_Preset(name) \
    if (!(name == other.name)) {      \
        return false;                 \
    }
#define TAMBORELLE_EQUAL_Shape(name)
#define TAMBORELLE_EQUAL_None(name)
#include "brushes/PaintSpecFields.def"
#undef FIELD
    return Red == other.Red && Green == other.Green && Blue == other.Blue && Name == other.Name;
}

void PaintSpec::LoadFromPreferences() {
    if (!Shape) {
        Shape = BaseBrushShape::CopyOfDefault();
    }
}

void PaintSpec::MakeSliderCurve(int kind, ResponseCurve& curve, float width) const {
    curve.Clear();
    const float w = width;
    auto linear = [&](float low, float high) { curve.AddSegment(0, 1, low, high, (high - low) / w); };
    switch (kind) {
        case 0: {
            const float maxDiameter = Shape ? Shape->MaxDiameter : 1024.0f;
            curve.AddSegment(0, 0.5f, 0.1f, 100, 100 / (w / 2));
            curve.AddSegment(0.5f, 0.75f, 100, 250, 150 / (w / 4));
            curve.AddSegment(0.75f, 1, 250, maxDiameter, (maxDiameter - 250) / (w / 4));
            break;
        }
        case 1:  // tip opacity
        case 4:  // flow
        case 6:  // stroke opacity
        case 7:  // penetration
            linear(0.01f, 1);
            break;
        case 2:
            linear(0.05f, 1);
            break;
        case 3:
            linear(0, 360);
            break;
        case 5:
            linear(0, 1);
            break;
        case 8:
            curve.AddSegment(0, 0.5f, 0.0025f, 1, 0.9975f / (w / 2));
            curve.AddSegment(0.5f, 1, 1, 32, 31 / (w / 2));
            break;
        case 9:
            curve.AddSegment(0, 0.5f, 0, 1, 1 / (w / 2));
            curve.AddSegment(0.5f, 1, 1, 10, 9 / (w / 2));
            break;
        case 10:  // bleed
        case 11:  // resaturation
            curve.AddSegment(0, 0.5f, 0, 0.2f, 0.2f / (w / 2));
            curve.AddSegment(0.5f, 1, 0.2f, 1, 0.8f / (w / 2));
            break;
        default:
            break;
    }
}

float PaintSpec::TiltFactor(float tilt) const {
    const float altitude = std::max(30.0f, 90.0f - 90.0f * tilt);
    if (!(altitude < TiltThreshold)) {
        return 0.0f;
    }
    const float span = std::max(1.0f, TiltThreshold - std::max(90.0f - 90.0f * TiltFullEffect, 30.0f));
    return std::clamp(std::min(span, TiltThreshold - altitude) / span, 0.0f, 1.0f);
}

}  // namespace tamborelle
