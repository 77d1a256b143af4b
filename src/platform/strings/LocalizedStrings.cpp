// Loading and lookup of the localised string tables.
#include "platform/strings/LocalizedStrings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/Utf8.h"

namespace tamborelle::platform {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Goes left to right and consumes an escape as a pair, so two backslashes followed by n give one
// backslash and the letter n, not a line break. An unknown escape, or a lone backslash at the end,
// is kept as written.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

void LocalizedStrings::ParseTable(std::string_view content, std::string_view source, Table& table) {
    // A byte order mark left in place would become part of the first key, or hide a # at the start
    // of the first line.
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    std::size_t lineNumber = 0;
    while (!content.empty()) {
        // Blank and comment lines are counted too, so the number in the message matches what an
        // editor shows.
        ++lineNumber;
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // A last line without a line break gives npos; adding 1 to that would wrap to 0, remove
        // nothing and loop forever.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only the first tab separates, so later tabs stay in the text. A line starting with a tab
        // has an empty key and is refused.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            DebugOutput::Write("LocalizedStrings::ParseTable: " + std::string(source) + ":" +
                               std::to_string(lineNumber) + ": no key and tab, line ignored\n");
            continue;
        }
        // Keep the texts valid UTF-8 however the file was written.
        table[std::string(line.substr(0, tab))] = Utf16ToUtf8(Utf8ToUtf16(Unescape(line.substr(tab + 1))));
    }
}

void LocalizedStrings::LoadFolder(const std::filesystem::path& folder, Table& table) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A missing folder sets ec and the loop does not run, so the table stays as it was.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".txt") {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting makes the result repeatable when two files define
    // the same key: the later file name wins, because ParseTable overwrites.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // Catches a file that could not be opened. An empty file passes, since inserting its
        // buffer marks content as failed, not in.
        if (!in) {
            DebugOutput::Write("LocalizedStrings::LoadFolder: cannot read " + file.string() + "\n");
            continue;
        }
        ParseTable(content.str(), file.string(), table);
    }
}

LocalizedStrings::LocalizedStrings(const std::filesystem::path& stringsFolder, std::string_view language)
    : language_(language) {
    // English first, so that the chosen language's entries replace it.
    LoadFolder(stringsFolder / std::string(kFallbackLanguage), texts_);
    // Skips a second load of the same folder. A language with no folder adds nothing, and the
    // English texts remain.
    if (language != kFallbackLanguage) {
        LoadFolder(stringsFolder / std::string(language), texts_);
    }
}

namespace {

// A static inside a function exists by the time it is first asked for, even if that happens while
// other static objects are being set up.
std::string& OverrideTag() {
    static std::string tag;
    return tag;
}

}  // namespace

// Takes effect only before the first call of Default, which reads the tag once and keeps its table
// for the rest of the run. There is no lock, so set it before other threads use it.
void LocalizedStrings::SetLanguageOverride(std::string tag) {
    OverrideTag() = std::move(tag);
}

const std::string& LocalizedStrings::LanguageOverride() {
    return OverrideTag();
}

const LocalizedStrings& LocalizedStrings::Default() {
    static const LocalizedStrings strings = [] {
        const std::filesystem::path folder = PackageFolder() / "strings";
        std::string chosen = FolderFor(folder, OverrideTag());
        // An override that matches no folder is dropped without a message, and the environment
        // decides instead.
        return LocalizedStrings(folder, chosen.empty() ? ChooseLanguage(folder) : chosen);
    }();
    return strings;
}

std::string LocalizedStrings::EnvironmentLanguage() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty wins, even when it names no language: with LC_ALL=C
        // and LANG=de_DE the result is empty and LANG is not consulted.
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return {};
    }
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

std::string LocalizedStrings::ChooseLanguage(const std::filesystem::path& stringsFolder) {
    const std::string chosen = FolderFor(stringsFolder, EnvironmentLanguage());
    return chosen.empty() ? std::string(kFallbackLanguage) : chosen;
}

std::string LocalizedStrings::FolderFor(const std::filesystem::path& stringsFolder,
                                        const std::string& wanted) {
    // A tag is no path: one that could climb out of the folder finds nothing.
    if (wanted.empty() || wanted.find_first_of("/\\") != std::string::npos || wanted.starts_with('.')) {
        return {};
    }
    if (IsDirectory(stringsFolder / wanted)) {
        return wanted;
    }
    // Tries go from exact to loose. For pt-PT: the folder pt-PT, then pt, then a sibling such as
    // pt-BR.
    const std::string base = wanted.substr(0, wanted.find('-'));
    if (IsDirectory(stringsFolder / base)) {
        return base;
    }
    std::error_code ec;
    std::vector<std::string> sameLanguage;
    for (std::filesystem::directory_iterator it(stringsFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The hyphen keeps a longer language code that merely starts with the same letters from
        // matching.
        if (name.starts_with(base + "-") && IsDirectory(it->path())) {
            sameLanguage.push_back(name);
        }
    }
    if (!sameLanguage.empty()) {
        // The smallest name is taken so that the choice does not depend on directory order: of
        // pt-BR and pt-MZ, it is pt-BR.
        return *std::min_element(sameLanguage.begin(), sameLanguage.end());
    }
    return {};
}

std::u16string LocalizedStrings::Get(std::u16string_view key) const {
    // The table is kept in UTF-8, so both the key and the text are converted on each call.
    return Utf8ToUtf16(GetUtf8(Utf16ToUtf8(key)));
}

std::string LocalizedStrings::GetUtf8(std::string_view key) const {
    const auto it = texts_.find(key);
    // A missing key and an entry with an empty text both give an empty string, so a caller cannot
    // tell them apart. The text is returned as a copy.
    return it == texts_.end() ? std::string() : it->second;
}

}  // namespace tamborelle::platform
