// Conversions between the program's UTF-16 text (std::u16string) and UTF-16
// or UTF-8 bytes, and small text helpers used with stored names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/ByteCodec.h"

namespace tamborelle {

// UTF-16 little-endian bytes, no byte-order mark.
std::vector<std::uint8_t> WStringToUTF16LEBytes(std::u16string_view text);

// Appends the text as UTF-16 bytes in the given order.
void AppendUTF16Bytes(std::vector<std::uint8_t>& out, std::u16string_view text, ByteOrder order);

// The reverse. An odd byte count or an unpaired surrogate raises std::range_error.
std::u16string UTF16LEBytesToWString(std::span<const std::uint8_t> bytes);
std::u16string UTF16BEBytesToWString(std::span<const std::uint8_t> bytes);

// Malformed input raises std::range_error.
std::u16string UTF8ToUTF16(std::string_view text);
std::string UTF16ToUTF8(std::u16string_view text);

// The longest prefix of at most maxUnits code units that does not end inside
// a surrogate pair.
std::u16string_view PrefixAtCodePointBoundary(std::u16string_view text, std::size_t maxUnits);

// What follows the last '-', or empty when there is none or nothing follows it.
std::string TextAfterLastDash(std::string_view text);

}  // namespace tamborelle
