// Notices through the desktop's notification server.
#include "platform/app/ToastPoster.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

#include "platform/threading/Dispatcher.h"

namespace tamborelle::platform {

std::shared_ptr<ToastPoster> ToastPoster::Create(QDBusConnection bus, Identity identity,
                                                 InWindowSink inWindow) {
    std::shared_ptr<ToastPoster> poster(
        new ToastPoster(std::move(bus), std::move(identity), std::move(inWindow)));
    // The pointer is weak because a strong one would keep the poster alive forever. It has to be
    // set before the poster is handed out: ThreadSafeDisplayToast posts through it, and an empty
    // one would drop the toast.
    poster->self_ = poster;
    return poster;
}

ToastPoster::ToastPoster(QDBusConnection bus, Identity identity, InWindowSink inWindow)
    : bus_(std::move(bus)), identity_(std::move(identity)), inWindow_(std::move(inWindow)) {}

ToastPoster::~ToastPoster() = default;

// Goes through the input once, so the ampersands it inserts are not escaped again. "R&D <1>"
// becomes "R&amp;D &lt;1&gt;", and text that is already escaped gets escaped a second time.
QString ToastPoster::EscapeBody(const QString& message) {
    QString escaped;
    escaped.reserve(message.size());
    for (const QChar c : message) {
        if (c == u'&') {
            escaped += QStringLiteral("&amp;");
        } else if (c == u'<') {
            escaped += QStringLiteral("&lt;");
        } else if (c == u'>') {
            escaped += QStringLiteral("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void ToastPoster::ThreadSafeDisplayToast(const std::u16string& heading, const std::u16string& message,
                                         const std::shared_ptr<Dispatcher>& dispatcher) {
    if (!dispatcher) {
        return;
    }
    // Copies now: the caller's strings may go as soon as this returns.
    dispatcher->Post(DispatchPriority::High, [poster = self_, heading = QString::fromStdU16String(heading),
                                              message = QString::fromStdU16String(message)] {
        // The lock holds the poster for the length of the call, so it cannot go away halfway
        // through.
        if (const std::shared_ptr<ToastPoster> p = poster.lock()) {
            p->DisplayToast(heading, message);
        }
    });
}

void ToastPoster::DisplayToast(const QString& heading, const QString& message) {
    if (!bus_.isConnected()) {
        ShowInWindow(heading, message);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), identity_.desktopEntry);
    // The order and types are those of Notify: 0u replaces no earlier notice, the empty list
    // offers no actions, and -1 leaves the display time to the server. Only the body is escaped.
    call << identity_.appName << 0u << identity_.icon << heading << EscapeBody(message) << QStringList()
         << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMilliseconds), this);
    // The lambda keeps the unescaped message, so the window doesn't show entities. If the poster
    // is destroyed first, neither the answer nor the fallback is handled.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, heading, message](QDBusPendingCallWatcher* w) {
                if (w->isError()) {
                    ShowInWindow(heading, message);
                }
                w->deleteLater();
            });
}

void ToastPoster::ShowInWindow(const QString& heading, const QString& message) {
    // Tested when the lines are due, not when the call is sent, so a failure that arrives after
    // DetachInWindowSink shows nothing.
    if (inWindow_) {
        inWindow_(heading, message);
    }
}

}  // namespace tamborelle::platform
