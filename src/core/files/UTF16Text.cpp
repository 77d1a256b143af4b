// UTF-16 and UTF-8 coding with strict validation: damaged stored text is an
// error, not a source of replacement characters.
#include "core/files/UTF16Text.h"

#include <stdexcept>

namespace tamborelle {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void CheckSurrogatePairs(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i])) {
            if (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1])) {
                throw std::range_error("unpaired high surrogate in UTF-16 text");
            }
            ++i;
        } else if (IsLowSurrogate(text[i])) {
            throw std::range_error("unpaired low surrogate in UTF-16 text");
        }
    }
}

std::u16string FromUTF16Bytes(std::span<const std::uint8_t> bytes, ByteOrder order) {
    if (bytes.size() % 2 != 0) {
        throw std::range_error("odd number of bytes in UTF-16 text");
    }
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(LoadValue<std::uint16_t>(bytes.data() + 2 * i, order));
    }
    CheckSurrogatePairs(text);
    return text;
}

void AppendUTF16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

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
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        char32_t cp;
        if (lead < 0x80) {
            extra = 0;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            throw std::range_error("invalid UTF-8 lead byte");
        }
        if (i + extra >= text.size()) {
            throw std::range_error("truncated UTF-8 sequence");
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                throw std::range_error("invalid UTF-8 continuation byte");
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            throw std::range_error("invalid UTF-8 code point");
        }
        AppendUTF16(out, cp);
        i += extra + 1;
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view text) {
    CheckSurrogatePairs(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (IsHighSurrogate(text[i])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string_view PrefixAtCodePointBoundary(std::u16string_view text, std::size_t maxUnits) {
    if (text.size() <= maxUnits) {
        return text;
    }
    std::size_t length = maxUnits;
    if (length > 0 && IsHighSurrogate(text[length - 1])) {
        --length;
    }
    return text.substr(0, length);
}

std::string TextAfterLastDash(std::string_view text) {
    const auto dash = text.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == text.size()) {
        return {};
    }
    return std::string(text.substr(dash + 1));
}

}  // namespace tamborelle
