// Free space through statvfs, in 64 bits.
#include "platform/storage/FreeSpace.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/storage/StorageFaults.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle::platform {

FreeSpaceResult FreeSpaceAt(const std::filesystem::path& path) {
    if (const std::optional<std::uint64_t> faked = detail::FreeSpaceFault()) {
        return {*faked, 0};
    }
    struct statvfs info {};
    int rc;
    do {
        rc = ::statvfs(path.c_str(), &info);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        return {0, SystemErrorFromErrno(errno, FileAccess::Read)};
    }
    // f_bavail counts blocks of f_frsize bytes: 2,000,000 blocks of 4096 give 8,192,000,000 bytes.
    // That is more than 32 bits hold, so both factors are widened before the multiplication, not
    // after.
    return {static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize), 0};
}

}  // namespace tamborelle::platform
