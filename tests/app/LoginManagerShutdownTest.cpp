// The login manager's shutdown notice: the save runs while the delay lock is
// held and the lock is let go after it; over a private bus of the test's own
// with a stand-in login manager, the lock is asked for as a delay lock on
// shutdown and the signal reaches the save. (A real system bus and logind's own
// waiting are not exercised here.)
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
#include <cstdio>
#include <memory>
#include <string>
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

// ---- over a bus ----

// The login manager's side of the protocol: hands out delay locks (pipes whose
// read end it keeps) and sends the signal.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

  public:
    ~FakeLoginManager() override {
        for (const int fd : readEnds) {
            ::close(fd);
        }
    }
    std::vector<std::array<QString, 4>> requests;
    std::vector<int> readEnds;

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
};

using test::PrivateBus;
using test::SpinUntil;

TEST(LoginManagerShutdownTest, OverABusTheDelayLockIsAskedForAndTheSignalSaves) {
    test::TestApplication();

    PrivateBus daemon;
    ASSERT_FALSE(daemon.Address().isEmpty()) << "no message bus could be started";
    {
        QDBusConnection service = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("service"));
        QDBusConnection program = QDBusConnection::connectToBus(daemon.Address(), QStringLiteral("program"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(program.isConnected());
        FakeLoginManager manager;
        ASSERT_TRUE(
            service.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

        int saves = 0;
        bool heldDuringSave = false;
        LoginManagerShutdown notice(
            [&] {
                ++saves;
                heldDuringSave = !manager.readEnds.empty() && StillHeld(manager.readEnds.front());
            },
            program);
        ASSERT_TRUE(notice.Watching());
        ASSERT_TRUE(SpinUntil([&] { return notice.HoldsLock(); }));
        ASSERT_EQ(manager.requests.size(), 1u);
        EXPECT_EQ(manager.requests[0][0], QStringLiteral("shutdown"));
        EXPECT_EQ(manager.requests[0][3], QStringLiteral("delay"));
        EXPECT_TRUE(StillHeld(manager.readEnds.front()));

        emit manager.PrepareForShutdown(true);
        EXPECT_TRUE(SpinUntil([&] { return saves == 1; }));
        EXPECT_TRUE(heldDuringSave);
        EXPECT_FALSE(StillHeld(manager.readEnds.front()));
        EXPECT_FALSE(notice.HoldsLock());
        service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

}  // namespace
}  // namespace tamborelle::platform

#include "LoginManagerShutdownTest.moc"
