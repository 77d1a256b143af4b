// The twelve speed-dial parameters of the current brush preset, in the order
// of the dial's brush menu (the index is also the bit of the "SpeedDial"
// preference mask), and the step that moves one of them within its range.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tamborelle {

class PaintSpec;

enum class SpeedDialParameter : std::size_t {
    TipRadius = 0,
    TipOpacity,
    TipRoundness,
    TipRotation,
    TipAccumulation,
    TipFeather,
    StrokeOpacity,
    TipPenetration,
    TipSpacing,
    TipScattering,
    TipBleed,
    TipResaturation,
};
inline constexpr std::size_t kSpeedDialParameterCount = 12;

struct SpeedDialParameterInfo {
    std::string_view preferenceKey;
    // The step needs the app bar and a current journal besides page editing.
    bool needsAppBarAndJournal = false;
    // The brush cursor shows the change (size, softness, shape).
    bool refreshesCursor = false;
};
const SpeedDialParameterInfo& SpeedDialInfo(SpeedDialParameter parameter);

// The parameter's value in the preset (the radius is half the diameter).
float SpeedDialValue(const PaintSpec& preset, SpeedDialParameter parameter);

// Moves the parameter by delta: clamped to its range (the radius to 0.1 …
// half the largest diameter), the rotation wrapped into [0, 360). Before the
// preset's first change an unchanged copy of it is kept (PaintSpec::Original).
// False when the preset has no shape for a shape parameter.
bool StepSpeedDialParameter(PaintSpec& preset, SpeedDialParameter parameter, float delta);

}  // namespace tamborelle
