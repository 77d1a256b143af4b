// UTF-8 <-> UTF-16 conversion for text tables and keys. Malformed input is
// never rejected: each bad sequence (or lone surrogate) becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace tamborelle::platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace tamborelle::platform
