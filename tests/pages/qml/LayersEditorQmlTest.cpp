// The layers editor's and the layer row's QML on the offscreen platform: the
// coverage rule for both, and the editor shown in a window: its list makes
// one row page per layer, each showing its layer's model and thumbnail, and
// follows an added layer with a new row at the top.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../FakeLayersEngine.h"
#include "markup/ElementStates.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/layers/InfoLayerPopup.h"
#include "pages/layers/LayersEditorPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages::test {
namespace {

// Checks the layer pages' QML over a fake engine and page, first for coverage and then with live
// rows. The list makes its row pages while the event loop turns, so the tests poll with a time
// limit before they read a row. One test puts the editor's content straight into a window; the
// other opens and closes it through a popup host to see that rows survive reuse. Both run deferred
// deletions explicitly, because Qt otherwise leaves them pending and a row about to vanish would
// still look intact.
QGuiApplication& TestGuiApp() {
    return tamborelle::pages::TestGuiApp();
}

// Turns the event loop until ready holds or five seconds passed.
template <typename Ready>
bool Within(Ready ready) {
    // The condition is tested before any waiting, so one that already holds costs no time.
    return QTest::qWaitFor(ready, 5000);
}

class LayersEditorQmlTest : public ::testing::Test {
  protected:
    LayersEditorQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(LayersEditorQmlTest, EveryLayerPageBindsEveryElementStateOnce) {
    FakeLayersEngine engine(std::make_shared<FakePage>(Layers({1, 2})));
    LayersEditorPopup editor(engine);
    ASSERT_TRUE(editor.InitializeComponent(engine_)) << editor.LoadErrors().toStdString();
    // The namespace is written out because a bare test:: would find tamborelle::pages::test, the
    // one this code is in.
    EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(editor, *editor.Content()), "");
    // The row refers to a host, so this minimal one is declared before it and outlives it.
    struct Host final : LayerRowHost {
        bool IsExpanded() const override { return false; }
        void UpdateCommandStates() override {}
    } host;
    LayerItemViewer row(engine, host);
    ASSERT_TRUE(row.InitializeComponent(engine_)) << row.LoadErrors().toStdString();
    EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(row, *row.Content()), "");
    InfoLayerPopup info(engine);
    ASSERT_TRUE(info.InitializeComponent(engine_)) << info.LoadErrors().toStdString();
    EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(info, *info.Content()), "");
}

