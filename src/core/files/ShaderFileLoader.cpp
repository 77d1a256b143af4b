// Package-relative reads of shader files.
#include "core/files/ShaderFileLoader.h"

#include <string>
#include <utility>

#include "core/files/PlatformError.h"
#include "core/files/ReadWholeFile.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle {

ShaderFileLoader::ShaderFileLoader() : installedFolder_(platform::PackageFolder()) {}

ShaderFileLoader::ShaderFileLoader(std::filesystem::path installedFolder)
    : installedFolder_(std::move(installedFolder)) {}

std::vector<std::uint8_t> ShaderFileLoader::ReadShaderFile(std::string_view relativePath) const {
    try {
        // The path is joined inside the try, so a PlatformError raised while joining is also given
        // the file name.
        return ReadWholeFile(platform::PathIn(installedFolder_, relativePath));
    } catch (const PlatformError& error) {
        // Keeps the result code, so callers can still tell failures apart, and adds the name as
        // the message. Other exceptions, such as a failed allocation, pass through unchanged.
        throw PlatformError(error.GetResultCode(), std::string(relativePath));
    }
}

}  // namespace tamborelle
