// A cursor over profile bytes in memory. Reads outside the bytes copy nothing and report 0, so
// a truncated or damaged profile can never make the parser read past its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tamborelle::icc {

class ICCByteReader {
  public:
    explicit ICCByteReader(std::span<const uint8_t> data) : data_(data) {}

    uint64_t Size() const { return data_.size(); }
    uint64_t Position() const { return position_; }
    void Seek(uint64_t position) { position_ = position; }

    // Copies n bytes to out and returns n when they lie inside the data; otherwise copies
    // nothing and returns 0. The position moves on by n unless it was already past the end.
    size_t Read(void* out, size_t n);
    bool Skip(size_t n);

    // Big-endian values; false when they do not lie inside the data.
    bool ReadUInt16BE(uint16_t& out);
    bool ReadUInt32BE(uint32_t& out);
    bool ReadInt32BE(int32_t& out);
    bool ReadUInt64BE(uint64_t& out);
    bool ReadUInt32BEArray(uint32_t* out, size_t n);
    bool ReadInt32BEArray(int32_t* out, size_t n);

  private:
    std::span<const uint8_t> data_;
    uint64_t position_ = 0;
};

}  // namespace tamborelle::icc
