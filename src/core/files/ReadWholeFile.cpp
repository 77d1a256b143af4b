// One open, one size query checked against the bound, one read.
#include "core/files/ReadWholeFile.h"

#include <algorithm>

#include "core/files/PlatformError.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle {

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    const auto opened = platform::OpenFileForReading(path);
    if (opened.error != 0) {
        throw PlatformError(ResultFromSystemError(opened.error));
    }
    const auto size = platform::FileSizeOf(opened.file);
    if (size.error != 0) {
        throw PlatformError(kResultFail);
    }
    // The smaller bound wins, so a caller can tighten the limit but not raise it: with maxBytes at
    // 1 MiB, a 2 MiB file stops here, before the vector is allocated.
    if (size.size > std::min(maxBytes, kWholeFileLimit)) {
        throw PlatformError(kResultOutOfMemory);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.size));
    const auto got = platform::ReadFully(opened.file, bytes.data(), bytes.size());
    // A short count without an error also fails, for instance when the file shrank after the size
    // query; callers never receive a partly filled buffer.
    if (got.error != 0 || got.bytes != bytes.size()) {
        throw PlatformError(kResultFail);
    }
    return bytes;
}

}  // namespace tamborelle
