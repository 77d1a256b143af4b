// The scripted pen socket: accept one client at a time, read lines, post pen events.
#include "app/TestInputSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <qpa/qwindowsysteminterface.h>
#include <QPointingDevice>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tamborelle {
namespace {

// Longer lines are not commands; a client sending one is dropped.
constexpr std::size_t kMaxLine = 256;

}  // namespace

TestPenCommand ParseTestPenCommand(std::string_view line) {
    TestPenCommand command;
    std::istringstream in{std::string(line)};
    std::string device;
    std::string action;
    if (!(in >> device >> action) || device != "pen") {
        command.error = "expected: pen press|move|release <x> <y> [pressure]";
        return command;
    }
    TestPenCommand::Kind kind = TestPenCommand::Kind::None;
    if (action == "press") {
        kind = TestPenCommand::Kind::Press;
    } else if (action == "move") {
        kind = TestPenCommand::Kind::Move;
    } else if (action == "release") {
        kind = TestPenCommand::Kind::Release;
    } else {
        command.error = "unknown action";
        return command;
    }
    if (!(in >> command.x >> command.y) || !std::isfinite(command.x) || !std::isfinite(command.y)) {
        command.error = "bad position";
        return command;
    }
    if (kind != TestPenCommand::Kind::Release) {
        if (!(in >> command.pressure) || !(command.pressure >= 0.0 && command.pressure <= 1.0)) {
            command.error = "pressure must be 0..1";
            return command;
        }
    }
    std::string extra;
    if (in >> extra) {
        command.error = "trailing text";
        return command;
    }
    command.kind = kind;
    return command;
}

TestInputSocket::TestInputSocket(QWindow& window, std::filesystem::path path)
    : window_(&window), path_(std::move(path)) {
    sockaddr_un address{};
    const std::string text = path_.string();
    if (!path_.is_absolute() || text.size() >= sizeof(address.sun_path)) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    // Owner-only from the start; bind fails on an existing path, which is never replaced.
    const mode_t previous = ::umask(0077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::umask(previous);
    if (bound != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return;
    }
    listener_ = fd;
    acceptNotifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(acceptNotifier_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    pen_ = std::make_unique<QPointingDevice>(
        QStringLiteral("scripted pen"), 0x7e57, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
        QPointingDeviceUniqueId::fromNumericId(0x7e57));
    QWindowSystemInterface::registerInputDevice(pen_.get());
}

TestInputSocket::~TestInputSocket() {
    CloseClient();
    acceptNotifier_.reset();
    if (listener_ >= 0) {
        ::close(listener_);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

std::unique_ptr<TestInputSocket> TestInputSocket::FromEnvironment(QWindow& window) {
    const char* path = std::getenv("TAMBORELLE_TEST_INPUT");
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    auto socket = std::make_unique<TestInputSocket>(window, path);
    if (!socket->Listening()) {
        std::fprintf(stderr, "tamborelle: cannot listen for scripted input at %s\n", path);
        return nullptr;
    }
    return socket;
}

void TestInputSocket::Accept() {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        return;
    }
    if (client_ >= 0) {
        ::close(fd);  // one script at a time
        return;
    }
    client_ = fd;
    buffer_.clear();
    readNotifier_ = std::make_unique<QSocketNotifier>(client_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
}

void TestInputSocket::CloseClient() {
    readNotifier_.reset();
    if (client_ >= 0) {
        ::close(client_);
        client_ = -1;
    }
    buffer_.clear();
}

void TestInputSocket::Read() {
    char chunk[512];
    const ssize_t n = ::read(client_, chunk, sizeof(chunk));
    if (n <= 0) {
        CloseClient();
        return;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    std::size_t end = 0;
    while ((end = buffer_.find('\n')) != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        const std::string reply = Apply(ParseTestPenCommand(line)) + "\n";
        if (::write(client_, reply.data(), reply.size()) < 0) {
            CloseClient();
            return;
        }
    }
    if (buffer_.size() > kMaxLine) {
        CloseClient();
    }
}

std::string TestInputSocket::Apply(const TestPenCommand& command) {
    if (command.kind == TestPenCommand::Kind::None) {
        return "error " + command.error;
    }
    if (!window_) {
        return "error no window";
    }
    const QPointF local(command.x, command.y);
    const QPointF global = window_->mapToGlobal(local);
    if (command.kind == TestPenCommand::Kind::Press && !down_) {
        QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window_, pen_.get(), true, local,
                                                                     global);
    }
    const bool tip = command.kind != TestPenCommand::Kind::Release;
    QWindowSystemInterface::handleTabletEvent(window_, pen_.get(), local, global,
                                              tip ? Qt::LeftButton : Qt::NoButton,
                                              tip ? command.pressure : 0.0, 0, 0, 0.0, 0.0, 0);
    if (command.kind == TestPenCommand::Kind::Release) {
        QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window_, pen_.get(), false, local,
                                                                     global);
    }
    down_ = tip;
    return "ok";
}

}  // namespace tamborelle
