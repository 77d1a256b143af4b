// The login manager's shutdown and sleep notices: the save runs while the
// delay lock is held and the lock is let go after it (once); after the wake a
// new lock is taken; a save that outlasts the manager's delay still runs to its
// end and is reported revoked. Over a private bus of the test's own with a
// stand-in login manager, the lock is asked for as a delay lock on shutdown
// and sleep, the manager's delay is read, and the signals reach the saves. (A
// real system bus and logind's own waiting are not exercised here.)
#include "platform/quick/LoginManagerShutdown.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestApplication.h"
#include "support/PrivateBus.h"

namespace tamborelle::platform {
namespace {

// Whether the other end of a pipe is still open: the lock is held while it is.
bool StillHeld(int readEnd) {
    pollfd p{readEnd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(fds.data(), O_CLOEXEC), 0); }
    ~Pipe() {
        for (const int fd : fds) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    // Hands the write end over (its new owner closes it).
    int Give() { return std::exchange(fds[1], -1); }
    int ReadEnd() const { return fds[0]; }
    std::array<int, 2> fds{-1, -1};
};

TEST(LoginManagerShutdownTest, SavesWhileTheLockIsHeldAndReleasesItAfterwards) {
    Pipe lock;
    int takes = 0;
    bool heldDuringSave = false;
    int saves = 0;
    LoginManagerShutdown notice(
        [&] {
            ++saves;
            heldDuringSave = StillHeld(lock.ReadEnd());
        },
        [&] {
            ++takes;
            return lock.Give();
        });
    ASSERT_EQ(takes, 1);
    ASSERT_TRUE(notice.HoldsLock());
    ASSERT_TRUE(StillHeld(lock.ReadEnd()));

    notice.OnPrepareForShutdown(true);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(heldDuringSave);
    EXPECT_FALSE(notice.HoldsLock());
    EXPECT_FALSE(StillHeld(lock.ReadEnd()));

    // A shutdown called off after the save: the program is on its way out, no new lock.
    notice.OnPrepareForShutdown(false);
    EXPECT_EQ(takes, 1);
    EXPECT_FALSE(notice.HoldsLock());
}

TEST(LoginManagerShutdownTest, AShutdownCalledOffBeforeAnySaveTakesTheLockAgain) {
    Pipe lock;
    int takes = 0;
    int saves = 0;
    // The first request for a lock is refused.
    LoginManagerShutdown notice([&] { ++saves; },
                                [&] {
                                    ++takes;
                                    return takes == 1 ? -1 : lock.Give();
                                });
    EXPECT_FALSE(notice.HoldsLock());
    notice.OnPrepareForShutdown(false);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(takes, 2);
    EXPECT_TRUE(notice.HoldsLock());
    EXPECT_TRUE(StillHeld(lock.ReadEnd()));
}

TEST(LoginManagerShutdownTest, SleepSavesWithTheLockHeldAndTheWakeTakesANewOne) {
    Pipe first;
    Pipe second;
    int takes = 0;
    std::vector<std::string> calls;
    LoginManagerShutdown notice([&] { calls.push_back("shutdown"); },
                                [&] {
                                    ++takes;
                                    return takes == 1 ? first.Give() : second.Give();
                                });
    notice.SetSleepHandlers(
        [&] { calls.push_back(StillHeld(first.ReadEnd()) ? "sleep save, held" : "sleep save, not held"); },
        [&] { calls.push_back(notice.HoldsLock() ? "resumed, held" : "resumed, not held"); });
    notice.OnPrepareForSleep(true);
    EXPECT_FALSE(StillHeld(first.ReadEnd()));
    EXPECT_FALSE(notice.HoldsLock());
    // A second "sleep starts" without a lock saves again and closes nothing.
    notice.OnPrepareForSleep(true);
    notice.OnPrepareForSleep(false);
    EXPECT_EQ(takes, 2);
    EXPECT_TRUE(StillHeld(second.ReadEnd()));
    EXPECT_EQ(calls, (std::vector<std::string>{"sleep save, held", "sleep save, not held", "resumed, held"}));
    EXPECT_FALSE(notice.LastSaveRevoked());

    // Then the shutdown: saved once; a sleep notice on the way out does nothing.
    notice.OnPrepareForShutdown(true);
    notice.OnPrepareForSleep(true);
    notice.OnPrepareForSleep(false);
    EXPECT_EQ(calls.back(), "shutdown");
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(takes, 2);
    EXPECT_FALSE(StillHeld(second.ReadEnd()));
}

TEST(LoginManagerShutdownTest, ASaveLongerThanTheManagersDelayRunsToItsEndAndIsReportedRevoked) {
    Pipe lock;
    bool finished = false;
    LoginManagerShutdown notice([] {}, [&] { return lock.Give(); });
    notice.SetDelayLimit(std::chrono::microseconds(1000));
    notice.SetSleepHandlers(
        [&] {
            // Past the manager's delay: the lock is still ours until the save ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(StillHeld(lock.ReadEnd()));
            finished = true;
        },
        [] {});
    notice.OnPrepareForSleep(true);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(notice.LastSaveRevoked());
    EXPECT_FALSE(StillHeld(lock.ReadEnd()));
    EXPECT_FALSE(notice.HoldsLock());
}

// ---- over a bus ----

// The login manager's side of the protocol: hands out delay locks (pipes whose
// read end it keeps) and sends the signal.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
    Q_PROPERTY(qulonglong InhibitDelayMaxUSec READ InhibitDelayMaxUSec)

