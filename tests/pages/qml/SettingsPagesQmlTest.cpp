// The settings and tutorial pages' QML on the offscreen platform: every
// element state has one item of its kind, and a shown settings page lists the
// languages its link offers.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/settings/AppSettingsPopup.h"
#include "pages/tutorial/TutorialGrid.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

// Each test gets a fresh fixture, so the page types are registered with a new engine before the
// test body builds a page on it.
class SettingsPagesQmlTest : public ::testing::Test {
  protected:
    SettingsPagesQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    // Members are built in declaration order, so this reference comes before the engine: the
    // application has to exist when the QQmlEngine is constructed.
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(SettingsPagesQmlTest, EveryElementStateHasOneItemOfItsKind) {
    AppSettingsPopup settings;
    TutorialGrid tutorial;
    for (markup::PageBase* page : std::initializer_list<markup::PageBase*>{&settings, &tutorial}) {
        ASSERT_TRUE(page->InitializeComponent(engine_)) << page->LoadErrors().toStdString();
        ASSERT_NE(page->Content(), nullptr);
        EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(*page, *page->Content()), "")
            << page->PageName().toStdString();
    }
}

TEST_F(SettingsPagesQmlTest, AShownPageShowsTheLanguagesItsLinkOffers) {
    auto link = std::make_shared<AppSettingsLink>();
    link->read = [] {
        AppSettingsValues values;
        values.windowHeight = 600.0;
        // This index counts in a different list from the one on screen: the box below has two rows
        // and selects row 1 for it.
        values.languageIndex = 4;
        return values;
    };
    // Only one tag reports strings, which narrows the choice to the two rows expected below.
    link->hasStrings = [](const QString& tag) { return tag == QStringLiteral("fr"); };
    AppSettingsPopup page;
    page.SetLink(link);
    ASSERT_TRUE(page.InitializeComponent(engine_)) << page.LoadErrors().toStdString();
    // No host shows the page here, so the test sends the loaded notice itself, after the link is
    // set, and then lets queued events run before it reads the items.
    page.NotifyLoaded();
    QCoreApplication::processEvents();
    const auto* list = page.Content()->findChild<QQuickItem*>(QStringLiteral("LanguageComboBox"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 2);
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    // Comparing with the state's own entry keeps the check free of any language's display name.
    EXPECT_EQ(list->property("currentText").toString(), page.LanguageComboBox()->items().value(1));
    const auto* border = page.Content()->findChild<QQuickItem*>(QStringLiteral("SettingsBorder"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->height(), 600.0);
}

}  // namespace
}  // namespace tamborelle::pages
