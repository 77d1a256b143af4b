// The errno table. Linux reports some failures the storage tables tell apart
// (and some they don't), so each row says what the closest system number is.
#include "platform/storage/SystemErrors.h"

#include <cerrno>

namespace tamborelle::platform {
namespace {

// One row for each errno value, with a number for each direction. Rows whose failure means the
// same both ways repeat the number.
struct ErrnoMapping {
    int errnoValue;
    std::uint32_t onRead;
    std::uint32_t onWrite;
};

// The search takes the first row that matches, so a second row for the same errno would have no
// effect. On Linux EWOULDBLOCK has the value of EAGAIN and needs no row of its own. The two
// columns differ for ENOSPC and EDQUOT (112 on read, 39 on write) and for EIO (30 on read, 29 on
// write).
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, SystemError::kFileNotFound, SystemError::kFileNotFound},
    {ENOTDIR, SystemError::kPathNotFound, SystemError::kPathNotFound},
    {ENAMETOOLONG, SystemError::kBadPathName, SystemError::kBadPathName},
    {ELOOP, SystemError::kBadPathName, SystemError::kBadPathName},
    {EACCES, SystemError::kAccessDenied, SystemError::kAccessDenied},
    {EPERM, SystemError::kAccessDenied, SystemError::kAccessDenied},
    // Opening a folder as a file is refused as access denied.
    {EISDIR, SystemError::kAccessDenied, SystemError::kAccessDenied},
    {EBUSY, SystemError::kSharingViolation, SystemError::kSharingViolation},
    {ETXTBSY, SystemError::kSharingViolation, SystemError::kSharingViolation},
    {EAGAIN, SystemError::kLockViolation, SystemError::kLockViolation},
    {ENOSPC, SystemError::kDiskFull, SystemError::kHandleDiskFull},
    {EDQUOT, SystemError::kDiskFull, SystemError::kHandleDiskFull},
    {EFBIG, SystemError::kFileTooLarge, SystemError::kFileTooLarge},
    {EROFS, SystemError::kWriteProtect, SystemError::kWriteProtect},
    {EIO, SystemError::kReadFault, SystemError::kWriteFault},
    {ESPIPE, SystemError::kSeek, SystemError::kSeek},
    {EMFILE, SystemError::kTooManyOpenFiles, SystemError::kTooManyOpenFiles},
    {ENFILE, SystemError::kTooManyOpenFiles, SystemError::kTooManyOpenFiles},
    {ENOMEM, SystemError::kNotEnoughMemory, SystemError::kNotEnoughMemory},
    {EEXIST, SystemError::kFileExists, SystemError::kFileExists},
    {ENOTEMPTY, SystemError::kDirectoryNotEmpty, SystemError::kDirectoryNotEmpty},
    {EINVAL, SystemError::kInvalidParameter, SystemError::kInvalidParameter},
    {EBADF, SystemError::kInvalidHandle, SystemError::kInvalidHandle},
    {ENXIO, SystemError::kNotReady, SystemError::kNotReady},
    {ENODEV, SystemError::kNotReady, SystemError::kNotReady},
    {EXDEV, SystemError::kNotSameDevice, SystemError::kNotSameDevice},
};

}  // namespace

// Works only from its arguments and does not read errno itself, so the caller must save errno
// before another call can overwrite it.
std::uint32_t SystemErrorFromErrno(int errnoValue, FileAccess access) {
    // Success is answered before the search: 0 has no row and would otherwise come out as
    // kGeneralFailure.
    if (errnoValue == 0) {
        return SystemError::kSuccess;
    }
    for (const auto& row : kErrnoTable) {
        if (row.errnoValue == errnoValue) {
            // The direction matters only here. EIO while reading gives kReadFault, and the same
            // EIO while writing gives kWriteFault.
            return access == FileAccess::Read ? row.onRead : row.onWrite;
        }
    }
    // An errno with no row, such as EPIPE, ends here as 31, so callers get a nonzero number for
    // any failure.
    return SystemError::kGeneralFailure;
}

}  // namespace tamborelle::platform
