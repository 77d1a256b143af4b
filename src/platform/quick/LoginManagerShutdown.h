// The login manager's shutdown and sleep notices: when the machine is about to
// power off or reboot, logind sends PrepareForShutdown(true) on the system bus,
// and the program saves everything as it does on SIGTERM; before it sleeps,
// PrepareForSleep(true), and the program saves everything and stays; after it
// woke, PrepareForSleep(false). One delay lock ("shutdown:sleep"), taken at
// start, holds either back while the save runs; it is released once the save
// is over, and taken again after the wake. logind waits for it up to its
// InhibitDelayMaxUSec (read from the manager at start), then goes on anyway:
// a save that took longer still runs to its end, and is reported as revoked.
// Without a system bus or without logind nothing is watched and no lock is held.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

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

    // The sleep notices: beforeSleep runs on PrepareForSleep(true) with the lock
    // held, resumed on PrepareForSleep(false) once a new lock was asked for.
    void SetSleepHandlers(std::function<void()> beforeSleep, std::function<void()> resumed);

    // Whether the signals are connected (a bus with a login manager was found).
    bool Watching() const { return watching_; }
    bool HoldsLock() const { return lockFd_ >= 0; }
    // How long the login manager waits for a delay lock; empty until read.
    std::optional<std::chrono::microseconds> DelayLimit() const { return delayLimit_; }
    void SetDelayLimit(std::chrono::microseconds limit) { delayLimit_ = limit; }
    // Whether the last save outlasted the login manager's delay (the extension was revoked).
    bool LastSaveRevoked() const { return revoked_; }

  public slots:
    // The signal's handler. starting: the save-all runs, then the lock is
    // released so that the shutdown goes on. Not starting (a shutdown was called
    // off): a new lock is taken for the next one, unless the program has saved
    // and is on its way out.
    void OnPrepareForShutdown(bool starting);
    // starting: beforeSleep runs, then the lock is released; not starting
    // (woken): a new lock is taken, then resumed runs.
    void OnPrepareForSleep(bool starting);

  private:
    void Watch(const QDBusConnection& bus);
    void TakeLock();
    void TakeLockFromBus();
    void SetLock(int fd);
    void ReleaseLock();
    void ReadDelayLimit();
    // Runs a save with the lock held and lets the lock go (exactly once) after it.
    void SaveThenRelease(const std::function<void()>& save, const char* what);

    std::function<void()> saveAll_;
    std::function<void()> beforeSleep_;
    std::function<void()> resumed_;
    std::optional<std::chrono::microseconds> delayLimit_;
    bool revoked_ = false;
    LockSource takeLock_;
    QDBusConnection bus_;
    bool watching_ = false;
    bool saved_ = false;
    int lockFd_ = -1;
};

}  // namespace tamborelle::platform
