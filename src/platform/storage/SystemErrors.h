// System error numbers as the error tables expect them, and the one table that
// turns errno values into them.
#pragma once

#include <cstdint>

namespace tamborelle::platform {

// The numbers the storage error tables are written in.
namespace SystemError {
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kTooManyOpenFiles = 4;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kInvalidHandle = 6;
inline constexpr std::uint32_t kNotEnoughMemory = 8;
inline constexpr std::uint32_t kNotSameDevice = 17;
inline constexpr std::uint32_t kWriteProtect = 19;
inline constexpr std::uint32_t kNotReady = 21;
inline constexpr std::uint32_t kSeek = 25;
inline constexpr std::uint32_t kWriteFault = 29;
inline constexpr std::uint32_t kReadFault = 30;
inline constexpr std::uint32_t kGeneralFailure = 31;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kLockViolation = 33;
inline constexpr std::uint32_t kHandleEof = 38;
inline constexpr std::uint32_t kHandleDiskFull = 39;
inline constexpr std::uint32_t kFileExists = 80;
inline constexpr std::uint32_t kInvalidParameter = 87;
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kDirectoryNotEmpty = 145;
inline constexpr std::uint32_t kBadPathName = 161;
inline constexpr std::uint32_t kFileTooLarge = 223;
}  // namespace SystemError

// Whether a failure happened while reading or while writing: some errno values
// have a different system number in each direction (EIO, ENOSPC).
enum class FileAccess { Read, Write };

// errno → system error number. 0 stays 0; an errno without an entry becomes
// kGeneralFailure. ENOENT gives kFileNotFound here; the open calls turn it into
// kPathNotFound when the folder itself is missing.
std::uint32_t SystemErrorFromErrno(int errnoValue, FileAccess access);

}  // namespace tamborelle::platform
