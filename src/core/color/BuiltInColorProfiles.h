// The four colour profiles shipped with the program (Adobe RGB (1998) compatible, Apple RGB,
// sRGB and ROMM RGB) and the display profile, which starts as the sRGB one. The GPU resource
// hub keeps one of these and loads it with the device-independent resources.
#pragma once

#include <memory>

#include "core/color/ColorProfile.h"

namespace tamborelle {

struct BuiltInColorProfiles {
    std::shared_ptr<ColorProfile> AdobeRGBProfile;
    std::shared_ptr<ColorProfile> AppleRGBProfile;
    std::shared_ptr<ColorProfile> SRGBProfile;
    std::shared_ptr<ColorProfile> ROMMRGBProfile;
    std::shared_ptr<ColorProfile> DisplayColorProfile;

    // Loads the four in order; the display profile becomes a second reference to the sRGB one.
    // A file that cannot be read raises the reader's error: the profiles loaded before it stay,
    // the later ones keep their previous value.
    void LoadBuiltInColorProfiles();
};

}  // namespace tamborelle
