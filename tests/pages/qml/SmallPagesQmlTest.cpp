// The about, keyboard shortcuts, busy and feature video pages' QML on the
// offscreen platform: every element state has one item of its kind, and the
// shortcuts popup shows a line per row it was given.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/about/AboutPopup.h"
#include "pages/about/BusyScreenUserControl.h"
#include "pages/about/FeatureVideoItem.h"
#include "pages/about/KeyboardShortcutsPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

// The texts of every item below item (visual children, as a Repeater's lines are).
void CollectTexts(const QQuickItem& item, QStringList& texts) {
    if (const QVariant text = item.property("text"); text.isValid()) {
        texts << text.toString();
    }
    for (const QQuickItem* child : item.childItems()) {
        CollectTexts(*child, texts);
    }
}

class SmallPagesQmlTest : public ::testing::Test {
  protected:
    SmallPagesQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    void ExpectCovered(markup::PageBase& page) {
        ASSERT_TRUE(page.InitializeComponent(engine_)) << page.LoadErrors().toStdString();
        ASSERT_NE(page.Content(), nullptr);
        EXPECT_EQ(test::MarkupCoverageProblems(page, *page.Content()), "") << page.PageName().toStdString();
    }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(SmallPagesQmlTest, EveryElementStateHasOneItemOfItsKind) {
    AboutPopup about;
    KeyboardShortcutsPopup shortcuts;
    BusyScreenUserControl busy;
    FeatureVideoItem video;
    ExpectCovered(about);
    ExpectCovered(shortcuts);
    ExpectCovered(busy);
    ExpectCovered(video);
}

TEST_F(SmallPagesQmlTest, TheShortcutsPopupShowsALinePerRow) {
    auto link = std::make_shared<AboutLink>();
    link->windowHeight = [] { return 700.0; };
    link->shortcuts = [] {
        return std::vector<ShortcutLine>{{QStringLiteral("F11"), QStringLiteral("Full screen")},
                                         {QStringLiteral("Ctrl+Z"), QStringLiteral("Undo")}};
    };
    KeyboardShortcutsPopup page;
    page.SetLink(link);
    ASSERT_TRUE(page.InitializeComponent(engine_)) << page.LoadErrors().toStdString();
    page.NotifyLoaded();
    QCoreApplication::processEvents();
    QStringList texts;
    CollectTexts(*qobject_cast<QQuickItem*>(page.Content()), texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("F11"))) << texts.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Undo"))) << texts.join(QStringLiteral("|")).toStdString();
}

}  // namespace
}  // namespace tamborelle::pages
