// The preset fields a brush control edits in each mode: the parameter and its
// value pairs, the input flags, the jitter options, and the ranges the
// controls take. Each field is a member of the preset's own record or of its
// brush shape's, read from the record and written through the owner's update
// operation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "brushes/PaintSpec.h"

namespace tamborelle::pages {

// A float of the shape or of the preset; neither: the mode has none.
struct FloatField {
    float BrushShapeParameters::*shape = nullptr;
    float PaintSpecParameters::*preset = nullptr;

    bool Exists() const { return shape != nullptr || preset != nullptr; }
    float Get(const PaintSpec& spec) const;
    void Set(PaintSpec& spec, float value) const;
};

struct FlagField {
    bool BrushShapeParameters::*shape = nullptr;
    bool PaintSpecParameters::*preset = nullptr;

    bool Exists() const { return shape != nullptr || preset != nullptr; }
    bool Get(const PaintSpec& spec) const;
    void Set(PaintSpec& spec, bool value) const;
};

// A jitter range mode (0 to 3): the shape's or the preset's.
struct ModeField {
    std::int32_t BrushShapeParameters::*shape = nullptr;
    std::uint32_t PaintSpecParameters::*preset = nullptr;

    bool Exists() const { return shape != nullptr || preset != nullptr; }
    int Get(const PaintSpec& spec) const;
    void Set(PaintSpec& spec, int value) const;
};

struct PairField {
    FloatField field;
    double minimum = 0.0;
    double maximum = 100.0;
};

// The seven input flags in the order Pressure, StylusSpeed, StylusSlowness,
// FingerSpeed, FingerSlowness, MouseSpeed, MouseSlowness.
enum Input {
    kPressure,
    kStylusSpeed,
    kStylusSlowness,
    kFingerSpeed,
    kFingerSlowness,
    kMouseSpeed,
    kMouseSlowness
};
using InputFlags = std::array<bool PaintSpecParameters::*, 7>;

struct BrushModeRow {
    int mode = 0;
    const char* titleKey = "";
    FloatField value;
    double boxMinimum = 0.0;
    double boxMaximum = 100.0;
    double sliderMaximum = 100.0;
    double sliderStep = 0.1;
    int curveKind = -1;  // PaintSpec::MakeSliderCurve's kind; -1: the slider shows the value
    PairField minimum, jitter, smoothing, tiltScale, minSpacing, paperValue1, paperValue2;
    std::optional<InputFlags> inputs;  // none: the mode has no input flags
    bool PaintSpecParameters::*tilt = nullptr;
    FlagField drift;
    ModeField rangeMode;
};

// The row of a mode; null for a number that names none (8, or above 11).
const BrushModeRow* BrushModeRowOf(int mode);

}  // namespace tamborelle::pages
