// Reads values from bytes held in memory, in either byte order, with a count
// of the bytes not yet consumed. Reading past the end raises PlatformError
// (out of bounds) and consumes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/files/ByteCodec.h"

namespace tamborelle {

// How ReadString and WriteString code text; lengths count code units of it.
enum class UnicodeEncoding { Utf8, Utf16LE, Utf16BE };

class DataReader {
  public:
    explicit DataReader(std::vector<std::uint8_t> bytes);
    // Reads bytes the caller keeps alive for the reader's lifetime.
    explicit DataReader(std::span<const std::uint8_t> bytes);
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    ByteOrder GetByteOrder() const { return byteOrder_; }
    void SetByteOrder(ByteOrder order) { byteOrder_ = order; }
    UnicodeEncoding GetUnicodeEncoding() const { return encoding_; }
    void SetUnicodeEncoding(UnicodeEncoding encoding) { encoding_ = encoding; }

    std::uint64_t UnconsumedBufferLength() const { return bytes_.size() - position_; }

    std::uint8_t ReadByte() { return Read<std::uint8_t>(); }
    bool ReadBoolean() { return ReadByte() != 0; }
    std::uint16_t ReadUInt16() { return Read<std::uint16_t>(); }
    std::int16_t ReadInt16() { return Read<std::int16_t>(); }
    std::uint32_t ReadUInt32() { return Read<std::uint32_t>(); }
    std::int32_t ReadInt32() { return Read<std::int32_t>(); }
    std::uint64_t ReadUInt64() { return Read<std::uint64_t>(); }
    std::int64_t ReadInt64() { return Read<std::int64_t>(); }
    float ReadSingle() { return Read<float>(); }
    double ReadDouble() { return Read<double>(); }

    void ReadBytes(std::span<std::uint8_t> out);
    std::vector<std::uint8_t> ReadBytes(std::size_t count);
    void Skip(std::uint64_t count);

    // Reads codeUnits code units in the current encoding. Malformed text
    // raises std::range_error.
    std::u16string ReadString(std::uint32_t codeUnits);

  private:
    const std::uint8_t* Take(std::uint64_t count);

    template <CodecValue T>
    T Read() {
        return LoadValue<T>(Take(sizeof(T)), byteOrder_);
    }

    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    ByteOrder byteOrder_ = ByteOrder::LittleEndian;
    UnicodeEncoding encoding_ = UnicodeEncoding::Utf8;
};

}  // namespace tamborelle
