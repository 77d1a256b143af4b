// The vocabularies made from the phrase table against the lists they must
// hold, the exact-match look-up, the table's agreement with the interpreter's
// keys, and the test hook's result lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "speech/SpokenCommandInterpreter.h"
#include "speech/SpokenPhraseTable.h"
#include "speech/SpokenResult.h"
#include "speech/SpokenVocabulary.h"

namespace tamborelle {
namespace {

using Entries = std::vector<std::pair<std::u16string, std::uint32_t>>;

// Equal sizes plus a hit for each wanted phrase prove the two sides hold the same phrases, with no
// extras. That reasoning needs the phrases in wanted to be distinct: a duplicate would be counted
// twice but looked up as one. Values may repeat, since the look-up goes by phrase.
void ExpectExactly(const SpokenVocabulary& vocabulary, const Entries& wanted) {
    // Not fatal, so after a wrong count the loop still runs and can name the phrase that is
    // missing.
    EXPECT_EQ(vocabulary.Size(), wanted.size());
    for (const auto& [phrase, value] : wanted) {
        const auto found = vocabulary.LookUp(phrase);
        // Fatal because the next line dereferences found. It returns from this helper only, so the
        // calling test goes on to its next list. The phrase is narrowed unit by unit for the
        // message, which is readable because the phrases here are ASCII.
        ASSERT_TRUE(found.has_value()) << std::string(phrase.begin(), phrase.end());
        EXPECT_EQ(*found, value) << std::string(phrase.begin(), phrase.end());
    }
}

TEST(SpokenVocabularies, BlendModesToolsSymmetriesAndShapesAreTheListedOnes) {
    const SpokenVocabularies& v = SpokenVocabularies::Builtin();
    // The numbers are part of the contract, not just positions: 12 has no phrase, so the 22
    // entries run from 0 to 22 and Linear Burn is 13. Phrases are compared as spelled, "Exclution"
    // included, so a change of spelling on one side alone fails here.
    ExpectExactly(
        v.blendModes,
        {{u"Blendmode Normal", 0},        {u"Blendmode Multiply", 1},      {u"Blendmode Screen", 2},
         {u"Blendmode Darken", 3},        {u"Blendmode Lighten", 4},       {u"Blendmode Overlay", 5},
         {u"Blendmode Difference", 6},    {u"Blendmode Hard Light", 7},    {u"Blendmode Soft Light", 8},
         {u"Blendmode Color Dodge", 9},   {u"Blendmode Color Burn", 10},   {u"Blendmode Exclution", 11},
         {u"Blendmode Linear Burn", 13},  {u"Blendmode Linear Dodge", 14}, {u"Blendmode Vivid Light", 15},
         {u"Blendmode Linear Light", 16}, {u"Blendmode Pin Light", 17},    {u"Blendmode Hard Mix", 18},
         {u"Blendmode Hue", 19},          {u"Blendmode Saturation", 20},   {u"Blendmode Color", 21},
         {u"Blendmode Luminosity", 22}});
    // The tool numbers have gaps too: 8 to 11, 15, 16 and 18 have no phrase. Renumbering the list
    // to be contiguous would make Transform Tool 8 instead of 12.
    ExpectExactly(v.tools, {{u"Eraser Tool", 0},
                            {u"Brush Tool", 1},
                            {u"Airbrush Tool", 2},
                            {u"Pencil Tool", 3},
                            {u"Marker Tool", 4},
                            {u"Pen Tool", 5},
                            {u"Nib Tool", 6},
                            {u"Chalk Tool", 7},
                            {u"Transform Tool", 12},
                            {u"Tortillon Tool", 13},
                            {u"Bucket Tool", 14},
                            {u"Lasso Tool", 17},
                            {u"Magic Wand Tool", 19},
                            {u"Marquee Tool", 20},
                            {u"Elliptical Marquee Tool", 21}});
    ExpectExactly(v.symmetries, {{u"Mirror Horizontal Symmetry", 0},
                                 {u"Mirror Vertical Symmetry", 1},
                                 {u"Mirror Both Axis Symmetry", 2},
                                 {u"Rotational Symmetry", 3},
                                 {u"Snowflake Symmetry", 4}});
    // This one list also backs three keys of the phrase table, KEY_SHAPE, KEY_STENCILSHAPE and
    // KEY_MASKSHAPE, so a change here affects the arguments of all three.
    ExpectExactly(v.shapes, {{u"Shape Infinite Line", 0},
                             {u"Shape Line", 1},
                             {u"Shape Curve", 2},
                             {u"Shape Square", 3},
                             {u"Shape Triangle", 4},
                             {u"Shape Circle", 5},
                             {u"Shape Ellipse", 6},
                             {u"Shape Rectangle", 7}});
}

// The named colours (CSS values), without DarkSlateBlue, LightCyan, SaddleBrown, Salmon and Transparent.
constexpr std::pair<const char*, std::uint32_t> kNamedColors[] = {
    {"AliceBlue", 0xFFF0F8FFu},
    {"AntiqueWhite", 0xFFFAEBD7u},
    {"Aqua", 0xFF00FFFFu},
    {"Aquamarine", 0xFF7FFFD4u},
    {"Azure", 0xFFF0FFFFu},
    {"Beige", 0xFFF5F5DCu},
    {"Bisque", 0xFFFFE4C4u},
    {"Black", 0xFF000000u},
    {"BlanchedAlmond", 0xFFFFEBCDu},
    {"Blue", 0xFF0000FFu},
    {"BlueViolet", 0xFF8A2BE2u},
    {"Brown", 0xFFA52A2Au},
    {"BurlyWood", 0xFFDEB887u},
    {"CadetBlue", 0xFF5F9EA0u},
    {"Chartreuse", 0xFF7FFF00u},
    {"Chocolate", 0xFFD2691Eu},
    {"Coral", 0xFFFF7F50u},
    {"CornflowerBlue", 0xFF6495EDu},
    {"Cornsilk", 0xFFFFF8DCu},
    {"Crimson", 0xFFDC143Cu},
    {"Cyan", 0xFF00FFFFu},
    {"DarkBlue", 0xFF00008Bu},
    {"DarkCyan", 0xFF008B8Bu},
    {"DarkGoldenrod", 0xFFB8860Bu},
    {"DarkGray", 0xFFA9A9A9u},
    {"DarkGreen", 0xFF006400u},
    {"DarkKhaki", 0xFFBDB76Bu},
    {"DarkMagenta", 0xFF8B008Bu},
    {"DarkOliveGreen", 0xFF556B2Fu},
    {"DarkOrange", 0xFFFF8C00u},
    {"DarkOrchid", 0xFF9932CCu},
    {"DarkRed", 0xFF8B0000u},
    {"DarkSalmon", 0xFFE9967Au},
    {"DarkSeaGreen", 0xFF8FBC8Fu},
    {"DarkSlateGray", 0xFF2F4F4Fu},
    {"DarkTurquoise", 0xFF00CED1u},
    {"DarkViolet", 0xFF9400D3u},
    {"DeepPink", 0xFFFF1493u},
    {"DeepSkyBlue", 0xFF00BFFFu},
    {"DimGray", 0xFF696969u},
    {"DodgerBlue", 0xFF1E90FFu},
    {"Firebrick", 0xFFB22222u},
    {"FloralWhite", 0xFFFFFAF0u},
    {"ForestGreen", 0xFF228B22u},
    {"Fuchsia", 0xFFFF00FFu},
    {"Gainsboro", 0xFFDCDCDCu},
    {"GhostWhite", 0xFFF8F8FFu},
    {"Gold", 0xFFFFD700u},
    {"Goldenrod", 0xFFDAA520u},
    {"Gray", 0xFF808080u},
    {"Green", 0xFF008000u},
    {"GreenYellow", 0xFFADFF2Fu},
    {"Honeydew", 0xFFF0FFF0u},
    {"HotPink", 0xFFFF69B4u},
    {"IndianRed", 0xFFCD5C5Cu},
    {"Indigo", 0xFF4B0082u},
    {"Ivory", 0xFFFFFFF0u},
    {"Khaki", 0xFFF0E68Cu},
    {"Lavender", 0xFFE6E6FAu},
    {"LavenderBlush", 0xFFFFF0F5u},
    {"LawnGreen", 0xFF7CFC00u},
    {"LemonChiffon", 0xFFFFFACDu},
    {"LightBlue", 0xFFADD8E6u},
    {"LightCoral", 0xFFF08080u},
    {"LightGoldenrodYellow", 0xFFFAFAD2u},
    {"LightGray", 0xFFD3D3D3u},
    {"LightGreen", 0xFF90EE90u},
    {"LightPink", 0xFFFFB6C1u},
    {"LightSalmon", 0xFFFFA07Au},
    {"LightSeaGreen", 0xFF20B2AAu},
    {"LightSkyBlue", 0xFF87CEFAu},
    {"LightSlateGray", 0xFF778899u},
    {"LightSteelBlue", 0xFFB0C4DEu},
    {"LightYellow", 0xFFFFFFE0u},
    {"Lime", 0xFF00FF00u},
    {"LimeGreen", 0xFF32CD32u},
    {"Linen", 0xFFFAF0E6u},
    {"Magenta", 0xFFFF00FFu},
    {"Maroon", 0xFF800000u},
    {"MediumAquamarine", 0xFF66CDAAu},
    {"MediumBlue", 0xFF0000CDu},
    {"MediumOrchid", 0xFFBA55D3u},
    {"MediumPurple", 0xFF9370DBu},
    {"MediumSeaGreen", 0xFF3CB371u},
    {"MediumSlateBlue", 0xFF7B68EEu},
    {"MediumSpringGreen", 0xFF00FA9Au},
    {"MediumTurquoise", 0xFF48D1CCu},
    {"MediumVioletRed", 0xFFC71585u},
    {"MidnightBlue", 0xFF191970u},
    {"MintCream", 0xFFF5FFFAu},
    {"MistyRose", 0xFFFFE4E1u},
    {"Moccasin", 0xFFFFE4B5u},
    {"NavajoWhite", 0xFFFFDEADu},
    {"Navy", 0xFF000080u},
    {"OldLace", 0xFFFDF5E6u},
    {"Olive", 0xFF808000u},
    {"OliveDrab", 0xFF6B8E23u},
    {"Orange", 0xFFFFA500u},
    {"OrangeRed", 0xFFFF4500u},
    {"Orchid", 0xFFDA70D6u},
    {"PaleGoldenrod", 0xFFEEE8AAu},
    {"PaleGreen", 0xFF98FB98u},
    {"PaleTurquoise", 0xFFAFEEEEu},
    {"PaleVioletRed", 0xFFDB7093u},
    {"PapayaWhip", 0xFFFFEFD5u},
    {"PeachPuff", 0xFFFFDAB9u},
    {"Peru", 0xFFCD853Fu},
    {"Pink", 0xFFFFC0CBu},
    {"Plum", 0xFFDDA0DDu},
    {"PowderBlue", 0xFFB0E0E6u},
    {"Purple", 0xFF800080u},
    {"Red", 0xFFFF0000u},
    {"RosyBrown", 0xFFBC8F8Fu},
    {"RoyalBlue", 0xFF4169E1u},
    {"SandyBrown", 0xFFF4A460u},
    {"SeaGreen", 0xFF2E8B57u},
    {"SeaShell", 0xFFFFF5EEu},
    {"Sienna", 0xFFA0522Du},
    {"Silver", 0xFFC0C0C0u},
    {"SkyBlue", 0xFF87CEEBu},
    {"SlateBlue", 0xFF6A5ACDu},
    {"SlateGray", 0xFF708090u},
    {"Snow", 0xFFFFFAFAu},
    {"SpringGreen", 0xFF00FF7Fu},
    {"SteelBlue", 0xFF4682B4u},
    {"Tan", 0xFFD2B48Cu},
    {"Teal", 0xFF008080u},
    {"Thistle", 0xFFD8BFD8u},
    {"Tomato", 0xFFFF6347u},
    {"Turquoise", 0xFF40E0D0u},
    {"Violet", 0xFFEE82EEu},
    {"Wheat", 0xFFF5DEB3u},
    {"White", 0xFFFFFFFFu},
    {"WhiteSmoke", 0xFFF5F5F5u},
    {"Yellow", 0xFFFFFF00u},
    {"YellowGreen", 0xFF9ACD32u},
};

// "Color " and the name split into words before each capital after the first.
std::u16string PhraseOf(std::string_view name) {
    std::u16string phrase = u"Color ";
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The test on i keeps the first capital from adding a second space after the prefix:
        // "DarkOliveGreen" becomes "Color Dark Olive Green", and "Firebrick" stays one word as
        // "Color Firebrick". Two capitals in a row would be split apart as well.
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') {
            phrase += u' ';
        }
        // Widening a char directly is enough only because the names are plain ASCII; nothing is
        // decoded here.
        phrase += static_cast<char16_t>(name[i]);
    }
    return phrase;
}

