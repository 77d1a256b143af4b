// The layers editor's and the layer row's QML on the offscreen platform: the
// coverage rule for both, and the editor shown in a window: its list makes
// one row page per layer, each showing its layer's model and thumbnail, and
// follows an added layer with a new row at the top.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cstdlib>

#include "../FakeLayersEngine.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/layers/InfoLayerPopup.h"
#include "pages/layers/LayersEditorPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages::test {
namespace {

QGuiApplication& App() {
    return tamborelle::pages::TestGuiApp();
}

// Turns the event loop until ready holds or five seconds passed.
template <typename Ready>
bool Within(Ready ready) {
    return QTest::qWaitFor(ready, 5000);
}

class LayersEditorQmlTest : public ::testing::Test {
  protected:
    LayersEditorQmlTest() : app_(App()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(LayersEditorQmlTest, EveryLayerPageBindsEveryElementStateOnce) {
    FakeLayersEngine engine(std::make_shared<FakePage>(Layers({1, 2})));
    LayersEditorPopup editor(engine);
    ASSERT_TRUE(editor.InitializeComponent(engine_)) << editor.LoadErrors().toStdString();
    EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(editor, *editor.Content()), "");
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
        LayersEditorPopup editor(engine);
        QQuickWindow window;
        window.resize(400, 800);
        ASSERT_TRUE(editor.InitializeComponent(engine_)) << editor.LoadErrors().toStdString();
        auto* content = qobject_cast<QQuickItem*>(editor.Content());
        ASSERT_NE(content, nullptr);
        content->setParentItem(window.contentItem());
        editor.NotifyLoaded();
        window.show();
        ASSERT_TRUE(Within([&] { return editor.RowAt(2) != nullptr; })) << "the list made no rows";
        for (int i = 0; i < 3; ++i) {
            LayerItemViewer* row = editor.RowAt(i);
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->DefaultLayerModel(), nullptr);
            EXPECT_EQ(row->DefaultLayerModel()->LayerID(), page->IdsTopFirst()[static_cast<std::size_t>(i)]);
            EXPECT_EQ(row->LayerTitleTextBlock()->text(), row->DefaultLayerModel()->Title());
            ASSERT_TRUE(Within([&] { return row->LayerThumbnailBrush()->visible(); }));
            EXPECT_EQ(row->LayerThumbnailBrush()->source(), row->DefaultLayerModel()->Image());
            EXPECT_EQ(row->LayerItemBorder()->width(), 120.0);
        }
        editor.CompactAddLayerButton()->userClick();
        ASSERT_EQ(editor.DefaultLayersViewModel()->LayersPalette().Size(), 4u);
        ASSERT_TRUE(Within([&] { return editor.RowAt(3) != nullptr && editor.RowAt(0) != nullptr; }))
            << "the added layer has no row";
        EXPECT_EQ(editor.SelectedIndex(), 0);
        EXPECT_EQ(editor.RowAt(0)->LayerTitleTextBlock()->text(), QStringLiteral("Layer 4"));
        editor.NotifyUnloaded();
        content->setParentItem(nullptr);
        window.releaseResources();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tamborelle::pages::test
