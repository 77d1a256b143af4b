// The POSIX file calls the program uses, with plain results: every failure is
// a system error number (SystemErrors.h), never an errno, and interrupted
// calls are retried inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/storage/FileHandle.h"

namespace tamborelle::platform {

struct OpenResult {
    FileHandle file;
    std::uint32_t error = 0;
};

struct TransferResult {
    std::size_t bytes = 0;
    std::uint32_t error = 0;
};

struct SizeResult {
    std::uint64_t size = 0;
    std::uint32_t error = 0;
};

// Whether the last part of a path may be a symbolic link.
enum class Links { Follow, Refuse };

// Opens an existing file for reading, with the sequential-scan hint. The open
// never waits (a FIFO or a device in the file's place does not block it), and
// anything but a regular file (a folder, a FIFO, a device) is refused as
// access denied. With Links::Refuse a symbolic link is refused as a bad path
// name. A missing folder on the way gives kPathNotFound.
OpenResult OpenFileForReading(const std::filesystem::path& path, Links links = Links::Follow);

// Creates a file that must not exist yet (kFileExists when it does, a link
// or a FIFO of that name included: nothing is followed or opened), for
// writing, mode 0644 before the umask.
OpenResult CreateNewFileForWriting(const std::filesystem::path& path);
// For temporary names: removes whatever has the name (a stale file, a planted
// link: the link itself, never what it points at), then creates it as above.
OpenResult CreateFreshFileForWriting(const std::filesystem::path& path);

// What a name in a folder is, without following a link or opening it.
enum class FileKind { Missing, Regular, Folder, Link, Fifo, Other, Unreadable };
struct FileInspection {
    FileKind kind = FileKind::Missing;
    std::uint64_t size = 0;  // regular files only
    bool readable = false;   // regular files only: the program may open it for reading
};
FileInspection InspectFile(const std::filesystem::path& path);

// Reads a whole regular file of at most maxBytes (checked before anything is
// allocated: kFileTooLarge above it). Opening as OpenFileForReading.
struct WholeFileResult {
    std::vector<std::uint8_t> bytes;
    std::uint32_t error = 0;
};
WholeFileResult ReadBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes,
                                Links links = Links::Follow);

// One read of up to count bytes; 0 bytes without an error is the end of the file.
TransferResult ReadFromFile(const FileHandle& file, void* buffer, std::size_t count);

// Reads until count bytes have arrived, the file ends or a read fails.
TransferResult ReadFully(const FileHandle& file, void* buffer, std::size_t count);

// Writes all count bytes, continuing after partial writes; on failure the
// bytes that did get written are in the result.
TransferResult WriteToFile(const FileHandle& file, const void* buffer, std::size_t count);

std::uint32_t SyncFile(const FileHandle& file);

// Write-behind for long sequential writes: StartWriteBack hands a written
// range to the device without waiting; FinishWriteBack waits for it and drops
// it from the page cache. A device error in the range is reported here (and
// then no longer by SyncFile), so callers must check both results.
std::uint32_t StartWriteBack(const FileHandle& file, std::uint64_t offset, std::uint64_t length);
std::uint32_t FinishWriteBack(const FileHandle& file, std::uint64_t offset, std::uint64_t length);

// Closes the handle (it is closed whatever the result) and reports the
// close's own result.
std::uint32_t CloseFile(FileHandle& file);

SizeResult FileSizeOf(const FileHandle& file);
SizeResult FileSizeAt(const std::filesystem::path& path);

// The current read or write position.
SizeResult PositionOf(const FileHandle& file);

std::uint32_t DeleteFileAt(const std::filesystem::path& path);

// Renames over an existing file of the target name.
std::uint32_t RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes a rename or creation inside the folder durable.
std::uint32_t SyncFolder(const std::filesystem::path& folder);

// Keeps a file that could not be read for the user: renames it, in the folder
// of namedAfter, to the first free name of "<stem>.damaged<extension>",
// "<stem>.damaged-2<extension>", … (stem and extension those of namedAfter), so
// no later save replaces it; the folder is synced. The new path, or nothing
// when no name was free or the rename failed (the file then stays where it is).
std::optional<std::filesystem::path> MoveDamagedFileAside(const std::filesystem::path& file,
                                                          const std::filesystem::path& namedAfter);

}  // namespace tamborelle::platform
