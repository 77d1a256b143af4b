// The scripted pen socket: accept one client at a time, read lines, post pen events.
#include "app/TestInputSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <QPointingDevice>
#include <QScreen>
#include <algorithm>
#include <cerrno>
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

// Device and kind are filled in only at the end, so each early return leaves the kind at None,
// which Apply turns into an error reply. Positions already read may remain in a refused command.
TestInputCommand ParseTestInputCommand(std::string_view line) {
    TestInputCommand command;
    std::istringstream in{std::string(line)};
    std::string device;
    std::string action;
    if (!(in >> device >> action) || (device != "pen" && device != "touch")) {
        command.error =
            "expected: pen press|move|release <x> <y> [pressure] or touch press|move|release <x> <y> [<x2> "
            "<y2>]";
        return command;
    }
    const bool touch = device == "touch";
    TestInputCommand::Kind kind = TestInputCommand::Kind::None;
    if (action == "press") {
        kind = TestInputCommand::Kind::Press;
    } else if (action == "move") {
        kind = TestInputCommand::Kind::Move;
    } else if (action == "release") {
        kind = TestInputCommand::Kind::Release;
    } else {
        command.error = "unknown action";
        return command;
    }
    // The finite tests keep infinities and NaN out of the pixel arithmetic, whatever the stream
    // accepts as a number.
    if (!(in >> command.x >> command.y) || !std::isfinite(command.x) || !std::isfinite(command.y)) {
        command.error = "bad position";
        return command;
    }
    if (touch) {
        command.fingers = 1;
        // Skipping blanks up to the end of the line tells one finger from two. "touch move 10 20"
        // ends here with one, "touch move 10 20 30 40" goes on to a second, and "touch move 10 20
        // 30" is refused as a bad second position.
        if (!(in >> std::ws).eof()) {
            if (!(in >> command.x2 >> command.y2) || !std::isfinite(command.x2) ||
                !std::isfinite(command.y2)) {
                command.error = "bad second position";
                return command;
            }
            command.fingers = 2;
        }
    } else if (kind != TestInputCommand::Kind::Release) {
        // The range test is negated as a whole, so NaN, which fails both comparisons, is refused
        // too.
        if (!(in >> command.pressure) || !(command.pressure >= 0.0 && command.pressure <= 1.0)) {
            command.error = "pressure must be 0..1";
            return command;
        }
    }
    std::string extra;
    // A pen release reads no pressure, so "pen release 10 20 0.5" is refused here.
    if (in >> extra) {
        command.error = "trailing text";
        return command;
    }
    command.device = touch ? TestInputCommand::Device::Touch : TestInputCommand::Device::Pen;
    command.kind = kind;
    return command;
}

// Failures do not throw: the constructor returns early, and FromEnvironment then asks Listening
// whether it worked.
TestInputSocket::TestInputSocket(QWindow& window, std::filesystem::path path)
    : window_(&window), path_(std::move(path)) {
    sockaddr_un address{};
    const std::string text = path_.string();
    // The copy below takes the closing zero as well, so the text must be shorter than the array:
    // with the 108 bytes Linux gives it, 107 characters at most.
    if (!path_.is_absolute() || text.size() >= sizeof(address.sun_path)) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    // Non-blocking, so an accept with nobody waiting returns at once instead of stalling the
    // interface thread. Close-on-exec keeps the socket out of programs started from this one.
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
    // Set only after bind and listen have succeeded, because the destructor removes the path
    // whenever this is set; a file that was already there is left alone.
    listener_ = fd;
    acceptNotifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read, this);
    connect(acceptNotifier_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    pen_ = std::make_unique<QPointingDevice>(
        QStringLiteral("scripted pen"), 0x7e57, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
        QPointingDeviceUniqueId::fromNumericId(0x7e57));
    QWindowSystemInterface::registerInputDevice(pen_.get());
    touchScreen_ = std::make_unique<QPointingDevice>(
        QStringLiteral("scripted touch screen"), 0x7e58, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger,
        QInputDevice::Capability::Position | QInputDevice::Capability::Area |
            QInputDevice::Capability::NormalizedPosition,
        10, 0, QString(), QPointingDeviceUniqueId::fromNumericId(0x7e58));
    QWindowSystemInterface::registerInputDevice(touchScreen_.get());
}

// The notifiers go before the descriptors they watch are closed. The removal takes an error code
// because a destructor must not throw.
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
    // Unset and empty both mean that no scripted input is wanted, so null comes back without a
    // message; a socket that cannot listen gives null with one.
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
    // A second client is accepted and closed, so it sees the end of the connection at once. Left
    // in the queue, it would keep the accept notifier firing.
    if (client_ >= 0) {
        ::close(fd);  // one script at a time
        return;
    }
    client_ = fd;
    buffer_.clear();
    readNotifier_ = std::make_unique<QSocketNotifier>(client_, QSocketNotifier::Read, this);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
}

// May be called with no client. Setting the descriptor back to -1 is what lets Accept take the
// next one.
void TestInputSocket::CloseClient() {
    readNotifier_.reset();
    if (client_ >= 0) {
        ::close(client_);
        client_ = -1;
    }
    buffer_.clear();
}

