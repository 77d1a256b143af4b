/*
 * Turns the transform tool's key presses into model edits and opacity values. An arrow key changes
 * the TransformModel directly, and the result tells whether the key was used. Digits take two
 * steps: one function extracts the digit, then Next makes an opacity of it, remembering an
 * unpaired first digit and its time.
 */
#include "overlays/transform/TransformKeys.h"

namespace tamborelle {

bool ApplyTransformArrowKey(TransformModel& model, const platform::AcceleratorKeyRecord& key) {
    namespace VK = platform::VirtualKey;
    const std::uint32_t k = key.virtualKey;
    const bool horizontal = k == VK::kLeft || k == VK::kRight;
    const bool vertical = k == VK::kUp || k == VK::kDown;
    if (!horizontal && !vertical) {
        return false;
    }
    const double sign = (k == VK::kLeft || k == VK::kUp) ? -1.0 : 1.0;
    if (key.NoModifier() || key.ShiftOnly()) {
        const double step = key.ShiftOnly() ? 10.0 : 1.0;
        model.TranslateBy(horizontal ? DoublePoint{sign * step, 0} : DoublePoint{0, sign * step});
        return true;
    }
    if (key.AltOnly()) {
        if (horizontal) {
            model.ToggleFlipHorizontal();
        } else {
            model.ToggleFlipVertical();
        }
        return true;
    }
    // Control with Up or Down matches no case and ends in false below.
    if (key.ControlOnly() && horizontal) {
        model.TurnByQuarters(sign < 0 ? -1 : 1);
        return true;
    }
    return false;
}

std::optional<int> TransformOpacityDigit(const platform::AcceleratorKeyRecord& key) {
    if (key.virtualKey >= '0' && key.virtualKey <= '9') {
        return static_cast<int>(key.virtualKey - '0');
    }
    return std::nullopt;
}

float TransformOpacityDigits::Next(int digit, double now, float currentOpacity) {
    if (pending_ && now - lastTime_ < kCombineSeconds) {
        // The second digit adds its hundredths; a full layer counts as none yet.
        const float base = currentOpacity == 1.0f ? 0.0f : currentOpacity;
        // Cleared so that a third quick digit starts a new value: "5", "5", "3" gives 0.5, 0.55,
        // then 0.3.
        pending_ = false;
        lastTime_ = now;
        return base + 0.01f * static_cast<float>(digit);
    }
    pending_ = true;
    lastTime_ = now;
    return digit == 0 ? 1.0f : 0.1f * static_cast<float>(digit);
}

}  // namespace tamborelle
