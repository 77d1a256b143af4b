// The element states: what a programmatic set and a gesture raise, ranges,
// the number box's NaN, re-syncing after a refused gesture.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>

#include "markup/ElementStates.h"
#include "markup/ObservableVector.h"
#include "markup/SetIfChanged.h"

namespace tamborelle::markup {
namespace {

// Drives element states through their programmatic setters and through the calls that stand for
// user gestures, counting the raised signals with QSignalSpy. A spy counts only from its creation,
// so each is made after the setup and before the change it measures. The later tests cover a list
// whose model is destroyed, the setIfChanged comparison rules and the signals ObservableVector
// sends to its views. Every test builds its own objects, so none depends on another.
TEST(ElementStatesTest, TheSetPolicyDecidesWhetherTheEventIsRaised) {
    struct Case {
        ProgrammaticSets policy;
        int expectedEvents;
    };
    // Each policy gets fresh elements and fresh spies, so one pass leaves no counts for the next.
    // After the gesture the slider stands at 2 events with RaiseEvent and at 1 with Quiet.
    for (const Case c : {Case{ProgrammaticSets::RaiseEvent, 1}, Case{ProgrammaticSets::Quiet, 0}}) {
        SliderState slider(QStringLiteral("ValueSlider"));
        ToggleSwitchState toggle(QStringLiteral("Toggle"));
        ComboBoxState combo(QStringLiteral("Combo"));
        // The two items make index 1 a valid selection, and they are set before the spy exists, so
        // filling the list cannot count as a selection event.
        combo.setItems({QStringLiteral("a"), QStringLiteral("b")});
        for (ElementState* s : std::initializer_list<ElementState*>{&slider, &toggle, &combo}) {
            s->SetPolicy(c.policy);
        }
        QSignalSpy values(&slider, &SliderState::valueChanged);
        QSignalSpy toggles(&toggle, &ToggleSwitchState::toggled);
        QSignalSpy selections(&combo, &ComboBoxState::selectionChanged);
        slider.setValue(30.0);
        slider.setValue(30.0);  // no change, no event
        toggle.setIsOn(true);
        combo.setSelectedIndex(1);
        EXPECT_EQ(values.count(), c.expectedEvents);
        EXPECT_EQ(toggles.count(), c.expectedEvents);
        EXPECT_EQ(selections.count(), c.expectedEvents);
        // Quiet holds back only the event; the value is stored under both policies.
        EXPECT_EQ(slider.value(), 30.0);
        // A gesture raises the event whatever the policy.
        slider.userSetValue(40.0);
        EXPECT_EQ(values.count(), c.expectedEvents + 1);
        // The signal carries the old value, then the new one. The old value is 30 even under
        // Quiet, where the set to 30 raised nothing.
        EXPECT_EQ(values.last().at(0).toDouble(), 30.0);
        EXPECT_EQ(values.last().at(1).toDouble(), 40.0);
    }
}

TEST(ElementStatesTest, ValuesStayInTheRangeAndAShrinkingMaximumPullsTheValueIn) {
    SliderState slider(QStringLiteral("S"));
    slider.setMaximum(10.0);
    slider.userSetValue(25.0);
    EXPECT_EQ(slider.value(), 10.0);
    // Comparisons with NaN are false, so a plain range clamp could let it through; the slider has
    // to drop it and keep 10.
    slider.userSetValue(std::nan(""));  // a slider has no NaN
    EXPECT_EQ(slider.value(), 10.0);
    QSignalSpy values(&slider, &SliderState::valueChanged);
    // Lowering the maximum moves the value from 10 to 4 without any call to setValue, and handlers
    // learn of it through one event. No policy is set here, so this is the default behaviour.
    slider.setMaximum(4.0);
    EXPECT_EQ(slider.value(), 4.0);
    EXPECT_EQ(values.count(), 1);
}

TEST(ElementStatesTest, ARefusedGestureStillTellsTheItemToShowTheStateAgain) {
    SliderState slider(QStringLiteral("S"));
    slider.setMaximum(10.0);
    slider.setValue(10.0);
    // The two signals have different listeners: changed tells the visual item to redraw,
    // valueChanged tells handlers that the value is new.
    QSignalSpy shown(&slider, &ElementState::changed);
    QSignalSpy values(&slider, &SliderState::valueChanged);
    // The gesture to 12 is clamped to 10, which is already stored, so handlers hear nothing. The
    // item may still show 12, though, and without changed it would stay out of step with the
    // state.
    slider.userSetValue(12.0);  // clamped to the value it has
    EXPECT_EQ(values.count(), 0);
    EXPECT_GE(shown.count(), 1);
}

TEST(ElementStatesTest, AnEmptiedNumberBoxGivesNaNAndShowsTwoDigits) {
    NumberBoxState box(QStringLiteral("Box"));
    box.setValue(12.344);
    // The expected text comes from the default locale, so the test also holds where the decimal
    // separator is a comma.
    EXPECT_EQ(box.text(), QLocale().toString(12.34, 'f', 2));
    QSignalSpy values(&box, &NumberBoxState::valueChanged);
    // Empty text travels as a NaN new value. The ASSERT that follows guards last(), which must not
    // be called on an empty spy.
    box.userSetText(QString());
    ASSERT_EQ(values.count(), 1);
    EXPECT_TRUE(std::isnan(values.last().at(1).toDouble()));
    EXPECT_TRUE(box.text().isEmpty());
}

TEST(ElementStatesTest, AListForgetsAModelThatGoes) {
    ListState list(QStringLiteral("L"));
    {
        // The inner scope destroys the vector while the list is still alive. The list has to drop
        // its pointer at that moment, or model() would return a dangling one.
        ObservableVector<QString> vector;
        list.setModel(&vector);
        EXPECT_EQ(list.model(), &vector);
    }
    EXPECT_EQ(list.model(), nullptr);
}

TEST(SetIfChangedTest, StringsByContentNumbersByValueImagesByIdentity) {
    QString text = QStringLiteral("a");
    EXPECT_FALSE(setIfChanged(text, QString(QStringLiteral("a"))));
    EXPECT_TRUE(setIfChanged(text, QString(QStringLiteral("b"))));
    // NaN is unequal to itself, so a plain comparison would report a change on every call; two
    // NaNs have to count as the same number.
    double number = std::nan("");
    EXPECT_FALSE(setIfChanged(number, std::nan("")));
    EXPECT_TRUE(setIfChanged(number, 1.0));
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QImage copy = image.copy();  // same pixels, another image
    // Copying a QImage shares its pixel data, so this is still the same image; copy() allocates
    // separate data and therefore counts as a change.
    EXPECT_FALSE(setIfChanged(image, QImage(image)));
    EXPECT_TRUE(setIfChanged(image, copy));
}

TEST(ObservableVectorTest, EachChangeTellsTheViewsExactlyWhatChanged) {
    ObservableVector<QString> v;
    QSignalSpy inserted(&v, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&v, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&v, &QAbstractItemModel::dataChanged);
    v.Append(QStringLiteral("a"));
    v.Append(QStringLiteral("c"));
    EXPECT_TRUE(v.InsertAt(1, QStringLiteral("b")));
    // Index 9 lies beyond the three rows, so the call is refused and sends no signal, which keeps
    // the count below at 3.
    EXPECT_FALSE(v.InsertAt(9, QStringLiteral("x")));
    ASSERT_EQ(inserted.count(), 3);
    EXPECT_EQ(inserted.last().at(1).toInt(), 1);
    EXPECT_TRUE(v.SetAt(2, QStringLiteral("C")));
    // The result tells whether the index was valid, not whether anything changed: an equal value
    // gives true but no dataChanged.
    EXPECT_TRUE(v.SetAt(2, QStringLiteral("C")));  // the same: no redraw
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.last().at(1).value<QModelIndex>().row(), 2);
    EXPECT_TRUE(v.RemoveAt(0));
    EXPECT_FALSE(v.RemoveAt(5));
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(v.Size(), 2u);
    // Removing row 0 from a, b, C leaves b, C, so the replaced item is now at row 1.
    EXPECT_EQ(v.data(v.index(1), ObservableVector<QString>::kItemRole).toString(), QStringLiteral("C"));
    EXPECT_EQ(v.roleNames().value(ObservableVector<QString>::kItemRole), QByteArray("modelData"));
}

}  // namespace
}  // namespace tamborelle::markup
