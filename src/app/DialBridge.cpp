// The dial's window pieces: the radial menu's items, the on-screen dial's
// gestures and the dial keys, all to the window's dial controller.
#include "app/DialBridge.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <filesystem>

#include "platform/storage/StorageFolders.h"

namespace tamborelle {

namespace {

// Turns a centre and a size into a contact with its bounds: a centre of (100, 80) and a size of 40
// by 20 give bounds starting at (80, 70).
platform::PlatformDialContact ContactOf(double x, double y, double width, double height) {
    return {x, y, {x - width / 2.0, y - height / 2.0, width, height}};
}

}  // namespace

DialBridge::DialBridge(platform::PlatformDialController& controller)
    : controller_(controller), injector_(controller) {
    // Both callbacks capture this bridge, so the controller must outlive it and the destructor has
    // to take them back.
    controller_.Menu().SetChangedCallback([this] { emit changed(); });
    controller_.SetMenuPresenter([this] {
        menuShown_ = true;
        emit changed();
    });
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kHoldMilliseconds);
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        // The held flag makes one press tell of at most one hold.
        if (buttonKeyDown_ && !buttonKeyHeld_) {
            buttonKeyHeld_ = true;
            Send(platform::PlatformDialEventType::ButtonHolding);
        }
    });
}

void DialBridge::AttachWindow(QWindow& window) {
    window_ = &window;
    connect(window_, &QWindow::activeChanged, this,
            [this] { controller_.SetWindowFocused(window_->isActive()); });
    window_->installEventFilter(this);
    // activeChanged reports changes alone, so a window already active when attached has to be told
    // of here.
    if (window_->isActive()) {
        controller_.SetWindowFocused(true);
    }
}

DialBridge::~DialBridge() {
    controller_.Menu().SetChangedCallback({});
    controller_.SetMenuPresenter({});
}

QStringList DialBridge::ItemTexts() const {
    QStringList texts;
    for (const auto& item : controller_.Menu().Items()) {
        texts.push_back(QString::fromStdString(item->Text()));
    }
    return texts;
}

QStringList DialBridge::ItemIcons() const {
    // An icon the package lacks is left out (an empty entry): the text stays.
    QStringList icons;
    // Both lists walk the same menu in the same order, and a missing icon still takes an entry, so
    // an index means the same item in texts and icons.
    for (const auto& item : controller_.Menu().Items()) {
        const std::filesystem::path path =
            item->IconPath().empty() ? std::filesystem::path() : platform::PackageFile(item->IconPath());
        // The error_code form reports a file system failure as no regular file instead of
        // throwing.
        std::error_code error;
        icons.push_back(!path.empty() && std::filesystem::is_regular_file(path, error)
                            ? QUrl::fromLocalFile(QString::fromStdString(path.string())).toString()
                            : QString());
    }
    return icons;
}

int DialBridge::SelectedIndex() const {
    const auto index = controller_.Menu().SelectedIndex();
    // -1 stands for no selection.
    return index ? static_cast<int>(*index) : -1;
}

void DialBridge::invoke(int index) {
    // The menu is marked hidden before the item runs, so an action that presents the menu again is
    // not undone afterwards. A negative index just closes it.
    menuShown_ = false;
    emit changed();
    if (index >= 0) {
        controller_.Menu().InvokeAt(static_cast<std::size_t>(index));
    }
}

void DialBridge::hideMenu() {
    menuShown_ = false;
    emit changed();
}

void DialBridge::Send(platform::PlatformDialEventType type,
                      std::optional<platform::PlatformDialContact> contact) {
    injector_.Send(type, contact);
}

void DialBridge::contactStarted(double x, double y, double width, double height) {
    Send(platform::PlatformDialEventType::ScreenContactStarted, ContactOf(x, y, width, height));
}

void DialBridge::contactMoved(double x, double y, double width, double height) {
    Send(platform::PlatformDialEventType::ScreenContactContinued, ContactOf(x, y, width, height));
}

void DialBridge::contactEnded() {
    Send(platform::PlatformDialEventType::ScreenContactEnded);
}

void DialBridge::rotate(double degrees, bool onCanvas, double x, double y, double width, double height) {
    // Off the canvas the position and size are ignored and the turn carries no contact. The false
    // means the button is not pressed.
    injector_.Rotate(degrees, false, onCanvas ? std::optional(ContactOf(x, y, width, height)) : std::nullopt);
}

void DialBridge::click() {
    Send(platform::PlatformDialEventType::ButtonClicked);
}

void DialBridge::hold() {
    Send(platform::PlatformDialEventType::ButtonHolding);
}

bool DialBridge::KeysGoToTheDial() const {
    // Unless an open popup or a text box has the keys: a page's box or a
    // popup keeps its own. The focus left where a closed popup was (the
    // window's root, the overlay) is the canvas's.
    const auto* quick = qobject_cast<const QQuickWindow*>(window_);
    // A window that is not a Qt Quick window has no focus item here, and the dial then gets the
    // keys.
    const QQuickItem* focus = quick != nullptr ? quick->activeFocusItem() : nullptr;
    if (focus != nullptr && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"))) {
        return false;
    }
    // The focus may sit deep inside a popup, so its parents are searched up to the root; a popup
    // item that is no longer visible does not count.
    for (const QQuickItem* item = focus; item != nullptr; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem") && item->isVisible()) {
            return false;
        }
    }
    return true;
}

bool DialBridge::eventFilter(QObject* watched, QEvent* event) {
    if (window_ == nullptr || watched != window_ ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is allowed because it means a turn with the button pressed, and the keypad flag
    // because '/' and '.' may come from there. Control, Alt or Meta leaves the key to others.
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // With Shift, many layouts report '<', '>' and '?' for these keys, so both forms are accepted.
    const bool turnKey = key->key() == Qt::Key_Comma || key->key() == Qt::Key_Period ||
                         key->key() == Qt::Key_Less || key->key() == Qt::Key_Greater;
    const bool buttonKey = key->key() == Qt::Key_Slash || key->key() == Qt::Key_Question;
    if ((!turnKey && !buttonKey) || others != Qt::NoModifier || !KeysGoToTheDial()) {
        return QObject::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::KeyPress;
    if (turnKey) {
        if (press) {
            const bool back = key->key() == Qt::Key_Comma || key->key() == Qt::Key_Less;
            // With a resolution of 10, ',' turns by -10 and '.' by 10. Auto-repeat is let through
            // here, so a key kept down goes on turning.
            const double step = controller_.RotationResolution();
            injector_.Rotate(back ? -step : step, (key->modifiers() & Qt::ShiftModifier) != 0);
        }
        // The release is consumed too, so nobody else sees half of a key stroke.
        return true;
    }
    // Repeats of the button key are swallowed: they would restart the hold timer, and the hold
    // would not come while they lasted.
    if (key->isAutoRepeat()) {
        return true;
    }
    if (press) {
        buttonKeyDown_ = true;
        buttonKeyHeld_ = false;
        holdTimer_.start();
    } else if (buttonKeyDown_) {
        buttonKeyDown_ = false;
        holdTimer_.stop();
        // After a hold the dial's menus swallow this click, as they do a real dial's.
        Send(platform::PlatformDialEventType::ButtonClicked);
    }
    return true;
}

}  // namespace tamborelle
