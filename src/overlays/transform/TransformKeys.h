// The keys of the transform tool: arrows nudge the content one page pixel (ten
// with Shift), Alt+Left/Right flip it left to right, Alt+Up/Down top to
// bottom, Control+Left/Right turn it a quarter; the digits set the current
// layer's opacity ("5" 0.5, "0" 1.0; a second digit within 0.4 s adds its
// hundredths: "5","5" 0.55, "0","5" 0.05, "5","0" 0.5).
#pragma once

#include <cstdint>
#include <optional>

#include "overlays/transform/TransformModel.h"
#include "platform/input/AcceleratorKey.h"

namespace tamborelle {

// Arrow keys with their modifiers; false for any other key or combination.
bool ApplyTransformArrowKey(TransformModel& model, const platform::AcceleratorKeyRecord& key);

// The digit of a digit key ("0" to "9", any modifiers), or none.
std::optional<int> TransformOpacityDigit(const platform::AcceleratorKeyRecord& key);

// The combining of opacity digits.
class TransformOpacityDigits {
  public:
    static constexpr double kCombineSeconds = 0.4;

    // The opacity a digit typed at now sets, given the layer's current one.
    float Next(int digit, double now, float currentOpacity);
    // A press between two digits separates them.
    void Reset() { pending_ = false; }

  private:
    double lastTime_ = -1e9;
    bool pending_ = false;
};

}  // namespace tamborelle
