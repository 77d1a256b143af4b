// Two-line notices (a heading and a message) shown to the user through the
// desktop's notification server: org.freedesktop.Notifications.Notify on the
// session bus. When the bus is missing, or nothing owns the server's name (or
// it answers with an error), the two lines go to the in-window sink instead
// (the shell's strip at the window's foot).
//
// The poster lives on the interface thread; ThreadSafeDisplayToast may be
// called from any thread and always posts, at High priority, to the interface
// dispatcher: a toast is never shown inside its poster's call.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tamborelle::platform {

class Dispatcher;

class ToastPoster final : public QObject {
    Q_OBJECT

  public:
    // What the program tells the server about itself.
    struct Identity {
        QString appName;
        // An icon name of the theme or a file path.
        QString icon;
        // The desktop entry's name without ".desktop".
        QString desktopEntry;
    };
    using InWindowSink = std::function<void(const QString& heading, const QString& message)>;

    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // How long a Notify call may take before the lines go to the window.
    static constexpr int kCallTimeoutMilliseconds = 3000;

    // Interface thread. bus: where the server is looked for (the session bus
    // in the program); inWindow: where the lines go without one.
    static std::shared_ptr<ToastPoster> Create(QDBusConnection bus, Identity identity, InWindowSink inWindow);
    ~ToastPoster() override;

    // Any thread: copies the lines and posts their display to dispatcher at
    // High priority (dropped without a dispatcher, or when the poster is gone
    // by the time it runs).
    void ThreadSafeDisplayToast(const std::u16string& heading, const std::u16string& message,
                                const std::shared_ptr<Dispatcher>& dispatcher);

    // Interface thread: sends the notice now; the in-window sink gets it at
    // once without a bus, or when the call fails.
    void DisplayToast(const QString& heading, const QString& message);

    // Interface thread: from now on nothing reaches the in-window sink.
    void DetachInWindowSink() { inWindow_ = nullptr; }

    // The body as the server gets it: servers may read markup in the body, and
    // file names in messages may hold the markup's characters.
    static QString EscapeBody(const QString& message);

  private:
    ToastPoster(QDBusConnection bus, Identity identity, InWindowSink inWindow);
    void ShowInWindow(const QString& heading, const QString& message);

    QDBusConnection bus_;
    Identity identity_;
    InWindowSink inWindow_;
    std::weak_ptr<ToastPoster> self_;
};

}  // namespace tamborelle::platform
