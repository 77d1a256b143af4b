// Bounded big-endian reads over profile bytes.
#include "core/color/ICCByteReader.h"

#include <cstring>

#include "core/files/ByteCodec.h"

namespace tamborelle::icc {

size_t ICCByteReader::Read(void* out, size_t n) {
    if (data_.empty() || position_ > data_.size()) {
        return 0;
    }
    // The guard above keeps position_ at or below the size, so this subtraction cannot wrap,
    // whereas position_ + n could.
    const bool inside = n <= data_.size() - position_;
    if (inside && n > 0) {
        std::memcpy(out, data_.data() + position_, n);
    }
    // Moves on after a failed read too. With 10 bytes, a 4-byte read at 8 copies nothing and
    // leaves the position at 12, past the end, so later reads fail as well until a Seek.
    position_ += n;
    return inside ? n : 0;
}

bool ICCByteReader::Skip(size_t n) {
    if (data_.empty() || position_ > data_.size()) {
        return false;
    }
    const bool inside = n <= data_.size() - position_;
    position_ += n;
    return inside;
}

namespace {
template <class T>
bool ReadBE(ICCByteReader& reader, T& out) {
    uint8_t bytes[sizeof(T)];
    // out is assigned only after a full read, so on failure the caller's value stays as it was.
    if (reader.Read(bytes, sizeof(T)) != sizeof(T)) {
        return false;
    }
    out = LoadValue<T>(bytes, ByteOrder::BigEndian);
    return true;
}
}  // namespace

bool ICCByteReader::ReadUInt16BE(uint16_t& out) {
    return ReadBE(*this, out);
}
bool ICCByteReader::ReadUInt32BE(uint32_t& out) {
    return ReadBE(*this, out);
}
bool ICCByteReader::ReadInt32BE(int32_t& out) {
    return ReadBE(*this, out);
}
bool ICCByteReader::ReadUInt64BE(uint64_t& out) {
    return ReadBE(*this, out);
}

bool ICCByteReader::ReadUInt32BEArray(uint32_t* out, size_t n) {
    // Stops at the first value that does not fit; the elements before it have already been
    // written.
    for (size_t i = 0; i < n; ++i) {
        if (!ReadUInt32BE(out[i])) {
            return false;
        }
    }
    return true;
}

bool ICCByteReader::ReadInt32BEArray(int32_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!ReadInt32BE(out[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace tamborelle::icc
