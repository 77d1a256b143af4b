// UTF-16 and UTF-8 conversions, code-point cuts and the dash suffix.
#include "core/files/UTF16Text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tamborelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pins the text conversions on small byte strings that can be checked by hand: UTF-16 bytes in
// both orders, UTF-8 both ways, and the two helpers that cut text. Malformed input has to raise
// std::range_error in either encoding instead of turning into replacement characters. Empty input
// is valid and gives empty text.
TEST(UTF16TextTest, BothByteOrdersDecode) {
    EXPECT_EQ(UTF16BEBytesToWString(Bytes{0x00, 0x41}), u"A");
    EXPECT_EQ(UTF16LEBytesToWString(Bytes{0x41, 0x00}), u"A");
    EXPECT_EQ(UTF16LEBytesToWString(Bytes{}), u"");
    const std::u16string text = u"a\u00e9\U0001F600";
    // U+1F600 lies outside the 16-bit range and becomes the pair D83D DE00, each unit stored low
    // byte first: 3D D8 00 DE.
    EXPECT_EQ(WStringToUTF16LEBytes(text), (Bytes{0x61, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(UTF16LEBytesToWString(WStringToUTF16LEBytes(text)), text);
}

TEST(UTF16TextTest, MalformedUTF16RaisesRangeError) {
    const std::vector<Bytes> damaged = {
        {0x41},                    // odd count
        {0x3D, 0xD8},              // high surrogate at the end
        {0x3D, 0xD8, 0x41, 0x00},  // high surrogate before a letter
        {0x00, 0xDE},              // low surrogate alone
    };
    for (const auto& bytes : damaged) {
        EXPECT_THROW(UTF16LEBytesToWString(bytes), std::range_error);
    }
    EXPECT_THROW(UTF16ToUTF8(u"\xD800"), std::range_error);
}

TEST(UTF16TextTest, UTF8RoundTripAndRejections) {
    const std::u16string text = u"Bl\u00e5b\u00e6r \u6f22 \U0001F600";
    EXPECT_EQ(UTF8ToUTF16(UTF16ToUTF8(text)), text);
    EXPECT_EQ(UTF16ToUTF8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(UTF8ToUTF16("a\xEF\xBF\xBD"), u"a\uFFFD");  // a replacement character that was really there
    // In order: two overlong forms of a slash, an encoded surrogate, a value above U+10FFFF, a
    // cut-off sequence, a lone continuation byte, a byte UTF-8 never uses, and a lead byte at the
    // end.
    for (const char* damaged : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\xBC",
                                "\x80", "\xFF", "a\xC3"}) {
        EXPECT_THROW(UTF8ToUTF16(damaged), std::range_error) << damaged;
    }
}

TEST(UTF16TextTest, PrefixNeverSplitsASurrogatePair) {
    const std::u16string text = u"ab\U0001F600c";  // units: a b hi lo c
    EXPECT_EQ(PrefixAtCodePointBoundary(text, 10), text);
    EXPECT_EQ(PrefixAtCodePointBoundary(text, 4), u"ab\U0001F600");
    // The limit counts UTF-16 units. Three would end between hi and lo, so the cut moves back to
    // two.
    EXPECT_EQ(PrefixAtCodePointBoundary(text, 3), u"ab");
    EXPECT_EQ(PrefixAtCodePointBoundary(text, 2), u"ab");
    EXPECT_EQ(PrefixAtCodePointBoundary(text, 0), u"");
}

TEST(UTF16TextTest, TextAfterLastDash) {
    EXPECT_EQ(TextAfterLastDash("a-b-IMPORT"), "IMPORT");
    // Without a dash the result is empty, not the whole text.
    EXPECT_EQ(TextAfterLastDash("abc"), "");
    EXPECT_EQ(TextAfterLastDash("abc-"), "");
    EXPECT_EQ(TextAfterLastDash("-x"), "x");
}

}  // namespace
}  // namespace tamborelle
