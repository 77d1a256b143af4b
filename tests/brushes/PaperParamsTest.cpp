// Paper parameters: wrapping and clamping on read, the older layouts' paper
// numbers, the switches, and which papers the writer lists for export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "brushes/PaperParams.h"
#include "brushes/PaperTexture.h"

namespace tamborelle {
namespace {

// Builds paper-parameter records byte by byte, runs them through PaperParams::Read, and checks the
// values that come out; the write tests go the other way and read their own output back. Layout3
// holds defaults that lie inside the accepted ranges, so a test changes just the fields it is
// about. Bytes turns such a value into a record and ReadBytes parses it. The last tests turn to
// the built-in paper table, whose list of known identifiers is shared by the whole process and has
// to be filled before a paper counts as built in.
struct Layout3 {
    float intensity = 1, level = 0.5f, scale = 1, rotation = 0, weight = 0.5f;
    std::uint8_t invert = 0, optionA = 1, optionB = 1, constant = 0;
    float offsetX = 0, offsetY = 0, extent = 0;
};

// The common part is 4 + 6 * 4 + 4 = 32 bytes; layout 3 adds 12 bytes of floats and 16 more, 60 in
// total. In layouts 1 and 2 the leading word carries the paper number, which is why callers can
// set it.
std::vector<std::uint8_t> Bytes(const Layout3& v, std::uint32_t first = 0, int layout = 3) {
    DataWriter w;
    w.WriteUInt32(first);
    // The sixth float is a constant 0 with no field in Layout3; dropping it would shift the switch
    // bytes that follow.
    for (float f : {v.intensity, v.level, v.scale, v.rotation, v.weight, 0.0f}) {
        w.WriteSingle(f);
    }
    for (std::uint8_t b : {v.invert, v.optionA, v.optionB, v.constant}) {
        w.WriteByte(b);
    }
    if (layout == 3) {
        w.WriteSingle(v.offsetX);
        w.WriteSingle(v.offsetY);
        w.WriteSingle(v.extent);
        for (int k = 0; k < 16; ++k) {
            w.WriteByte(static_cast<std::uint8_t>(k + 1));
        }
    }
    return w.DetachBuffer();
}

// InitNoPaper runs first so that fields an older layout lacks hold a known value after the read.
// The check for leftover bytes catches a reader that takes fewer bytes than the layout has.
PaperParams ReadBytes(const std::vector<std::uint8_t>& bytes, int layout) {
    DataReader reader(bytes);
    PaperParams p;
    PaperParams::InitNoPaper(p);
    PaperParams::Read(p, reader, layout);
    EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);
    return p;
}

TEST(PaperParamsRead, WrapsRotationIntoAWholeTurn) {
    // A negative whole turn lands on 0, inside [0, 360), not on 360.
    const std::pair<float, float> cases[] = {{-90, 270}, {720, 0},         {-360, 0},
                                             {-720, 0},  {359.5f, 359.5f}, {NAN, 0}};
    for (auto [stored, read] : cases) {
        Layout3 v;
        v.rotation = stored;
        const float got = ReadBytes(Bytes(v), 3).Rotation;
        EXPECT_EQ(got, read) << stored;
        EXPECT_TRUE(got >= 0 && got < 360) << stored;
    }
}

TEST(PaperParamsRead, WrapsOffsetsAndClampsTheRest) {
    // The fraction counted upwards is kept: 1.25 gives 0.25, -0.25 gives 0.75, and whole numbers
    // of either sign give 0.
    const std::pair<float, float> offsets[] = {
        {1.25f, 0.25f}, {-0.25f, 0.75f}, {-1, 0}, {1, 0}, {0.5f, 0.5f}};
    for (auto [stored, read] : offsets) {
        Layout3 v;
        v.offsetX = stored;
        v.offsetY = stored;
        const auto p = ReadBytes(Bytes(v), 3);
        EXPECT_EQ(p.OffsetX, read) << stored;
        EXPECT_EQ(p.OffsetY, read) << stored;
    }
    // Five fields are pushed past one end of their range: scale 0.1 rises to 0.25, intensity 5
    // drops to 4, extent 20 drops to 16, level -1 rises to 0 and weight 2 drops to 1.
    Layout3 v;
    v.scale = 0.1f;
    v.intensity = 5;
    v.extent = 20;
    v.level = -1;
    v.weight = 2;
    const auto p = ReadBytes(Bytes(v), 3);
    EXPECT_EQ(p.Scale, 0.25f);
    EXPECT_EQ(p.Intensity, 4.0f);
    EXPECT_EQ(p.Extent, 16.0f);
    EXPECT_EQ(p.Level, 0.0f);
    EXPECT_EQ(p.Weight, 1.0f);
}

TEST(PaperParamsRead, SwitchesAreSetByAnyNonZeroByte) {
    Layout3 v;
    v.invert = 2;
    v.optionA = 0;
    v.optionB = 255;
    // The constant flag must come back as 7, not folded to 1 as the switches are.
    v.constant = 7;
    const auto p = ReadBytes(Bytes(v), 3);
    EXPECT_TRUE(p.Invert);
    EXPECT_FALSE(p.OptionA);
    EXPECT_TRUE(p.OptionB);
    EXPECT_EQ(p.ConstantFlag, 7);
}

TEST(PaperParamsRead, OlderLayoutsNameBuiltInPapers) {
    // Layout 1 counts from 0, so 39 means paper 40, while 40 would mean 41 and falls back to paper
    // 1. Layout 2 stores the number itself, so 40 stays 40, and 0 and 41 fall back to 1.
    struct Case {
        int layout;
        std::uint32_t stored;
        int number;
    } cases[] = {{1, 39, 40}, {1, 40, 1}, {1, 0, 1},   {1, 0xFFFFFFFF, 1},
                 {2, 0, 1},   {2, 41, 1}, {2, 40, 40}, {2, 7, 7}};
    for (const auto& c : cases) {
        Layout3 v;
        v.offsetX = 0.5f;  // not in these layouts
        const auto p = ReadBytes(Bytes(v, c.stored, c.layout), c.layout);
        Uuid expected;
        PaperTexture::GetBuiltInPaperId(c.number, expected);
        EXPECT_EQ(p.PaperId, expected) << c.layout << " " << c.stored;
        EXPECT_EQ(p.OffsetX, 0.0f);
    }
}

TEST(PaperParamsWrite, Layout3RoundTripsAndListsImportedPapersOnce) {
    PaperTexture::FillBuiltInPaperList();
    PaperParams p;
    PaperParams::InitDefault(p);
    p.Intensity = 2;
    p.Rotation = 90;
    p.OffsetX = 0.5f;
    p.Extent = 3;
    p.Invert = true;
    p.ConstantFlag = 3;
    p.OptionA = false;
    std::vector<Uuid> used;
    DataWriter writer;
    PaperParams::Write(p, writer, used);
    EXPECT_TRUE(used.empty()) << "a built-in paper is never listed";
    EXPECT_EQ(writer.UnstoredBufferLength(), kPaperParamsLayout3Bytes);

    PaperParams imported = p;
    // Changing one byte takes the identifier out of the built-in table, so the writer treats the
    // paper as imported.
    imported.PaperId.data[0] ^= 0xFF;
    PaperParams::Write(imported, writer, used);
    PaperParams::Write(imported, writer, used);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], imported.PaperId);

    const auto bytes = writer.DetachBuffer();
    DataReader reader(bytes);
    PaperParams back;
    PaperParams::InitNoPaper(back);
    // The writer holds three records: p once and imported twice. Reading two in a row from one
    // reader also shows that a record ends exactly where the next begins.
    PaperParams::Read(back, reader, 3);
    EXPECT_TRUE(back == p);
    PaperParams::Read(back, reader, 3);
    EXPECT_TRUE(back == imported);
}

