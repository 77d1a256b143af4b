// The blend mode table and the look-ups every user of mode numbers goes through.
#include "layers/BlendMode.h"

#include <algorithm>
#include <array>

#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"

namespace tamborelle {

namespace {

using F = BlendFormula;

// Modes 39 and 65 have no shader of their own: the per-layer pass draws them as
// Normal, and so does every other route (see BlendFormula).
constexpr std::array<BlendModeInfo, 38> kModes{{
    {0, "Normal", "LayerStackNormalDX10.cso", "Blend Normal", "Blendmode Normal", "norm", F::Normal},
    {1, "Multiply", "LayerStackMultiplyDX10.cso", "Blend Multiply", "Blendmode Multiply", "mul ",
     F::Multiply},
    {2, "Screen", "LayerStackScreenDX10.cso", "Blend Screen", "Blendmode Screen", "scrn", F::Screen},
    {3, "Darken", "LayerStackDarkenDX10.cso", "Blend Darken", "Blendmode Darken", "dark", F::Darken},
    {4, "Lighten", "LayerStackLightenDX10.cso", "Blend Lighten", "Blendmode Lighten", "lite", F::Lighten},
    {5, "Overlay", "LayerStackOverlayDX10.cso", "Blend Overlay", "Blendmode Overlay", "over", F::Overlay},
    {6, "Difference", "LayerStackDifferenceDX10.cso", "Blend Difference", "Blendmode Difference", "diff",
     F::Difference},
    {7, "HardLight", "LayerStackHardLightDX10.cso", "Blend HardLight", "Blendmode Hard Light", "hLit",
     F::HardLight},
    {8, "SoftLight", "LayerStackSoftLightDX10.cso", "Blend SoftLight", "Blendmode Soft Light", "sLit",
     F::SoftLight},
    {9, "ColorDodge", "LayerStackColorDodgeDX10.cso", "Blend Color Dodge", "Blendmode Color Dodge", "div ",
     F::ColorDodge},
    {10, "ColorBurn", "LayerStackColorBurnDX10.cso", "Blend Color Burn", "Blendmode Color Burn", "idiv",
     F::ColorBurn},
    {11, "Exclusion", "LayerStackExclusionDX10.cso", "Blend Exclusion", "Blendmode Exclution", "smud",
     F::Exclusion},
    {13, "LinearBurn", "LayerStackLinearBurnDX10.cso", "Blend Linear Burn", "Blendmode Linear Burn", "lbrn",
     F::LinearBurn},
    {14, "LinearDodge", "LayerStackLinearDodgeDX10.cso", "Blend Linear Dodge", "Blendmode Linear Dodge",
     "lddg", F::LinearDodge},
    {15, "VividLight", "LayerStackVividLightDX10.cso", "Blend Vivid Light", "Blendmode Vivid Light", "vLit",
     F::VividLight},
    {16, "LinearLight", "LayerStackLinearLightDX10.cso", "Blend Linear Light", "Blendmode Linear Light",
     "lLit", F::LinearLight},
    {17, "PinLight", "LayerStackPinLightDX10.cso", "Blend Pin Light", "Blendmode Pin Light", "pLit",
     F::PinLight},
    {18, "HardMix", "LayerStackHardMixDX10.cso", "Blend Hard Mix", "Blendmode Hard Mix", "hMix", F::HardMix},
    {19, "Hue", "LayerStackHueDX10.cso", "Blend Hue", "Blendmode Hue", "hue ", F::Hue},
    {20, "Saturation", "LayerStackSaturationDX10.cso", "Blend Saturation", "Blendmode Saturation", "sat ",
     F::Saturation},
    {21, "Color", "LayerStackColorDX10.cso", "Blend Color", "Blendmode Color", "colr", F::Color},
    {22, "Luminosity", "LayerStackLuminosityDX10.cso", "Blend Luminosity", "Blendmode Luminosity", "lum ",
     F::Luminosity},
    {23, "LighterColor", "LayerStackLighterColorDX10.cso", "Blend Lighter Color", "", "lgCl",
     F::LighterColor},
    {24, "DarkerColor", "LayerStackDarkerColorDX10.cso", "Blend Darker Color", "", "dkCl", F::DarkerColor},
    {25, "Divide", "LayerStackDivideDX10.cso", "Divide", "", "fdiv", F::Divide},
    {26, "Subtract", "LayerStackSubtractDX10.cso", "Subtract", "", "fsub", F::Subtract},
    {27, "Glow", "LayerStackGlowDX10.cso", "Glow", "", "over", F::Glow},
    {28, "Reflect", "LayerStackReflectDX10.cso", "Reflect Color", "", "over", F::Reflect},
    // The modes below have no published formula: each blends like the standard
    // mode its export key names, so a flattened export looks like the page.
    {29, "DensityDarken", "LayerStackDensityDarkenDX10.cso", "DensityD arkenColor", "", "mul ", F::Multiply},
    {30, "DensityLighten", "LayerStackDensityLightenDX10.cso", "Density Lighten Color", "", "over",
     F::Overlay},
    {31, "DensityNormal", "LayerStackDensityNormalDX10.cso", "Density Normal Color", "", "norm", F::Normal},
    {32, "MultiplyNormal", "LayerStackMultiplyNormalDX10.cso", "MultiplyNormal Color", "", "norm", F::Normal},
    {35, "Maximum", "LayerStackMaximumDX10.cso", "Maximum Color", "", "lgCl", F::LighterColor},
    {36, "Minimum", "LayerStackMinimumDX10.cso", "Miniumum Color", "", "dkCl", F::DarkerColor},
    {37, "DensityBlend", "LayerStackDensityBlendDX10.cso", "Density Blend", "", "norm", F::Normal},
    {38, "RYB", "LayerStackRYBDX10.cso", "RYB Blend Color", "", "norm", F::Normal},
    {39, "ExtraLighten", "", "", "", "norm", F::Normal},
    {65, "ExtraNormal", "", "", "", "norm", F::Normal},
}};

// Numbers offered nowhere that still export with a key of their own.
struct UnlistedKey {
    std::uint32_t number;
    std::string_view key;
};
// BlendModeExportKey searches these after kModes, so a number that also has a table row would take
// its key from there.
constexpr std::array<UnlistedKey, 3> kUnlistedKeys{{{12, "norm"}, {33, "colr"}, {34, "colr"}}};

// Holds each number of kModes once, in list order rather than number order. Both position look-ups
// read it, so they stay inverse to each other as long as no number is repeated. If
// kBlendModeListLength grows without a new entry here, the language fills the extra slots with 0,
// which reads as Normal.
constexpr std::array<std::uint32_t, kBlendModeListLength> kListOrder{
    0,  37, 31, 32, 38, 65, 3,  1,  10, 13, 24, 36, 29, 4,  2,  9,  14, 23, 35,
    30, 39, 5,  8,  7,  15, 16, 17, 18, 27, 28, 6,  11, 26, 25, 19, 20, 21, 22};

constexpr std::string_view kDefaultKey = "norm";

}  // namespace

// The rows run in ascending mode number, not in list order. The span views static storage, so it
// stays valid after the call.
std::span<const BlendModeInfo> BlendModeTable() {
    return kModes;
}

// Searches by the stored number because numbers are not indices: 12, 33 and 34 have no row, so
// mode 13 sits at index 12, and the last row is 65. The pointer leads into the static table, so
// callers neither own it nor need to copy the row. Null means the number has no row.
const BlendModeInfo* FindBlendMode(std::uint32_t number) {
    const auto it = std::find_if(kModes.begin(), kModes.end(),
                                 [number](const BlendModeInfo& info) { return info.number == number; });
    return it == kModes.end() ? nullptr : &*it;
}

// An unknown number blends as Normal instead of failing, so CompositeBlendMode needs no check of
// its own.
BlendFormula FormulaOfBlendMode(std::uint32_t number) {
    const BlendModeInfo* info = FindBlendMode(number);
    return info == nullptr ? BlendFormula::Normal : info->formula;
}

std::string_view BlendModeShaderFile(std::uint32_t number) {
    const BlendModeInfo* info = FindBlendMode(number);
    // The fallback covers both a missing row and a row with no shader, such as modes 39 and 65. It
    // relies on Normal staying the first row of kModes.
    return info == nullptr || info->shaderFile.empty() ? kModes[0].shaderFile : info->shaderFile;
}

// The file name is resolved before the hub is asked, so unknown modes request the Normal shader by
// name.
std::shared_ptr<GPUPixelShader> GetBlendModeShader(const GPUResources& hub, std::uint32_t number) {
    return hub.BasicPixelShader(BlendModeShaderFile(number));
}

// Looks in the table, then in kUnlistedKeys, then falls back to the default. Mode 12 is found in
// the second step; a number such as 50 reaches the last. Keys are not unique: modes 5, 27, 28 and
// 30 all give "over", so a key cannot be turned back into one mode number.
std::string_view BlendModeExportKey(std::uint32_t number) {
    if (const BlendModeInfo* info = FindBlendMode(number)) {
        return info->exportKey;
    }
    for (const UnlistedKey& unlisted : kUnlistedKeys) {
        if (unlisted.number == number) {
            return unlisted.key;
        }
    }
    return kDefaultKey;
}

std::uint32_t BlendModeExportKeyCode(std::uint32_t number) {
    std::uint32_t code = 0;
    for (const char c : BlendModeExportKey(number)) {
        // Each character moves the earlier ones up by a byte, so the first ends up highest: "norm"
        // becomes 0x6E6F726D. Four characters fill the 32 bits exactly, and the trailing space in
        // keys such as "mul " counts as one. The cast to an unsigned byte keeps a negative char
        // from setting the higher bits.
        code = (code << 8) | static_cast<std::uint8_t>(c);
    }
    return code;
}

std::optional<std::uint32_t> BlendModeForSpokenCommand(std::string_view phrase) {
    // An empty phrase would equal the spokenCommand of a row that has none, so it is turned away
    // before the search.
    if (phrase.empty()) {
        return std::nullopt;
    }
    for (const BlendModeInfo& info : kModes) {
        // The whole phrase must match exactly, including case and spaces. With duplicates, the
        // earlier row would win.
        if (info.spokenCommand == phrase) {
            return info.number;
        }
    }
    return std::nullopt;
}

std::uint32_t BlendModeForListPosition(int position) {
    // Testing for negative positions first matters because the cast below would turn them into
    // huge indices. A position outside the list gives mode 0, so callers cannot tell it from
    // position 0 by the result.
    if (position < 0 || position >= kBlendModeListLength) {
        return 0;
    }
    return kListOrder[static_cast<std::size_t>(position)];
}

// The reverse of BlendModeForListPosition: mode 37 gives position 1 and mode 65 gives position 5.
// Unlike that function, it reports a miss as an empty optional, as for modes 12, 33 and 34, which
// are absent from the list.
std::optional<int> ListPositionOfBlendMode(std::uint32_t number) {
    const auto it = std::find(kListOrder.begin(), kListOrder.end(), number);
    if (it == kListOrder.end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - kListOrder.begin());
}

}  // namespace tamborelle
