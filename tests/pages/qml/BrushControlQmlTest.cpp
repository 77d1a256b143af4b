// The brush parameter control's QML and the brush parameters popup's on the
// offscreen platform: every element state has one item of its kind, and the
// popup opened in its host shows the control set up for the chosen parameter
// over the link's preset, its items following the control's states.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "brushes/PaintSpec.h"
#include "markup/ElementStates.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/BrushControl.h"
#include "pages/brush/BrushParametersPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

class BrushControlQmlTest : public ::testing::Test {
  protected:
    BrushControlQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(BrushControlQmlTest, EveryElementStateHasOneItemOfItsKind) {
    BrushControl control;
    ASSERT_TRUE(control.InitializeComponent(engine_)) << control.LoadErrors().toStdString();
    EXPECT_EQ(test::MarkupCoverageProblems(control, *control.Content()), "");
    BrushParametersPopup popup;
    ASSERT_TRUE(popup.InitializeComponent(engine_)) << popup.LoadErrors().toStdString();
    EXPECT_EQ(test::MarkupCoverageProblems(popup, *popup.Content()), "");
}

TEST_F(BrushControlQmlTest, ThePopupShowsTheControlForTheChosenParameter) {
    auto preset = std::make_shared<PaintSpec>();
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) {
        s.MaxDiameter = 500.0f;
        s.Diameter = 100.0f;
    });
    int notices = 0;
    BrushParametersPopup popup(BrushControlLink{[preset] { return preset; }, [&notices] { ++notices; }});
    markup::PopupHostState host(QStringLiteral("Host"));
    host.setPage(&popup);
    QQmlComponent component(&engine_);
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
    ASSERT_TRUE(popup.Control().ComponentLoaded()) << popup.Control().LoadErrors().toStdString();
    QObject* content = popup.Control().Content();
    auto* slider = content->findChild<QQuickItem*>(QStringLiteral("ValueSlider"));
    auto* tiltGroup = content->findChild<QQuickItem*>(QStringLiteral("TiltScaleGroup"));
    auto* spacingGroup = content->findChild<QQuickItem*>(QStringLiteral("MinSpacingGroup"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(tiltGroup, nullptr);
    ASSERT_NE(spacingGroup, nullptr);
    EXPECT_NE(slider->window(), nullptr);
    EXPECT_EQ(popup.Control().Mode(), 0);
    EXPECT_NEAR(slider->property("value").toDouble(), 50.0, 1e-4);
    EXPECT_TRUE(tiltGroup->isVisible());
    EXPECT_FALSE(spacingGroup->isVisible());

    // Spacing, the list's fifth parameter: its own group shows instead.
    popup.ParameterList()->userSelect(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(popup.Control().Mode(), 4);
    EXPECT_FALSE(tiltGroup->isVisible());
    EXPECT_TRUE(spacingGroup->isVisible());
    // The slider item moved by a user reaches the preset once, and the box shows it.
    slider->setProperty("value", 75.0);
    QMetaObject::invokeMethod(slider, "moved");
    EXPECT_NEAR(preset->Shape()->Params().Spacing, 16.5f, 1e-4);
    EXPECT_NEAR(popup.Control().ValueNumberBox()->value(), 1650.0, 1e-2);
    EXPECT_EQ(notices, 1);
    host.setIsOpen(false);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tamborelle::pages
