// Reads compiled shader files from the package folder. The GPU side turns the
// bytes into shaders; this holds only what needs no device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tamborelle {

class ShaderFileLoader {
  public:
    // Uses the package folder of the running program.
    ShaderFileLoader();
    explicit ShaderFileLoader(std::filesystem::path installedFolder);

    // The bytes of a shader file named relative to the package folder ('\' or
    // '/' separators). Failures raise PlatformError as ReadWholeFile does, the
    // message naming the file.
    std::vector<std::uint8_t> ReadShaderFile(std::string_view relativePath) const;

  private:
    std::filesystem::path installedFolder_;
};

}  // namespace tamborelle
