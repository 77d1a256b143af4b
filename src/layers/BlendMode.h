// Blend mode numbers: how a layer combines with the layers below it. The
// numbers are stored in page files and read by the compositing shaders, so
// each keeps its meaning; one table holds everything known per number.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace tamborelle {

class GPUPixelShader;
class GPUResources;

enum class BlendMode : std::uint32_t {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Darken = 3,
    Lighten = 4,
    Overlay = 5,
    Difference = 6,
    HardLight = 7,
    SoftLight = 8,
    ColorDodge = 9,
    ColorBurn = 10,
    Exclusion = 11,
    LinearBurn = 13,
    LinearDodge = 14,
    VividLight = 15,
    LinearLight = 16,
    PinLight = 17,
    HardMix = 18,
    Hue = 19,
    Saturation = 20,
    Color = 21,
    Luminosity = 22,
    LighterColor = 23,
    DarkerColor = 24,
    Divide = 25,
    Subtract = 26,
    Glow = 27,
    Reflect = 28,
    DensityDarken = 29,
    DensityLighten = 30,
    DensityNormal = 31,
    MultiplyNormal = 32,
    Maximum = 35,
    Minimum = 36,
    DensityBlend = 37,
    RYB = 38,
    ExtraLighten = 39,
    ExtraNormal = 65,
};

// The pixel arithmetic a mode number stands for. Several numbers share one
// formula; numbers without a row of their own blend as Normal. The values are
// the ones the GLSL library switches on (BLEND_FORMULA_* in BlendModes.glsl).
enum class BlendFormula : std::uint32_t {
    Normal = 0,
    Multiply,
    Screen,
    Darken,
    Lighten,
    Overlay,
    Difference,
    HardLight,
    SoftLight,
    ColorDodge,
    ColorBurn,
    Exclusion,
    LinearBurn,
    LinearDodge,
    VividLight,
    LinearLight,
    PinLight,
    HardMix,
    Hue,
    Saturation,
    Color,
    Luminosity,
    LighterColor,
    DarkerColor,
    Divide,
    Subtract,
    Glow,
    Reflect,
};

struct BlendModeInfo {
    std::uint32_t number;
    std::string_view name;
    // The per-layer compositing shader ("" for modes drawn with the Normal one).
    std::string_view shaderFile;
    // The name the shader is loaded under ("" where it has none of its own).
    std::string_view shaderDisplayName;
    // The phrase that selects the mode ("" where none does).
    std::string_view spokenCommand;
    // Four ASCII characters, written big-endian after "8BIM" by the layered-image export.
    std::string_view exportKey;
    BlendFormula formula;
};

// Every mode the system offers, in number order.
std::span<const BlendModeInfo> BlendModeTable();

// The row of a number; none for numbers outside the table (12, 33, 34, 40, ...).
const BlendModeInfo* FindBlendMode(std::uint32_t number);

// What a number blends as: its row's formula, Normal for every other number.
BlendFormula FormulaOfBlendMode(std::uint32_t number);

// The per-layer shader file the compositor binds: the Normal shader for every
// number without a shader of its own.
std::string_view BlendModeShaderFile(std::uint32_t number);
// That shader as the hub has it loaded; null while it is not.
std::shared_ptr<GPUPixelShader> GetBlendModeShader(const GPUResources& hub, std::uint32_t number);

// The export key: the row's key; "colr" for 33 and 34, "norm" for any other number.
std::string_view BlendModeExportKey(std::uint32_t number);
// The key as the big-endian 32-bit value the export writes ("norm" -> 0x6E6F726D).
std::uint32_t BlendModeExportKeyCode(std::uint32_t number);

// The number the spoken phrase selects (exact text), none for any other phrase.
std::optional<std::uint32_t> BlendModeForSpokenCommand(std::string_view phrase);

// The layers list: 38 entries. A position outside 0..37 (negative: no
// selection) gives Normal; a number not in the list has no position.
inline constexpr int kBlendModeListLength = 38;
std::uint32_t BlendModeForListPosition(int position);
std::optional<int> ListPositionOfBlendMode(std::uint32_t number);

}  // namespace tamborelle
