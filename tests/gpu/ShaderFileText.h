// The text of a shader file of the package folder the tests run against, with its
// shared libraries spliced in as the program's loader does.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files/ShaderIncludes.h"

namespace tamborelle::test {

inline std::string ShaderFileText(const std::string& file) {
    const char* root = std::getenv("TAMBORELLE_PACKAGE_DIR");
    auto read = [root](std::string_view name) {
        std::ifstream in(std::string(root ? root : "assets") + "/shaders/" + std::string(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    return ExpandShaderIncludes(read(file), read);
}

}  // namespace tamborelle::test
