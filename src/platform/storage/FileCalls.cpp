// POSIX file calls with EINTR retried and errno turned into system numbers.
#include "platform/storage/FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/storage/StorageFaults.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle::platform {
namespace {

// ENOENT alone doesn't say whether the file or its folder is missing, so the parent is looked up:
// "a/b.txt" without a folder "a" gives kPathNotFound, while a plain "b.txt" has an empty parent
// and keeps the ordinary error. err comes by value, so the lookup's own system calls can't change
// it.
std::uint32_t OpenError(int err, const std::filesystem::path& path, FileAccess access) {
    if (err == ENOENT) {
        std::error_code ec;
        const auto parent = path.parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
            return SystemError::kPathNotFound;
        }
    }
    return SystemErrorFromErrno(err, access);
}

OpenResult Open(const std::filesystem::path& path, int flags, FileAccess access) {
    if (const int fault = detail::OpenFault(path)) {
        return {FileHandle(), OpenError(fault, path, access)};
    }
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0644 counts only
        // when flags hold O_CREAT.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return {FileHandle(), OpenError(errno, path, access)};
    }
    return {FileHandle(fd), 0};
}

}  // namespace

OpenResult OpenFileForReading(const std::filesystem::path& path, Links links) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    auto result = Open(path, flags, FileAccess::Read);
    if (!result.file.IsOpen()) {
        return result;
    }
    // The open descriptor is examined, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    struct stat info {};
    if (::fstat(result.file.Get(), &info) != 0) {
        return {FileHandle(), SystemErrorFromErrno(errno, FileAccess::Read)};
    }
    // A read-only open of a folder succeeds, so the type has to be tested here. EISDIR stands for
    // every kind that isn't a regular file, which gives them all one error. The descriptor closes
    // with result on return.
    if (!S_ISREG(info.st_mode)) {
        return {FileHandle(), SystemErrorFromErrno(EISDIR, FileAccess::Read)};
    }
    // Reads of a regular file never wait anyway; the flag goes so that the
    // descriptor behaves as any other.
    ::fcntl(result.file.Get(), F_SETFL, ::fcntl(result.file.Get(), F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(result.file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return result;
}

// O_CREAT with O_EXCL makes the test for the name and the creation a single step, so of two
// callers racing for one name only one gets the file.
OpenResult CreateNewFileForWriting(const std::filesystem::path& path) {
    return Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, FileAccess::Write);
}

OpenResult CreateFreshFileForWriting(const std::filesystem::path& path) {
    // A name that isn't there is the ordinary case and no error. If something takes the name again
    // after the unlink, O_EXCL makes the creation fail rather than open it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return {FileHandle(), OpenError(errno, path, FileAccess::Write)};
    }
    return CreateNewFileForWriting(path);
}

FileInspection InspectFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a part of the path is itself a file, as in "a.txt/b", so nothing can
        // exist there. Other errors, such as a folder that may not be searched, leave the question
        // open and give Unreadable.
        return {errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable, 0, false};
    }
    if (S_ISLNK(info.st_mode)) {
        return {FileKind::Link, 0, false};
    }
    if (S_ISDIR(info.st_mode)) {
        return {FileKind::Folder, 0, false};
    }
    if (S_ISFIFO(info.st_mode)) {
        return {FileKind::Fifo, 0, false};
    }
    if (!S_ISREG(info.st_mode)) {
        return {FileKind::Other, 0, false};
    }
    // The access answer holds for this moment only; a later open can still fail.
    return {FileKind::Regular, static_cast<std::uint64_t>(info.st_size), ::access(path.c_str(), R_OK) == 0};
}

WholeFileResult ReadBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes, Links links) {
    OpenResult opened = OpenFileForReading(path, links);
    if (opened.error != 0) {
        return {{}, opened.error};
    }
    const SizeResult size = FileSizeOf(opened.file);
    if (size.error != 0) {
        return {{}, size.error};
    }
    // A file of exactly maxBytes is still accepted. The test has to precede the resize, which
    // would otherwise allocate whatever size the file claims.
    if (size.size > maxBytes) {
        return {{}, SystemError::kFileTooLarge};
    }
    WholeFileResult result;
    result.bytes.resize(static_cast<std::size_t>(size.size));
    const TransferResult read = ReadFully(opened.file, result.bytes.data(), result.bytes.size());
    // Bytes that arrived before the failure are dropped, so a result with an error carries no
    // partial content.
    if (read.error != 0) {
        return {{}, read.error};
    }
    // A file that shrank meanwhile gives what it held; one that grew, only the bytes checked.
    result.bytes.resize(read.bytes);
    return result;
}

