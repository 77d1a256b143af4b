// Opening with retries, exact reads and chunked bulk reads over the file calls.
#include "core/files/FileReader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/files/ErrorCodes.h"
#include "core/files/PaddedText.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle::TamborelleIO {

namespace SystemError = platform::SystemError;

namespace {

// Access denied and sharing violations may pass when another process lets go.
bool MayPass(std::uint32_t error) {
    // Narrower than IsRetryableStorageError, which FileWriter uses: error 21 is tried again there
    // but ends the attempts here.
    return error == SystemError::kAccessDenied || error == SystemError::kSharingViolation;
}

}  // namespace

std::shared_ptr<FileReader> FileReader::Create(std::filesystem::path path, bool bigEndian) {
    // std::make_shared needs a public constructor; the private Passkey type keeps outside code
    // from naming the argument it takes.
    return std::make_shared<FileReader>(Passkey{}, std::move(path), bigEndian);
}

std::shared_ptr<FileReader> FileReader::Create(bool bigEndian) {
    // The empty path also tells GetFileSize to ask the handle instead of the path.
    return std::make_shared<FileReader>(Passkey{}, std::filesystem::path(), bigEndian);
}

FileReader::FileReader(Passkey, std::filesystem::path path, bool bigEndian)
    : path_(std::move(path)), bigEndian_(bigEndian) {}

void FileReader::OpenStorageFile(const platform::StorageFile& file) {
    // Set before the first attempt, so that a later Open reports this result even when every
    // attempt failed, and does not try the empty path.
    openedFromStorageFile_ = true;
    std::uint32_t error = 0;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        Close();
        auto opened = platform::OpenFileForReading(file);
        error = opened.error;
        // Overwritten on each attempt, so it ends as 0 or as the error of the last one.
        lastResult_ = static_cast<std::int32_t>(error);
        if (error == 0) {
            handle_ = std::move(opened.file);
            return;
        }
        if (!MayPass(error)) {
            break;
        }
    }
    throw TamborelleIOException(IOErrorCodeFromHRESULT(error));
}

bool FileReader::Open() {
    if (openedFromStorageFile_) {
        // Only the stored result is looked at, not the handle. The raw system error goes out as
        // PlatformError here, whereas a failed attempt to open throws TamborelleIOException with
        // the mapped code.
        if (lastResult_ != 0) {
            throw PlatformError(lastResult_);
        }
        return true;
    }
    std::uint32_t error = 0;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        Close();
        auto opened = platform::OpenFileForReading(path_);
        if (opened.error == 0) {
            handle_ = std::move(opened.file);
            return true;
        }
        error = opened.error;
        if (!MayPass(error)) {
            break;
        }
    }
    throw TamborelleIOException(IOErrorCodeFromHRESULT(error));
}

void FileReader::Close() {
    handle_ = platform::FileHandle();
}

std::uint64_t FileReader::GetFileSize() {
    // With a path the size can be asked before Open; without one the handle from OpenStorageFile
    // is needed.
    const auto size = path_.empty() ? platform::FileSizeOf(handle_) : platform::FileSizeAt(path_);
    if (size.error != 0) {
        throw PlatformError(static_cast<std::int32_t>(size.error));
    }
    return size.size;
}

void FileReader::FailRead(std::uint32_t systemError) {
    // Closing comes first because the throw leaves the function. After it, further reads of one or
    // more bytes fail with the invalid handle error instead of going on from an unknown position.
    Close();
    throw PlatformError(static_cast<std::int32_t>(systemError));
}

void FileReader::ReadBytes(void* buffer, std::uint32_t count) {
    if (!handle_.IsOpen()) {
        FailRead(SystemError::kInvalidHandle);
    }
    const auto got = platform::ReadFully(handle_, buffer, count);
    if (got.error != 0) {
        FailRead(got.error);
    }
    if (got.bytes < count) {
        // Never hand out a value with bytes the file did not have.
        FailRead(SystemError::kHandleEof);
    }
}

void FileReader::ReadChunked(std::uint64_t totalBytes, std::uint32_t granule, void* buffer) {
    if (totalBytes == 0) {
        return;
    }
    if (!handle_.IsOpen()) {
        FailRead(SystemError::kInvalidHandle);
    }
    // A granule of 0 counts as 1, which keeps the division below valid.
    const std::uint64_t unit = std::max<std::uint32_t>(granule, 1);
    // A granule of 3000 fits 87 times into 262144, giving pieces of 261000. A granule of 300000
    // fits 0 times, so the maximum picks one whole granule, above the usual limit.
    std::uint64_t piece = std::max<std::uint64_t>(kPieceLimit / unit * unit, unit);
    piece = std::min(piece, totalBytes);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint64_t done = 0;
    while (done < totalBytes) {
        // The last piece shrinks to what remains. kTransferLimit takes effect only when a single
        // granule is larger than it.
        const std::uint64_t next = std::min({totalBytes - done, std::uint64_t{kTransferLimit}, piece});
        const auto got = platform::ReadFromFile(handle_, bytes + done, static_cast<std::size_t>(next));
        if (got.error != 0) {
            FailRead(got.error);
        }
        if (got.bytes == 0) {
            break;
        }
        // Advances by what actually arrived, so a short read is continued from where it stopped
        // and later pieces may begin inside a granule.
        done += got.bytes;
    }
    if (done < totalBytes) {
        // Closes by hand because FailRead would raise PlatformError, and this case reports storage
        // code 20.
        Close();
        throw TamborelleIOException(StorageError::kFileTooShort);
    }
}

std::uint64_t FileReader::BytesLeft() {
    const auto size = platform::FileSizeOf(handle_);
    const auto at = platform::PositionOf(handle_);
    if (size.error != 0 || at.error != 0) {
        FailRead(size.error != 0 ? size.error : at.error);
    }
    // A position beyond the end gives 0; the unsigned subtraction would otherwise wrap to a huge
    // count and let any length through.
    return size.size > at.size ? size.size - at.size : 0;
}

std::u16string FileReader::ReadUTF16String(std::uint32_t byteCount) {
    // An empty text needs no open handle and touches neither file nor position.
    if (byteCount == 0) {
        return {};
    }
    // The count comes from the file: check it against what is left before allocating.
    if (!handle_.IsOpen()) {
        FailRead(SystemError::kInvalidHandle);
    }
    if (byteCount > BytesLeft()) {
        FailRead(SystemError::kHandleEof);
    }
    std::vector<std::uint8_t> bytes(byteCount);
    ReadBytes(bytes.data(), byteCount);
    // The same flag sets the byte order of the numbers in Read, so text and values of one file
    // agree.
    return bigEndian_ ? UTF16BEBytesToWString(bytes) : UTF16LEBytesToWString(bytes);
}

std::u16string FileReader::ReadPaddedUTF16String(std::uint32_t byteCount) {
    // Must come before the subtraction below, which would wrap for a count above 4096.
    CheckPaddedTextByteCount(byteCount);
    auto text = ReadUTF16String(byteCount);
    std::uint8_t padding[kPaddedTextFieldBytes];
    // Reads the rest of the field to move past it: a count of 10 leaves 4086 bytes, whose values
    // are not looked at.
    ReadBytes(padding, kPaddedTextFieldBytes - byteCount);
    return text;
}

}  // namespace tamborelle::TamborelleIO