TEST(SpokenVocabularies, ColorsAreTheNamedColorsByTheNamingRule) {
    Entries wanted;
    for (const auto& [name, argb] : kNamedColors) {
        // The values are ARGB with full alpha in the top byte, so Red is 0xFFFF0000. Aqua and Cyan
        // share a value, as do Fuchsia and Magenta, yet each name must have its own phrase.
        wanted.emplace_back(PhraseOf(name), argb);
    }
    // Guards the table above rather than the vocabulary: a row dropped or added by mistake stops
    // the test before the comparison. Change the count together with the table.
    ASSERT_EQ(wanted.size(), 136u);
    ExpectExactly(SpokenVocabularies::Builtin().colors, wanted);
}

// Covers what the exact lists can't show: how near misses behave. A different case, a doubled or
// trailing space, a partial phrase, a synonym such as "Shape Oval" and the empty phrase must all
// find nothing, so no trimming or case folding may be added to the look-up.
TEST(SpokenVocabularies, LookUpIsAnExactMatchOnly) {
    const SpokenVocabularies& v = SpokenVocabularies::Builtin();
    struct Case {
        const SpokenVocabulary* vocabulary;
        std::u16string phrase;
        // Empty means the phrase must not be found. Keeping this apart from a number matters
        // because 0 is a real value, as for Eraser Tool.
        std::optional<std::uint32_t> value;
    };
    const Case cases[] = {
        {&v.colors, u"Color Salmon", std::nullopt},
        {&v.colors, u"Color Saddle Brown", std::nullopt},
        {&v.colors, u"Color Light Cyan", std::nullopt},
        {&v.colors, u"Color Dark Slate Blue", std::nullopt},
        {&v.colors, u"Color Transparent", std::nullopt},
        {&v.colors, u"Color Aqua", 0xFF00FFFFu},
        {&v.colors, u"color aqua", std::nullopt},
        {&v.colors, u"Color  Aqua", std::nullopt},
        {&v.colors, u"Color Aqua ", std::nullopt},
        {&v.colors, u"color alice blue", std::nullopt},
        {&v.colors, u"Color Light Gray", 0xFFD3D3D3u},
        {&v.colors, u"Color Light Green", 0xFF90EE90u},
        {&v.colors, u"Color Gray", 0xFF808080u},
        {&v.colors, u"Color Dark Gray", 0xFFA9A9A9u},
        {&v.colors, u"", std::nullopt},
        {&v.blendModes, u"Blendmode Exclution", 11u},
        {&v.blendModes, u"Blendmode Exclusion", std::nullopt},
        {&v.tools, u"Tortillon Tool", 13u},
        {&v.tools, u"Dropper Tool", std::nullopt},
        {&v.tools, u"Eye Dropper Tool", std::nullopt},
        {&v.tools, u"", std::nullopt},
        {&v.shapes, u"Shape Square", 3u},
        {&v.shapes, u"Shape Ellipse", 6u},
        {&v.shapes, u"Shape Oval", std::nullopt},
        {&v.symmetries, u"Snowflake Symmetry", 4u},
        {&v.symmetries, u"Snowflake", std::nullopt},
    };
    for (const Case& c : cases) {
        // Compares the optionals whole, so a miss equals only an expected miss. It isn't fatal, so
        // one wrong case doesn't hide the rest.
        EXPECT_EQ(c.vocabulary->LookUp(c.phrase), c.value) << std::string(c.phrase.begin(), c.phrase.end());
    }
}

