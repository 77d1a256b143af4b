// The login manager's shutdown notice over D-Bus and the delay lock around the save.
#include "platform/quick/LoginManagerShutdown.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <cstdio>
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
        ReadDelayLimit();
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
    if (watching_) {
        bus_.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                     SLOT(OnPrepareForSleep(bool)));
    }
}

void LoginManagerShutdown::ReadDelayLimit() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kInterface << QStringLiteral("InhibitDelayMaxUSec");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        bool ok = false;
        const qulonglong limit = reply.isError() ? 0 : reply.value().variant().toULongLong(&ok);
        if (ok && !delayLimit_) {
            delayLimit_ = std::chrono::microseconds(limit);
        }
    });
}

void LoginManagerShutdown::SetSleepHandlers(std::function<void()> beforeSleep,
                                            std::function<void()> resumed) {
    beforeSleep_ = std::move(beforeSleep);
    resumed_ = std::move(resumed);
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
    call << QStringLiteral("shutdown:sleep") << QStringLiteral("Tamborelle")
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
    // The descriptor has one owner: taken out before it is closed, never closed twice.
    if (const int fd = std::exchange(lockFd_, -1); fd >= 0) {
        ::close(fd);
    }
}

void LoginManagerShutdown::SaveThenRelease(const std::function<void()>& save, const char* what) {
    const auto started = std::chrono::steady_clock::now();
    if (save) {
        save();
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    // The login manager went on without us once its delay ran out: the save was
    // not cut short, but the machine may have gone down (or to sleep) meanwhile.
    revoked_ = delayLimit_ && took > *delayLimit_;
    if (revoked_) {
        std::fprintf(stderr,
                     "tamborelle: the save before the %s took %lld ms, longer than the login manager waits "
                     "(%lld ms)\n",
                     what, static_cast<long long>(took.count() / 1000),
                     static_cast<long long>(delayLimit_->count() / 1000));
    }
    // Closing the descriptor tells the login manager that it may go on.
    ReleaseLock();
}

void LoginManagerShutdown::OnPrepareForShutdown(bool starting) {
    if (!starting) {
        if (!saved_) {
            TakeLock();
        }
        return;
    }
    saved_ = true;
    SaveThenRelease(saveAll_, "shutdown");
}

void LoginManagerShutdown::OnPrepareForSleep(bool starting) {
    if (saved_) {
        // On the way out after a shutdown's save: nothing more to hold.
        return;
    }
    if (starting) {
        SaveThenRelease(beforeSleep_, "sleep");
        return;
    }
    TakeLock();
    if (resumed_) {
        resumed_();
    }
}

}  // namespace tamborelle::platform
