// The login manager's shutdown notice over D-Bus and the delay lock around the save.
#include "platform/quick/LoginManagerShutdown.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <utility>

namespace tamborelle::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LoginManagerShutdown::LoginManagerShutdown(std::function<void()> saveAll, QObject* parent)
    : LoginManagerShutdown(std::move(saveAll), QDBusConnection::systemBus(), parent) {}

LoginManagerShutdown::LoginManagerShutdown(std::function<void()> saveAll, const QDBusConnection& bus,
                                           QObject* parent)
    : QObject(parent), saveAll_(std::move(saveAll)), bus_(bus) {
    Watch(bus_);
    if (watching_) {
        TakeLockFromBus();
    }
}

LoginManagerShutdown::LoginManagerShutdown(std::function<void()> saveAll, LockSource takeLock,
                                           QObject* parent)
    : QObject(parent), saveAll_(std::move(saveAll)), takeLock_(std::move(takeLock)), bus_(QString()) {
    TakeLock();
}

LoginManagerShutdown::~LoginManagerShutdown() {
    ReleaseLock();
}

void LoginManagerShutdown::Watch(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return;
    }
    watching_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("PrepareForShutdown"), this,
                             SLOT(OnPrepareForShutdown(bool)));
}

void LoginManagerShutdown::TakeLock() {
    if (lockFd_ >= 0) {
        return;
    }
    if (takeLock_) {
        SetLock(takeLock_());
    } else if (watching_) {
        TakeLockFromBus();
    }
}

void LoginManagerShutdown::TakeLockFromBus() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << QStringLiteral("Tamborelle")
         << QStringLiteral("Saving the open work") << QStringLiteral("delay");
    // Asked without waiting: start-up does not stand still for the bus.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
        done->deleteLater();
        if (reply.isError() || !reply.value().isValid() || saved_ || lockFd_ >= 0) {
            return;
        }
        // The reply's descriptor closes with the reply: the lock keeps a copy of its own.
        SetLock(::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0));
    });
}

void LoginManagerShutdown::SetLock(int fd) {
    ReleaseLock();
    lockFd_ = fd;
}

void LoginManagerShutdown::ReleaseLock() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void LoginManagerShutdown::OnPrepareForShutdown(bool starting) {
    if (!starting) {
        if (!saved_) {
            TakeLock();
        }
        return;
    }
    saved_ = true;
    if (saveAll_) {
        saveAll_();
    }
    // Closing the descriptor tells the login manager that the shutdown may go on.
    ReleaseLock();
}

}  // namespace tamborelle::platform
