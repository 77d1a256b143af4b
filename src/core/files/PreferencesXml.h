// Reading and writing XML preference documents: floats in a fixed,
// locale-independent form, and whole-file saves that never leave a
// half-written document behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <tinyxml2.h>

namespace tamborelle {

// The shortest text of "%.8g" in the C locale, whatever the process locale.
std::string FormatPreferenceFloat(float value);
// The whole text as a C-locale float; empty when it is not one.
std::optional<float> ParsePreferenceFloat(const char* text);

// Writes the document to a temporary file beside path, syncs it and renames it
// over path. Returns a system error number (0 on success); on failure the
// previous file is as it was.
std::uint32_t SaveXmlDocument(const tinyxml2::XMLDocument& document, const std::filesystem::path& path);
// The largest document read: the preferences and the window placement take a
// few kilobytes.
inline constexpr std::uint64_t kXmlDocumentByteLimit = 1u << 20;
// Loads the document saved at path (or the temporary file a cut-short save
// left); XML_ERROR_FILE_NOT_FOUND (also for a file above the limit) or the
// parse error otherwise.
tinyxml2::XMLError LoadXmlDocument(tinyxml2::XMLDocument& document, const std::filesystem::path& path);

}  // namespace tamborelle
