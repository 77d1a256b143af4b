// The share pages' one markup on the offscreen platform: every element state
// of both pages has one item of its kind, and the preview and the Share
// button's state reach their items.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/share/SharePages.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

class SharePagesQmlTest : public ::testing::Test {
  protected:
    SharePagesQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(SharePagesQmlTest, BothPagesCoverTheirElementsAndShowWhatTheyHold) {
    ShareTargetPage running;
    ColdLaunchShareTargetPage cold;
    for (SharePageBase* page : {static_cast<SharePageBase*>(&running), static_cast<SharePageBase*>(&cold)}) {
        ASSERT_TRUE(page->InitializeComponent(engine_)) << page->LoadErrors().toStdString();
        ASSERT_NE(page->Content(), nullptr);
        EXPECT_EQ(test::MarkupCoverageProblems(*page, *page->Content()), "")
            << page->PageName().toStdString();
        auto* button = page->Content()->findChild<QQuickItem*>(QStringLiteral("ShareButton"));
        auto* preview = page->Content()->findChild<QQuickItem*>(QStringLiteral("PreviewImage"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(button->isEnabled()) << "Share starts disabled";
        EXPECT_FALSE(preview->isVisible());
        page->ShareButton()->setEnabled(true);
        page->ShowThumbnailFromStream(QUrl(QStringLiteral("qrc:/no/such/picture.png")));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(preview->property("visible").toBool());
        EXPECT_EQ(preview->property("source").toUrl(), QUrl(QStringLiteral("qrc:/no/such/picture.png")));
    }
}

}  // namespace
}  // namespace tamborelle::pages
