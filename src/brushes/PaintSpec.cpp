// Brush presets: construction, copies, the original link, equality, slider
// curves and the tilt factor.
#include "brushes/PaintSpec.h"

#include <algorithm>

namespace tamborelle {

// Builds brush presets, copies and compares them, and derives slider curves and a tilt factor from
// their values. Create fills in the input flags, then has the input strengths computed from them,
// so that order matters. CopyFrom is the base for Clone and RevertToOriginal: it writes values
// into the preset's own shape and paper objects rather than sharing the source's. The original
// link forms a chain of presets, which copying clones link by link and equality follows
// recursively. Shape and paper stay non-empty because the setters ignore an empty pointer, and the
// copying code dereferences both without a check.
PaintSpec::PaintSpec() : shape_(BaseBrushShape::CopyOfDefault()), paper_(PaperTexture::Create()) {
    SeedInputStrengths();
}

// Works only from the pressure and stylus speed or slowness flags; tilt, finger and mouse flags
// have no say. It overwrites the strengths set before, so call it after the flags are final and
// before any strength is set by hand.
void PaintSpec::SeedInputStrengths() {
    const bool pressure = params_.DiamVariesWithPressure || params_.FeatherVariesWithPressure ||
                          params_.AccumVariesWithPressure || params_.FlowVariesWithPressure ||
                          params_.PenetrationVariesWithPressure || params_.RoundnessVariesWithPressure ||
                          params_.BleedVariesWithPressure || params_.ResaturationVariesWithPressure ||
                          params_.PaperAngleVariesWithPressure || params_.PaperScaleVariesWithPressure;
    const bool speed =
        params_.DiamVariesWithStylusSpeed || params_.DiamVariesWithStylusSlowness ||
        params_.FeatherVariesWithStylusSpeed || params_.FeatherVariesWithStylusSlowness ||
        params_.AccumVariesWithStylusSpeed || params_.AccumVariesWithStylusSlowness ||
        params_.FlowVariesWithStylusSpeed || params_.FlowVariesWithStylusSlowness ||
        params_.PenetrationVariesWithStylusSpeed || params_.PenetrationVariesWithStylusSlowness ||
        params_.RoundnessVariesWithStylusSpeed || params_.RoundnessVariesWithStylusSlowness ||
        params_.BleedVariesWithStylusSpeed || params_.BleedVariesWithStylusSlowness ||
        params_.ResaturationVariesWithStylusSpeed || params_.ResaturationVariesWithStylusSlowness;
    // The pairs of pressure and velocity strength are 1 and 0.25 with both kinds of flag, 1 and 0
    // with pressure alone, 0 and 1 with speed alone, and 1 and 0.5 with neither.
    if (pressure) {
        params_.StylusPressureStrength = 1.0f;
        params_.StylusVelocityStrength = speed ? 0.25f : 0.0f;
    } else {
        params_.StylusPressureStrength = speed ? 0.0f : 1.0f;
        params_.StylusVelocityStrength = speed ? 1.0f : 0.5f;
    }
    params_.FingerVelocityStrength = 1.0f;
    params_.MouseVelocityStrength = 1.0f;
}

namespace {

// The indices follow the order documented for InputFlags, so a change there must be made here too.
// The macro expects a local named spec, and clears the barrel pressure flag because the array has
// no entry for it.
#define TAMBORELLE_SET_INPUTS(prefix, flags)                  \
    spec.params_.prefix##VariesWithPressure = flags[0];       \
    spec.params_.prefix##VariesWithStylusSpeed = flags[1];    \
    spec.params_.prefix##VariesWithStylusSlowness = flags[2]; \
    spec.params_.prefix##VariesWithFingerSpeed = flags[3];    \
    spec.params_.prefix##VariesWithFingerSlowness = flags[4]; \
    spec.params_.prefix##VariesWithMouseSpeed = flags[5];     \
    spec.params_.prefix##VariesWithMouseSlowness = flags[6];  \
    spec.params_.prefix##VariesWithBarrelPressure = false;

}  // namespace

// Starts from a default preset, so each parameter that is not assigned here keeps its value from
// the field table.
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
    spec.params_.Mode = mode;
    TAMBORELLE_SET_INPUTS(Diam, diam)
    TAMBORELLE_SET_INPUTS(Roundness, roundness)
    TAMBORELLE_SET_INPUTS(Feather, feather)
    TAMBORELLE_SET_INPUTS(Accum, accum)
    TAMBORELLE_SET_INPUTS(Flow, flow)
    TAMBORELLE_SET_INPUTS(Penetration, penetration)
    TAMBORELLE_SET_INPUTS(Bleed, bleed)
    TAMBORELLE_SET_INPUTS(Resaturation, resaturation)
    spec.params_.AngleVariesWithTwist = angleVariesWithTwist;
    spec.params_.AngleVariesWithDirection = false;
    spec.params_.AngleVariesWithTilt = false;
    spec.params_.AngleUseFirstVariation = false;
    spec.params_.AngleVariesWithBarrelPressure = false;
    spec.params_.DiamVariesWithTilt = spec.params_.AccumVariesWithTilt =
        spec.params_.PenetrationVariesWithTilt = false;
    spec.params_.FeatherVariesWithTilt = spec.params_.FlowVariesWithTilt = false;
    spec.params_.ResaturationVariesWithTilt = spec.params_.BleedVariesWithTilt = false;
    spec.params_.ApplyPaperTexture = applyPaperTexture;
    spec.params_.ApplyModePerTip = applyModePerTip;
    spec.params_.Penetration = penetrationValue;
    spec.params_.MinPenetration = minPenetration;
    spec.params_.ExtraScale = 0.001f;
    // The constructor has already seeded the strengths, but from the default flags; this second
    // pass makes them fit the flags just assigned.
    spec.SeedInputStrengths();
    // The shape is taken over, not copied, so the caller's pointer and the preset refer to one
    // object. With an empty pointer the preset keeps the default shape copy from its constructor.
    spec.SetShape(std::move(shape));
    return created;
}

