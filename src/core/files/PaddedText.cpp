// Padded text fields. Counts come from files, so they are checked before
// anything is read or allocated.
#include "core/files/PaddedText.h"

#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"

namespace tamborelle {

// Moves text in and out of a field of constant size, so that whatever follows it lies at the same
// distance for any text. Writing cuts, encodes, counts and pads; reading checks the count, decodes
// that many bytes and skips the remainder. The readers expect the caller to have consumed the
// count already.
void CheckPaddedTextByteCount(std::uint32_t byteCount) {
    if (byteCount > kPaddedTextFieldBytes || byteCount % 2 != 0) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
}

std::u16string_view PaddedFieldText(std::u16string_view text) {
    // The limit is in UTF-16 units: 4096 bytes hold 2048 of them.
    return PrefixAtCodePointBoundary(text, kPaddedTextFieldBytes / 2);
}

void WritePaddedUTF16String(std::u16string_view text, DataWriter& writer) {
    const auto bytes = WStringToUTF16LEBytes(PaddedFieldText(text));
    // The count excludes padding: "abc" stores 6, then 6 bytes of text and 4090 zeros.
    writer.WriteUInt32(static_cast<std::uint32_t>(bytes.size()));
    const std::uint64_t before = writer.UnstoredBufferLength();
    writer.WriteBytes(bytes);
    const std::uint64_t taken = writer.UnstoredBufferLength() - before;
    if (taken < kPaddedTextFieldBytes) {
        writer.WriteZeros(static_cast<std::size_t>(kPaddedTextFieldBytes - taken));
    }
}

std::u16string ReadUTF16String(std::uint32_t byteCount, DataReader& reader) {
    if (byteCount == 0) {
        return {};
    }
    return UTF16LEBytesToWString(reader.ReadBytes(byteCount));
}

std::u16string ReadPaddedUTF16String(std::uint32_t byteCount, DataReader& reader) {
    CheckPaddedTextByteCount(byteCount);
    auto text = ReadUTF16String(byteCount, reader);
    reader.Skip(kPaddedTextFieldBytes - byteCount);
    return text;
}

int ReadPaddedStoredString(bool measure, std::u16string& text, std::uint32_t length, DataReader& reader) {
    // A length whose code units alone exceed the field can only come from a damaged file.
    const std::uint64_t unitBytes = reader.GetUnicodeEncoding() == UnicodeEncoding::Utf8 ? 1 : 2;
    // The 64-bit factor keeps the product from wrapping for a huge length.
    if (unitBytes * length > kPaddedTextFieldBytes) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    const std::uint64_t before = reader.UnconsumedBufferLength();
    text = reader.ReadString(length);
    const std::uint64_t consumed = before - reader.UnconsumedBufferLength();
    if (consumed > kPaddedTextFieldBytes) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    // For 100 units of UTF-16, 200 bytes are consumed. With measure set, 3896 are skipped and 100
    // is returned; without it, 3996 are skipped and 0 is returned.
    const std::uint64_t inUse = measure ? consumed : length;
    if (inUse < kPaddedTextFieldBytes) {
        reader.Skip(kPaddedTextFieldBytes - inUse);
    }
    return static_cast<int>(inUse) - static_cast<int>(length);
}

}  // namespace tamborelle
