// Appending values and text to an in-memory buffer.
#include "core/files/DataWriter.h"

#include <string>
#include <utility>

#include "core/files/UTF16Text.h"

namespace tamborelle {

// Grows one buffer at its end: raw bytes, zeros and encoded text land after whatever the typed
// writes in the header put there, until DetachBuffer hands the whole run over.
void DataWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void DataWriter::WriteZeros(std::size_t count) {
    bytes_.resize(bytes_.size() + count, 0);
}

std::uint32_t DataWriter::WriteString(std::u16string_view text) {
    const std::size_t before = bytes_.size();
    switch (encoding_) {
        case UnicodeEncoding::Utf8: {
            const std::string utf8 = UTF16ToUTF8(text);
            bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
            break;
        }
        case UnicodeEncoding::Utf16LE:
        case UnicodeEncoding::Utf16BE: {
            const auto order =
                encoding_ == UnicodeEncoding::Utf16LE ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
            AppendUTF16Bytes(bytes_, text, order);
            break;
        }
    }
    // Counts bytes, while DataReader::ReadString takes code units. In UTF-8 the two agree; in
    // UTF-16 a text of 5 units returns 10.
    return static_cast<std::uint32_t>(bytes_.size() - before);
}

std::vector<std::uint8_t> DataWriter::DetachBuffer() {
    std::vector<std::uint8_t> out;
    // The swap passes the storage on without copying and leaves bytes_ empty.
    out.swap(bytes_);
    return out;
}

}  // namespace tamborelle
