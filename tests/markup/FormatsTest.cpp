// Numbers as the number boxes show them and as files keep them.
#include <gtest/gtest.h>

#include <cmath>

#include "markup/controls/DecimalFormatter.h"

namespace tamborelle::markup {
namespace {

// Checks DecimalFormatter from number to text and back, then the short date and time texts. Every
// locale is passed explicitly, so the machine's own settings do not affect the results. The case
// table pairs each number with its English and German text.
struct FormatCase {
    double value;
    const char* english;
    const char* german;
};

TEST(DecimalFormatterTest, RoundsToTheHundredthThenWritesTwoDigitsInTheLocale) {
    const DecimalFormatter english(2, 0.01, QLocale(QLocale::English, QLocale::UnitedStates));
    const DecimalFormatter german(2, 0.01, QLocale(QLocale::German, QLocale::Germany));
    // Halves round away from zero on both sides: 0.005 gives 0.01 and -0.005 gives -0.01, while
    // 0.004999 falls to 0.00. 1234.5 is written without a group separator in either locale.
    const FormatCase cases[] = {
        {0.005, "0.01", "0,01"},    {12.344, "12.34", "12,34"}, {12.345, "12.35", "12,35"},
        {-0.005, "-0.01", "-0,01"}, {2.0, "2.00", "2,00"},      {1234.5, "1234.50", "1234,50"},
        {0.004999, "0.00", "0,00"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(english.Format(c.value), QString::fromLatin1(c.english)) << c.value;
        EXPECT_EQ(german.Format(c.value), QString::fromLatin1(c.german)) << c.value;
    }
    EXPECT_EQ(english.Format(std::nan("")), QString());
}

TEST(DecimalFormatterTest, ParsesTheLocaleAndGivesNaNForAnEmptyOrUnreadableText) {
    const DecimalFormatter german(2, 0.01, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(german.Parse(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(german.Parse(QStringLiteral(" 3 ")), 3.0);
    // The words inf and nan count as unreadable text, so no infinity can enter through typing.
    for (const char* text : {"", "   ", "abc", "inf", "nan"}) {
        EXPECT_TRUE(std::isnan(german.Parse(QString::fromLatin1(text)))) << text;
    }
}

TEST(ShortFormatsTest, FollowTheLocale) {
    // Day and month are both below 13, so a swapped order would show.
    const QDate date(2026, 3, 4);
    EXPECT_EQ(ShortDate(date, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("04.03.26"));
    EXPECT_EQ(ShortDate(date, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("3/4/26"));
    EXPECT_EQ(ShortTime(QTime(14, 5), QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("14:05"));
}

}  // namespace
}  // namespace tamborelle::markup