// Takes at most 512 bytes per notification; the notifier fires again while more is waiting. Whole
// lines leave the buffer in order, each getting one reply line before the next is run, and an
// unfinished line stays until its newline arrives.
void TestInputSocket::Read() {
    char chunk[512];
    const ssize_t n = ::read(client_, chunk, sizeof(chunk));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        // A notification with nothing left to read: a pass of the event loop
        // nested in an earlier one read it first. The script goes on.
        return;
    }
    // Zero means the client closed its end. Complete lines were answered as they came, and an
    // unfinished one is dropped.
    if (n <= 0) {
        CloseClient();
        return;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    std::size_t end = 0;
    while ((end = buffer_.find('\n')) != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        // Taken out before it is run, so a nested pass of the event loop that comes back into Read
        // cannot run the same line twice.
        buffer_.erase(0, end + 1);
        // The hook sees each line first: a string from it is the reply, and nullopt passes the
        // line on to the pen and touch commands.
        std::optional<std::string> hooked = hook_ ? hook_(line) : std::nullopt;
        const std::string reply = (hooked ? *hooked : Apply(ParseTestInputCommand(line))) + "\n";
        if (::write(client_, reply.data(), reply.size()) < 0) {
            CloseClient();
            return;
        }
    }
    // Counted after the whole lines are gone: 256 bytes without a newline are kept, 257 end the
    // client, so the buffer cannot grow without limit.
    if (buffer_.size() > kMaxLine) {
        CloseClient();
    }
}

std::string TestInputSocket::Apply(const TestInputCommand& command) {
    if (command.kind == TestInputCommand::Kind::None) {
        return "error " + command.error;
    }
    // Both device paths use the window without testing it again.
    if (!window_) {
        return "error no window";
    }
    return command.device == TestInputCommand::Device::Touch ? ApplyTouch(command) : ApplyPen(command);
}

std::string TestInputSocket::ApplyPen(const TestInputCommand& command) {
    // The script speaks the window's device-independent pixels; the window
    // system's queue takes native ones, as a tablet driver gives them.
    const QPointF logical(command.x, command.y);
    const QPointF local = QHighDpi::toNativeLocalPosition(logical, window_.data());
    const QPointF global = QHighDpi::toNativeGlobalPosition(window_->mapToGlobal(logical), window_.data());
    // The pen comes into proximity once per stroke; a second press while it is down sends only the
    // tablet event.
    if (command.kind == TestInputCommand::Kind::Press && !down_) {
        QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window_, pen_.get(), true, local,
                                                                     global);
    }
    // A move counts as the tip on the surface, with the button held and the given pressure. Only a
    // release sends no button and zero pressure.
    const bool tip = command.kind != TestInputCommand::Kind::Release;
    QWindowSystemInterface::handleTabletEvent(window_, pen_.get(), local, global,
                                              tip ? Qt::LeftButton : Qt::NoButton,
                                              tip ? command.pressure : 0.0, 0, 0, 0.0, 0.0, 0);
    // Leaving comes after the lift, so the tip is seen going up while the pen is still in
    // proximity.
    if (command.kind == TestInputCommand::Kind::Release) {
        QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window_, pen_.get(), false, local,
                                                                     global);
    }
    down_ = tip;
    return "ok";
}

std::string TestInputSocket::ApplyTouch(const TestInputCommand& command) {
    const bool press = command.kind == TestInputCommand::Kind::Press;
    // A press needs every finger up, and a move or release must name as many fingers as the press
    // did. After "touch press 10 20", "touch move 10 20 30 40" has two against one and is refused,
    // so no finger appears or vanishes within a sequence.
    if (press ? fingersDown_ != 0 : fingersDown_ != command.fingers) {
        return press ? "error fingers are down" : "error not the fingers that are down";
    }
    const QEventPoint::State state = press ? QEventPoint::State::Pressed
                                     : command.kind == TestInputCommand::Kind::Move
                                         ? QEventPoint::State::Updated
                                         : QEventPoint::State::Released;
    // Native pixels, as a touch screen's driver gives them (the script speaks the window's
    // device-independent ones).
    const QRectF screen =
        window_->screen() ? QHighDpi::toNativePixels(QRectF(window_->screen()->geometry()), window_->screen())
                          : QRectF(0, 0, 1, 1);
    QList<QWindowSystemInterface::TouchPoint> points;
    const std::pair<double, double> positions[] = {{command.x, command.y}, {command.x2, command.y2}};
    // With one finger the second pair is not read.
    for (int finger = 0; finger < command.fingers; ++finger) {
        const QPointF global = QHighDpi::toNativeGlobalPosition(
            window_->mapToGlobal(QPointF(positions[finger].first, positions[finger].second)), window_.data());
        QWindowSystemInterface::TouchPoint point;
        // Ids follow the order in the line, 1 and then 2, so a finger keeps its id from press to
        // release as long as the script keeps that order.
        point.id = finger + 1;
        point.state = state;
        point.pressure = state == QEventPoint::State::Released ? 0.0 : 1.0;
        // A fingertip's contact, centred on the position.
        point.area = QRectF(global.x() - 4.0, global.y() - 4.0, 8.0, 8.0);
        // The position as a fraction of the screen: x = 960 on a screen that starts at 0 and is
        // 1920 wide gives 0.5. The lower bound of 1 avoids dividing by zero when the geometry is
        // empty.
        point.normalPosition = QPointF((global.x() - screen.x()) / std::max(screen.width(), 1.0),
                                       (global.y() - screen.y()) / std::max(screen.height(), 1.0));
        points.append(point);
    }
    QWindowSystemInterface::handleTouchEvent(window_, touchScreen_.get(), points);
    // All fingers lift together, so a release always brings the count to 0 and allows the next
    // press.
    fingersDown_ = state == QEventPoint::State::Released ? 0 : command.fingers;
    return "ok";
}

}  // namespace tamborelle
