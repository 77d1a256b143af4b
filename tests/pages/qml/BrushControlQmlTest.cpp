// The brush parameter control's QML and the brush editor's on the offscreen
// platform: every element state has one item of its kind, and the editor
// opened in its host shows its eleven controls set up over the link's preset,
// the sections of the tool, and items that follow the states.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "brushes/PaintSpec.h"
#include "markup/ElementStates.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "pages/brush/BrushControl.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

// Loads the brush pages into a real QML engine and checks that control states and QML items stay
// in step in both directions. The first test only loads each page and compares its states with its
// items. The second opens the editor through a popup host in a window, then follows a value from
// the preset to the slider and back. The link's functions read local variables of the test, so
// changing the tool number between two openings is enough to change what the editor shows.
class BrushControlQmlTest : public ::testing::Test {
  protected:
    // The application must exist before the QML engine, which holds because members are
    // initialised in declaration order; the page types must be registered before a page is loaded.
    BrushControlQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(BrushControlQmlTest, EveryElementStateHasOneItemOfItsKind) {
    BrushControl control;
    ASSERT_TRUE(control.InitializeComponent(engine_)) << control.LoadErrors().toStdString();
    // The helper returns its findings as text, so comparing with an empty string prints the
    // problems when the test fails.
    EXPECT_EQ(test::MarkupCoverageProblems(control, *control.Content()), "");
    BaseBrushEditorPopup editor;
    ASSERT_TRUE(editor.InitializeComponent(engine_)) << editor.LoadErrors().toStdString();
    EXPECT_EQ(test::MarkupCoverageProblems(editor, *editor.Content()), "");
}

TEST_F(BrushControlQmlTest, TheEditorShowsItsControlsForTheToolAndTheirItemsWriteThePreset) {
    auto preset = std::make_shared<PaintSpec>();
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) {
        s.MaxDiameter = 500.0f;
        s.Diameter = 100.0f;
    });
    int notices = 0;
    int tool = 1;
    BrushEditorLink link;
    link.control = BrushControlLink{[preset] { return preset; }, [&notices] { ++notices; }};
    // Captured by reference, so the value is read at the time of the call and the later change to
    // 3 is seen.
    link.toolType = [&tool] { return tool; };
    link.windowHeight = [] { return 800.0; };
    BaseBrushEditorPopup editor(link);
    markup::PopupHostState host(QStringLiteral("Host"));
    host.setPage(&editor);
    QQmlComponent component(&engine_);
    // The host property is required, so the window can only be created with it among the initial
    // properties.
    component.setData(R"(
        import QtQuick
        import Tamborelle.Markup
        Window {
            required property QtObject host
            width: 480; height: 800
            visible: true
            TPopupHost { el: host }
        })",
                      QUrl(QStringLiteral("qrc:/test/BrushHost.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> window(component.createWithInitialProperties(
        {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    host.setIsOpen(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor.ComponentLoaded()) << editor.LoadErrors().toStdString();
    BrushControl& diameter = editor.Control(BaseBrushEditorPopup::kDiameterSlot);
    BrushControl& spacing = editor.Control(BaseBrushEditorPopup::kSpacingSlot);
    ASSERT_TRUE(diameter.ComponentLoaded()) << diameter.LoadErrors().toStdString();
    EXPECT_EQ(diameter.Mode(), 0);
    EXPECT_EQ(spacing.Mode(), 4);
    auto* slider = diameter.Content()->findChild<QQuickItem*>(QStringLiteral("ValueSlider"));
    auto* spacingGroup = spacing.Content()->findChild<QQuickItem*>(QStringLiteral("MinSpacingGroup"));
    auto* penetration = editor.Content()->findChild<QQuickItem*>(QStringLiteral("ToolSectionI"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(spacingGroup, nullptr);
    ASSERT_NE(penetration, nullptr);
    EXPECT_NE(slider->window(), nullptr);
    // A diameter of 100 with a maximum of 500 sits at 50 on the slider, and 75 below gives 250, so
    // position and diameter are not proportional.
    EXPECT_NEAR(slider->property("value").toDouble(), 50.0, 1e-4);
    EXPECT_TRUE(spacingGroup->isVisible());
    EXPECT_TRUE(penetration->isVisible());

    // The diameter's slider item moved by a user reaches the preset once, and its box shows it.
    slider->setProperty("value", 75.0);
    // Setting the value from code does not emit moved, which a Qt Quick slider sends for user
    // input, so the test raises it itself.
    QMetaObject::invokeMethod(slider, "moved");
    EXPECT_NEAR(preset->Shape()->Params().Diameter, 250.0f, 1e-3);
    EXPECT_NEAR(diameter.ValueNumberBox()->value(), 250.0, 1e-2);
    // Exactly one notice also shows that updating the number box does not write the preset a
    // second time.
    EXPECT_EQ(notices, 1);

    // Opened again for the pencil: the media sections go.
    host.setIsOpen(false);
    QCoreApplication::processEvents();
    tool = 3;
    host.setIsOpen(true);
    QCoreApplication::processEvents();
    // Looked up again, since the earlier pointer would dangle if closing had released that item
    // tree.
    penetration = editor.Content()->findChild<QQuickItem*>(QStringLiteral("ToolSectionI"));
    ASSERT_NE(penetration, nullptr);
    EXPECT_FALSE(penetration->isVisible());
    host.setIsOpen(false);
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions pending, so they are run here while the engine, host
    // and editor still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tamborelle::pages
