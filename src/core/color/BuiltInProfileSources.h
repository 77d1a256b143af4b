// What the shipped profile files are made from: each colour space's published primaries, white
// and transfer curve, and the file name the program loads it by.
#pragma once

#include <string_view>
#include <vector>

#include "core/color/IccProfileWriter.h"

namespace tamborelle {

struct BuiltInProfileSource {
    std::string_view file;  // relative to the package folder
    icc::MatrixCurveProfileSource profile;
};

const std::vector<BuiltInProfileSource>& BuiltInProfileSources();

}  // namespace tamborelle
