// The sample page's QML on the offscreen platform: the coverage rule, the
// host popup loading the page while open and unloading it when closed, and a
// page destroyed while its QML lives on.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <cstdlib>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageContent.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/sample/SamplePage.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

class SamplePageQmlTest : public ::testing::Test {
  protected:
    SamplePageQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(SamplePageQmlTest, EveryElementStateHasOneItemOfItsKind) {
    SamplePage page;
    ASSERT_TRUE(page.InitializeComponent(engine_)) << page.LoadErrors().toStdString();
    ASSERT_NE(page.Content(), nullptr);
    EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(page, *page.Content()), "");
    // The second call loads nothing: the same tree.
    QObject* content = page.Content();
    EXPECT_TRUE(page.InitializeComponent(engine_));
    EXPECT_EQ(page.Content(), content);
}

TEST_F(SamplePageQmlTest, TheCoverageRuleFindsAMissingAndAWrongKindOfItem) {
    SamplePage page;
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        import Tamborelle.Markup
        Column {
            required property QtObject page
            TSlider { el: page.ValueSlider }
            TSlider { el: page.ValueSlider }
            Item { property QtObject el: page.ValueBox }
            TText { el: page.ValueText }
            TList { el: page.History }
        })",
                      QUrl(QStringLiteral("qrc:/test/Broken.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> content(component.createWithInitialProperties(
        {{QStringLiteral("page"), QVariant::fromValue<QObject*>(&page)}}));
    ASSERT_NE(content, nullptr) << component.errorString().toStdString();
    const std::string problems = tamborelle::test::MarkupCoverageProblems(page, *content);
    EXPECT_NE(problems.find("ValueSlider: 2 items"), std::string::npos) << problems;
    EXPECT_NE(problems.find("ValueBox: bound to a plain item, not a TNumberBox"), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("ResetButton: no item"), std::string::npos) << problems;
}

// The host's popup holds the page's tree while open: opening loads, closing
// unloads, and every later opening shows the same tree, working.
TEST_F(SamplePageQmlTest, TheHostLoadsThePageWhileOpen) {
    SamplePage page;
    markup::PopupHostState host(QStringLiteral("Host"));
    host.setPage(&page);
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        import Tamborelle.Markup
        Window {
            required property QtObject host
            width: 600; height: 600
            visible: true
            TPopupHost { el: host }
        })",
                      QUrl(QStringLiteral("qrc:/test/Host.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> window(component.createWithInitialProperties(
        {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    QSignalSpy loaded(&page, &markup::PageBase::loaded);
    QSignalSpy unloaded(&page, &markup::PageBase::unloaded);
    EXPECT_FALSE(page.ComponentLoaded());
    host.setIsOpen(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(page.IsShown());
    QObject* content = page.Content();
    ASSERT_NE(content, nullptr);
    host.setIsOpen(false);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(page.IsShown());
    // Reopened (twice over), the same tree shows and still follows its states:
    // its ids and bindings outlived the host's item that showed it before.
    for (int opening = 2; opening <= 3; ++opening) {
        host.setIsOpen(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded.count(), opening);
        EXPECT_EQ(page.Content(), content) << "the page's QML was loaded twice";
        auto* slider = content->findChild<QQuickItem*>(QStringLiteral("ValueSlider"));
        ASSERT_NE(slider, nullptr);
        EXPECT_NE(slider->window(), nullptr) << "opening " << opening << " shows the tree in no window";
        const double value = 10.0 * opening;
        page.ValueSlider()->setValue(value);
        EXPECT_EQ(slider->property("value").toDouble(), value) << "opening " << opening;
        QQmlContext* context = qmlContext(content);
        ASSERT_NE(context, nullptr) << "opening " << opening;
        QQmlExpression byId(context, content, QStringLiteral("root.page"));
        EXPECT_EQ(byId.evaluate().value<QObject*>(), &page) << byId.error().toString().toStdString();
        host.setIsOpen(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The page goes while its QML is still shown; a gesture then reaches nothing.
TEST_F(SamplePageQmlTest, APageDestroyedWhileItsQmlLivesOnIsNotReached) {
    auto page = std::make_unique<SamplePage>();
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        import Tamborelle.Markup
        PageContent { width: 500; height: 400 })",
                      QUrl(QStringLiteral("qrc:/test/Content.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> holder(component.beginCreate(engine_.rootContext()));
    ASSERT_NE(holder, nullptr) << component.errorString().toStdString();
    holder->setProperty("page", QVariant::fromValue<QObject*>(page.get()));
    component.completeCreate();
    ASSERT_TRUE(page->IsShown());
    auto* slider = page->Content()->findChild<QQuickItem*>(QStringLiteral("ValueSlider"));
    ASSERT_NE(slider, nullptr);
    page.reset();
    // The slider's tree lives on with its holder; its state went with the page.
    EXPECT_EQ(slider->property("el").value<QObject*>(), nullptr);
    QMetaObject::invokeMethod(slider, "moved");
    QCoreApplication::processEvents();
    holder.reset();
}

}  // namespace
}  // namespace tamborelle::pages
