// Every file under a folder with its bytes (folders with none), keyed by the
// path relative to it: two snapshots compare equal when nothing was changed.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tamborelle::test {

inline std::map<std::string, std::vector<std::uint8_t>> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::vector<std::uint8_t> bytes;
        if (entry.is_regular_file()) {
            // A sized read: GCC 12 warns falsely about istreambuf_iterator at -O2.
            bytes.resize(static_cast<std::size_t>(entry.file_size()));
            std::ifstream in(entry.path(), std::ios::binary);
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        files[std::filesystem::relative(entry.path(), folder).string()] = std::move(bytes);
    }
    return files;
}

}  // namespace tamborelle::test
