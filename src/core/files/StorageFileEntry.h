// One file found in a folder, as handed to the readers that load each file of
// a folder: the file, its path and name, and the byte order to read it in.
#pragma once

#include <filesystem>
#include <string>

#include "platform/storage/StorageItem.h"

namespace tamborelle {

struct StorageFileEntry {
    platform::StorageFile File;
    std::filesystem::path Path;
    std::u16string Name;
    bool BigEndian = false;

    void Assign(const platform::StorageFile& file);
};

}  // namespace tamborelle