#undef TAMBORELLE_SET_INPUTS

std::shared_ptr<PaintSpec> PaintSpec::CreateFallbackPreset() {
    auto shape = BaseBrushShape::Create(14, 1024, 0.25f, 0, 1, 0.01f, 0, 0.01f, 0.01f, 0, 0, 0, 0.05f, 1,
                                        0.01f, 0, 1, 0.01f, 0, 1, 2);
    // In InputFlags order this turns on Pressure, FingerSpeed and MouseSpeed; it is passed for the
    // diameter alone.
    const InputFlags speedAndPressure = {true, false, false, true, false, true, false};
    const InputFlags none = {};
    auto spec = Create(0, std::move(shape), speedAndPressure, none, none, false, none, none, none, none, none,
                       false, false, 1.0f, 0.01f);
    // Create sees a pressure flag and no stylus speed flag, and so seeds 1 and 0. Setting the
    // strengths afterwards keeps pressure at 1 and lifts velocity to 1; before the seeding, these
    // values would be lost.
    spec->params_.StylusPressureStrength = 1.0f;
    spec->params_.StylusVelocityStrength = 1.0f;
    return spec;
}

void PaintSpec::SetShape(std::shared_ptr<BaseBrushShape> shape) {
    if (shape) {
        shape_ = std::move(shape);
    }
}

void PaintSpec::SetPaper(std::shared_ptr<PaperTexture> paper) {
    if (paper) {
        paper_ = std::move(paper);
    }
}

// An empty source changes nothing. The source is held by value, so it stays alive even if
// replacing this preset's original link drops another reference to it.
void PaintSpec::CopyFrom(std::shared_ptr<PaintSpec> source, bool keepOriginal) {
    if (!source) {
        return;
    }
    // Copying a preset onto itself skips the values but still handles the link, so with
    // keepOriginal false it just drops the original.
    if (source.get() != this) {
        params_ = source->params_;
        name_ = source->name_;
        red_ = source->red_;
        green_ = source->green_;
        blue_ = source->blue_;
        // The values go into the existing shape object, so whoever else holds that object sees the
        // change too.
        shape_->CopyFrom(source->shape_);
        paper_->CopyFrom(source->paper_);
    }
    if (!source->original_ || !keepOriginal) {
        // Here the link is cleared when either side of the test holds. Otherwise the source's
        // original is cloned with its own chain, so the two presets do not share it. The link
        // stays as it is when both already share one original, or when the source's original is
        // this very preset, which would otherwise end up linked to a clone of itself.
        original_.reset();
    } else if (source->original_ != original_ && source->original_.get() != this) {
        original_ = source->original_->Clone(true);
    }
}

