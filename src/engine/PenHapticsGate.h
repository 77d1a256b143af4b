// The viewer's gate in front of every pen haptic pulse of the on-canvas
// interface: which pulses play under the user's haptics choice and at what
// intensity. The pulse itself goes to the pen's actuator through the pointer
// devices (none on Linux: the system service reports "not supported").
#pragma once

#include <cstdint>
#include <optional>

namespace tamborelle {

// The haptics preferences, as the preferences document keeps them.
struct PenHapticsSettings {
    // 0 all haptics, 1 canvas haptics only, 2 control haptics only, 3 none.
    std::int32_t activeType = 0;
    float controlsStrength = 0.8f;
    float canvasStrength = 0.8f;
    float hoverStrength = 0.35f;
    bool hoverEnabled = true;
};

enum class PenHapticChannel : std::uint8_t { Controls, Canvas, Hover };

struct PenHapticPulse {
    std::uint16_t feedbackKind = 0;
    float intensity = 0.0f;
};

// A single pulse on a channel at a caller's strength; none when the channel is off.
std::optional<PenHapticPulse> GatePenHapticPulse(const PenHapticsSettings& settings, PenHapticChannel channel,
                                                 float strength);
// Continuous control feedback at the value's place in [minimum, maximum];
// none when control haptics are off or the range is empty.
std::optional<PenHapticPulse> GatePenHapticRamp(const PenHapticsSettings& settings, float value,
                                                float minimum, float maximum);

}  // namespace tamborelle