TransferResult ReadFromFile(const FileHandle& file, void* buffer, std::size_t count) {
    std::size_t allowed = count;
    if (const int fault = detail::ReadFault(allowed)) {
        return {0, SystemErrorFromErrno(fault, FileAccess::Read)};
    }
    ssize_t got;
    // A read that fails with EINTR has transferred nothing, so repeating it neither loses nor
    // doubles bytes.
    do {
        got = ::read(file.Get(), buffer, allowed);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return {0, SystemErrorFromErrno(errno, FileAccess::Read)};
    }
    detail::CountRead(allowed, static_cast<std::size_t>(got));
    return {static_cast<std::size_t>(got), 0};
}

// One read may return less than asked, so the pieces are joined: for a count of 10, pieces of 6
// and 4 bytes take done from 0 to 6 to 10. A count of 0 returns at once without a read.
TransferResult ReadFully(const FileHandle& file, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const auto piece = ReadFromFile(file, bytes + done, count - done);
        if (piece.error != 0) {
            return {done, piece.error};
        }
        // The file ended early. Without this break the loop would never finish; the result has no
        // error but fewer bytes than count, which is how a caller notices.
        if (piece.bytes == 0) {
            break;
        }
        done += piece.bytes;
    }
    return {done, 0};
}

TransferResult WriteToFile(const FileHandle& file, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        std::size_t allowed = count - done;
        // The fault check runs for each piece, so a failure can also strike after part of the data
        // is written; done then tells how much.
        if (const int fault = detail::WriteFault(allowed)) {
            return {done, SystemErrorFromErrno(fault, FileAccess::Write)};
        }
        const ssize_t put = ::write(file.Get(), bytes + done, allowed);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {done, SystemErrorFromErrno(errno, FileAccess::Write)};
        }
        if (put == 0) {
            // A device that takes nothing without saying why is as good as full.
            return {done, SystemError::kHandleDiskFull};
        }
        detail::CountWritten(static_cast<std::size_t>(put));
        done += static_cast<std::size_t>(put);
    }
    return {done, 0};
}

// A successful WriteToFile only means that the kernel has the bytes. fsync waits until the file's
// data and metadata have been handed to the device.
std::uint32_t SyncFile(const FileHandle& file) {
    if (const int fault = detail::SyncFault()) {
        return SystemErrorFromErrno(fault, FileAccess::Write);
    }
    int rc;
    do {
        rc = ::fsync(file.Get());
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : SystemErrorFromErrno(errno, FileAccess::Write);
}

namespace {

// sync_file_range writes data pages only, not the file's metadata, so it doesn't replace SyncFile.
// The kernel takes a length of 0 as everything from offset to the end of the file.
std::uint32_t SyncRange(const FileHandle& file, std::uint64_t offset, std::uint64_t length, unsigned flags) {
    if (const int fault = detail::SyncFault()) {
        return SystemErrorFromErrno(fault, FileAccess::Write);
    }
    int rc;
    do {
        rc = ::sync_file_range(file.Get(), static_cast<off_t>(offset), static_cast<off_t>(length), flags);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : SystemErrorFromErrno(errno, FileAccess::Write);
}

}  // namespace

std::uint32_t StartWriteBack(const FileHandle& file, std::uint64_t offset, std::uint64_t length) {
    return SyncRange(file, offset, length, SYNC_FILE_RANGE_WRITE);
}

std::uint32_t FinishWriteBack(const FileHandle& file, std::uint64_t offset, std::uint64_t length) {
    // The three flags wait for writes already under way, start those for pages still dirty, and
    // wait for these too. This must come before the DONTNEED advice, because the kernel drops only
    // clean pages from its cache.
    if (const auto error =
            SyncRange(file, offset, length,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)) {
        return error;
    }
    ::posix_fadvise(file.Get(), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
    return 0;
}

std::uint32_t CloseFile(FileHandle& file) {
    // A handle that is already closed counts as success, so a second call does no harm.
    if (!file.IsOpen()) {
        return 0;
    }
    // The handle gives up the number before the close; otherwise its destructor would close the
    // same number again, which might by then belong to another file.
    const int fd = file.Release();
    // Linux frees the descriptor even when close is interrupted, so EINTR is
    // not retried (that could close a descriptor another thread just opened)
    // and not counted as a failure: the data was synced before.
    const int rc = ::close(fd);
    const int err = (rc != 0 && errno != EINTR) ? errno : 0;
    // Asked after the real close, so a simulated failure doesn't leak the descriptor. It takes
    // precedence over the real result.
    if (const int fault = detail::CloseFault()) {
        return SystemErrorFromErrno(fault, FileAccess::Write);
    }
    return SystemErrorFromErrno(err, FileAccess::Write);
}

SizeResult FileSizeOf(const FileHandle& file) {
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return {0, SystemErrorFromErrno(errno, FileAccess::Read)};
    }
    return {static_cast<std::uint64_t>(info.st_size), 0};
}

// stat follows links, so a link gives the size of its target, where InspectFile would report the
// link itself.
SizeResult FileSizeAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {0, OpenError(errno, path, FileAccess::Read)};
    }
    return {static_cast<std::uint64_t>(info.st_size), 0};
}

