// Writes the default preset archive ("cannedpresets/defaultpresets.azb" in the
// package) from the built-in presets.
#include <cstdio>
#include <exception>
#include <span>

#include "platform/storage/AtomicFileReplacement.h"
#include "tools/BuiltInBrushPresets.h"

// Exits with 0 when the archive is in place, 1 when building or writing fails and 2 on wrong
// usage.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <defaultpresets.azb>\n", argv[0]);
        return 2;
    }
    try {
        // The whole archive is built in memory first, so an exception here ends the run before the
        // target file is touched.
        const auto bytes = tamborelle::BrushPresetArchive::WriteToBytes(
            *tamborelle::BuildBuiltInPresetSet(), tamborelle::BrushArchivePurpose::Save);
        const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
        // The span only points into bytes, which must outlive this call. Failure comes back as a
        // nonzero code, not only as an exception.
        const std::uint32_t error =
            tamborelle::platform::AtomicFileReplacement::Replace(argv[1], std::span(data, bytes.size()));
        if (error != 0) {
            std::fprintf(stderr, "cannot write %s: error %u\n", argv[1], error);
            return 1;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cannot build the presets: %s\n", failure.what());
        return 1;
    }
    return 0;
}
