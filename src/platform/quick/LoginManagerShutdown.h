// The login manager's shutdown notice: when the machine is about to power off or
// reboot, logind sends PrepareForShutdown(true) on the system bus, and the
// program saves everything as it does on SIGTERM. A delay lock, taken at start,
// holds the shutdown back while the save runs; it is released once the save is
// over (logind waits for it up to its InhibitDelayMaxSec, then goes on anyway).
// Without a system bus or without logind nothing is watched and no lock is held.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace tamborelle::platform {

class LoginManagerShutdown final : public QObject {
    Q_OBJECT

  public:
    // Takes a delay lock: a file descriptor that holds it while open, -1 when none was given.
    using LockSource = std::function<int()>;

    // Watches the system bus's login manager; saveAll runs on the interface thread.
    explicit LoginManagerShutdown(std::function<void()> saveAll, QObject* parent = nullptr);
    // Watches the login manager on the given bus, taking its locks from it.
    LoginManagerShutdown(std::function<void()> saveAll, const QDBusConnection& bus,
                         QObject* parent = nullptr);
    // No bus at all: the locks come from takeLock (taken here, at start).
    LoginManagerShutdown(std::function<void()> saveAll, LockSource takeLock, QObject* parent = nullptr);
    ~LoginManagerShutdown() override;

    // Whether the signal is connected (a bus with a login manager was found).
    bool Watching() const { return watching_; }
    bool HoldsLock() const { return lockFd_ >= 0; }

  public slots:
    // The signal's handler. starting: the save-all runs, then the lock is
    // released so that the shutdown goes on. Not starting (a shutdown was called
    // off): a new lock is taken for the next one, unless the program has saved
    // and is on its way out.
    void OnPrepareForShutdown(bool starting);

  private:
    void Watch(const QDBusConnection& bus);
    void TakeLock();
    void TakeLockFromBus();
    void SetLock(int fd);
    void ReleaseLock();

    std::function<void()> saveAll_;
    LockSource takeLock_;
    QDBusConnection bus_;
    bool watching_ = false;
    bool saved_ = false;
    int lockFd_ = -1;
};

}  // namespace tamborelle::platform