SizeResult PositionOf(const FileHandle& file) {
    // A seek by 0 from the current position moves nothing and just returns the offset. It fails on
    // a descriptor that can't seek, such as a pipe.
    const off_t at = ::lseek(file.Get(), 0, SEEK_CUR);
    if (at < 0) {
        return {0, SystemErrorFromErrno(errno, FileAccess::Read)};
    }
    return {static_cast<std::uint64_t>(at), 0};
}

// A missing file is an error here, unlike in CreateFreshFileForWriting. For a link, the link goes
// and its target stays.
std::uint32_t DeleteFileAt(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) {
        return OpenError(errno, path, FileAccess::Write);
    }
    return 0;
}

std::uint32_t RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int fault = detail::RenameFault(from, to)) {
        return SystemErrorFromErrno(fault, FileAccess::Write);
    }
    // rename replaces the target in one step but works only within one file system.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        // The error is judged by the target path, so kPathNotFound speaks of the target's folder.
        // A missing source with that folder in place gives the plain ENOENT error.
        return OpenError(errno, to, FileAccess::Write);
    }
    return 0;
}

std::optional<std::filesystem::path> MoveDamagedFileAside(const std::filesystem::path& file,
                                                          const std::filesystem::path& namedAfter) {
    const std::filesystem::path folder = namedAfter.parent_path();
    const std::string stem = namedAfter.stem().string();
    const std::string extension = namedAfter.extension().string();
    std::filesystem::path aside = folder / (stem + ".damaged" + extension);
    std::error_code ec;
    // An older damaged file stays; this one takes the next free name.
    for (int k = 2; std::filesystem::exists(aside, ec) && k < 1000; ++k) {
        aside = folder / (stem + ".damaged-" + std::to_string(k) + extension);
    }
    // The loop also ends when the last name, "-999", is taken, so the name is tested once more.
    // RenameFile replaces an existing target, and this test is what spares the older file.
    if (std::filesystem::exists(aside, ec) || RenameFile(file, aside) != 0) {
        return std::nullopt;
    }
    // The sync's result isn't passed on: the file has already moved, and the caller needs its new
    // path either way.
    SyncFolder(folder);
    return aside;
}

std::uint32_t SyncFolder(const std::filesystem::path& folder) {
    detail::CountFolderSync();
    // The parent of a plain file name is an empty path, which open would reject, so "." stands for
    // the current folder. The reference keeps the temporary path alive to the end of the function.
    const auto& name = folder.empty() ? std::filesystem::path(".") : folder;
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return OpenError(errno, name, FileAccess::Write);
    }
    // Owns fd from here on, so both the failing and the normal return close it.
    FileHandle handle(fd);
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // Some file systems cannot sync a folder; that is not a failure of the save.
    if (rc != 0 && errno != EINVAL && errno != EROFS) {
        return SystemErrorFromErrno(errno, FileAccess::Write);
    }
    return 0;
}

}  // namespace tamborelle::platform
