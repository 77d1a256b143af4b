// The sample page's controller without QML: the slider and the number box
// stay in step through the one that changed, an emptied box shows the stored
// value again, and showing the page stores nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cmath>

#include "pages/PagesTestApp.h"
#include "pages/sample/SamplePage.h"

namespace tamborelle::pages {
namespace {

QCoreApplication& App() {
    return TestCoreApp();
}

TEST(SamplePageTest, EachControlStoresOnceAndMovesTheOther) {
    App();
    SamplePage page;
    page.NotifyLoaded();
    QSignalSpy stored(&page, &SamplePage::valueStored);
    page.ValueSlider()->userSetValue(30.0);
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.last().at(0).toString(), QStringLiteral("ValueSlider"));
    EXPECT_EQ(page.ValueBox()->value(), 30.0);
    page.ValueBox()->userSetText(QLocale().toString(12.5));
    ASSERT_EQ(stored.count(), 2);
    EXPECT_EQ(stored.last().at(0).toString(), QStringLiteral("ValueBox"));
    EXPECT_EQ(page.StoredValue(), 12.5);
    EXPECT_EQ(page.ValueSlider()->value(), 12.5);
    EXPECT_EQ(page.HistoryItems().Size(), 2u);
}

TEST(SamplePageTest, AnEmptiedBoxShowsTheStoredValueAndStoresNothing) {
    App();
    SamplePage page;
    page.SetStoredValue(12.344);
    page.NotifyLoaded();
    QSignalSpy stored(&page, &SamplePage::valueStored);
    page.ValueBox()->userSetText(QString());
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(page.ValueBox()->text(), QLocale().toString(12.34, 'f', 2));
    EXPECT_EQ(page.StoredValue(), 12.344);
}

TEST(SamplePageTest, ShowingThePageFillsTheControlsAndStoresNothing) {
    App();
    SamplePage page;
    page.SetStoredValue(70.0);
    QSignalSpy stored(&page, &SamplePage::valueStored);
    page.NotifyLoaded();
    EXPECT_EQ(page.ValueSlider()->value(), 70.0);
    EXPECT_EQ(page.ValueBox()->value(), 70.0);
    EXPECT_EQ(stored.count(), 0) << "opening the page wrote a value back";
    // The summary text follows the stored value through its one-way binding.
    ASSERT_NE(page.GetBindingConnector(1, nullptr), nullptr);
    page.GetBindingConnector(1, nullptr)->Loading();
    page.ResetButton()->userClick();
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(page.ValueSlider()->value(), SamplePage::kStartValue);
    EXPECT_TRUE(page.ValueText()->text().contains(QLocale().toString(SamplePage::kStartValue, 'f', 2)))
        << page.ValueText()->text().toStdString();
}

}  // namespace
}  // namespace tamborelle::pages
