// Files and folders of the storage model. On Linux a storage item is named by
// its path; opening one is done by the file calls that take the path.
#pragma once

#include <filesystem>

namespace tamborelle::platform {

using StorageFile = std::filesystem::path;
using StorageFolder = std::filesystem::path;

}  // namespace tamborelle::platform