// Collects the keys of several command groups into one set. A key that occurs more than once,
// within a group or across groups, counts once, and the strings are copies, so the result doesn't
// depend on the spans.
std::set<std::string> KeysOf(std::initializer_list<std::span<const SpokenCommand>> groups) {
    std::set<std::string> keys;
    for (const auto& group : groups) {
        for (const SpokenCommand& command : group) {
            keys.emplace(command.key);
        }
    }
    return keys;
}

TEST(SpokenPhraseTable, CoversExactlyTheInterpretersKeysAndItsValuesAreInTheirVocabularies) {
    // The four group sizes are pinned one by one, so a command moved from one group to another is
    // noticed even when the total stays the same.
    EXPECT_EQ(JournalsViewCommands().size(), 11u);
    EXPECT_EQ(PagesViewCommands().size(), 12u);
    EXPECT_EQ(PageEditingCommands().size(), 84u);
    EXPECT_EQ(CommonCommands().size(), 7u);
    const std::set<std::string> interpreted =
        KeysOf({JournalsViewCommands(), PagesViewCommands(), PageEditingCommands(), CommonCommands()});
    // The groups hold 11 + 12 + 84 + 7 = 114 commands but 99 distinct keys, so 15 entries repeat a
    // key already counted.
    EXPECT_EQ(interpreted.size(), 99u);

    const SpokenVocabularies& v = SpokenVocabularies::Builtin();
    // The keys that take a spoken argument, each with the vocabulary that must hold it. A key
    // missing from this list is expected to have no value in any of its rows, so a new key with an
    // argument needs an entry here.
    const std::pair<std::string_view, const SpokenVocabulary*> argumentKeys[] = {
        {"KEY_BLENDMODE", &v.blendModes},
        {"KEY_EDITINGTOOLS", &v.tools},
        {"KEY_SYMMETRYTYPES", &v.symmetries},
        {"KEY_SHAPE", &v.shapes},
        {"KEY_STENCILSHAPE", &v.shapes},
        {"KEY_MASKSHAPE", &v.shapes},
        {"KEY_COLOR", &v.colors},
    };
    // Both sets gather over all rows: keys may recur, as one key can have a row per argument, but
    // spoken forms may not.
    std::set<std::string> phrased;
    std::set<std::string> spokenForms;
    for (const SpokenPhraseRow& row : SpokenPhraseRows()) {
        phrased.emplace(row.key);
        // Names a row whose key the interpreter doesn't know. The set comparison after the loop
        // catches the opposite case, an interpreter key without a row.
        EXPECT_TRUE(interpreted.contains(row.key)) << row.key;
        const SpokenVocabulary* vocabulary = nullptr;
        for (const auto& [key, owner] : argumentKeys) {
            if (key == row.key) {
                vocabulary = owner;
            }
        }
        // An argument only where a vocabulary reads it, and then always one it holds with the row's number.
        EXPECT_EQ(row.hasValue, vocabulary != nullptr) << row.key;
        // Rows without a vocabulary skip the look-up, which would otherwise go through a null
        // pointer; a wrong hasValue has been reported by then.
        if (vocabulary != nullptr) {
            EXPECT_EQ(vocabulary->LookUp(row.value), std::optional(row.number)) << row.key;
        }
        std::string_view forms = row.spoken;
        // Walks the alternatives separated by bars. For "a|b" the first pass takes "a" and leaves
        // "b"; the second finds no bar, takes "b" whole and ends the loop. A row with empty spoken
        // text adds no form.
        while (!forms.empty()) {
            const std::size_t bar = forms.find('|');
            // One phrase means one command.
            EXPECT_TRUE(spokenForms.emplace(forms.substr(0, bar)).second) << forms.substr(0, bar);
            // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the
            // same text again and the loop would never end.
            forms = bar == std::string_view::npos ? std::string_view{} : forms.substr(bar + 1);
        }
    }
    EXPECT_EQ(phrased, interpreted);
}

