// Reads a whole file into memory (compiled shaders, profiles, small assets,
// preset and texture archives, preferences).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tamborelle {

// Below 4 GiB: the most any caller without a bound of its own reads.
inline constexpr std::uint64_t kWholeFileLimit = (std::uint64_t{1} << 32) - 1;

// Failures raise PlatformError: the HRESULT form of the open error, E_FAIL
// for a failed size query or read, E_OUTOFMEMORY for a file above maxBytes
// (refused before anything is allocated). Only a regular file is read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path,
                                        std::uint64_t maxBytes = kWholeFileLimit);

}  // namespace tamborelle
