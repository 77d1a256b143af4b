/*
 * Plays a pen by writing the inputtest protocol's event structures to the driver's Unix socket.
 * The constructor connects and exchanges versions; Proximity, Move and Button then each send one
 * event and read nothing back, while Sync sends a request and waits for its answer. Stroke strings
 * these into a whole gesture. When connecting or the exchange fails, fd_ is -1 and each of these
 * calls returns false.
 */
#include "support/x/InputTestDevice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xorg/xf86-input-inputtest-protocol.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tamborelle::test {
namespace {

// The pen devices' valuators: 0 absolute x, 1 absolute y (each 0..65535 over
// the screen), 2 and 3 scrolling, 4 pressure (0..1000).
constexpr int kPressureValuator = 4;
constexpr double kAxisMax = 65535.0;
constexpr double kPressureMax = 1000.0;

// Fills the whole structure, since a stream may deliver it in pieces; an error or the end of the
// stream before the last byte is a failure.
bool ReadWhole(int fd, void* data, std::size_t size) {
    auto* at = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, at, size);
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::filesystem::path InputTestDevice::SocketsFolder() {
    const char* folder = std::getenv("TAMBORELLE_TEST_XINPUT_DIR");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

InputTestDevice::InputTestDevice(const std::string& socketName, int screenWidth, int screenHeight)
    : width_(screenWidth), height_(screenHeight) {
    const std::string path = (SocketsFolder() / socketName).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Without a folder the path would be the bare socket name, looked up in the working directory.
    // A path as long as sun_path is refused too, as its closing zero would not fit.
    if (SocketsFolder().empty() || path.size() >= sizeof address.sun_path) {
        return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return;
    }
    xf86ITEventClientVersion version{};
    version.header = {static_cast<std::uint32_t>(sizeof version), XF86IT_EVENT_CLIENT_VERSION};
    version.major = XF86IT_PROTOCOL_VERSION_MAJOR;
    version.minor = XF86IT_PROTOCOL_VERSION_MINOR;
    xf86ITResponseServerVersion answer{};
    // The order matters: the version goes out first, and its answer is read here so that Sync
    // cannot later take it for its own.
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !Send(&version, sizeof version) || !ReadWhole(fd_, &answer, sizeof answer) ||
        answer.header.type != XF86IT_RESPONSE_SERVER_VERSION) {
        close(fd_);
        fd_ = -1;
    }
}

InputTestDevice::~InputTestDevice() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool InputTestDevice::Send(const void* event, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(event);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed connection a false return instead of a SIGPIPE that would
        // end the test program.
        const ssize_t sent = send(fd_, at, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

namespace {

// The valuators of a pen event at screen position (x, y), pixel (0, 0)
// spanning 0 to 1: a whole number is a pixel's corner, as the mouse's
// positions are, between the centres a dab's coverage is read at.
xf86ITValuatorData PenValuators(double x, double y, double pressure, int width, int height) {
    xf86ITValuatorData v{};
    // Bits 0, 1 and 4 mark what is sent, which leaves the scrolling valuators out.
    v.mask[0] = static_cast<std::uint8_t>(1u << 0 | 1u << 1 | 1u << kPressureValuator);
    // On a screen 1920 pixels wide, x = 960 gives 32768; x = 1920 would give 65536 and is held at
    // 65535.
    v.valuators[0] = std::clamp(x / static_cast<double>(width) * (kAxisMax + 1.0), 0.0, kAxisMax);
    v.valuators[1] = std::clamp(y / static_cast<double>(height) * (kAxisMax + 1.0), 0.0, kAxisMax);
    v.valuators[kPressureValuator] = std::clamp(pressure, 0.0, 1.0) * kPressureMax;
    return v;
}

}  // namespace

bool InputTestDevice::Proximity(bool in, double x, double y) {
    xf86ITEventProximity e{};
    e.header = {static_cast<std::uint32_t>(sizeof e), XF86IT_EVENT_PROXIMITY};
    e.is_prox_in = in ? 1 : 0;
    e.valuators = PenValuators(x, y, 0.0, width_, height_);
    return fd_ >= 0 && Send(&e, sizeof e);
}

bool InputTestDevice::Move(double x, double y, double pressure) {
    xf86ITEventMotion e{};
    e.header = {static_cast<std::uint32_t>(sizeof e), XF86IT_EVENT_MOTION};
    e.is_absolute = 1;
    e.valuators = PenValuators(x, y, pressure, width_, height_);
    return fd_ >= 0 && Send(&e, sizeof e);
}

bool InputTestDevice::Button(int button, bool press, double x, double y, double pressure) {
    xf86ITEventButton e{};
    e.header = {static_cast<std::uint32_t>(sizeof e), XF86IT_EVENT_BUTTON};
    e.is_absolute = 1;
    e.button = button;
    e.is_press = press ? 1 : 0;
    e.valuators = PenValuators(x, y, pressure, width_, height_);
    return fd_ >= 0 && Send(&e, sizeof e);
}

bool InputTestDevice::Sync() {
    xf86ITEventWaitForSync e{};
    e.header = {static_cast<std::uint32_t>(sizeof e), XF86IT_EVENT_WAIT_FOR_SYNC};
    xf86ITResponseSyncFinished answer{};
    return fd_ >= 0 && Send(&e, sizeof e) && ReadWhole(fd_, &answer, sizeof answer) &&
           answer.header.type == XF86IT_RESPONSE_SYNC_FINISHED;
}

bool InputTestDevice::Stroke(double x0, double y0, double x1, double y1, double pressure, double step) {
    using namespace std::chrono_literals;
    const double length = std::hypot(x1 - x0, y1 - y0);
    // A length of 10 with step 4 makes three moves of 3.33 pixels, and a zero length still makes
    // one. The step must be above 0.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / step)));
    // The pen arrives and is placed without pressure before button 1 goes down; a failed send
    // skips all that follows.
    bool ok = Proximity(true, x0, y0) && Move(x0, y0, 0.0) && Button(1, true, x0, y0, pressure);
    for (int i = 1; ok && i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        ok = Move(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, pressure);
        // A hand's pace (about 500 pixels a second), so the events carry
        // time stamps a real pen's would.
        std::this_thread::sleep_for(8ms);
    }
    // The last move had t = 1, so the pen lifts at the end point. Sync comes last, so true means
    // the server has handled the whole stroke.
    return ok && Button(1, false, x1, y1, 0.0) && Proximity(false, x1, y1) && Sync();
}

}  // namespace tamborelle::test
