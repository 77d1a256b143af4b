// String tables: file format, language choice and English fallback.
#include "platform/strings/LocalizedStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/diagnostics/DebugOutput.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

// The parent folder is made first because ofstream does not create folders. Binary mode writes the
// bytes unchanged, which matters for the UTF-8 content.
void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Sets (or, with nullopt, unsets) the locale variables for one test.
class LocaleEnvironment {
  public:
    LocaleEnvironment(std::optional<std::string> all, std::optional<std::string> messages,
                      std::optional<std::string> lang) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        // All three are set or removed each time, so a value from the outer environment cannot
        // decide a case that means to test only LANG.
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            Set(name.c_str(), value);
        }
    }

  private:
    // nullopt removes the variable, while an empty string sets it to empty; the language choice is
    // tested with both.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Holds nullopt for a variable that did not exist, so the destructor removes it again instead
    // of leaving it empty.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(LocalizedStringsTest, ParsesTheTableFormat) {
    DebugOutput::SetStderrEnabled(false);
    // Has to exist before the parse, whose complaints about bad lines are checked at the end.
    DebugOutputCapture capture;
    std::map<std::string, std::string, std::less<>> table;
    // The byte order mark stands before the first "#", so it must be skipped for that line to
    // count as a comment. Comment and blank lines are counted too: the line without a tab is the
    // sixth and the one without a key the seventh, which are the numbers expected in the messages.
    LocalizedStrings::ParseTable(
        "\xEF\xBB\xBF"
        "# comment\r\n"
        "Undo_Cpp\tUndo\r\n"
        "\n"
        "Multi_Cpp\tLine one\\nLine two\\tTabbed \\\\ back\\q\n"
        "Empty_Cpp\t\n"
        "NoTab line\n"
        "\tno key\n"
        "Undo_Cpp\tUndo again\n"
        "Bad_Cpp\t\xFF ok\n"
        "Last_Cpp\tno newline at end",
        "test.txt", table);
    // The later Undo_Cpp replaces the earlier one. An unknown escape such as \q keeps its
    // backslash, and a key with nothing after the tab is stored with an empty value. The invalid
    // byte 0xFF becomes U+FFFD, and the rest of its line survives.
    const std::map<std::string, std::string, std::less<>> expected = {
        {"Undo_Cpp", "Undo again"},
        {"Multi_Cpp", "Line one\nLine two\tTabbed \\ back\\q"},
        {"Empty_Cpp", ""},
        {"Bad_Cpp", "\xEF\xBF\xBD ok"},
        {"Last_Cpp", "no newline at end"},
    };
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(capture.Contains("test.txt:6:"));
    EXPECT_TRUE(capture.Contains("test.txt:7:"));
}

TEST(LocalizedStringsTest, LanguageOverridesEnglishAndMissingKeysAreEmpty) {
    test::ScopedTempDir dir;
    WriteFile(dir / "en-US/a.txt", "Undo_Cpp\tUndo\nRedo_Cpp\tRedo\n");
    WriteFile(dir / "en-US/b.txt", "Stroke_Cpp\tStroke\n");
    WriteFile(dir / "en-US/ignored.json", "Json_Cpp\tno\n");
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "c" of the next letters would be read as one.
    WriteFile(dir / "de-DE/a.txt",
              "Undo_Cpp\tR\xC3\xBC"
              "ckg\xC3\xA4ngig\n");

    const LocalizedStrings german(dir.Path(), "de-DE");
    EXPECT_EQ(german.Language(), "de-DE");
    EXPECT_EQ(german.Get(u"Undo_Cpp"), u"R\u00fcckg\u00e4ngig");
    EXPECT_EQ(german.Get(u"Redo_Cpp"), u"Redo");  // not translated: English
    EXPECT_EQ(german.GetUtf8("Stroke_Cpp"), "Stroke");
    // The key exists only in the .json file, so an empty result shows that this file was not
    // loaded.
    EXPECT_EQ(german.Get(u"Json_Cpp"), u"");
    EXPECT_EQ(german.Get(u"Missing_Cpp"), u"");

    // A strings folder that does not exist leaves the tables empty, and lookups still return an
    // empty string.
    const LocalizedStrings nowhere(dir / "no-such-folder", "en-US");
    EXPECT_EQ(nowhere.Get(u"Undo_Cpp"), u"");
}

TEST(LocalizedStringsTest, ChoosesTheLanguageFromTheEnvironment) {
    test::ScopedTempDir dir;
    for (const char* language : {"en-US", "de-DE", "fr", "pt-BR", "pt-PT"}) {
        std::filesystem::create_directories(dir / language);
    }
    struct Case {
        std::optional<std::string> all, messages, lang;
        std::string chosen;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. de_AT.UTF-8@euro is reduced to its
    // language and region; no de-AT folder exists, so the language alone leads to de-DE. In the
    // last row the two empty values are passed over and ja_JP is tried, but with no Japanese
    // folder the result is en-US.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "en-US"},
        {std::nullopt, std::nullopt, "C.UTF-8", "en-US"},
        {std::nullopt, std::nullopt, "POSIX", "en-US"},
        {std::nullopt, std::nullopt, "de_DE.UTF-8", "de-DE"},
        {std::nullopt, std::nullopt, "de_AT.UTF-8@euro", "de-DE"},  // another German folder
        {std::nullopt, std::nullopt, "fr_CA.UTF-8", "fr"},
        {std::nullopt, std::nullopt, "pt", "pt-BR"},  // first same-language folder by name
        {std::nullopt, "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
        {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", "de-DE"},
        {std::string(), std::string(), "ja_JP.UTF-8", "en-US"},  // empty values do not count
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the outer values are back before the next row saves them.
        LocaleEnvironment env(c.all, c.messages, c.lang);
        EXPECT_EQ(LocalizedStrings::ChooseLanguage(dir.Path()), c.chosen)
            << "LC_ALL=" << c.all.value_or("-") << " LC_MESSAGES=" << c.messages.value_or("-")
            << " LANG=" << c.lang.value_or("-");
    }
}

TEST(LocalizedStringsTest, ATagFindsItsFolderAndNoneOutsideTheStringsFolder) {
    test::ScopedTempDir dir;
    for (const char* language : {"en-US", "fr", "zh-Hans", "pt-BR"}) {
        std::filesystem::create_directories(dir / language);
    }
    std::filesystem::create_directories(dir / "elsewhere");
    // An empty result means that no folder matches; unlike ChooseLanguage, this lookup does not
    // fall back to English. "fr/../en-US" would lead to an existing folder if joined to the path,
    // so its empty result shows that the tag is refused for its form.
    const std::pair<std::string, std::string> cases[] = {
        {"fr", "fr"},         {"fr-CA", "fr"}, {"zh-Hans", "zh-Hans"}, {"pt", "pt-BR"}, {"de", ""}, {"", ""},
        {"../elsewhere", ""}, {"..", ""},      {"fr/../en-US", ""},    {"a\\b", ""},
    };
    for (const auto& [tag, folder] : cases) {
        EXPECT_EQ(LocalizedStrings::FolderFor(dir.Path(), tag), folder) << tag;
    }
}

}  // namespace
}  // namespace tamborelle::platform
