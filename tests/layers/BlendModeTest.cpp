// The blend mode table: shader choice, export keys, spoken phrases and list
// positions for listed, unlisted and unknown numbers.
#include "layers/BlendMode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamborelle {
namespace {

// Looks blend modes up by number, spoken phrase and list position, and checks the answers against
// the table behind them. Lookups differ in how they report a miss: the shader, formula and export
// key fall back to normal, FindBlendMode returns null, and the spoken phrase and the reverse list
// lookup return an empty optional. The loops over BlendModeTable check rules that a newly added
// row must keep as well.
TEST(BlendModeTest, NumbersWithoutARowUseTheNormalShaderAndFormula) {
    for (const std::uint32_t number : {12u, 33u, 34u, 39u, 40u, 64u, 65u, 66u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(BlendModeShaderFile(number), "LayerStackNormalDX10.cso");
        EXPECT_EQ(FormulaOfBlendMode(number), BlendFormula::Normal);
    }
    EXPECT_EQ(BlendModeShaderFile(28), "LayerStackReflectDX10.cso");
    EXPECT_EQ(FindBlendMode(12), nullptr);
    ASSERT_NE(FindBlendMode(65), nullptr);
    EXPECT_EQ(FindBlendMode(65)->name, "ExtraNormal");
}

TEST(BlendModeTest, ExportKeys) {
    struct Case {
        std::uint32_t number;
        const char* key;
    };
    // Keys shorter than four letters are padded with a space. Several modes may share a key, as 1
    // and 29 do, so a key does not lead back to one number.
    for (const Case c :
         {Case{0, "norm"}, Case{1, "mul "}, Case{9, "div "}, Case{11, "smud"}, Case{12, "norm"},
          Case{19, "hue "}, Case{27, "over"}, Case{29, "mul "}, Case{33, "colr"}, Case{34, "colr"},
          Case{35, "lgCl"}, Case{36, "dkCl"}, Case{39, "norm"}, Case{65, "norm"}, Case{500, "norm"}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(BlendModeExportKey(c.number), c.key);
    }
    // The code packs the four characters with the first in the highest byte: 'n' 6E, 'o' 6F, 'r'
    // 72, 'm' 6D. In the next line the padding space is the final 20.
    EXPECT_EQ(BlendModeExportKeyCode(0), 0x6E6F726Du);
    EXPECT_EQ(BlendModeExportKeyCode(1), 0x6D756C20u);
    for (const BlendModeInfo& info : BlendModeTable()) {
        EXPECT_EQ(info.exportKey.size(), 4u) << info.name;
    }
}

TEST(BlendModeTest, SpokenPhrasesSelectTheFirst22Modes) {
    // Phrases match by their exact stored spelling: "Exclution" selects mode 11, "Exclusion"
    // selects nothing.
    EXPECT_EQ(BlendModeForSpokenCommand("Blendmode Exclution"), 11u);
    EXPECT_EQ(BlendModeForSpokenCommand("Blendmode Hard Light"), 7u);
    EXPECT_EQ(BlendModeForSpokenCommand("Blendmode Exclusion"), std::nullopt);
    // Rows without a phrase store an empty one, so empty input must not match them.
    EXPECT_EQ(BlendModeForSpokenCommand(""), std::nullopt);
    int phrases = 0;
    for (const BlendModeInfo& info : BlendModeTable()) {
        if (!info.spokenCommand.empty()) {
            ++phrases;
            EXPECT_LE(info.number, 22u) << info.name;
        }
    }
    // Numbers 0 to 22 are 23 values, and 12 has no row, which leaves 22 modes with a phrase.
    EXPECT_EQ(phrases, 22);
}

TEST(BlendModeTest, ListPositionsMapBothWays) {
    EXPECT_EQ(BlendModeForListPosition(20), 39u);
    EXPECT_EQ(BlendModeForListPosition(5), 65u);
    EXPECT_EQ(BlendModeForListPosition(37), 22u);
    // Positions past either end give mode 0, the same answer as position 0.
    EXPECT_EQ(BlendModeForListPosition(38), 0u);
    EXPECT_EQ(BlendModeForListPosition(-1), 0u);
    EXPECT_EQ(ListPositionOfBlendMode(12), std::nullopt);
    EXPECT_EQ(ListPositionOfBlendMode(0), 0);
    // Every mode of the table stands in the list exactly once.
    std::set<std::uint32_t> listed;
    for (int position = 0; position < kBlendModeListLength; ++position) {
        // insert reports false for a number seen before, which catches duplicates. With the row
        // lookup and the equal sizes below, this makes list and table match one to one.
        const std::uint32_t number = BlendModeForListPosition(position);
        EXPECT_TRUE(listed.insert(number).second) << number;
        EXPECT_NE(FindBlendMode(number), nullptr) << number;
        EXPECT_EQ(ListPositionOfBlendMode(number), position);
    }
    EXPECT_EQ(listed.size(), BlendModeTable().size());
}

}  // namespace
}  // namespace tamborelle
