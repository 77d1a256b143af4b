// The number box's rules: typed text rounded once to the increment and clamped
// into the range at once, an emptied or unreadable box keeping its value and
// reporting NaN, spins, and a range that shrinks under the value.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>

#include "markup/MarkupTestApp.h"
#include "markup/controls/ControlsSupport.h"
#include "markup/controls/DecimalFormatter.h"

namespace tamborelle::markup {
namespace {

// Drives NumberBoxBase without a visual field: typed text goes in through commitText, steps
// through spin and outside values through the setters. Each test starts from a fresh control
// holding 50 in a range of 0 to 100, and attaches its spies afterwards so that the setup events
// are not counted.
struct Box {
    // The bounds are set before the value, so 50 is checked against 0 to 100 and not against the
    // range the control starts with.
    explicit Box(double increment = 0.01, int digits = 2) {
        test::App();
        box.setIncrement(increment);
        box.setFractionDigits(digits);
        box.setMinimum(0.0);
        box.setMaximum(100.0);
        box.setValue(50.0);
    }
    NumberBoxBase box;
};

TEST(NumberBoxTest, TypedTextIsRoundedOnceToTheIncrementAndClampedAtOnce) {
    struct Case {
        const char* typed;
        double increment;
        int digits;
        double value;
        const char* shown;
    };
    // The first expected value comes from the formatter's own Round, because the comparison below
    // is exact and a literal 12.35 could differ in the last bit. 99.999 reaches 100 by rounding,
    // 250 by clamping.
    const Case cases[] = {
        {"12.346", 0.01, 2, DecimalFormatter(2, 0.01).Round(12.346), "12.35"},
        {"7.6", 1.0, 0, 8.0, "8"},
        {"250", 0.01, 2, 100.0, "100.00"},
        {"-3", 0.01, 2, 0.0, "0.00"},
        {"99.999", 0.01, 2, 100.0, "100.00"},
    };
    for (const Case& c : cases) {
        Box b(c.increment, c.digits);
        QSignalSpy changes(&b.box, &NumberBoxBase::valueChanged);
        b.box.commitText(QString::fromLatin1(c.typed));
        EXPECT_EQ(b.box.value(), c.value) << c.typed;
        EXPECT_EQ(b.box.text(), QString::fromLatin1(c.shown)) << c.typed;
        // One event carries the final value; typing 250 must not first report 250 and then 100.
        ASSERT_EQ(changes.count(), 1) << c.typed;
        EXPECT_EQ(changes[0][0].toDouble(), 50.0) << c.typed;
        EXPECT_EQ(changes[0][1].toDouble(), c.value) << c.typed;
    }
}

TEST(NumberBoxTest, AnEmptiedBoxKeepsItsValueShowsItAgainAndReportsNaN) {
    for (const QString& typed : {QString(), QStringLiteral("   "), QStringLiteral("abc")}) {
        Box b;
        QSignalSpy changes(&b.box, &NumberBoxBase::valueChanged);
        QSignalSpy shown(&b.box, &NumberBoxBase::textUpdated);
        b.box.commitText(typed);
        EXPECT_EQ(b.box.value(), 50.0);
        EXPECT_EQ(b.box.text(), QStringLiteral("50.00"));
        EXPECT_GE(shown.count(), 1) << "the field must be told to show the value again";
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes[0][0].toDouble(), 50.0);
        // The event says NaN while value() still says 50, so a handler can notice the emptying
        // only from the event's argument.
        EXPECT_TRUE(std::isnan(changes[0][1].toDouble()));
    }
}

TEST(NumberBoxTest, TheSameValueTypedAgainRaisesNothing) {
    Box b;
    QSignalSpy changes(&b.box, &NumberBoxBase::valueChanged);
    // 50.001 rounds to 50.00, which equals the current value, so the comparison has to come after
    // the rounding.
    b.box.commitText(QStringLiteral("50.001"));
    b.box.setValue(50.0);
    EXPECT_EQ(changes.count(), 0);
}

TEST(NumberBoxTest, SpinsStepAndStopAtTheRangesEnds) {
    Box b;
    b.box.setSmallChange(1.0);
    b.box.setValue(99.5);
    // 99.5 plus 1 would be 100.5 and stops at 100. Ten steps down from there give 90, so the
    // excess is not remembered.
    b.box.spin(1);
    EXPECT_EQ(b.box.value(), 100.0);
    b.box.spin(1);
    EXPECT_EQ(b.box.value(), 100.0);
    b.box.spin(-10);
    EXPECT_EQ(b.box.value(), 90.0);
}

TEST(NumberBoxTest, ARangeThatShrinksUnderTheValuePullsItInAtOnce) {
    Box b;
    QSignalSpy changes(&b.box, &NumberBoxBase::valueChanged);
    b.box.setMaximum(40.0);
    EXPECT_EQ(b.box.value(), 40.0);
    // The minimum of 45 now lies above the maximum of 40, and the minimum wins. The two events are
    // 50 to 40 and 40 to 45.
    b.box.setMinimum(45.0);
    EXPECT_EQ(b.box.value(), 45.0);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[1][1].toDouble(), 45.0);
    // A value set from outside the range is clamped in the box itself.
    b.box.setMaximum(100.0);
    b.box.setValue(1000.0);
    EXPECT_EQ(b.box.value(), 100.0);
    // NaN from outside keeps the value.
    b.box.setValue(std::nan(""));
    EXPECT_EQ(b.box.value(), 100.0);
}

}  // namespace
}  // namespace tamborelle::markup
