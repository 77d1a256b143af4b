// The swatch list as the swatch pages use it: the 200 cap on adding, the
// packed colours, replacing, the two deletions and the current index.
#include <gtest/gtest.h>

#include "core/color/THSLColor.h"
#include "io/ColorSwatchPalette.h"

namespace tamborelle {
namespace {

// Swatch i gets a red of i / 255, so after packing its red byte is i again and tells which swatch
// it was. Reds(4) gives the bytes 0, 1, 2, 3.
std::vector<SingleColorSwatch> Reds(int count) {
    std::vector<SingleColorSwatch> swatches;
    for (int i = 0; i < count; ++i) {
        swatches.emplace_back(TRGBColor(static_cast<float>(i) / 255.0f, 0.0f, 0.0f), u"swatch");
    }
    return swatches;
}

// The red bytes of the list, in order.
std::vector<std::uint32_t> RedBytes() {
    std::vector<std::uint32_t> colors;
    std::vector<std::u16string> names;
    ColorSwatchPalette::GetSwatchColors(colors, names);
    for (std::uint32_t& c : colors) {
        c = (c >> 8) & 0xFFu;
    }
    return colors;
}

class SwatchList : public ::testing::Test {
  protected:
    // The list is static and outlives the fixture, so it is emptied on both sides of a test.
    // Replacing with an empty list would not do this, as it leaves the list as it was.
    void SetUp() override { ColorSwatchPalette::ClearSwatches(); }
    void TearDown() override { ColorSwatchPalette::ClearSwatches(); }
};

TEST_F(SwatchList, AddingStopsAtTwoHundredAndANewSwatchIsNamedDefaultAndGoesLast) {
    // One below the cap, so that a single add reaches 200 and the next one is refused.
    ColorSwatchPalette::ReplaceSwatches(Reds(199));
    // Hue 0 at full saturation and half lightness is pure red, hence the 1 and 0 expected below.
    EXPECT_TRUE(ColorSwatchPalette::AddSwatch(THSLColor(0.0f, 1.0f, 0.5f)));
    EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 200u);
    const std::vector<SingleColorSwatch> list = ColorSwatchPalette::SnapshotSwatches();
    EXPECT_EQ(list.back().name, u"default");
    EXPECT_NEAR(list.back().color.red, 1.0f, 1e-5f) << "an HSL colour goes through its RGB conversion";
    EXPECT_NEAR(list.back().color.green, 0.0f, 1e-5f);
    // Index 198 is the last of the original 199, which shows that the new swatch went behind it
    // and did not take its place.
    EXPECT_EQ(list[198].name, u"swatch");

    EXPECT_FALSE(ColorSwatchPalette::AddSwatch(TRGBColor(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 200u);
    EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches().back().name, u"default");
}

TEST_F(SwatchList, ColoursArePackedAlphaLowestThenRedGreenBlue) {
    // The old entries show that the call empties both vectors itself, even when the list has no
    // swatches.
    std::vector<std::uint32_t> colors{7};
    std::vector<std::u16string> names{u"stale"};
    ColorSwatchPalette::GetSwatchColors(colors, names);
    EXPECT_TRUE(colors.empty());
    EXPECT_TRUE(names.empty());

    struct Case {
        float channel;
        std::uint32_t byte;
    };
    // A channel is rounded, not cut off: 0.5 * 255 is 127.5 and must give 128, while 0.2 gives 51.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 255}, Case{0.5f, 128}, Case{0.2f, 51}}) {
        // The tested channel is red in the first swatch and green in the second, so a swap of the
        // two would show.
        ColorSwatchPalette::ReplaceSwatches({SingleColorSwatch(TRGBColor(c.channel, 0.0f, 1.0f), u"a"),
                                             SingleColorSwatch(TRGBColor(0.0f, c.channel, 0.0f), u"")});
        ColorSwatchPalette::GetSwatchColors(colors, names);
        ASSERT_EQ(colors.size(), 2u);
        // With 0.5 this is 0xFF0080FF: blue, green, red, alpha from the highest byte down. The
        // second swatch gives 0x008000FF. The unsigned literals keep the shift by 24 out of the
        // sign bit.
        EXPECT_EQ(colors[0], 255u | c.byte << 8 | 255u << 24) << c.channel;
        EXPECT_EQ(colors[1], 255u | c.byte << 16) << c.channel;
        // An unnamed swatch still has its entry, so that names and colours match by index.
        EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u""}));
    }
}

