// The scripted input socket on a running event loop: a read notification
// that finds nothing to read keeps the script's connection.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QWindow>
#include <cstring>
#include <optional>
#include <string>

#include "QmlTestApplication.h"
#include "app/TestInputSocket.h"

namespace tamborelle {
namespace {

// The script's end: sends a line, runs the event loop until the answer (or
// the socket's end) arrives, and gives the answer ("" when the socket closed).
class Script {
  public:
    explicit Script(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Script() { ::close(fd_); }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    bool Connected() const { return connected_; }

    std::string Ask(const std::string& line) {
        const std::string text = line + "\n";
        if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
            return "(not sent)";
        }
        std::string reply;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 0) != 1) {
                continue;
            }
            char c = 0;
            if (::read(fd_, &c, 1) != 1) {
                return reply;
            }
            if (c == '\n') {
                return reply;
            }
            reply += c;
        }
        return "(no answer)";
    }

  private:
    int fd_;
    bool connected_ = false;
};

// A pass of the event loop nested in an earlier one can read a line before the
// earlier pass delivers that line's notification; once such a notification
// (nothing to read any more) dropped the script, and its next line was never
// answered.
TEST(TestInputSocketReadTest, ANotificationWithNothingToReadKeepsTheScript) {
    test::QmlTestApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWindow window;
    TestInputSocket socket(window, folder.filePath(QStringLiteral("pen.sock")).toStdString());
    ASSERT_TRUE(socket.Listening());
    socket.SetCommandHook([](std::string_view line) -> std::optional<std::string> {
        return line == "ping" ? std::optional<std::string>("pong") : std::nullopt;
    });
    Script script(folder.filePath(QStringLiteral("pen.sock")).toStdString());
    ASSERT_TRUE(script.Connected());
    ASSERT_EQ(script.Ask("ping"), "pong");

    const QList<QSocketNotifier*> notifiers = socket.findChildren<QSocketNotifier*>();
    ASSERT_EQ(notifiers.size(), 2) << "the listener's and the script's";
    for (QSocketNotifier* notifier : notifiers) {
        QEvent readable(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &readable);
    }
    EXPECT_EQ(script.Ask("ping"), "pong");
    EXPECT_EQ(script.Ask("pen move 10 10 0.5"), "ok");
}

}  // namespace
}  // namespace tamborelle
