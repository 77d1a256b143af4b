// Deletes, get-or-create of subfolders and free-space queries.
#include "core/files/StorageOperations.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/files/PlatformError.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/FreeSpace.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/Resume.h"

namespace tamborelle {
namespace {

using platform::SystemError::kFileNotFound;
using platform::SystemError::kPathNotFound;

bool DoesNotExist(std::uint32_t error) {
    return error == kFileNotFound || error == kPathNotFound;
}

// One path component that names an item inside a folder; anything else (empty,
// "." or "..", a separator) would name the folder itself or another one.
bool IsItemName(const std::u16string& name) {
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string::npos &&
           name.find(u'\0') == std::u16string::npos;
}

void RaiseSystemError(std::uint32_t error) {
    throw PlatformError(ResultFromSystemError(error));
}

}  // namespace

namespace TamborelleIO {

platform::Task<void> DeleteFileAtPathAsync(std::u16string path) {
    co_await platform::ResumeOnPool();
    const std::uint32_t error = platform::DeleteFileAt(std::filesystem::path(path));
    // Only "already gone" counts as done: a file that stays (no permission,
    // a folder in its place, a read-only disk) must not be reported as deleted.
    if (error != 0 && !DoesNotExist(error)) {
        RaiseSystemError(error);
    }
}

platform::Task<void> DeleteFileInFolderAsync(platform::StorageFolder folder, std::u16string name) {
    co_await platform::ResumeOnPool();
    if (!IsItemName(name)) {
        RaiseSystemError(platform::SystemError::kInvalidParameter);
    }
    const std::filesystem::path item = folder / std::filesystem::path(name);
    struct stat info {};
    if (::lstat(item.c_str(), &info) != 0) {
        const int lookupErrno = errno;
        if (lookupErrno == ENOENT) {
            co_return;  // nothing of that name: nothing to delete
        }
        RaiseSystemError(platform::SystemErrorFromErrno(lookupErrno, platform::FileAccess::Read));
    }
    const std::uint32_t error = platform::DeleteFileAt(item);
    // Gone in between: what the caller wanted.
    if (error != 0 && !DoesNotExist(error)) {
        RaiseSystemError(error);
    }
}

platform::Task<std::optional<platform::StorageFolder>> GetOrCreateSubfolderAsync(
    platform::StorageFolder parent, std::u16string name) {
    co_await platform::ResumeOnPool();
    if (!IsItemName(name)) {
        co_return std::nullopt;
    }
    const std::filesystem::path folder = parent / std::filesystem::path(name);
    std::error_code ec;
    // The file system compares names itself: exactly, letter case included.
    if (std::filesystem::is_directory(folder, ec)) {
        co_return folder;
    }
    // Fails when a file of that name is in the way or parent is missing.
    if (std::filesystem::create_directory(folder, ec) && !ec) {
        co_return folder;
    }
    // Another thread or process may just have created it.
    if (std::filesystem::is_directory(folder, ec)) {
        co_return folder;
    }
    co_return std::nullopt;
}

platform::Task<std::uint64_t> GetFreeSpaceAsync(platform::StorageFolder folder) {
    co_await platform::ResumeOnPool();
    const platform::FreeSpaceResult result = platform::FreeSpaceAt(folder);
    if (result.error != 0) {
        RaiseSystemError(result.error);
    }
    co_return result.bytes;
}

}  // namespace TamborelleIO

std::uint64_t GetLocalFolderFreeSpace() {
    const platform::FreeSpaceResult result = platform::FreeSpaceAt(platform::LocalFolder());
    if (result.error != 0) {
        throw PlatformError(kResultFail);
    }
    return result.bytes;
}

}  // namespace tamborelle
