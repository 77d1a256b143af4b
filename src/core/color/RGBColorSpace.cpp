// The transfer-curve presets (sRGB, Rec. 709, ROMM RGB, plain gammas and CIE L*).
#include "core/color/RGBColorSpace.h"

#include <array>
#include <optional>

namespace tamborelle {

namespace {

// Looks up a transfer curve by kind in a fixed table and copies the parameters that row names into
// the colour space. An empty optional means the row has no say in that field. The caller sets kind
// beforehand.
struct Preset {
    int32_t kind;
    std::optional<float> gamma, a, b, c, d;
};

constexpr std::nullopt_t kKeep = std::nullopt;

// In the rows that name c, the linear segment ends where b * d meets c, up to rounding: for Rec.
// 709, 4.5 * 0.018 = 0.081. Change the three together.
const std::array<Preset, 13> kPresets = {{
    {RGBColorSpace::kLinear, 1.0f, kKeep, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kSRGB, 2.4f, 0.055f, 12.92f, 0.04045f, 0.0031308f},
    {RGBColorSpace::kRec709, 2.2222223f, 0.099f, 4.5f, 0.081f, 0.018f},
    {RGBColorSpace::kROMM, 1.8f, kKeep, 16.0f, 0.03125f, 0.001953125f},
    {RGBColorSpace::kGamma18, 1.8f, kKeep, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kGamma22, 2.2f, kKeep, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kGamma24, 2.4f, kKeep, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kGamma25, 2.5f, kKeep, 0.0f, kKeep, 0.0f},
    {RGBColorSpace::kGamma28, 2.8f, kKeep, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kGamma30, 3.0f, kKeep, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kGamma563Over256, 2.19921875f, kKeep, 0.0f, kKeep, 0.0f},
    {RGBColorSpace::kPureGamma, kKeep, 0.0f, 1.0f, kKeep, 0.0f},
    {RGBColorSpace::kLStar, 3.0f, 0.16f, 9.033f, 0.08f, 0.008856f},
}};

void Apply(const std::optional<float>& value, float& field) {
    if (value) {
        field = *value;
    }
}

}  // namespace

// Kept fields carry over from the previous curve: going from kSRGB to kGamma22 sets gamma 2.2, b 1
// and d 0 but leaves a at 0.055 and c at 0.04045.
void RGBColorSpace::SetTransferCurvePreset() {
    for (const Preset& preset : kPresets) {
        if (preset.kind == kind) {
            Apply(preset.gamma, gamma);
            Apply(preset.a, a);
            Apply(preset.b, b);
            Apply(preset.c, c);
            Apply(preset.d, d);
            return;
        }
    }
}

}  // namespace tamborelle
