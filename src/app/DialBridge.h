// The dial's pieces on the window: the radial menu shown while the dial's
// button is held (the items of the dial's menu, the selected one marked; a tap
// invokes one), the on-screen dial (a puck dragged from its dock onto the
// canvas: moved, turned along its rim, tapped and held), the keys that turn and
// click the dial, and the window's focus as the dial's control. QML sees it as
// the context property "dial".
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include "platform/input/PlatformDial.h"

class QWindow;

namespace tamborelle {

class DialBridge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList itemTexts READ ItemTexts NOTIFY changed)
    Q_PROPERTY(QStringList itemIcons READ ItemIcons NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ SelectedIndex NOTIFY changed)
    Q_PROPERTY(bool menuShown READ MenuShown NOTIFY changed)

  public:
    // The keys no shortcut table uses: ',' turns back and '.' forward one step
    // of the dial's resolution (with Shift: with the button pressed); '/' is
    // the button (held past the hold time: a hold).
    static constexpr int kHoldMilliseconds = 500;

    explicit DialBridge(platform::PlatformDialController& controller);
    ~DialBridge() override;
    // The window whose keys and focus drive the dial (once it exists).
    void AttachWindow(QWindow& window);

    QStringList ItemTexts() const;
    QStringList ItemIcons() const;
    int SelectedIndex() const;
    bool MenuShown() const { return menuShown_; }

    // ---- The radial menu ----
    Q_INVOKABLE void invoke(int index);
    Q_INVOKABLE void hideMenu();

    // ---- The on-screen dial (canvas DIPs: its centre and its bounds) ----
    Q_INVOKABLE void contactStarted(double x, double y, double width, double height);
    Q_INVOKABLE void contactMoved(double x, double y, double width, double height);
    Q_INVOKABLE void contactEnded();
    // Turned along its rim; onCanvas: the turn carries the contact.
    Q_INVOKABLE void rotate(double degrees, bool onCanvas, double x, double y, double width, double height);
    Q_INVOKABLE void click();
    Q_INVOKABLE void hold();

  signals:
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool KeysGoToTheDial() const;
    void Send(platform::PlatformDialEventType type,
              std::optional<platform::PlatformDialContact> contact = {});

    QWindow* window_ = nullptr;
    platform::PlatformDialController& controller_;
    platform::DialTestInjector injector_;
    bool menuShown_ = false;
    // The '/' key: down, and whether its hold was told.
    bool buttonKeyDown_ = false;
    bool buttonKeyHeld_ = false;
    QTimer holdTimer_;
};

}  // namespace tamborelle
