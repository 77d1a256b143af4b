// The text of a shader file of the package folder the tests run against.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tamborelle::test {

inline std::string ShaderFileText(const std::string& file) {
    const char* root = std::getenv("TAMBORELLE_PACKAGE_DIR");
    std::ifstream in(std::string(root ? root : "assets") + "/shaders/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tamborelle::test
