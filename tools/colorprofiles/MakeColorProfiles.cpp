// Writes the profile files the program ships into a package folder:
//   tamborelle_make_colorprofiles <package-folder>   (normally assets/)
// The files are checked in; a test checks that they are what this writes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/color/BuiltInProfileSources.h"
#include "platform/storage/StorageFolders.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <package-folder>\n", argv[0]);
        return 2;
    }
    for (const auto& source : tamborelle::BuiltInProfileSources()) {
        const std::filesystem::path path = tamborelle::platform::PathIn(argv[1], source.file);
        std::filesystem::create_directories(path.parent_path());
        const auto bytes = tamborelle::icc::WriteMatrixCurveProfile(source.profile);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