TEST_F(LayersEditorQmlTest, TheShownListMakesARowPagePerLayer) {
    auto page = std::make_shared<FakePage>(Layers({1, 2, 3}));
    FakeLayersEngine engine(page);
    engine.verbose_ = false;
    engine.windowHeight_ = 800;
    {
        // The inner block destroys the window and the editor before the deferred deletions after
        // it are run.
        LayersEditorPopup editor(engine);
        QQuickWindow window;
        window.resize(400, 800);
        ASSERT_TRUE(editor.InitializeComponent(engine_)) << editor.LoadErrors().toStdString();
        auto* content = qobject_cast<QQuickItem*>(editor.Content());
        ASSERT_NE(content, nullptr);
        // This sets the visual parent only and hands over no ownership, which is why it is undone
        // before the window goes.
        content->setParentItem(window.contentItem());
        editor.NotifyLoaded();
        window.show();
        // Index 2 is the last of the three rows; the loop still checks each row for null.
        ASSERT_TRUE(Within([&] { return editor.RowAt(2) != nullptr; })) << "the list made no rows";
        for (int i = 0; i < 3; ++i) {
            LayerItemViewer* row = editor.RowAt(i);
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->DefaultLayerModel(), nullptr);
            EXPECT_EQ(row->DefaultLayerModel()->LayerID(), page->IdsTopFirst()[static_cast<std::size_t>(i)]);
            EXPECT_EQ(row->LayerTitleTextBlock()->text(), row->DefaultLayerModel()->Title());
            // The thumbnail may become visible later than its row, so it gets its own wait before
            // the image is compared.
            ASSERT_TRUE(Within([&] { return row->LayerThumbnailBrush()->visible(); }));
            EXPECT_EQ(row->LayerThumbnailBrush()->source(), row->DefaultLayerModel()->Image());
            EXPECT_EQ(row->LayerItemBorder()->width(), 120.0);
        }
        editor.CompactAddLayerButton()->userClick();
        // The view model must hold four layers right after the click, while the matching row page
        // may take some turns of the event loop.
        ASSERT_EQ(editor.DefaultLayersViewModel()->LayersPalette().Size(), 4u);
        // Row 3 exists only once the list has grown to four, and row 0 is where the new layer
        // belongs.
        ASSERT_TRUE(Within([&] { return editor.RowAt(3) != nullptr && editor.RowAt(0) != nullptr; }))
            << "the added layer has no row";
        EXPECT_EQ(editor.SelectedIndex(), 0);
        EXPECT_EQ(editor.RowAt(0)->LayerTitleTextBlock()->text(), QStringLiteral("Layer 4"));
        editor.NotifyUnloaded();
        // The window is declared after the editor and so destroyed first; the editor's content
        // must be out of its item tree by then.
        content->setParentItem(nullptr);
        window.releaseResources();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The editor in the program's host popup, opened, closed and opened again:
// each opening lists a row per layer, in the page's order, and follows an
// added layer (the list's QML outlives the host's item that showed it).
TEST_F(LayersEditorQmlTest, AReopenedEditorListsItsRowsAndFollowsThePage) {
    auto page = std::make_shared<FakePage>(Layers({1, 2, 3}));
    FakeLayersEngine engine(page);
    engine.verbose_ = false;
    engine.windowHeight_ = 800;
    {
        LayersEditorPopup editor(engine);
        markup::PopupHostState host(QStringLiteral("LayersEditorHost"));
        host.setPage(&editor);
        QQmlComponent component(&engine_);
        component.setData(R"(
            import QtQuick
            import Tamborelle.Markup
            Window {
                required property QtObject host
                width: 400; height: 800
                visible: true
                TPopupHost { el: host }
            })",
                          QUrl(QStringLiteral("qrc:/test/LayersHost.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QObject> window(component.createWithInitialProperties(
            {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        // Each layer has a row showing it, whose tree is in the window.
        const auto rowsAre = [&](const std::vector<std::uint64_t>& ids) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                LayerItemViewer* row = editor.RowAt(static_cast<int>(i));
                if (row == nullptr || row->DefaultLayerModel() == nullptr ||
                    row->DefaultLayerModel()->LayerID() != ids[i]) {
                    return false;
                }
                // A row can hold the right model while its items are gone, detached from the
                // window or hidden, so the tree is checked as well.
                auto* tree = qobject_cast<QQuickItem*>(row->Content());
                if (tree == nullptr || tree->window() == nullptr || !tree->isVisible()) {
                    return false;
                }
            }
            return true;
        };
        // The rows still show once what the list let go of is deleted.
        const auto rowsStay = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return rowsAre(page->IdsTopFirst());
        };
        // The first opening starts fresh, the second reuses the editor and adds a layer, and the
        // third must list all four layers from the start.
        for (int opening = 1; opening <= 3; ++opening) {
            host.setIsOpen(true);
            // The ids are read from the page on each poll, so the same check serves for three
            // layers and for four.
            ASSERT_TRUE(Within([&] { return rowsAre(page->IdsTopFirst()); }))
                << "opening " << opening << " lists no rows for the page's layers";
            EXPECT_TRUE(rowsStay()) << "opening " << opening << ": a row lost its tree";
            if (opening == 2) {
                editor.CompactAddLayerButton()->userClick();
                // Checks the page before the rows, so a failed add is told apart from a list that
                // did not follow it.
                ASSERT_EQ(page->layers_.size(), 4u);
                ASSERT_TRUE(Within([&] { return rowsAre(page->IdsTopFirst()); }))
                    << "the added layer has no row";
                EXPECT_TRUE(rowsStay()) << "a row lost its tree after the add";
                EXPECT_EQ(editor.RowAt(0)->LayerTitleTextBlock()->text(), QStringLiteral("Layer 4"));
            }
            host.setIsOpen(false);
            QCoreApplication::processEvents();
            // Finishes the deletions caused by closing, so the next opening does not meet
            // leftovers of this one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The window goes first, while the host and the editor it refers to still exist.
        window.reset();
    }
    // Runs deletions posted while the block's objects were destroyed; the fixture's QML engine is
    // still alive at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tamborelle::pages::test
