// Loading a colour profile shipped in the package folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/color/ColorProfile.h"

namespace tamborelle {

// Reads the whole file (relative to the package folder, '\' or '/' separators), parses it and
// gives the working colour space the preset of kind. A file that cannot be opened or read
// raises the file reader's error; a file that does not parse gives a profile that is not valid.
std::shared_ptr<ColorProfile> LoadPackageColorProfile(std::string_view relativePath, std::u16string name,
                                                      int32_t kind);

}  // namespace tamborelle