TEST_F(SwatchList, ReplacingWithNothingKeepsTheListAndWithRecordsTakesExactlyThose) {
    ColorSwatchPalette::ReplaceSwatches(Reds(5));
    ColorSwatchPalette::ReplaceSwatches({});
    EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 5u);
    // Fewer records than the five held, and in falling order: a leftover or a sorted list would
    // fail the comparison.
    ColorSwatchPalette::ReplaceSwatches({SingleColorSwatch(TRGBColor(9 / 255.0f, 0, 0), u"x"),
                                         SingleColorSwatch(TRGBColor(8 / 255.0f, 0, 0), u"y"),
                                         SingleColorSwatch(TRGBColor(7 / 255.0f, 0, 0), u"z")});
    EXPECT_EQ(RedBytes(), (std::vector<std::uint32_t>{9, 8, 7}));

    // A file that is missing, empty of swatches or no file at all changes nothing.
    EXPECT_FALSE(ColorSwatchPalette::ReplaceSwatchesFromFile({}));
    EXPECT_FALSE(ColorSwatchPalette::ReplaceSwatchesFromFile("/nonexistent/swatches.aco"));
    EXPECT_EQ(RedBytes(), (std::vector<std::uint32_t>{9, 8, 7}));
}

TEST_F(SwatchList, DeletingOneKeepsTheLastSwatchAndTheCurrentIndexFollows) {
    ColorSwatchPalette::ReplaceSwatches(Reds(4));
    // Index 3 is the swatch with red byte 3, followed through the deletions below.
    ColorSwatchPalette::SetCurrentIndex(3);
    EXPECT_FALSE(ColorSwatchPalette::DeleteColorSwatch(4)) << "outside the list";
    // Removing a swatch in front of the current one moves the index down by one, from 3 to 2,
    // where red byte 3 now stands.
    EXPECT_TRUE(ColorSwatchPalette::DeleteColorSwatch(1));
    EXPECT_EQ(RedBytes(), (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(ColorSwatchPalette::CurrentIndex(), 2u) << "still the swatch it named";
    // This removes the current swatch itself. Two remain, so index 2 would lie past the end and
    // becomes 1.
    EXPECT_TRUE(ColorSwatchPalette::DeleteColorSwatch(2));
    EXPECT_EQ(ColorSwatchPalette::CurrentIndex(), 1u) << "the current swatch gone: kept inside the list";
    EXPECT_TRUE(ColorSwatchPalette::DeleteColorSwatch(0));
    EXPECT_FALSE(ColorSwatchPalette::DeleteColorSwatch(0)) << "the only swatch stays";
    EXPECT_EQ(RedBytes(), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(ColorSwatchPalette::CurrentIndex(), 0u);
}

TEST_F(SwatchList, DeletingAllLeavesTheLastSwatchAndTheCurrentIndexBelowTheCount) {
    EXPECT_FALSE(ColorSwatchPalette::DeleteAllColorSwatches()) << "an empty list";
    // With a single swatch there is nothing that may be removed, so the result is false, as for an
    // empty list.
    ColorSwatchPalette::ReplaceSwatches(Reds(1));
    EXPECT_FALSE(ColorSwatchPalette::DeleteAllColorSwatches());
    EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 1u);

    ColorSwatchPalette::ReplaceSwatches(Reds(5));
    // The index is on the last swatch. Once one swatch is left, 4 has to come down to 0.
    ColorSwatchPalette::SetCurrentIndex(4);
    EXPECT_TRUE(ColorSwatchPalette::DeleteAllColorSwatches());
    EXPECT_EQ(RedBytes(), (std::vector<std::uint32_t>{4})) << "the fifth is left";
    EXPECT_EQ(ColorSwatchPalette::CurrentIndex(), 0u);
    ColorSwatchPalette::SetCurrentIndex(3);
    EXPECT_EQ(ColorSwatchPalette::CurrentIndex(), 0u) << "an index outside the list is not taken";
}

}  // namespace
}  // namespace tamborelle
