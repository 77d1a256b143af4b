/*
 * Turns XML preference documents into files and back, with text helpers for the float values in
 * them. Saving prints the document in memory and hands the finished bytes to an atomic
 * replacement; loading reads the bytes under a size limit and then parses them. No state is kept
 * between calls, and failures come back as return values.
 */
#include "core/files/PreferencesXml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <span>

#include "core/files/ReadWholeFile.h"
#include "platform/storage/AtomicFileReplacement.h"

namespace tamborelle {

std::string FormatPreferenceFloat(float value) {
    char buffer[32];
    // At 8 significant digits the longest result, such as -1.2345678e-38, is 14 characters, so 32
    // always suffice and the error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 8);
    return std::string(buffer, result.ptr);
}

std::optional<float> ParsePreferenceFloat(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const char* end = text + std::strlen(text);
    float value = 0.0f;
    const auto result = std::from_chars(text, end, value);
    // Trailing text as in "1.5px" stops the parse before end, and "inf" or "nan" would parse,
    // hence the finiteness test.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::uint32_t SaveXmlDocument(const tinyxml2::XMLDocument& document, const std::filesystem::path& path) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating zero.
    const auto size = static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    const auto* bytes = reinterpret_cast<const std::byte*>(printer.CStr());
    return platform::AtomicFileReplacement::Replace(path, std::span<const std::byte>(bytes, size));
}

tinyxml2::XMLError LoadXmlDocument(tinyxml2::XMLDocument& document, const std::filesystem::path& path) {
    const auto source = platform::PathToRead(path);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(source, kXmlDocumentByteLimit);
    } catch (const std::exception&) {
        return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    }
    // The parser copies the text, so the document outlives bytes. An empty file yields the
    // parser's empty-document error.
    return document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace tamborelle
