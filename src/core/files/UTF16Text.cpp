// UTF-16 and UTF-8 coding with strict validation: damaged stored text is an
// error, not a source of replacement characters.
#include "core/files/UTF16Text.h"

#include <algorithm>
#include <stdexcept>

#include "platform/strings/Utf8.h"

namespace tamborelle {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Raises std::range_error unless each high surrogate is directly followed by a low one and no low
// one stands alone. Empty text passes.
void CheckSurrogatePairs(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i])) {
            if (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1])) {
                throw std::range_error("unpaired high surrogate in UTF-16 text");
            }
            // Steps over the low half just checked, which would otherwise be taken for an unpaired
            // one.
            ++i;
        } else if (IsLowSurrogate(text[i])) {
            throw std::range_error("unpaired low surrogate in UTF-16 text");
        }
    }
}

std::u16string FromUTF16Bytes(std::span<const std::uint8_t> bytes, ByteOrder order) {
    // Must come before the halving below, which would silently drop the last byte.
    if (bytes.size() % 2 != 0) {
        throw std::range_error("odd number of bytes in UTF-16 text");
    }
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(LoadValue<std::uint16_t>(bytes.data() + 2 * i, order));
    }
    // The check needs code units in native order, so it runs after the bytes are decoded.
    CheckSurrogatePairs(text);
    return text;
}

}  // namespace

// Existing content of out stays in front. Surrogates are not checked here, so an unpaired one is
// written as it stands and raises only when the bytes are read back.
void AppendUTF16Bytes(std::vector<std::uint8_t>& out, std::u16string_view text, ByteOrder order) {
    const std::size_t start = out.size();
    out.resize(start + text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        StoreValue<std::uint16_t>(out.data() + start + 2 * i, text[i], order);
    }
}

std::vector<std::uint8_t> WStringToUTF16LEBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    AppendUTF16Bytes(bytes, text, ByteOrder::LittleEndian);
    return bytes;
}

std::u16string UTF16LEBytesToWString(std::span<const std::uint8_t> bytes) {
    return FromUTF16Bytes(bytes, ByteOrder::LittleEndian);
}

std::u16string UTF16BEBytesToWString(std::span<const std::uint8_t> bytes) {
    return FromUTF16Bytes(bytes, ByteOrder::BigEndian);
}

std::u16string UTF8ToUTF16(std::string_view text) {
    // The shared decoder repairs damage with U+FFFD; stored text must not be
    // repaired silently, so any U+FFFD the input did not spell out is an error.
    auto out = platform::Utf8ToUtf16(text);
    // The UTF-8 form of U+FFFD. Text may legitimately contain it, so its occurrences are counted
    // rather than refused.
    constexpr std::string_view kSpelledReplacement = "\xEF\xBF\xBD";
    std::size_t spelled = 0;
    for (auto at = text.find(kSpelledReplacement); at != std::string_view::npos;
         at = text.find(kSpelledReplacement, at + kSpelledReplacement.size())) {
        ++spelled;
    }
    // The byte FF after "a" decodes to one U+FFFD while none was spelled, so 1 differs from 0 and
    // the text is refused. One spelled correctly gives 1 on both sides.
    if (static_cast<std::size_t>(std::count(out.begin(), out.end(), u'\uFFFD')) != spelled) {
        throw std::range_error("malformed UTF-8 text");
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view text) {
    // Checked first so that an unpaired surrogate raises instead of reaching the shared encoder.
    CheckSurrogatePairs(text);
    return platform::Utf16ToUtf8(text);
}

std::u16string_view PrefixAtCodePointBoundary(std::u16string_view text, std::size_t maxUnits) {
    if (text.size() <= maxUnits) {
        return text;
    }
    std::size_t length = maxUnits;
    // A cut right after a high surrogate would split its pair, so that unit is dropped too. For
    // the units a, b, D83D, DE00 and maxUnits 3, the unit at index 2 is high and the result is
    // "ab". With maxUnits 1, a leading pair gives an empty view.
    if (length > 0 && IsHighSurrogate(text[length - 1])) {
        --length;
    }
    return text.substr(0, length);
}

std::string TextAfterLastDash(std::string_view text) {
    const auto dash = text.rfind('-');
    // "brush-12" gives "12", while "brush" and "brush-" both give an empty string.
    if (dash == std::string_view::npos || dash + 1 == text.size()) {
        return {};
    }
    return std::string(text.substr(dash + 1));
}

}  // namespace tamborelle
