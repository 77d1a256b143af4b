// Primaries, whites and curves of Adobe RGB (1998), Apple RGB, sRGB (IEC 61966-2-1) and ROMM RGB
// (ISO 22028-2), as their standards publish them.
#include "core/color/BuiltInProfileSources.h"

#include <cmath>
#include <cstdint>

namespace tamborelle {

namespace {

constexpr std::array<double, 2> kD65 = {0.3127, 0.3290};
constexpr std::array<double, 2> kD50 = {0.3457, 0.3585};
constexpr size_t kCurveEntries = 1024;
constexpr std::string_view kCopyright = "No copyright, use freely";

// The encoded-to-linear curve sampled evenly into 16-bit entries.
template <class Decode>
std::vector<uint16_t> Sampled(Decode decode) {
    std::vector<uint16_t> entries(kCurveEntries);
    for (size_t i = 0; i < kCurveEntries; ++i) {
        const double encoded = static_cast<double>(i) / static_cast<double>(kCurveEntries - 1);
        entries[i] = static_cast<uint16_t>(std::lround(decode(encoded) * 65535.0));
    }
    return entries;
}

double SRGBToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// ROMM RGB: a linear segment of slope 16 below 1/512 (linear), 1.8 gamma above.
double ROMMToLinear(double v) {
    return v < 16.0 / 512.0 ? v / 16.0 : std::pow(v, 1.8);
}

}  // namespace

const std::vector<BuiltInProfileSource>& BuiltInProfileSources() {
    static const std::vector<BuiltInProfileSource> sources = {
        {"colorprofiles\\Adobe98.icc",
         {"Compatible with AdobeRGB1998",
          kCopyright,
          {0.64, 0.33},
          {0.21, 0.71},
          {0.15, 0.06},
          kD65,
          {0x0233}}},
        {"colorprofiles\\AppleRGB.icc",
         {"AppleRGB", kCopyright, {0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}, kD65, {0x01CD}}},
        {"colorprofiles\\sRGB_IEC61966_21.icm",
         {"SRGB", kCopyright, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65, Sampled(SRGBToLinear)}},
        {"colorprofiles\\ISO22028-2_ROMM-RGB.icc",
         {"ISO22028-2_ROMM-RGB",
          kCopyright,
          {0.7347, 0.2653},
          {0.1596, 0.8404},
          {0.0366, 0.0001},
          kD50,
          Sampled(ROMMToLinear)}},
    };
    return sources;
}

}  // namespace tamborelle
