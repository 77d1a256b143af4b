// tamborelle_test_fake_logind <folder>: a stand-in for the login manager on a
// message bus of its own, for the end-to-end tests. It starts the bus, writes
// its address into <folder>/logind.address, and serves
// org.freedesktop.login1.Manager on it: Inhibit hands out delay locks (pipes
// whose read end it keeps), InhibitDelayMaxUSec is 5 s. Each request and each
// lock let go is a line of <folder>/logind.log ("inhibit <what> <mode>",
// "released"). Commands arrive as lines on the FIFO <folder>/logind.cmd:
// "sleep" and "wake" send PrepareForSleep(true) and (false), "shutdown"
// PrepareForShutdown(true), "quit" ends it (as does SIGTERM).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PrivateBus.h"

namespace {

std::filesystem::path g_folder;

void Log(const std::string& line) {
    std::ofstream out(g_folder / "logind.log", std::ios::app);
    out << line << "\n";
}

class FakeLoginManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
    Q_PROPERTY(qulonglong InhibitDelayMaxUSec READ InhibitDelayMaxUSec)

  public:
    qulonglong InhibitDelayMaxUSec() const { return 5'000'000; }

    // Logs the locks whose holder closed its end.
    void CheckLocks() {
        for (int& fd : readEnds_) {
            if (fd < 0) {
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLIN)) != 0) {
                ::close(fd);
                fd = -1;
                Log("released");
            }
        }
    }

  public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString&, const QString&,
                                    const QString& mode) {
        Log("inhibit " + what.toStdString() + " " + mode.toStdString());
        std::array<int, 2> fds{-1, -1};
        if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
            return {};
        }
        readEnds_.push_back(fds[0]);
        QDBusUnixFileDescriptor handed;
        handed.giveFileDescriptor(fds[1]);
        return handed;
    }

  signals:
    void PrepareForShutdown(bool start);
    void PrepareForSleep(bool start);

  private:
    std::vector<int> readEnds_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    QCoreApplication application(argc, argv);
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    tamborelle::test::PrivateBus bus;
    if (bus.Address().isEmpty()) {
        std::fprintf(stderr, "no message bus could be started\n");
        return 1;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("logind"));
    FakeLoginManager manager;
    if (!connection.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                       QDBusConnection::ExportAllProperties) ||
        !connection.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "the login manager's name could not be taken\n");
        return 1;
    }
    const std::filesystem::path fifo = g_folder / "logind.cmd";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        return 1;
    }
    // Read and write: the FIFO never reads as ended between two writers.
    const int commands = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QSocketNotifier notifier(commands, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(commands, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "sleep" || command == "wake") {
                emit manager.PrepareForSleep(command == "sleep");
            } else if (command == "shutdown") {
                emit manager.PrepareForShutdown(true);
            } else if (command == "quit") {
                QCoreApplication::quit();
            }
        }
    });
    QTimer locks;
    QObject::connect(&locks, &QTimer::timeout, [&] { manager.CheckLocks(); });
    locks.start(50);
    {
        const std::filesystem::path written = g_folder / "logind.address.new";
        std::ofstream(written) << bus.Address().toStdString() << "\n";
        std::filesystem::rename(written, g_folder / "logind.address");
    }
    const int code = QCoreApplication::exec();
    connection.unregisterService(QStringLiteral("org.freedesktop.login1"));
    ::close(commands);
    return code;
}

#include "FakeLoginManager.moc"
