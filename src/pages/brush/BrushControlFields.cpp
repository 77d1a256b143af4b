/*
 * Ties a brush mode number to the record members behind its value, minimum, jitter, flags and
 * options. BrushModeRowOf has MakeRows build the table on its first call and hands out pointers
 * into it. The field types' Get and Set then apply a row's member pointers to whichever PaintSpec
 * the caller passes. The table holds no preset's values, so one row serves any number of presets.
 * Where a field names both a shape and a preset member, the shape's wins.
 */
#include "pages/brush/BrushControlFields.h"

#include <algorithm>

namespace tamborelle::pages {

// A field with neither pointer gives 0, which is also a possible stored value; ask Exists() to
// tell the two apart. A shape field needs a spec that has a shape.
float FloatField::Get(const PaintSpec& spec) const {
    if (shape != nullptr) {
        return spec.Shape()->Params().*shape;
    }
    return preset != nullptr ? spec.Params().*preset : 0.0f;
}

// Stores the value as given: the ranges live in the rows, so the caller keeps to them. Without a
// member it does nothing. The lambda holds value by reference, so it is good only while Set is
// running.
void FloatField::Set(PaintSpec& spec, float value) const {
    if (shape != nullptr) {
        spec.Shape()->UpdateParams([&](BrushShapeParameters& p) { p.*shape = value; });
    } else if (preset != nullptr) {
        spec.UpdateParams([&](PaintSpecParameters& p) { p.*preset = value; });
    }
}

bool FlagField::Get(const PaintSpec& spec) const {
    if (shape != nullptr) {
        return spec.Shape()->Params().*shape;
    }
    // The null test must come first, since applying a null member pointer is undefined. No member
    // reads as false.
    return preset != nullptr && spec.Params().*preset;
}

void FlagField::Set(PaintSpec& spec, bool value) const {
    if (shape != nullptr) {
        spec.Shape()->UpdateParams([&](BrushShapeParameters& p) { p.*shape = value; });
    } else if (preset != nullptr) {
        spec.UpdateParams([&](PaintSpecParameters& p) { p.*preset = value; });
    }
}

int ModeField::Get(const PaintSpec& spec) const {
    if (shape != nullptr) {
        return static_cast<int>(spec.Shape()->Params().*shape);
    }
    // 0 is a range mode too, so it does not by itself mean that the field is missing.
    return preset != nullptr ? static_cast<int>(spec.Params().*preset) : 0;
}

void ModeField::Set(PaintSpec& spec, int value) const {
    if (shape != nullptr) {
        spec.Shape()->UpdateParams([&](BrushShapeParameters& p) { p.*shape = value; });
    } else if (preset != nullptr) {
        // The preset keeps this number unsigned, the shape signed. A negative value would wrap
        // here, -1 becoming 4294967295, so pass 0 to 3.
        spec.UpdateParams([&](PaintSpecParameters& p) { p.*preset = static_cast<std::uint32_t>(value); });
    }
}

namespace {

using S = BrushShapeParameters;
using P = PaintSpecParameters;

// Shape and Preset fill one slot of FloatField each, so a field made with them has exactly one
// source.
FloatField Shape(float S::*member) {
    return {member, nullptr};
}
FloatField Preset(float P::*member) {
    return {nullptr, member};
}
// The bounds are in the control's units, which can differ from the record's: the tilt factor's 0
// to 8 is given below as 0 to 800.
PairField Pair(FloatField field, double minimum, double maximum) {
    return {field, minimum, maximum};
}

// The order must match the Input enum, whose values index this array: with Diam, kPressure finds
// DiamVariesWithPressure. A prefix lacking one of the seven members does not compile.
#define TAMBORELLE_INPUTS(prefix)                                                    \
    InputFlags {                                                                     \
        &P::prefix##VariesWithPressure, &P::prefix##VariesWithStylusSpeed,           \
            &P::prefix##VariesWithStylusSlowness, &P::prefix##VariesWithFingerSpeed, \
            &P::prefix##VariesWithFingerSlowness, &P::prefix##VariesWithMouseSpeed,  \
            &P::prefix##VariesWithMouseSlowness                                      \
    }

// Rows start from BrushModeRow's defaults, and a line appears below only where a mode differs or
// has the part. Feather, for one, sets no box range and so keeps 0 to 100.
std::array<BrushModeRow, 11> MakeRows() {
    std::array<BrushModeRow, 11> rows{};
    // Diameter: the box's upper end follows the shape's largest diameter (set by the control).
    BrushModeRow& d = rows[0];
    d.mode = 0;
    d.titleKey = "Diameter_Cpp";
    d.value = Shape(&S::Diameter);
    d.boxMinimum = 0.1;
    d.boxMaximum = 1024.0;
    d.sliderStep = 1.0;
    // With a curve the slider's position is not the value itself, so sliderMaximum can stay at 100
    // while the box goes to 1024.
    d.curveKind = 0;
    d.minimum = Pair(Shape(&S::MinDiameterRatio), 0, 100);
    d.jitter = Pair(Shape(&S::DiameterJitter), 0, 300);
    d.smoothing = Pair(Shape(&S::DiameterJitterSmoothing), 0, 100);
    // The tilt factor's own range (0 to 8): a new preset's 4 fits.
    d.tiltScale = Pair(Preset(&P::TiltShapeFactor), 0, 800);
    d.inputs = TAMBORELLE_INPUTS(Diam);
    d.tilt = &P::DiamVariesWithTilt;
    // The first slot is the shape's member, the second the preset's.
    d.drift = {&S::DiameterJitterDrift, nullptr};
    d.rangeMode = {&S::DiameterJitterMode, nullptr};

    BrushModeRow& r = rows[1];
    r.mode = 1;
    r.titleKey = "Roundness_Cpp";
    r.value = Shape(&S::Roundness);
    // The same floor of 5 as the minimum pair below; change them together. Roundness has no tilt
    // flag.
    r.boxMinimum = 5;
    r.curveKind = 2;
    r.minimum = Pair(Shape(&S::RoundnessVariesTo), 5, 100);
    r.jitter = Pair(Shape(&S::RoundnessJitter), 0, 100);
    r.smoothing = Pair(Shape(&S::RoundnessJitterSmoothing), 0, 100);
    r.inputs = TAMBORELLE_INPUTS(Roundness);
    r.drift = {&S::RoundnessJitterDrift, nullptr};
    r.rangeMode = {&S::RoundnessJitterMode, nullptr};

    BrushModeRow& f = rows[2];
    f.mode = 2;
    f.titleKey = "Feather_Cpp";
    f.value = Shape(&S::Feather);
    f.curveKind = 5;
    f.minimum = Pair(Shape(&S::FeatherVariesTo), 0, 100);
    f.jitter = Pair(Shape(&S::FeatherJitter), 0, 100);
    f.smoothing = Pair(Shape(&S::FeatherJitterSmoothing), 0, 100);
    f.inputs = TAMBORELLE_INPUTS(Feather);
    f.tilt = &P::FeatherVariesWithTilt;
    f.drift = {&S::FeatherJitterDrift, nullptr};
    f.rangeMode = {&S::FeatherJitterMode, nullptr};

    BrushModeRow& a = rows[3];
    a.mode = 3;
    a.titleKey = "Angle_Cpp";
    a.value = Shape(&S::Angle);
    a.boxMaximum = 360;
    // Angle has no curve, so the slider shows the value itself and its end must rise to 360 with
    // the box's.
    a.sliderMaximum = 360;
    a.sliderStep = 1.0;
    a.jitter = Pair(Shape(&S::AngleJitter), 0, 360);
    a.smoothing = Pair(Shape(&S::AngleJitterSmoothing), 0, 100);
    a.drift = {&S::AngleJitterDrift, nullptr};

    BrushModeRow& sp = rows[4];
    sp.mode = 4;
    sp.titleKey = "Spacing_Cpp";
    sp.value = Shape(&S::Spacing);
    // Matches the lower bound of minSpacing below. Spacing has no jitter, input flags or tilt.
    sp.boxMinimum = 0.25;
    sp.boxMaximum = 3200;
    sp.curveKind = 8;
    sp.minSpacing = Pair(Shape(&S::MinSpacing), 0.25, 20);

    BrushModeRow& sc = rows[5];
    sc.mode = 5;
    sc.titleKey = "Scatter_Cpp";
    sc.value = Preset(&P::Scatter);
    sc.boxMaximum = 1000;
    sc.curveKind = 9;
    // Scatter has smoothing and drift but no jitter pair, so test each part on its own.
    sc.smoothing = Pair(Preset(&P::ScatterJitterSmoothing), 0, 100);
    sc.drift = {nullptr, &P::ScatterJitterDrift};

    // Accumulation is the shape's tip opacity, varied by the "Flow" flags;
    // flow is the shape's flow, varied by the "Accum" flags (the dab's names).
    BrushModeRow& ac = rows[6];
    ac.mode = 6;
    ac.titleKey = "Accumulation_Cpp";
    ac.value = Shape(&S::TipOpacity);
    ac.boxMinimum = 1;
    ac.curveKind = 1;
    ac.minimum = Pair(Shape(&S::MinTipOpacityRatio), 0, 100);
    ac.jitter = Pair(Shape(&S::TipOpacityJitter), 0, 100);
    ac.smoothing = Pair(Shape(&S::TipOpacityJitterSmoothing), 0, 100);
    ac.inputs = TAMBORELLE_INPUTS(Flow);
    ac.tilt = &P::FlowVariesWithTilt;
    ac.drift = {&S::TipOpacityJitterDrift, nullptr};
    ac.rangeMode = {&S::TipOpacityJitterMode, nullptr};

    BrushModeRow& fl = rows[7];
    fl.mode = 7;
    fl.titleKey = "Flow_Cpp";
    fl.value = Shape(&S::Flow);
    fl.boxMinimum = 1;
    fl.curveKind = 4;
    // Starts at 1 like the flow box, while accumulation's minimum may go down to 0.
    fl.minimum = Pair(Shape(&S::MinFlowRatio), 1, 100);
    fl.jitter = Pair(Shape(&S::FlowJitter), 0, 100);
    fl.smoothing = Pair(Shape(&S::FlowJitterSmoothing), 0, 100);
    fl.inputs = TAMBORELLE_INPUTS(Accum);
    fl.tilt = &P::AccumVariesWithTilt;
    fl.drift = {&S::FlowJitterDrift, nullptr};
    fl.rangeMode = {&S::FlowJitterMode, nullptr};

    BrushModeRow& pe = rows[8];
    // Mode 8 has no row, so from here on the index and the mode differ: rows[8] is mode 9. This
    // row and the two after it use preset members only.
    pe.mode = 9;
    pe.titleKey = "Penetration_Cpp";
    pe.value = Preset(&P::Penetration);
    pe.boxMinimum = 1;
    pe.sliderStep = 0.01;
    pe.curveKind = 7;
    pe.minimum = Pair(Preset(&P::MinPenetration), 1, 100);
    pe.jitter = Pair(Preset(&P::PenetrationJitter), 0, 100);
    pe.smoothing = Pair(Preset(&P::PenetrationJitterSmoothing), 0, 100);
    // No other row has the paper values.
    pe.paperValue1 = Pair(Preset(&P::PaperShaderValueA), 0, 100);
    pe.paperValue2 = Pair(Preset(&P::PaperShaderValueB), 0, 100);
    pe.inputs = TAMBORELLE_INPUTS(Penetration);
    pe.tilt = &P::PenetrationVariesWithTilt;
    pe.drift = {nullptr, &P::PenetrationJitterDrift};
    pe.rangeMode = {nullptr, &P::PenetrationJitterMode};

    BrushModeRow& b = rows[9];
    b.mode = 10;
    b.titleKey = "Bleed_Cpp";
    b.value = Preset(&P::Bleed);
    b.curveKind = 10;
    b.minimum = Pair(Preset(&P::MinBleed), 0, 100);
    b.jitter = Pair(Preset(&P::BleedJitter), 0, 100);
    b.smoothing = Pair(Preset(&P::BleedJitterSmoothing), 0, 100);
    b.inputs = TAMBORELLE_INPUTS(Bleed);
    b.tilt = &P::BleedVariesWithTilt;
    b.drift = {nullptr, &P::BleedJitterDrift};
    b.rangeMode = {nullptr, &P::BleedJitterMode};

    BrushModeRow& rs = rows[10];
    rs.mode = 11;
    rs.titleKey = "Resaturation_Cpp";
    rs.value = Preset(&P::Resaturation);
    rs.sliderStep = 0.01;
    rs.curveKind = 11;
    rs.minimum = Pair(Preset(&P::MinResaturation), 0, 100);
    rs.jitter = Pair(Preset(&P::ResaturationJitter), 0, 100);
    rs.smoothing = Pair(Preset(&P::ResaturationJitterSmoothing), 0, 100);
    rs.inputs = TAMBORELLE_INPUTS(Resaturation);
    rs.tilt = &P::ResaturationVariesWithTilt;
    rs.drift = {nullptr, &P::ResaturationJitterDrift};
    rs.rangeMode = {nullptr, &P::ResaturationJitterMode};
    return rows;
}

#undef TAMBORELLE_INPUTS

}  // namespace

// The rows are built once and live until the program ends, so callers may keep the pointer. The
// search compares mode numbers, never positions: 9 finds rows[8], and 8 finds nothing.
const BrushModeRow* BrushModeRowOf(int mode) {
    static const std::array<BrushModeRow, 11> rows = MakeRows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [mode](const BrushModeRow& row) { return row.mode == mode; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace tamborelle::pages
