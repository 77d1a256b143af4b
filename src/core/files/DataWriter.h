// Collects values as bytes in memory, in either byte order, with a count of
// the bytes not yet handed on (stored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/files/ByteCodec.h"
#include "core/files/DataReader.h"

namespace tamborelle {

class DataWriter {
  public:
    DataWriter() = default;
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;

    ByteOrder GetByteOrder() const { return byteOrder_; }
    void SetByteOrder(ByteOrder order) { byteOrder_ = order; }
    UnicodeEncoding GetUnicodeEncoding() const { return encoding_; }
    void SetUnicodeEncoding(UnicodeEncoding encoding) { encoding_ = encoding; }

    std::uint64_t UnstoredBufferLength() const { return bytes_.size(); }

    void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteUInt16(std::uint16_t value) { Write(value); }
    void WriteInt16(std::int16_t value) { Write(value); }
    void WriteUInt32(std::uint32_t value) { Write(value); }
    void WriteInt32(std::int32_t value) { Write(value); }
    void WriteUInt64(std::uint64_t value) { Write(value); }
    void WriteInt64(std::int64_t value) { Write(value); }
    void WriteSingle(float value) { Write(value); }
    void WriteDouble(double value) { Write(value); }

    void WriteBytes(std::span<const std::uint8_t> bytes);
    void WriteZeros(std::size_t count);

    // Writes the text in the current encoding; returns the bytes it took.
    std::uint32_t WriteString(std::u16string_view text);

    // The bytes not yet stored.
    std::span<const std::uint8_t> Buffer() const { return bytes_; }
    // Hands the bytes on; the unstored count starts again at 0.
    std::vector<std::uint8_t> DetachBuffer();
    // Drops the unstored bytes (stored elsewhere from Buffer()) and keeps the
    // room they took, so that a writer handing on image after image reuses
    // memory it has already touched instead of asking for fresh pages.
    void Clear() { bytes_.clear(); }

  private:
    template <CodecValue T>
    void Write(T value) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        StoreValue<T>(bytes_.data() + at, value, byteOrder_);
    }

    std::vector<std::uint8_t> bytes_;
    ByteOrder byteOrder_ = ByteOrder::LittleEndian;
    UnicodeEncoding encoding_ = UnicodeEncoding::Utf8;
};

}  // namespace tamborelle