  public:
    ~FakeLoginManager() override {
        for (const int fd : readEnds) {
            ::close(fd);
        }
    }
    std::vector<std::array<QString, 4>> requests;
    std::vector<int> readEnds;
    qulonglong InhibitDelayMaxUSec() const { return 3'500'000; }

  public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        requests.push_back({what, who, why, mode});
        std::array<int, 2> fds{-1, -1};
        if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
            return {};
        }
        readEnds.push_back(fds[0]);
        QDBusUnixFileDescriptor handed;
        handed.giveFileDescriptor(fds[1]);
        return handed;
    }

  signals:
    void PrepareForShutdown(bool start);
    void PrepareForSleep(bool start);
};

using test::PrivateBus;
using test::SpinUntil;

TEST(LoginManagerShutdownTest, OverABusTheDelayLockIsAskedForAndTheSignalsSave) {
    test::TestApplication();

    PrivateBus daemon;
    ASSERT_FALSE(daemon.Address().isEmpty()) << "no message bus could be started";
    {
        QDBusConnection service = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("service"));
        QDBusConnection program = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("program"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(program.isConnected());
        FakeLoginManager manager;
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                           QDBusConnection::ExportAllSlots |
                                               QDBusConnection::ExportAllSignals |
                                               QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

        int saves = 0;
        bool heldDuringSave = false;
        LoginManagerShutdown notice(
            [&] {
                ++saves;
                heldDuringSave = !manager.readEnds.empty() && StillHeld(manager.readEnds.back());
            },
            program);
        ASSERT_TRUE(notice.Watching());
        ASSERT_TRUE(SpinUntil([&] { return notice.HoldsLock(); }));
        ASSERT_EQ(manager.requests.size(), 1u);
        EXPECT_EQ(manager.requests[0][0], QStringLiteral("shutdown:sleep"));
        EXPECT_EQ(manager.requests[0][3], QStringLiteral("delay"));
        EXPECT_TRUE(StillHeld(manager.readEnds.front()));
        ASSERT_TRUE(SpinUntil([&] { return notice.DelayLimit().has_value(); }));
        EXPECT_EQ(notice.DelayLimit()->count(), 3'500'000);

        // Sleep and wake: the save with the first lock, a second lock after the wake.
        int sleeps = 0;
        int wakes = 0;
        notice.SetSleepHandlers([&] { sleeps += StillHeld(manager.readEnds.front()) ? 1 : 100; },
                                [&] { ++wakes; });
        emit manager.PrepareForSleep(true);
        ASSERT_TRUE(SpinUntil([&] { return sleeps != 0; }));
        EXPECT_EQ(sleeps, 1);
        EXPECT_FALSE(StillHeld(manager.readEnds.front()));
        emit manager.PrepareForSleep(false);
        ASSERT_TRUE(SpinUntil([&] { return wakes == 1 && notice.HoldsLock(); }));
        ASSERT_EQ(manager.requests.size(), 2u);
        EXPECT_EQ(manager.requests[1][0], QStringLiteral("shutdown:sleep"));
        EXPECT_TRUE(StillHeld(manager.readEnds.back()));
        EXPECT_EQ(saves, 0);

        emit manager.PrepareForShutdown(true);
        EXPECT_TRUE(SpinUntil([&] { return saves == 1; }));
        EXPECT_TRUE(heldDuringSave);
        EXPECT_FALSE(StillHeld(manager.readEnds.back()));
        EXPECT_FALSE(notice.HoldsLock());
        service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

}  // namespace
}  // namespace tamborelle::platform

#include "LoginManagerShutdownTest.moc"
