// Synchronous writer of one of the program's binary files. The content goes
// to a temporary file beside the target and replaces the target only when
// Close has synced and closed it without error, so a failed or unfinished
// save never harms the file that was there. All values are little-endian.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle::TamborelleIO {

class FileWriter {
  public:
    static constexpr int kOpenAttempts = 6;
    static constexpr std::uint32_t kTransferLimit = 31744000;

    // A writer to be opened from a storage file.
    FileWriter() = default;
    explicit FileWriter(std::filesystem::path path);
    // An unfinished file (not closed) is removed; the target stays as it was.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Starts writing the storage file; throws TamborelleIOException when no attempt succeeds.
    void OpenStorageFile(const platform::StorageFile& file);
    // Starts writing the path (or, after OpenStorageFile, reports its result). True or throws.
    bool Open();
    bool IsOpen() const { return replacement_ && replacement_->IsOpen(); }

    // A failed write removes the unfinished file and raises PlatformError with
    // the system error number.
    void WriteUInt8(std::uint8_t value);
    void WriteUInt32(std::uint32_t value);
    void Write(std::uint64_t totalBytes, std::uint32_t chunkBytes, const void* buffer);

    // Syncs and closes the file and puts it in place of the target. A failure
    // removes the unfinished file and raises PlatformError; the target stays
    // as it was. Nothing happens when the writer is not open.
    void Close();

    // Abandons the file being written; true when there was one to remove.
    bool DeleteFile();

    std::int32_t LastResult() const { return lastResult_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::uint32_t OpenAttempts(const std::filesystem::path& target);
    [[noreturn]] void FailWrite(std::uint32_t systemError);
    void WriteAll(const void* buffer, std::size_t count);

    std::optional<platform::AtomicFileReplacement> replacement_;
    std::filesystem::path path_;
    std::int32_t lastResult_ = 0;
    bool openedFromStorageFile_ = false;
};

}  // namespace tamborelle::TamborelleIO
