// The haptic pulses' kinds, strengths and filters.
#include "engine/PenHapticsGate.h"

#include <algorithm>

namespace tamborelle {

namespace {

constexpr std::uint16_t kPulseKind = 11;
constexpr std::uint16_t kRampKind = 10;

// Any type other than 0, 1 or 2 passes neither this test nor the canvas one.
bool ControlsOn(const PenHapticsSettings& s) {
    return s.activeType == 0 || s.activeType == 2;
}

bool CanvasOn(const PenHapticsSettings& s) {
    return s.activeType == 0 || s.activeType == 1;
}

}  // namespace

std::optional<PenHapticPulse> GatePenHapticPulse(const PenHapticsSettings& settings, PenHapticChannel channel,
                                                 float strength) {
    float factor = 0.0f;
    switch (channel) {
        case PenHapticChannel::Controls:
            if (!ControlsOn(settings)) {
                return std::nullopt;
            }
            factor = settings.controlsStrength;
            break;
        case PenHapticChannel::Canvas:
            if (!CanvasOn(settings)) {
                return std::nullopt;
            }
            factor = settings.canvasStrength;
            break;
        case PenHapticChannel::Hover:
            if (!settings.hoverEnabled) {
                return std::nullopt;
            }
            factor = settings.hoverStrength;
            break;
    }
    // The user's strength scales the caller's: 0.8 times 0.5 plays at 0.4. A caller's strength of
    // 2 would give 1.6 and is held to 1, a negative one to 0.
    return PenHapticPulse{kPulseKind, std::clamp(factor * strength, 0.0f, 1.0f)};
}

std::optional<PenHapticPulse> GatePenHapticRamp(const PenHapticsSettings& settings, float value,
                                                float minimum, float maximum) {
    // Equal bounds have no place in them: nothing plays (callers pass distinct ones).
    if (!ControlsOn(settings) || !(maximum > minimum)) {
        // Also guards the lines below: equal bounds would divide by zero, and std::clamp is
        // undefined for reversed ones. Written as a negated comparison, the test turns away NaN
        // bounds too.
        return std::nullopt;
    }
    // The value's share of the range: 15 between 10 and 20 is 0.5, which at a controls strength of
    // 0.8 plays at 0.4. Values outside the range count as its nearer end.
    const float place =
        std::clamp((std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum), 0.0f, 1.0f);
    return PenHapticPulse{kRampKind, place * settings.controlsStrength};
}

}  // namespace tamborelle
