// The space left on the file system that holds a path.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tamborelle::platform {

struct FreeSpaceResult {
    std::uint64_t bytes = 0;  // available to this user, not the volume's total free space
    std::uint32_t error = 0;  // a system error number
};

FreeSpaceResult FreeSpaceAt(const std::filesystem::path& path);

}  // namespace tamborelle::platform
