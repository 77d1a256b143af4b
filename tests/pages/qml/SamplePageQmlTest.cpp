// The sample page's QML on the offscreen platform: the coverage rule, the
// host popup loading the page while open and unloading it when closed, and a
// page (or a list's row pages, reused as the list recycles its rows)
// destroyed while its QML lives on.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/ObservableVector.h"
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

// A page whose list shows each row as a sample page of its own, keeping the
// rows the list lets go of for the next row it makes.
class RowsPage final : public markup::PageBase {
  public:
    RowsPage() : PageBase(QStringLiteral("RowsPage")) {
        for (const char* item : {"a", "b", "c"}) {
            items.Append(QString::fromLatin1(item));
        }
        auto* list = Declare<markup::ListState>(2, QStringLiteral("Rows"));
        list->setModel(&items);
        list->SetRowPages({[this]() -> QObject* {
                               if (!spare.empty()) {
                                   SamplePage* row = spare.back();
                                   spare.pop_back();
                                   return row;
                               }
                               rows.push_back(std::make_unique<SamplePage>());
                               return rows.back().get();
                           },
                           [](QObject*, int) {},
                           [this](QObject* row) { spare.push_back(static_cast<SamplePage*>(row)); }});
    }
    markup::ListState* Rows() const { return Named<markup::ListState>(2); }
    // Shown rows: made, not waiting in spare, their trees in a window.
    bool Showing(std::size_t count) const {
        std::size_t shown = 0;
        for (const auto& row : rows) {
            auto* tree = qobject_cast<QQuickItem*>(row->Content());
            shown += tree != nullptr && tree->window() != nullptr && tree->parentItem() != nullptr ? 1 : 0;
        }
        return shown == count && rows.size() - spare.size() == count;
    }
    markup::ObservableVector<QString> items;  // outlives the rows that show it
    std::vector<std::unique_ptr<SamplePage>> rows;
    std::vector<SamplePage*> spare;
};

// A list's rows are reused as the list recycles them; when the list's page
// goes with its rows while the list is still on screen, gestures on the rows
// and the list's own end reach no page that is gone.
TEST_F(SamplePageQmlTest, RecycledRowsOfAPageThatIsGoneReachNothing) {
    auto owner = std::make_unique<RowsPage>();
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        import Tamborelle.Markup
        Window {
            required property QtObject rows
            width: 500; height: 1300
            visible: true
            TList { el: rows; anchors.fill: parent }
        })",
                      QUrl(QStringLiteral("qrc:/test/Rows.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> window(component.createWithInitialProperties(
        {{QStringLiteral("rows"), QVariant::fromValue<QObject*>(owner->Rows())}}));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    const auto settled = [&](std::size_t count) {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return owner->Showing(count);
            },
            5000);
    };
    ASSERT_TRUE(settled(3)) << "the list made no row pages";
    // A row removed is handed back; the next row made takes it again.
    owner->items.RemoveAt(0);
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(owner->spare.size(), 1u);
    owner->items.Append(QStringLiteral("d"));
    ASSERT_TRUE(settled(3)) << "the added item shows no row";
    EXPECT_EQ(owner->rows.size(), 3u) << "a row page was made anew instead of reused";
    std::vector<QPointer<QQuickItem>> sliders;
    for (const auto& row : owner->rows) {
        sliders.emplace_back(row->Content()->findChild<QQuickItem*>(QStringLiteral("ValueSlider")));
        ASSERT_FALSE(sliders.back().isNull());
    }
    owner.reset();
    for (const QPointer<QQuickItem>& slider : sliders) {
        ASSERT_FALSE(slider.isNull()) << "a shown row's tree went with its page";
        EXPECT_EQ(slider->property("el").value<QObject*>(), nullptr);
        QMetaObject::invokeMethod(slider, "moved");
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tamborelle::pages