TEST(PaperParamsEquality, NaNNeverEqualsAndEveryFieldCounts) {
    PaperParams a;
    PaperParams::InitDefault(a);
    PaperParams b = a;
    EXPECT_TRUE(a == b);
    b.ConstantFlag = 1;
    EXPECT_FALSE(a == b);
    b = a;
    // The last identifier byte differs, so a comparison that stopped early would fail here.
    b.PaperId.data[15] ^= 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.Level = NAN;
    EXPECT_FALSE(b == b);
}

TEST(BuiltInPapers, NumbersAndIndexesOutsideTheTableGiveTheFirst) {
    Uuid first, id;
    PaperTexture::GetBuiltInPaperId(1, first);
    EXPECT_EQ(first.data[0], 0xa6);
    EXPECT_EQ(first.data[15], 0xf6);
    for (int number : {0, 41, -3}) {
        PaperTexture::GetBuiltInPaperId(number, id);
        EXPECT_EQ(id, first) << number;
    }
    for (int index : {40, -1}) {
        PaperTexture::GetBuiltInPaperIdByIndex(index, id);
        EXPECT_EQ(id, first) << index;
    }
    PaperTexture::GetBuiltInPaperId(40, id);
    EXPECT_EQ(id.data[0], 0x3a);
    // Numbers start at 1 and indexes at 0, so number 40 and index 39 are the same paper.
    Uuid byIndex;
    PaperTexture::GetBuiltInPaperIdByIndex(39, byIndex);
    EXPECT_EQ(byIndex, id);
}

// The list is process-wide and never emptied, so this runs in a process of its
// own (the threadsafe death-test style starts the test binary afresh), whatever
// ran before it here.
TEST(BuiltInPapers, NoneIsBuiltInUntilTheListIsFilled) {
    // The style is a global flag of the test library; it is saved here and put back at the end so
    // that later death tests keep their own.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Uuid id;
            PaperTexture::GetBuiltInPaperId(2, id);
            const bool before = PaperTexture::IsBuiltInPaper(id);
            PaperTexture::FillBuiltInPaperList();
            const bool after = PaperTexture::IsBuiltInPaper(id);
            const bool nil = PaperTexture::IsBuiltInPaper(kNilUuid);
            std::fprintf(stderr, "before %d after %d nil %d\n", before, after, nil);
            std::_Exit(!before && after && !nil ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "before 0 after 1 nil 0");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace tamborelle
