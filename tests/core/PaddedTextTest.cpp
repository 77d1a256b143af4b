// Padded text fields: layout, cutting long text, and damaged counts.
#include "core/files/PaddedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"

namespace tamborelle {
namespace {

// A padded field is a 32-bit count in bytes followed by 4096 bytes of UTF-16 text filled up with
// zeros, 4100 bytes in all. Writing cuts text that is too long; reading needs the count taken from
// the stream first and then passes over the whole text area, so the next value is found at a fixed
// distance. A count the field cannot hold is raised as import error 2 before anything is consumed.
// Stored strings share the 4096-byte area but give their length in code units.
std::vector<std::uint8_t> Field(std::u16string_view text) {
    DataWriter writer;
    WritePaddedUTF16String(text, writer);
    return writer.DetachBuffer();
}

// Reads over a span, so the caller keeps the field for further checks.
std::uint32_t CountOf(const std::vector<std::uint8_t>& field) {
    DataReader reader{std::span<const std::uint8_t>(field)};
    return reader.ReadUInt32();
}

TEST(PaddedTextTest, EmptyTextIsACountOfZeroAndZeros) {
    const auto field = Field(u"");
    ASSERT_EQ(field.size(), 4100u);
    EXPECT_TRUE(std::all_of(field.begin(), field.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(PaddedTextTest, FullFieldHasNoPadding) {
    const std::u16string text(2048, u'x');
    const auto field = Field(text);
    ASSERT_EQ(field.size(), 4100u);
    EXPECT_EQ(CountOf(field), 4096u);
    // The last unit starts at 4 + 2047 * 2 = 4098, so text may fill the area with no terminator.
    EXPECT_EQ(field[4098], 'x');
}

struct CutCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::u16string text;
    std::u16string stored;
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class PaddedTextCutTest : public ::testing::TestWithParam<CutCase> {};

// Text too long for the field is cut, not dropped, and never inside a pair.
TEST_P(PaddedTextCutTest, LongTextIsCutAtACodePoint) {
    const auto& c = GetParam();
    const auto field = Field(c.text);
    ASSERT_EQ(field.size(), 4100u);
    // The count describes the text after the cut: 2049 letters are stored with 4096, not 4098.
    EXPECT_EQ(CountOf(field), c.stored.size() * 2);
    DataReader reader{std::span<const std::uint8_t>(field)};
    const std::uint32_t count = reader.ReadUInt32();
    EXPECT_EQ(ReadPaddedUTF16String(count, reader), c.stored);
    EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);
}

// In PairAcrossTheEnd the emoji would take units 2048 and 2049. Keeping its first half would leave
// a lone surrogate, so the whole pair goes and the count is 4094. In PairJustFits it ends exactly
// at unit 2048 and only the b is lost.
INSTANTIATE_TEST_SUITE_P(
    Cuts, PaddedTextCutTest,
    ::testing::Values(CutCase{"OneUnitOver", std::u16string(2049, u'a'), std::u16string(2048, u'a')},
                      CutCase{"PairAcrossTheEnd", std::u16string(2047, u'a') + u"\U0001F600",
                              std::u16string(2047, u'a')},
                      CutCase{"PairJustFits", std::u16string(2046, u'a') + u"\U0001F600b",
                              std::u16string(2046, u'a') + u"\U0001F600"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PaddedTextTest, ReadingConsumesTheWholeField) {
    for (const std::u16string text : {u"", u"Page 1", u"\u00e9t\u00e9"}) {
        auto field = Field(text);
        field.push_back(0x77);  // the next value in the stream
        DataReader reader(std::move(field));
        const std::uint32_t count = reader.ReadUInt32();
        EXPECT_EQ(ReadPaddedUTF16String(count, reader), text);
        // The marker is reached only if exactly 4096 bytes were consumed: for "Page 1" that is 12
        // bytes of text and 4084 of padding.
        EXPECT_EQ(reader.ReadByte(), 0x77);
    }
}

TEST(PaddedTextTest, DamagedCountIsRejectedBeforeReading) {
    // The first three counts exceed the field. 11 fits but is odd, so it would split a unit. The
    // buffer holds 8192 bytes, so 4097 and 4098 are refused because of the field size and not for
    // lack of data.
    for (const std::uint32_t count : {4097u, 4098u, 0xFFFFFFFFu, 11u}) {
        DataReader reader(std::vector<std::uint8_t>(8192, 0x41));
        try {
            ReadPaddedUTF16String(count, reader);
            ADD_FAILURE() << "count " << count << " was accepted";
        } catch (const TamborelleImportException& e) {
            EXPECT_EQ(e.Code(), 2);
        }
        EXPECT_EQ(reader.UnconsumedBufferLength(), 8192u);
    }
}

TEST(PaddedTextTest, StoredStringSkipsByLengthOrByConsumedBytes) {
    // The stored length counts code units of the reader's encoding: bytes for UTF-8.
    DataWriter writer;
    writer.WriteString(u"caf\u00e9");  // 5 bytes in UTF-8
    writer.WriteZeros(4096 - 5);
    writer.WriteByte(0x77);
    const auto bytes = writer.DetachBuffer();

    DataReader measured{std::span<const std::uint8_t>(bytes)};
    std::u16string text;
    // With measuring on, the result matches the bytes consumed minus the given length, here 5 - 5
    // = 0.
    EXPECT_EQ(ReadPaddedStoredString(true, text, 5, measured), 0);
    EXPECT_EQ(text, u"caf\u00e9");
    EXPECT_EQ(measured.ReadByte(), 0x77);

    DataWriter utf16;
    utf16.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    utf16.WriteString(u"ab");  // 4 bytes for 2 units
    utf16.WriteZeros(4096 - 4);
    utf16.WriteByte(0x77);
    DataReader reader(utf16.DetachBuffer());
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    // Two units take 4 bytes, so the result is 4 - 2 = 2. The skip must be 4096 - 4 = 4092 bytes;
    // counting the units as bytes would overshoot the marker by 2.
    EXPECT_EQ(ReadPaddedStoredString(true, text, 2, reader), 2);
    EXPECT_EQ(text, u"ab");
    EXPECT_EQ(reader.ReadByte(), 0x77);

    // Without measuring, the skip counts the length itself.
    DataReader unmeasured{std::span<const std::uint8_t>(bytes)};
    // The skip is 4096 - 5 = 4091, which is right here because a UTF-8 unit is one byte.
    EXPECT_EQ(ReadPaddedStoredString(false, text, 5, unmeasured), 0);
    EXPECT_EQ(unmeasured.ReadByte(), 0x77);
}

TEST(PaddedTextTest, StoredStringLongerThanTheFieldIsDamage) {
    DataReader reader(std::vector<std::uint8_t>(10000, 0x41));
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    std::u16string text;
    // 2049 units need 4098 bytes, 2 more than the field. The buffer has 10000, so the limit comes
    // from the field.
    EXPECT_THROW(ReadPaddedStoredString(false, text, 2049, reader), TamborelleImportException);
    EXPECT_EQ(reader.UnconsumedBufferLength(), 10000u);
}

}  // namespace
}  // namespace tamborelle