std::shared_ptr<PaintSpec> PaintSpec::Clone(bool keepOriginal) {
    auto self = shared_from_this();
    auto paper = paper_->shared_from_this();
    auto clone = std::make_shared<PaintSpec>();
    // The clone gets its own shape and paper before CopyFrom fills them, so later edits to either
    // preset leave the other alone.
    clone->shape_ = shape_->Clone();
    clone->paper_ = PaperTexture::CreateWithParams(paper->GetPaperParams());
    clone->CopyFrom(self, keepOriginal);
    return clone;
}

void PaintSpec::RevertToOriginal() {
    if (!original_) {
        return;
    }
    // CopyFrom replaces the link with a clone of the original's own original, or clears it. The
    // local pointer keeps the original alive meanwhile and restores the link, so the preset can be
    // reverted again after further edits.
    auto original = original_;
    CopyFrom(original, true);
    original_ = original;
}

bool PaintSpec::operator==(const PaintSpec& other) const {
    // Originals are compared by value, and only when both presets have one; a preset with a link
    // can equal one without. Identical pointers skip the recursion.
    if (original_ && other.original_ && original_ != other.original_ && !(*original_ == *other.original_)) {
        return false;
    }
    if (shape_ && other.shape_ && shape_ != other.shape_ && !shape_->Equals(*other.shape_)) {
        return false;
    }
    if (paper_ && other.paper_ && paper_ != other.paper_ &&
        !(paper_->GetPaperParams() == other.paper_->GetPaperParams())) {
        return false;
    }
    return params_ == other.params_ && red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_ &&
           name_ == other.name_;
}

void PaintSpec::LoadFromPreferences() {
    if (!shape_) {
        shape_ = BaseBrushShape::CopyOfDefault();
    }
}

// The last argument of each segment is its rise in value per unit of width, so the width must not
// be zero. At width 200, a linear segment from 0 to 360 gets 1.8.
void PaintSpec::MakeSliderCurve(int kind, ResponseCurve& curve, float width) const {
    curve.Clear();
    const float w = width;
    auto linear = [&](float low, float high) { curve.AddSegment(0, 1, low, high, (high - low) / w); };
    switch (kind) {
        case 0: {
            const float maxDiameter = shape_ ? shape_->Params().MaxDiameter : 1024.0f;
            // Half the travel goes to diameters up to 100, for fine control of small brushes. At
            // width 200 and a maximum of 1024 the three slopes are 1, 3 and 15.48.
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
            // The middle of the slider is 1, with reduction on the left and enlargement up to 32
            // on the right.
            curve.AddSegment(0, 0.5f, 0.0025f, 1, 0.9975f / (w / 2));
            curve.AddSegment(0.5f, 1, 1, 32, 31 / (w / 2));
            break;
        case 9:
            curve.AddSegment(0, 0.5f, 0, 1, 1 / (w / 2));
            curve.AddSegment(0.5f, 1, 1, 10, 9 / (w / 2));
            break;
        case 10:  // bleed
        case 11:  // resaturation
            // Half the travel covers the first fifth of the range, so the upper half is four times
            // as steep.
            curve.AddSegment(0, 0.5f, 0, 0.2f, 0.2f / (w / 2));
            curve.AddSegment(0.5f, 1, 0.2f, 1, 0.8f / (w / 2));
            break;
        default:
            break;
    }
}

// Altitude falls from 90 upright to a floor of 30, reached at a tilt of two thirds. With
// TiltThreshold 60 and TiltFullEffect 0.5, full effect comes at altitude 45 and the span is 15; a
// tilt of 0.4 gives altitude 54, hence 6 / 15 = 0.4.
float PaintSpec::TiltFactor(float tilt) const {
    const float altitude = std::max(30.0f, 90.0f - 90.0f * tilt);
    if (!(altitude < params_.TiltThreshold)) {
        return 0.0f;
    }
    // The lower bound of 1 avoids a division by zero or a negative span when the full-effect
    // altitude is at or above the threshold.
    const float span =
        std::max(1.0f, params_.TiltThreshold - std::max(90.0f - 90.0f * params_.TiltFullEffect, 30.0f));
    return std::clamp(std::min(span, params_.TiltThreshold - altitude) / span, 0.0f, 1.0f);
}

}  // namespace tamborelle
