// Bounds-checked reads from an in-memory buffer.
#include "core/files/DataReader.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/files/PlatformError.h"
#include "core/files/UTF16Text.h"

namespace tamborelle {

// Walks a byte span with a position that each read moves forward, throwing kResultOutOfBounds when
// too few bytes remain. This constructor keeps the bytes itself and points the span at them, so
// owned_ has to be initialised before bytes_.
DataReader::DataReader(std::vector<std::uint8_t> bytes) : owned_(std::move(bytes)), bytes_(owned_) {}

// Borrows the bytes: the caller's buffer must outlive the reader.
DataReader::DataReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

const std::uint8_t* DataReader::Take(std::uint64_t count) {
    // Compares against what remains instead of adding count to the position, which could wrap for
    // a huge count. A failed check leaves the position unmoved.
    if (count > UnconsumedBufferLength()) {
        throw PlatformError(kResultOutOfBounds);
    }
    const std::uint8_t* start = bytes_.data() + position_;
    position_ += static_cast<std::size_t>(count);
    return start;
}

void DataReader::ReadBytes(std::span<std::uint8_t> out) {
    const std::uint8_t* start = Take(out.size());
    std::copy_n(start, out.size(), out.data());
}

std::vector<std::uint8_t> DataReader::ReadBytes(std::size_t count) {
    // The check comes before the allocation, so an absurd count throws without reserving memory.
    const std::uint8_t* start = Take(count);
    return std::vector<std::uint8_t>(start, start + count);
}

void DataReader::Skip(std::uint64_t count) {
    Take(count);
}

std::u16string DataReader::ReadString(std::uint32_t codeUnits) {
    const std::uint64_t unitBytes = encoding_ == UnicodeEncoding::Utf8 ? 1 : 2;
    // The 64-bit product cannot wrap: 0x80000000 UTF-16 units need 4294967296 bytes, which would
    // be 0 in 32 bits.
    const std::uint64_t count = unitBytes * codeUnits;
    if (count > UnconsumedBufferLength()) {
        throw PlatformError(kResultOutOfBounds);
    }
    const std::span<const std::uint8_t> text(bytes_.data() + position_, static_cast<std::size_t>(count));
    std::u16string result;
    switch (encoding_) {
        case UnicodeEncoding::Utf8:
            result = UTF8ToUTF16(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
            break;
        case UnicodeEncoding::Utf16LE:
            result = UTF16LEBytesToWString(text);
            break;
        case UnicodeEncoding::Utf16BE:
            result = UTF16BEBytesToWString(text);
            break;
    }
    // Advances only after the conversion, so an exception from it leaves the text unread.
    position_ += static_cast<std::size_t>(count);
    return result;
}

}  // namespace tamborelle
