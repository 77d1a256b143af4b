// User-visible texts looked up by key in the package's string tables, one
// folder per language under <package>/strings/<language>/ (e.g. "en-US"). A
// key missing from the chosen language falls back to English; a key missing
// there too gives an empty text.
//
// Table files: every "*.txt" file of the language folder, read in name order,
// UTF-8, one "key<TAB>text" per line. Lines that are empty or start with '#'
// are ignored. In the text, "\n", "\t" and "\\" stand for a line break, a tab
// and a backslash. A later entry of a key replaces an earlier one.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tamborelle::platform {

class LocalizedStrings {
  public:
    static constexpr std::string_view kFallbackLanguage = "en-US";

    // Loads the tables of language (and of English beneath it) from
    // stringsFolder. Missing folders give empty tables; malformed lines are
    // skipped with a note on the debug output.
    LocalizedStrings(const std::filesystem::path& stringsFolder, std::string_view language);

    // The process's strings: the package folder's "strings" tables in the
    // language chosen in the program (SetLanguageOverride), else in the
    // language of the environment. Loaded on first use; thread-safe.
    static const LocalizedStrings& Default();
    // The language the program's own setting asks for (a tag such as "fr" or
    // "zh-Hans"; empty: the environment's). Takes effect only when set before
    // the first Default(), on the start-up thread before any other starts.
    static void SetLanguageOverride(std::string tag);
    static const std::string& LanguageOverride();

    // The language folder that exists for the environment's language
    // (LC_ALL, then LC_MESSAGES, then LANG): "de_DE.UTF-8" tries "de-DE", then
    // "de", then any "de-..." folder; otherwise English.
    static std::string ChooseLanguage(const std::filesystem::path& stringsFolder);
    // The same choice for a wanted language given as a tag (or locale name in
    // folder form); empty when no folder fits it.
    static std::string FolderFor(const std::filesystem::path& stringsFolder, const std::string& wanted);
    // The locale name of the environment in folder form ("de-DE"); empty for
    // "C", "POSIX" or nothing set.
    static std::string EnvironmentLanguage();

    std::u16string Get(std::u16string_view key) const;
    std::string GetUtf8(std::string_view key) const;

    // The language whose tables were loaded first.
    const std::string& Language() const { return language_; }

    // Parses one table file's content into table (exposed for tests).
    static void ParseTable(std::string_view content, std::string_view source,
                           std::map<std::string, std::string, std::less<>>& table);

  private:
    static void LoadFolder(const std::filesystem::path& folder,
                           std::map<std::string, std::string, std::less<>>& table);

    std::string language_;
    std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace tamborelle::platform
