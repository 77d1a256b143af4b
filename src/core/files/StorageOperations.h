// Asynchronous storage helpers used wherever files are deleted, working
// folders are opened and free space is checked. Each runs on the thread pool
// from its first wait on; a cancelled one raises OperationCanceledError there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/storage/StorageItem.h"
#include "platform/threading/Task.h"

namespace tamborelle {

namespace TamborelleIO {

// Deletes the file at path. A file that does not exist (or a missing folder on
// the way) is no error; any other failure raises PlatformError.
platform::Task<void> DeleteFileAtPathAsync(std::u16string path);

// Deletes the file called name in folder. A missing name is no error; any
// other failure (a folder of that name included) raises PlatformError.
platform::Task<void> DeleteFileInFolderAsync(platform::StorageFolder folder, std::u16string name);

// The subfolder called name (compared exactly, letter case included), created
// when missing. Any file-system failure gives no folder instead of an error.
platform::Task<std::optional<platform::StorageFolder>> GetOrCreateSubfolderAsync(
    platform::StorageFolder parent, std::u16string name);

// Bytes available to this user on the file system of folder; failures raise
// PlatformError.
platform::Task<std::uint64_t> GetFreeSpaceAsync(platform::StorageFolder folder);

}  // namespace TamborelleIO

// Bytes available to this user on the file system of the local folder;
// a failure raises PlatformError(kResultFail).
std::uint64_t GetLocalFolderFreeSpace();

}  // namespace tamborelle
