// Text in fixed fields: a uint32 byte count, then the UTF-16LE text and zero
// padding filling 4,096 bytes, 4,100 bytes in all. Also the older layout that
// stored text in a stream's own string encoding inside the same field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"

namespace tamborelle {

inline constexpr std::uint32_t kPaddedTextFieldBytes = 4096;

// A byte count read from a file must be even and fit the field; anything else
// is a damaged file (TamborelleImportException 2), refused before reading.
void CheckPaddedTextByteCount(std::uint32_t byteCount);

// The text as it is stored: cut to the field (at a code-point boundary) when
// it is longer.
std::u16string_view PaddedFieldText(std::u16string_view text);

// Writes the count and the 4,096-byte field.
void WritePaddedUTF16String(std::u16string_view text, DataWriter& writer);

// Reads byteCount bytes of UTF-16LE text; 0 reads nothing.
std::u16string ReadUTF16String(std::uint32_t byteCount, DataReader& reader);

// Reads the text of a field whose count the caller has read, then skips the
// rest of the field.
std::u16string ReadPaddedUTF16String(std::uint32_t byteCount, DataReader& reader);

// Reads length code units in the reader's own encoding and skips the rest of
// the field: by the bytes consumed when measure is set, else by length.
// Returns the part of the field in use minus length.
int ReadPaddedStoredString(bool measure, std::u16string& text, std::uint32_t length, DataReader& reader);

}  // namespace tamborelle
