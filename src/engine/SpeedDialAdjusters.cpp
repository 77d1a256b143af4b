// The speed-dial parameters' table and step.
#include "engine/SpeedDialAdjusters.h"

#include <algorithm>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

// The floor for tip opacity, flow, stroke opacity and penetration, about 0.001: turning the dial
// down brings them close to zero but never to it.
constexpr float kLeast = 1.0f / 1024.0f;

using P = SpeedDialParameter;

// True for values kept in the preset's shape, false for the five kept in the preset's own
// parameters. A new enumerator counts as a shape parameter until it is listed here, and would then
// be refused on a preset without a shape.
bool IsShapeParameter(P p) {
    switch (p) {
        case P::StrokeOpacity:
        case P::TipPenetration:
        case P::TipScattering:
        case P::TipBleed:
        case P::TipResaturation:
            return false;
        default:
            return true;
    }
}

}  // namespace

const SpeedDialParameterInfo& SpeedDialInfo(SpeedDialParameter parameter) {
    // Rows are found by position alone, so their order must follow the enumerators: a row out of
    // place would give a parameter another one's preference key and flags.
    static const std::array<SpeedDialParameterInfo, kSpeedDialParameterCount> kTable = {{
        {"TipRadiusSpeedDial", false, true},
        {"TipOpacitySpeedDial", true, false},
        {"TipRoundnessSpeedDial", false, true},
        {"TipRotationSpeedDial", false, true},
        {"TipAccumulationSpeedDial", true, false},
        {"TipFeatherSpeedDial", false, true},
        {"StrokeOpacitySpeedDial", false, false},
        {"TipPenetrationSpeedDial", true, false},
        {"TipSpacingSpeedDial", true, false},
        {"TipScatteringSpeedDial", true, false},
        {"TipBleedSpeedDial", true, false},
        {"TipResaturationSpeedDial", false, false},
    }};
    // A value past the last enumerator gets the last row instead of reading beyond the table.
    return kTable[std::min(static_cast<std::size_t>(parameter), kSpeedDialParameterCount - 1)];
}

float SpeedDialValue(const PaintSpec& preset, SpeedDialParameter parameter) {
    const PaintSpecParameters& q = preset.Params();
    // Without a shape the answer is 0, which a caller can't tell from a real zero.
    // StepSpeedDialParameter therefore tests the shape itself before it reads.
    if (IsShapeParameter(parameter) && !preset.Shape()) {
        return 0.0f;
    }
    switch (parameter) {
        case P::TipRadius:
            return preset.Shape()->Params().Diameter * 0.5f;
        case P::TipOpacity:
            return preset.Shape()->Params().TipOpacity;
        case P::TipRoundness:
            return preset.Shape()->Params().Roundness;
        case P::TipRotation:
            return preset.Shape()->Params().Angle;
        case P::TipAccumulation:
            return preset.Shape()->Params().Flow;
        case P::TipFeather:
            return preset.Shape()->Params().Feather;
        case P::TipSpacing:
            return preset.Shape()->Params().Spacing;
        case P::StrokeOpacity:
            return q.StrokeOpacity;
        case P::TipPenetration:
            return q.Penetration;
        case P::TipScattering:
            return q.Scatter;
        case P::TipBleed:
            return q.Bleed;
        case P::TipResaturation:
            return q.Resaturation;
    }
    return 0.0f;
}

bool StepSpeedDialParameter(PaintSpec& preset, SpeedDialParameter parameter, float delta) {
    if (IsShapeParameter(parameter) && !preset.Shape()) {
        return false;
    }
    // The copy must be taken before any update below. It is taken only when there is none, so
    // after several steps it still holds the values from before the first one.
    if (!preset.Original()) {
        preset.SetOriginal(preset.Clone(false));
    }
    // The sum may lie outside the range here; each case below limits it before storing.
    const float value = SpeedDialValue(preset, parameter) + delta;
    // Only the shape cases may call this: the test at the top has ruled out a null shape for them,
    // not for the others.
    const auto shape = [&](auto change) { preset.Shape()->UpdateParams(change); };
    switch (parameter) {
        case P::TipRadius:
            shape([value](BrushShapeParameters& s) {
                // The limits are in radius units and the result is stored as a diameter. With a
                // largest diameter of 100 and a diameter of 98, a delta of 5 gives 49 + 5 = 54,
                // clamped to 50 and stored as 100. The inner max keeps the upper limit from
                // falling below 0.1, since std::clamp is undefined when its limits cross.
                s.Diameter = 2.0f * std::clamp(value, 0.1f, std::max(0.1f, s.MaxDiameter * 0.5f));
            });
            break;
        case P::TipOpacity:
            shape([value](BrushShapeParameters& s) { s.TipOpacity = std::clamp(value, kLeast, 1.0f); });
            break;
        case P::TipRoundness:
            shape([value](BrushShapeParameters& s) { s.Roundness = std::clamp(value, 0.05f, 1.0f); });
            break;
        case P::TipRotation:
            shape([value](BrushShapeParameters& s) {
                // Rotation has no end stop: 350 plus 15 gives 365, stored as 5.
                s.Angle = static_cast<float>(NormalizeAngleDegrees(static_cast<double>(value)));
            });
            break;
        case P::TipAccumulation:
            shape([value](BrushShapeParameters& s) { s.Flow = std::clamp(value, kLeast, 1.0f); });
            break;
        case P::TipFeather:
            shape([value](BrushShapeParameters& s) { s.Feather = std::clamp(value, 0.0f, 1.0f); });
            break;
        case P::TipSpacing:
            shape([value](BrushShapeParameters& s) { s.Spacing = std::clamp(value, 0.0025f, 32.0f); });
            break;
        case P::StrokeOpacity:
            preset.UpdateParams(
                [value](PaintSpecParameters& q) { q.StrokeOpacity = std::clamp(value, kLeast, 1.0f); });
            break;
        case P::TipPenetration:
            preset.UpdateParams(
                [value](PaintSpecParameters& q) { q.Penetration = std::clamp(value, kLeast, 1.0f); });
            break;
        case P::TipScattering:
            preset.UpdateParams(
                [value](PaintSpecParameters& q) { q.Scatter = std::clamp(value, 0.0f, 10.0f); });
            break;
        case P::TipBleed:
            preset.UpdateParams([value](PaintSpecParameters& q) { q.Bleed = std::clamp(value, 0.0f, 1.0f); });
            break;
        case P::TipResaturation:
            preset.UpdateParams(
                [value](PaintSpecParameters& q) { q.Resaturation = std::clamp(value, 0.0f, 1.0f); });
            break;
    }
    // Also true when the value already stood at its limit and did not move.
    return true;
}

}  // namespace tamborelle
