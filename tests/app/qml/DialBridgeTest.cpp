// The dial's window pieces: the keys no shortcut table uses turn and click the
// dial while the canvas has the keys, and the dial's menu shows its items'
// texts with the icons the package has.
#include "app/DialBridge.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickWindow>
#include <string>

#include "QmlTestApplication.h"

namespace tamborelle {
namespace {

using platform::PlatformDialEvent;
using platform::PlatformDialEventType;

struct DialLog final : platform::PlatformDialSink {
    void OnDialEvent(const PlatformDialEvent& e) override {
        switch (e.type) {
            case PlatformDialEventType::RotationChanged:
                text += "R" + std::to_string(static_cast<int>(e.rotationDegrees)) +
                        (e.buttonPressed ? "p " : " ");
                break;
            case PlatformDialEventType::ButtonClicked:
                text += "C ";
                break;
            case PlatformDialEventType::ButtonHolding:
                text += "H ";
                break;
            default:
                text += "? ";
                break;
        }
    }
    std::string text;
};

TEST(DialBridge, TheDialKeysTurnAndClickAndOtherKeysPassOn) {
    test::QmlTestApplication();
    platform::PlatformDialController controller;
    DialLog log;
    controller.SetSink(&log);
    controller.SetRotationResolution(20.0);
    DialBridge bridge(controller);
    QQuickWindow window;
    bridge.AttachWindow(window);
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {Qt::Key_Period, Qt::NoModifier},      {Qt::Key_Comma, Qt::NoModifier},
        {Qt::Key_Greater, Qt::ShiftModifier},  {Qt::Key_Period, Qt::ControlModifier},
        {Qt::Key_BracketLeft, Qt::NoModifier}, {Qt::Key_Slash, Qt::NoModifier},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
    }
    // One step of the resolution a turn key, Shift turning with the button
    // pressed; '/' released is a click; Control and '[' are not the dial's.
    EXPECT_EQ(log.text, "R20 R-20 R20p C ");
}

TEST(DialBridge, TheMenuShowsEveryItemsTextAndOnlyTheIconsThePackageHas) {
    test::QmlTestApplication();
    platform::PlatformDialController controller;
    DialBridge bridge(controller);
    controller.Menu().Append(std::make_shared<platform::PlatformDialMenuItem>(
        "Page", "imageassets/ZD_Icons/ZD_Dial_Scroll.png", 1));
    controller.Menu().Append(
        std::make_shared<platform::PlatformDialMenuItem>("Lost", "imageassets/ZD_Icons/NoSuchIcon.png", 2));
    EXPECT_EQ(bridge.ItemTexts(), QStringList({QStringLiteral("Page"), QStringLiteral("Lost")}));
    const QStringList icons = bridge.ItemIcons();
    ASSERT_EQ(icons.size(), 2);
    EXPECT_TRUE(icons[0].startsWith(QStringLiteral("file:"))) << icons[0].toStdString();
    EXPECT_TRUE(icons[0].endsWith(QStringLiteral("ZD_Dial_Scroll.png")));
    EXPECT_EQ(icons[1], QString()) << "a missing icon leaves the text alone";
    // Holding shows the menu; a pick hides it and invokes the item.
    EXPECT_FALSE(bridge.MenuShown());
    platform::DialTestInjector(controller).Send(PlatformDialEventType::ButtonHolding);
    EXPECT_TRUE(bridge.MenuShown());
    int invoked = 0;
    controller.Menu().At(1)->AddInvoked([&](const platform::PlatformDialMenuItem&) { ++invoked; });
    bridge.invoke(1);
    EXPECT_FALSE(bridge.MenuShown());
    EXPECT_EQ(invoked, 1);
    EXPECT_EQ(bridge.SelectedIndex(), 1);
}

}  // namespace
}  // namespace tamborelle
