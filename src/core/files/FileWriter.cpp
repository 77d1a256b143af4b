// Opening with retries, checked writes and the checked close that commits.
#include "core/files/FileWriter.h"

#include <algorithm>
#include <utility>

#include "core/files/ByteCodec.h"
#include "core/files/ErrorCodes.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle::TamborelleIO {

// Keeps the file being written in replacement_, whose presence is the writer's state: the opening
// calls fill it, the write methods all go through WriteAll into it, and Close or a failure empties
// it. Open or OpenStorageFile must come before any write, and Close must come last, because only
// its commit puts the content in place of the target.
FileWriter::FileWriter(std::filesystem::path path) : path_(std::move(path)) {}

FileWriter::~FileWriter() = default;  // the replacement abandons itself

std::uint32_t FileWriter::OpenAttempts(const std::filesystem::path& target) {
    std::uint32_t error = 0;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        // Each attempt starts with a new replacement; emplace destroys the one before it,
        // including one still open from an earlier call.
        replacement_.emplace(target);
        error = replacement_->Open();
        if (error == 0 || !IsRetryableStorageError(error)) {
            break;
        }
    }
    return error;
}

void FileWriter::OpenStorageFile(const platform::StorageFile& file) {
    // Makes a later Open report lastResult_ instead of opening path_, which is empty for a
    // default-constructed writer.
    openedFromStorageFile_ = true;
    const std::uint32_t error = OpenAttempts(file);
    lastResult_ = static_cast<std::int32_t>(error);
    if (error != 0) {
        // Drops the failed attempt, so IsOpen is false and DeleteFile finds nothing to remove.
        replacement_.reset();
        throw TamborelleIOException(IOErrorCodeFromHRESULT(error));
    }
}

bool FileWriter::Open() {
    if (openedFromStorageFile_) {
        if (lastResult_ != 0) {
            throw PlatformError(lastResult_);
        }
        return true;
    }
    const std::uint32_t error = OpenAttempts(path_);
    if (error != 0) {
        replacement_.reset();
        throw TamborelleIOException(IOErrorCodeFromHRESULT(error));
    }
    return true;
}

void FileWriter::FailWrite(std::uint32_t systemError) {
    // Removes the unfinished file before the throw; when nothing was open, this does nothing.
    DeleteFile();
    throw PlatformError(static_cast<std::int32_t>(systemError));
}

void FileWriter::WriteAll(const void* buffer, std::size_t count) {
    if (!IsOpen()) {
        FailWrite(platform::SystemError::kInvalidHandle);
    }
    const auto written = replacement_->Write(buffer, count);
    if (written.error != 0) {
        FailWrite(written.error);
    }
}

void FileWriter::WriteUInt8(std::uint8_t value) {
    WriteAll(&value, 1);
}

void FileWriter::WriteUInt32(std::uint32_t value) {
    std::uint8_t bytes[4];
    StoreValue(bytes, value, ByteOrder::LittleEndian);
    WriteAll(bytes, sizeof bytes);
}

void FileWriter::Write(std::uint64_t totalBytes, std::uint32_t chunkBytes, const void* buffer) {
    // A chunk of 0 would never advance the loop, so it stands for the transfer limit.
    const std::uint64_t chunk = chunkBytes == 0 ? kTransferLimit : chunkBytes;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::uint64_t done = 0;
    while (done < totalBytes) {
        // For 10 bytes in chunks of 4 the writes are 4, 4 and 2.
        const std::uint64_t next = std::min({totalBytes - done, std::uint64_t{kTransferLimit}, chunk});
        WriteAll(bytes + done, static_cast<std::size_t>(next));
        done += next;
    }
}

void FileWriter::Close() {
    if (!IsOpen()) {
        return;
    }
    const std::uint32_t error = replacement_->Commit();
    // Reset before the error is looked at, so the writer is closed either way and a second Close
    // returns at once.
    replacement_.reset();
    if (error != 0) {
        throw PlatformError(static_cast<std::int32_t>(error));
    }
}

bool FileWriter::DeleteFile() {
    if (!replacement_) {
        return false;
    }
    // Must be asked before the reset, which destroys the object that knows.
    const bool hadFile = replacement_->IsOpen();
    replacement_.reset();  // closes and removes the unfinished file
    return hadFile;
}

}  // namespace tamborelle::TamborelleIO
