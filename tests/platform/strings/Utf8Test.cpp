// UTF-8 <-> UTF-16 round trips and the replacement of malformed input.
#include "platform/strings/Utf8.h"

#include <gtest/gtest.h>

namespace tamborelle::platform {
namespace {

TEST(Utf8Test, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x8E\xA8", u"\U0001F3A8"},
        {"\xFF", u"\uFFFD"},              // invalid lead byte
        {"\xC3", u"\uFFFD"},              // cut short at the end
        {"\xE2\x82z", u"\uFFFDz"},        // cut short before an ASCII byte
        {"\xC0\xAF", u"\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
        {"\x80x", u"\uFFFDx"},            // stray continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

TEST(Utf8Test, EncodesAndReplacesLoneSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"a\u00e9\u20ac\U0001F3A8"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8");
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    const std::u16string text = u"Gr\u00fc\u00dfe \U0001F58C";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

}  // namespace
}  // namespace tamborelle::platform
