// The table of built-in profiles: member, profile name, package file and working transfer kind.
#include "core/color/BuiltInColorProfiles.h"

#include <array>
#include <string_view>

#include "core/color/PackageColorProfile.h"
#include "core/color/RGBColorSpace.h"

namespace tamborelle {

namespace {

struct BuiltInProfile {
    std::shared_ptr<ColorProfile> BuiltInColorProfiles::*member;
    std::u16string_view name;
    std::string_view file;
    int32_t workingKind;
};

// The ROMM profile works with gamma 563/256, not with the ROMM preset.
const std::array<BuiltInProfile, 4> kBuiltInProfiles = {{
    {&BuiltInColorProfiles::AdobeRGBProfile, u"Compatible with AdobeRGB1998", "colorprofiles\\Adobe98.icc",
     RGBColorSpace::kGamma22},
    {&BuiltInColorProfiles::AppleRGBProfile, u"AppleRGB", "colorprofiles\\AppleRGB.icc",
     RGBColorSpace::kGamma18},
    {&BuiltInColorProfiles::SRGBProfile, u"SRGB", "colorprofiles\\sRGB_IEC61966_21.icm",
     RGBColorSpace::kSRGB},
    {&BuiltInColorProfiles::ROMMRGBProfile, u"ISO22028-2_ROMM-RGB", "colorprofiles\\ISO22028-2_ROMM-RGB.icc",
     RGBColorSpace::kGamma563Over256},
}};

}  // namespace

void BuiltInColorProfiles::LoadBuiltInColorProfiles() {
    for (const BuiltInProfile& builtIn : kBuiltInProfiles) {
        this->*builtIn.member =
            LoadPackageColorProfile(builtIn.file, std::u16string(builtIn.name), builtIn.workingKind);
        if (builtIn.member == &BuiltInColorProfiles::SRGBProfile) {
            DisplayColorProfile = SRGBProfile;
        }
    }
}

}  // namespace tamborelle
