// Reads a whole file into memory (compiled shaders, profiles, small assets).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tamborelle {

// Failures raise PlatformError: the HRESULT form of the open error, E_FAIL
// for a failed size query or read, E_OUTOFMEMORY for a file of 4 GiB or more.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

}  // namespace tamborelle
