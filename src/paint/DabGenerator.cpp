/*
 * Builds one dab, with its shape, colour and placements, from a pointer sample and the state of
 * the stroke. Bind supplies the preset and the random source, BeginStroke fixes the colour and
 * restarts the jitter, and ComputeExtent stores the extent, tip size and size limit that Next
 * reads, so all three must come before the first Next. The first Next of a stroke also settles the
 * dynamics, because only a sample tells which device is drawing. Next then runs size, parameters,
 * angle, scatter, colour, tip and symmetry in that order, later steps using earlier results. The
 * preset's flags reach the dynamics through a table built at compile time.
 */
#include "paint/DabGenerator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "core/color/ColorConversions.h"
#include "core/geometry/PointGeometry.h"
#include "paint/JitterProvider.h"
#include "paint/SymmetricDabCopies.h"

namespace tamborelle {

namespace {

// ---- The preset's dynamics flags, generated from its field table ----

// A preset flag of the table and where it lands: the parameter and the input
// of a "<parameter>VariesWith<input>" name.
struct VariesField {
    // The two member pointers make a copying rule: read this flag of the preset, write that input
    // of the parameter's flags.
    bool PaintSpecParameters::*member;
    int parameter;  // -1: the flag moves no dab parameter (the angle's, the paper's)
    bool DabVariesFlags::*input;
};

// The match is on the whole prefix. The preset's "Flow" flags drive TipOpacity and its "Accum"
// flags drive Accumulation, although the shape's Flow value feeds Accumulation in Next.
constexpr int ParameterOfPrefix(std::string_view prefix) {
    constexpr std::pair<std::string_view, DabParameter> kPrefixes[] = {
        {"Diam", DabParameter::Size},
        {"Feather", DabParameter::Feather},
        {"Flow", DabParameter::TipOpacity},
        {"Accum", DabParameter::Accumulation},
        {"Penetration", DabParameter::Penetration},
        {"Roundness", DabParameter::Roundness},
        {"Bleed", DabParameter::Bleed},
        {"Resaturation", DabParameter::Resaturation},
    };
    for (const auto& [name, parameter] : kPrefixes) {
        if (name == prefix) {
            return static_cast<int>(parameter);
        }
    }
    // Flags of the angle or the paper end here and are skipped when the settings are filled.
    return -1;
}

constexpr bool DabVariesFlags::*InputOfSuffix(std::string_view suffix) {
    constexpr std::pair<std::string_view, bool DabVariesFlags::*> kInputs[] = {
        {"Pressure", &DabVariesFlags::pressure},
        {"StylusSpeed", &DabVariesFlags::stylusSpeed},
        {"StylusSlowness", &DabVariesFlags::stylusSlowness},
        {"FingerSpeed", &DabVariesFlags::fingerSpeed},
        {"FingerSlowness", &DabVariesFlags::fingerSlowness},
        {"MouseSpeed", &DabVariesFlags::mouseSpeed},
        {"MouseSlowness", &DabVariesFlags::mouseSlowness},
        {"BarrelPressure", &DabVariesFlags::barrel},
        {"Tilt", &DabVariesFlags::tilt},
    };
    for (const auto& [name, input] : kInputs) {
        if (name == suffix) {
            return input;
        }
    }
    // For a dab parameter this null stops the build through NamesKnownInput, so a misspelt input
    // in the table cannot go unnoticed.
    return nullptr;
}

constexpr std::string_view kVariesWith = "VariesWith";

// "DiamVariesWithPressure" splits into "Diam" and "Pressure". The name must contain the marker:
// with npos the sum below would wrap round to 9 and cut the name at an unrelated place.
constexpr VariesField MakeVariesField(std::string_view name, bool PaintSpecParameters::*member) {
    const std::size_t at = name.find(kVariesWith);
    return {member, ParameterOfPrefix(name.substr(0, at)),
            InputOfSuffix(name.substr(at + kVariesWith.size()))};
}

// A "VariesWith" flag of a dab parameter must name a pen input the dynamics know.
constexpr bool NamesKnownInput(std::string_view name) {
    const std::size_t at = name.find(kVariesWith);
    // The npos test has to come first, since the two splits after it rely on a found position.
    return at == std::string_view::npos || ParameterOfPrefix(name.substr(0, at)) < 0 ||
           InputOfSuffix(name.substr(at + kVariesWith.size())) != nullptr;
}

// Every flag of the table whose name holds "VariesWith".
#define TAMBORELLE_DYNAMICS_FIELD_Flag(owner, name) TAMBORELLE_DYNAMICS_FLAG_##owner(name)
// Writes to variables called fields and count, so the function that expands it must have both
// under those names. The assertion sits outside the if and is checked at compile time for each
// preset flag.
#define TAMBORELLE_DYNAMICS_FLAG_Preset(name)                                  \
    static_assert(NamesKnownInput(#name), #name " names no pen input");        \
    if (std::string_view(#name).find(kVariesWith) != std::string_view::npos) { \
        fields[count++] = MakeVariesField(#name, &PaintSpecParameters::name);  \
    }
// Flags owned by the shape or by nothing, and fields that are not flags, expand to nothing. A new
// field kind in the table needs its own line here, or the expansion will not compile.
#define TAMBORELLE_DYNAMICS_FLAG_Shape(name)
#define TAMBORELLE_DYNAMICS_FLAG_None(name)
#define TAMBORELLE_DYNAMICS_FIELD_F32(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_F32Free(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Mode32(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Mode16(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Byte8(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Variant(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Profile(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Reserved8(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Reserved32(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_ReservedF32(owner, name)
#define TAMBORELLE_DYNAMICS_FIELD_Skip4(owner, name)

struct VariesFields {
    // The table is filled during constant evaluation, where a write past the end is an error, so
    // more than 128 matching flags would fail to compile rather than overflow.
    std::array<VariesField, 128> fields{};
    std::size_t count = 0;
};

constexpr VariesFields CollectVariesFields() {
    VariesFields out;
    // These two locals are the names the flag macro writes to.
    auto& fields = out.fields;
    std::size_t count = 0;
// Keeps only the kind, owner and name of a table row; the kind selects the macro, and for flags
// the owner selects the next one.
#define FIELD(kind, owner, name, low, high, standard, from) TAMBORELLE_DYNAMICS_FIELD_##kind(owner, name)
#include "brushes/PaintSpecFields.def"
#undef FIELD
    out.count = count;
    return out;
}

#undef TAMBORELLE_DYNAMICS_FIELD_Flag
#undef TAMBORELLE_DYNAMICS_FLAG_Preset
#undef TAMBORELLE_DYNAMICS_FLAG_Shape
#undef TAMBORELLE_DYNAMICS_FLAG_None
#undef TAMBORELLE_DYNAMICS_FIELD_F32
#undef TAMBORELLE_DYNAMICS_FIELD_F32Free
#undef TAMBORELLE_DYNAMICS_FIELD_Mode32
#undef TAMBORELLE_DYNAMICS_FIELD_Mode16
#undef TAMBORELLE_DYNAMICS_FIELD_Byte8
#undef TAMBORELLE_DYNAMICS_FIELD_Variant
#undef TAMBORELLE_DYNAMICS_FIELD_Profile
#undef TAMBORELLE_DYNAMICS_FIELD_Reserved8
#undef TAMBORELLE_DYNAMICS_FIELD_Reserved32
#undef TAMBORELLE_DYNAMICS_FIELD_ReservedF32
#undef TAMBORELLE_DYNAMICS_FIELD_Skip4

// Being constexpr, the table costs no string comparisons while painting.
constexpr VariesFields kVariesFields = CollectVariesFields();

}  // namespace

// Writes only what comes from the preset and the shape. Muting, snapping, the variation switches,
// the tip image and the live parameter keep their values, and the caller sets them.
void FillDynamicsFromPreset(const PaintSpecParameters& p, const BrushShapeParameters& shape,
                            DabDynamicsSettings& s) {
    for (std::size_t i = 0; i < kVariesFields.count; ++i) {
        const VariesField& field = kVariesFields.fields[i];
        if (field.parameter >= 0) {
            // The input is not null here: a row with a parameter of 0 or more has passed the
            // assertion in the flag macro.
            s.varies[static_cast<std::size_t>(field.parameter)].*field.input = p.*field.member;
        }
    }
    auto jitter = [&s](DabParameter parameter, float amount) {
        s.jitter[static_cast<std::size_t>(parameter)] = amount;
    };
    // The amounts come from two owners, the shape and the preset. FlowJitter belongs to
    // Accumulation, matching the shape's Flow value, not to the preset's "Flow" flags.
    jitter(DabParameter::Size, shape.DiameterJitter);
    jitter(DabParameter::Feather, shape.FeatherJitter);
    jitter(DabParameter::TipOpacity, shape.TipOpacityJitter);
    jitter(DabParameter::Accumulation, shape.FlowJitter);
    jitter(DabParameter::Penetration, p.PenetrationJitter);
    jitter(DabParameter::Roundness, shape.RoundnessJitter);
    jitter(DabParameter::Bleed, p.BleedJitter);
    jitter(DabParameter::Resaturation, p.ResaturationJitter);
    // The loop above also copies this flag into the size's tilt input, but ConfigureDynamics
    // ignores tilt there. Enlargement depends on this field.
    s.tiltEnlargesDab = p.DiamVariesWithTilt;
    s.tiltSizeFactor = p.TiltShapeFactor;
    s.stylusVelocityStrength = p.StylusVelocityStrength;
    s.fingerVelocityStrength = p.FingerVelocityStrength;
    s.mouseVelocityStrength = p.MouseVelocityStrength;
}

void DabGenerator::Bind(std::shared_ptr<PaintSpec> spec, std::shared_ptr<JitterProvider> jitter) {
    spec_ = std::move(spec);
    jitter_ = std::move(jitter);
    // Must pass the member: the jitter argument is empty once it has been moved from.
    channels_.Bind(jitter_);
}

// Needs a bound spec, which is dereferenced without a test.
void DabGenerator::BeginStroke(bool wet) {
    const PaintSpec& spec = *spec_;
    const PaintSpecParameters& params = spec.Params();
    // An eraser stroke carries white, whatever colour the preset holds.
    strokeColor_ = options_.erase ? std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}
                                  : std::array<float, 4>{spec.Red(), spec.Green(), spec.Blue(), 1.0f};
    if (wet) {
        // On a wet stroke the fourth component holds the bleed instead of 1, so later colour
        // changes must leave it alone.
        strokeColor_[3] = params.Bleed;
    }
    dabColor_ = strokeColor_;
    // Every channel starts the stroke afresh: a new ring of numbers, no walk.
    channels_.Configure(spec);
    colorJitterSettings_ = {params.HueJitter, params.SaturationJitter, params.ValueJitter, params.PurityShift,
                            false};
    // Purity shift works in both directions, so it is compared with 0 while the jitters must be
    // above it. Erasing turns the whole step off and the white stays white.
    colorJitterActive_ = !options_.erase && (params.HueJitter > 0.0f || params.SaturationJitter > 0.0f ||
                                             params.ValueJitter > 0.0f || params.PurityShift != 0.0f);
    colorJitter_.Reset({strokeColor_[0], strokeColor_[1], strokeColor_[2]});
    // The next stroke may come from another device or with other options, so its first sample has
    // to settle the dynamics again.
    dynamicsConfigured_ = false;
}

// Depends on the tip, the options and the live parameter as they stand at the call; a later change
// to them does not alter the stored extent.
std::int32_t DabGenerator::ComputeExtent(bool wet) {
    const BaseBrushShape& shape = *spec_->Shape();
    const PaintSpecParameters& params = spec_->Params();
    DabExtentInputs in;
    in.wet = wet;
    in.tipImage = tip_.image;
    in.liveParameter = liveParameter_;
    // No sample is known yet, so the device's tilt support is not tested. A mouse stroke with such
    // a preset gets the larger extent too.
    in.tiltEnlarges = params.DiamVariesWithTilt && params.TiltShapeFactor > 1.0f && !options_.tiltMuted;
    in.tiltSizeFactor = params.TiltShapeFactor;
    dabExtent_ = DabExtent(shape, in);
    // Next takes this copy as the dab's full size, so a change of the shape's diameter during the
    // stroke shows only while the dial adjusts the size.
    strokeTipSize_ = shape.Params().Diameter;
    sizeLimit_ = LiveSizeLimit(shape.Params().Diameter, wet);
    return dabExtent_;
}

// The stroke keeps its colour as red, green and blue whatever the mode: the
// modes that lay optical densities convert each dab's colour as it is batched,
// so the new colour takes the same path as a colour the stroke began with.
void DabGenerator::TakeWellColor(const THSLColor& color) {
    const TRGBColor rgb = ConvertHSLToRGB(color.hue, color.saturation, color.lightness);
    // Only three components change; the fourth may hold the wet stroke's bleed.
    strokeColor_[0] = rgb.red;
    strokeColor_[1] = rgb.green;
    strokeColor_[2] = rgb.blue;
    // Without colour jitter Next lays dabColor_ as it stands, so the new colour would not appear
    // if this copy were left out.
    dabColor_ = strokeColor_;
}

void DabGenerator::ConfigureDynamics(const PointerSample& sample) {
    DabDynamicsSettings& s = dynamicsSettings_;
    // Clears what the last stroke left before the preset and the options are written.
    s = {};
    FillDynamicsFromPreset(spec_->Params(), spec_->Shape()->Params(), s);
    s.tipImage = tip_.image;
    s.tiltMuted = options_.tiltMuted;
    s.snapping = options_.snapping;
    s.sizeVariationsOff = options_.sizeVariationsOff;
    s.opacityVariationsOff = options_.opacityVariationsOff;
    s.liveParameter = liveParameter_;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const std::uint32_t caps = sample.Data.Capabilities;
    // The capabilities of this one sample decide for the whole stroke. The qualified name is
    // needed because the method hides the free function of the same name.
    dynamics_ = tamborelle::ConfigureDynamics(s, (caps & CapPressure) != 0, (caps & CapBarrelPressure) != 0,
                                              (caps & CapTilt) != 0, kind);
    // Records which parameters the preset ties to tilt, for a tip that shades across itself.
    // Roundness has no entry, as its tilt switch is never set.
    auto tilts = [this](DabParameter parameter) {
        return dynamics_.tilt[static_cast<std::size_t>(parameter)];
    };
    tiltShaded_.tipOpacity = tilts(DabParameter::TipOpacity);
    tiltShaded_.penetration = tilts(DabParameter::Penetration);
    tiltShaded_.feather = tilts(DabParameter::Feather);
    tiltShaded_.accumulation = tilts(DabParameter::Accumulation);
    tiltShaded_.bleed = tilts(DabParameter::Bleed);
    tiltShaded_.resaturation = tilts(DabParameter::Resaturation);
    dynamicsConfigured_ = true;
}

// A dab that falls outside the symmetry sector or has no accumulation returns early, before its
// count and placements are set. The caller has to go by the count.
GeneratedDab DabGenerator::Next(const PointerSample& sample, const DabStrokeState& stroke) {
    if (!dynamicsConfigured_) {
        ConfigureDynamics(sample);
    }
    GeneratedDab out;
    const PaintSpec& spec = *spec_;
    const PaintSpecParameters& params = spec.Params();
    const BrushShapeParameters& shape = spec.Shape()->Params();
    const PointerSampleData& d = sample.Data;
    const float speed = SpeedFraction(d.AverageSpeed, dynamics_);

    // How far the pen leans; a tilted airbrush sprays away from the pen.
    float tilt = 0.0f;
    float baseAngle = shape.Angle;
    if ((d.Capabilities & CapTilt) != 0 && !options_.tiltMuted) {
        const float start = options_.tiltStartAngleOverride ? options_.tiltStartAngle : params.TiltThreshold;
        tilt = TiltFactor(d.TiltX, d.TiltY, start, params.TiltFullEffect);
        // The half turn waits for a tilt factor above 0, so an airbrush held more upright than the
        // start angle keeps its own angle. The sum may pass 360, which ComputeDabAngle brings back
        // into range.
        if (tilt > 0.0f && stroke.tool == ToolType::Airbrush) {
            baseAngle += 180.0f;
        }
    }
    // Zero unless tilt enlarges the dab, so the size inputs below need no further test of the
    // preset's flag.
    const float sizeTilt = dynamics_.tiltEnlarges ? tilt : 0.0f;
    const DabAngle penAngle = PenAngle(d, baseAngle, stroke);
    // A tip turned by the tilt shades across itself instead of changing as a whole.
    const float tiltMix = penAngle.followsTilt ? 0.0f : tilt;

    DabSizeInputs sizeIn;
    // While the dial adjusts the size the dab follows the shape, as far as the
    // stroke can hold it; otherwise it keeps the size the stroke began with.
    sizeIn.size = liveParameter_ == 0 ? LiveDabSize(shape.Diameter, shape.Feather, tip_.image, sizeLimit_)
                                      : strokeTipSize_;
    sizeIn.dabExtent = static_cast<float>(dabExtent_);
    sizeIn.minimumFraction = shape.MinDiameterRatio;
    sizeIn.pressureStrength = params.StylusPressureStrength;
    sizeIn.pressure = d.Pressure;
    sizeIn.barrelPressure = d.BarrelPressure;
    sizeIn.speedFraction = speed;
    sizeIn.tiltSize = sizeTilt;
    sizeIn.tiltSizeFactor = params.TiltShapeFactor;
    sizeIn.angleFollowsTilt = penAngle.followsTilt;
    if (penAngle.followsTilt && dynamics_.tiltEnlarges) {
        // Half tilt with a factor of 4 gives 0.5 + 0.5 × 4 = 2.5. ComputeDabSize skips its own
        // enlargement when the angle follows the tilt, so just one of the two applies.
        sizeIn.tiltSizeMultiplier = (1.0f - sizeTilt) + sizeTilt * params.TiltShapeFactor;
    }
    sizeIn.jitterPercent = shape.DiameterJitter;
    const DabSize size = ComputeDabSize(sizeIn, dynamics_, &channels_[DabJitter::Size]);

    // The value and bound are read from the shape or preset for each dab, while the jitter amount
    // was fixed when the dynamics were configured.
    auto parameter = [&](DabParameter which, float value, float bound, DabJitter channel) {
        DabParameterInputs in;
        in.value = value;
        in.bound = bound;
        in.pressureStrength = params.StylusPressureStrength;
        in.pressure = d.Pressure;
        in.barrelPressure = d.BarrelPressure;
        in.speedFraction = speed;
        in.tiltMix = tiltMix;
        in.jitter = dynamicsSettings_.jitter[static_cast<std::size_t>(which)];
        return ComputeDabParameter(which, in, dynamics_, &channels_[channel]);
    };
    DabRecord& dab = out.dab;
    dab.feather = parameter(DabParameter::Feather, shape.Feather, shape.FeatherVariesTo, DabJitter::Feather);
    dab.roundness = parameter(DabParameter::Roundness, shape.Roundness,
                              std::max(shape.RoundnessVariesTo, 0.01f), DabJitter::Roundness);
    dab.tipOpacity = parameter(DabParameter::TipOpacity, shape.TipOpacity, shape.MinTipOpacityRatio,
                               DabJitter::TipOpacity);
    dab.accumulation =
        parameter(DabParameter::Accumulation, shape.Flow, shape.MinFlowRatio, DabJitter::Accumulation);
    dab.penetration = parameter(DabParameter::Penetration, params.Penetration, params.MinPenetration,
                                DabJitter::Penetration);
    dab.bleed = parameter(DabParameter::Bleed, params.Bleed, params.MinBleed, DabJitter::Bleed);
    dab.resaturation = parameter(DabParameter::Resaturation, params.Resaturation, params.MinResaturation,
                                 DabJitter::Resaturation);
    // The tilt shading moves each parameter toward the low end of its range.
    dab.featherTarget = shape.FeatherVariesTo;
    // The same product of base and fraction that ComputeDabParameter uses as its minimum. Feather
    // needs no product, since its bound is already a value.
    dab.tiltTipOpacity = shape.TipOpacity * shape.MinTipOpacityRatio;
    dab.tiltAccumulation = shape.Flow * shape.MinFlowRatio;
    dab.tiltPenetration = params.Penetration * params.MinPenetration;
    dab.tiltBleed = params.Bleed * params.MinBleed;
    dab.tiltResaturation = params.Resaturation * params.MinResaturation;
    // When this is set tiltMix was 0, so tilt acts either across the dab or on the dab as a whole,
    // not both.
    dab.tiltShading = penAngle.followsTilt && tilt > 0.0f;
    dab.tiltShadingFactor = dab.tiltShading ? tilt : 0.0f;

    // A procedural tip's soft edge reaches past its radius by 0.6 × feather; a
    // dab stretched by the tilt keeps its radius and lengthens its outer one.
    const float halfSize = size.size / 2.0f;
    // Uses the feather after dynamics and jitter, so the parameters must be computed before the
    // radii.
    const float grow = tip_.image ? 1.0f : 1.0f + 0.6f * dab.feather;
    out.tipSize = size.size;
    dab.radius = size.radius;
    // An exact comparison works here: without a stretch both sides are the same number halved.
    if (halfSize != size.radius) {
        // With a radius of 20, a size stretched to 100 and no soft edge, the outer radius is 100 -
        // 20 = 80, while the tip size returns to 40.
        dab.outerRadius = (2.0f * halfSize - size.radius) * grow;
        dab.radius = size.radius * grow;
        out.tipSize = 2.0f * size.radius;
    } else {
        dab.outerRadius = halfSize * grow;
    }
    out.angle = JitteredAngle(penAngle.degrees);

    // Scatter is measured in outer radii, so it follows the radius step, and the sector test below
    // judges the scattered position rather than the pen's.
    const DoublePoint position = Scattered(d.Position, dab.outerRadius, stroke.currentDirection);
    if (stroke.symmetry != nullptr && stroke.symmetry->limitToSector &&
        stroke.symmetry->IsOutsideSector(position)) {
        return out;
    }
    if (dab.accumulation <= 0.0f) {
        return out;
    }
    if (colorJitterActive_) {
        const DabColorJitter::RGB c = colorJitter_.Apply(
            {strokeColor_[0], strokeColor_[1], strokeColor_[2]}, colorJitterSettings_,
            channels_[DabJitter::Hue], channels_[DabJitter::Saturation], channels_[DabJitter::Value]);
        // Jitter starts from the stroke's colour each time, not from the previous dab's, so the
        // changes do not add up. The fourth component passes through unjittered.
        dabColor_ = {c[0], c[1], c[2], strokeColor_[3]};
    }
    out.color = dabColor_;
    out.tiltShaded = tiltShaded_;
    // Reads the outer radius to choose the mip level, so the radii must be final.
    PaperAndTip(dab, out.flip);
    // Placement 0 is the dab itself and the symmetric copies follow it.
    out.placements[0] = {position, out.angle};
    out.count = 1;
    if (stroke.symmetry != nullptr) {
        SymmetricDabCopies copies;
        const int n = ComputeSymmetricDabCopies(*stroke.symmetry, position, out.angle, copies);
        // Copies beyond the batch's limit are dropped, and the original already takes one of the
        // places.
        for (int i = 0; i < n && out.count < DabBatch::kCopies; ++i) {
            const SymmetricDabCopy& copy = copies[static_cast<std::size_t>(i)];
            out.placements[static_cast<std::size_t>(out.count++)] = {copy.position, copy.angle};
        }
    }
    return out;
}

// Availability is taken from the sample at hand, so the angle can change its source within a
// stroke, unlike the dynamics settled at the first sample.
DabAngle DabGenerator::PenAngle(const PointerSampleData& d, float baseAngle,
                                const DabStrokeState& stroke) const {
    const PaintSpecParameters& params = spec_->Params();
    DabAngleInputs in;
    in.baseAngle = baseAngle;
    in.useFirstDirection = params.AngleUseFirstVariation;
    in.variesWithTilt = params.AngleVariesWithTilt;
    in.variesWithTwist = params.AngleVariesWithTwist;
    in.variesWithBarrel = params.AngleVariesWithBarrelPressure;
    in.variesWithDirection = params.AngleVariesWithDirection;
    in.tiltAvailable = (d.Capabilities & CapTilt) != 0;
    in.tiltMuted = options_.tiltMuted;
    in.twistAvailable = (d.Capabilities & CapTwist) != 0;
    in.barrelAvailable = (d.Capabilities & CapBarrelPressure) != 0;
    in.canvasMirrored = options_.canvasMirrored;
    in.tiltX = d.TiltX;
    in.tiltY = d.TiltY;
    in.twist = d.Twist;
    in.barrelPressure = d.BarrelPressure;
    in.firstDirectionKnown = stroke.firstDirectionKnown;
    in.initialDirection = stroke.initialDirection;
    in.currentDirection = stroke.currentDirection;
    return ComputeDabAngle(in);
}

float DabGenerator::JitteredAngle(float angle) {
    const float amount = spec_->Shape()->Params().AngleJitter;
    if (amount != 0.0f) {
        // The jitter is kept in degrees and passed as a fraction of a turn: 90 becomes 0.25.
        angle += channels_[DabJitter::TipAngle].NextAngle(amount / 360.0f);
    }
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    // A tiny negative angle plus 360 rounds to exactly 360 in float, which would leave the range
    // [0, 360).
    return angle >= 360.0f ? 0.0f : angle;
}

DoublePoint DabGenerator::Scattered(const DoublePoint& position, float outerRadius, float currentDirection) {
    const float scatter = spec_->Params().Scatter;
    // Without scatter no numbers are drawn from the scatter channels.
    if (scatter == 0.0f) {
        return position;
    }
    const float direction = spec_->Params().ScatterPerpend
                                ? currentDirection
                                : channels_[DabJitter::ScatterAngle].NextAngle(scatter);
    // The reach grows with the dab: a scatter of 0.5 on an outer radius of 40 asks for an offset
    // of 20.
    const double distance = channels_[DabJitter::ScatterDistance].NextOffset(scatter * outerRadius);
    const double radians = static_cast<double>(direction) * kRadiansPerDegree;
    return {position.x + distance * std::cos(radians), position.y + distance * std::sin(radians)};
}

void DabGenerator::PaperAndTip(DabRecord& dab, DabFlipRecord& flip) {
    const PaintSpecParameters& params = spec_->Params();
    const float j = params.PaperJitter;
    // The offset stays as the record had it unless the paper is placed per dab.
    if (tip_.paperPerDab && j != 0.0f) {
        const double angle =
            static_cast<double>(channels_[DabJitter::PaperOffsetAngle].NextAngle(j)) * kRadiansPerDegree;
        // A paper jitter of 0.2 asks for an offset of 5.
        const double distance = channels_[DabJitter::PaperOffsetDistance].NextOffset(j * 25.0f);
        dab.paperOffsetX = static_cast<float>(distance * std::cos(angle));
        dab.paperOffsetY = static_cast<float>(distance * std::sin(angle));
    }
    // Flips and mip levels concern tip images only, so a procedural tip draws no flip numbers.
    if (!tip_.image) {
        return;
    }
    // The flag is tested first, so a number is drawn only for a flip that is turned on, and the
    // two directions are decided independently. Without a jitter provider the tip is not flipped.
    if (params.RandomFlipHorizontal && jitter_ && jitter_->NextUnit() > 0.5) {
        flip.scaleX = -1.0f;
        flip.flippedX = 1.0f;
    }
    if (params.RandomFlipVertical && jitter_ && jitter_->NextUnit() > 0.5) {
        flip.scaleY = -1.0f;
        flip.flippedY = 1.0f;
    }
    // The level whose texels are about one target pixel across the dab.
    const float across = 2.0f * std::max(dab.outerRadius, 1e-3f);
    // A tip 512 pixels wide on a dab 64 across gives log2(8) = level 3. A dab larger than its tip
    // gives a negative logarithm and stays at level 0, and mipLimit caps the other end.
    dab.tipMipLevel =
        std::min(static_cast<float>(tip_.mipLimit), std::max(0.0f, std::log2(tip_.pixelSize / across)));
}

}  // namespace tamborelle
