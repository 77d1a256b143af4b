// Synchronous reader of one of the program's binary files, opened by path or
// from a storage file. Opening is retried on the failures that may pass
// (access denied, sharing violation); read failures close the reader and
// raise PlatformError with the system error number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/files/ByteCodec.h"
#include "platform/storage/FileHandle.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle::TamborelleIO {

class FileReader : public std::enable_shared_from_this<FileReader> {
    struct Passkey {};

  public:
    static constexpr int kOpenAttempts = 6;
    // Largest piece read at once, and the most any single call moves.
    static constexpr std::uint32_t kPieceLimit = 262144;
    static constexpr std::uint32_t kTransferLimit = 31744000;

    // A reader for the path; nothing is opened yet.
    static std::shared_ptr<FileReader> Create(std::filesystem::path path, bool bigEndian);
    // A reader to be opened from a storage file.
    static std::shared_ptr<FileReader> Create(bool bigEndian);

    FileReader(Passkey, std::filesystem::path path, bool bigEndian);

    // Obtains the handle from the file; throws TamborelleIOException when no
    // attempt succeeds.
    void OpenStorageFile(const platform::StorageFile& file);
    // Opens the path (or, after OpenStorageFile, reports its result). True or throws.
    bool Open();
    void Close();
    bool IsOpen() const { return handle_.IsOpen(); }

    std::uint64_t GetFileSize();

    // Reads exactly count bytes; a file that ends first is an error (system
    // error 38, end of file) and the reader is closed.
    void ReadBytes(void* buffer, std::uint32_t count);
    std::uint8_t ReadUInt8() { return Read<std::uint8_t>(); }
    std::uint16_t ReadUInt16() { return Read<std::uint16_t>(); }
    std::uint32_t ReadUInt32() { return Read<std::uint32_t>(); }
    std::uint64_t ReadUInt64() { return Read<std::uint64_t>(); }

    // Reads totalBytes in pieces of the largest multiple of granule up to
    // 256 KiB. A file that ends first raises TamborelleIOException 20.
    void ReadChunked(std::uint64_t totalBytes, std::uint32_t granule, void* buffer);

    std::u16string ReadUTF16String(std::uint32_t byteCount);
    // The text of a padded field whose count the caller has read; a count
    // that is odd or above the field raises TamborelleImportException 2.
    std::u16string ReadPaddedUTF16String(std::uint32_t byteCount);

    bool IsBigEndian() const { return bigEndian_; }
    std::int32_t LastResult() const { return lastResult_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    template <CodecValue T>
    T Read() {
        std::uint8_t bytes[sizeof(T)];
        ReadBytes(bytes, sizeof(T));
        return LoadValue<T>(bytes, bigEndian_ ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
    }
    [[noreturn]] void FailRead(std::uint32_t systemError);
    std::uint64_t BytesLeft();

    platform::FileHandle handle_;
    std::filesystem::path path_;
    std::int32_t lastResult_ = 0;
    bool openedFromStorageFile_ = false;
    bool bigEndian_;
};

}  // namespace tamborelle::TamborelleIO