// The line is a confidence word, a space, then items separated by semicolons, each a key with an
// optional value after the equals sign.
TEST(SpokenResultLine, ParsesConfidenceKeysAndValues) {
    const auto result = ParseSpokenResult("Medium KEY_COLOR=Color Red;KEY_HELP;KEY_NEXT=...");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->confidence, SpokenConfidence::Medium);
    // A key without an equals sign still gets one value, the empty string, and "..." is kept as it
    // stands. The map type, comparator included, has to match that of properties for the
    // comparison to compile.
    const std::map<std::string, std::vector<std::u16string>, std::less<>> wanted = {
        {"KEY_COLOR", {u"Color Red"}}, {"KEY_HELP", {u""}}, {"KEY_NEXT", {u"..."}}};
    EXPECT_EQ(result->properties, wanted);

    // A confidence word alone is a valid result with no properties, not a parse failure.
    const auto none = ParseSpokenResult("Low");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->confidence, SpokenConfidence::Low);
    EXPECT_TRUE(none->properties.empty());

    // Three lines that must be refused as a whole: an unknown confidence word, an item with an
    // empty key, and a value holding the byte 0xFF, which can't occur in UTF-8.
    EXPECT_FALSE(ParseSpokenResult("Sure KEY_HELP").has_value());
    EXPECT_FALSE(ParseSpokenResult("High =Color Red").has_value());
    EXPECT_FALSE(ParseSpokenResult("High KEY_COLOR=\xff").has_value());
}

}  // namespace
}  // namespace tamborelle
