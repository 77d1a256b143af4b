// Reading a kernel rotary dial.
#include "platform/input/EvdevDialDevice.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

namespace tamborelle::platform {

namespace {

template <std::size_t Bits>
bool TestBit(const std::array<unsigned long, Bits>& bits, unsigned bit) {
    constexpr unsigned kPerWord = sizeof(unsigned long) * 8;
    return (bits[bit / kPerWord] >> (bit % kPerWord)) & 1UL;
}

constexpr std::size_t Words(unsigned count) {
    return (count + sizeof(unsigned long) * 8 - 1) / (sizeof(unsigned long) * 8);
}

}  // namespace

EvdevDialDevice::EvdevDialDevice(int fd, PlatformDialController& controller)
    : fd_(fd), controller_(controller) {
    std::array<char, 256> name{};
    if (::ioctl(fd_, EVIOCGNAME(name.size() - 1), name.data()) > 0 && name[0] != '\0') {
        name_ = name.data();
    } else {
        name_ = "the rotary dial";
    }
}

EvdevDialDevice::~EvdevDialDevice() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool EvdevDialDevice::IsDial(int fd) {
    std::array<unsigned long, Words(REL_CNT)> rel{};
    if (::ioctl(fd, EVIOCGBIT(EV_REL, sizeof(rel)), rel.data()) < 0) {
        return false;
    }
    return TestBit(rel, REL_DIAL) && !TestBit(rel, REL_X) && !TestBit(rel, REL_Y);
}

std::vector<std::unique_ptr<EvdevDialDevice>> EvdevDialDevice::OpenAll(PlatformDialController& controller,
                                                                       const std::string& folder) {
    std::vector<std::unique_ptr<EvdevDialDevice>> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("event", 0) != 0) {
            continue;
        }
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (!IsDial(fd)) {
            ::close(fd);
            continue;
        }
        devices.push_back(std::make_unique<EvdevDialDevice>(fd, controller));
    }
    return devices;
}

bool EvdevDialDevice::ReadAvailable() {
    std::array<input_event, 32> events{};
    for (;;) {
        const ssize_t got = ::read(fd_, events.data(), sizeof(events));
        if ((got < 0 && errno != EAGAIN && errno != EINTR) || got == 0) {
            // Gone mid-turn: the turn read before its report's end still counts.
            Flush(0);
            return false;
        }
        if (got < 0) {
            return true;
        }
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(input_event);
        for (std::size_t i = 0; i < count; ++i) {
            Feed(events[i]);
        }
        if (static_cast<std::size_t>(got) < sizeof(events)) {
            return true;
        }
    }
}

std::uint64_t EvdevDialDevice::Microseconds(const input_event& event) const {
    return static_cast<std::uint64_t>(event.input_event_sec) * 1'000'000ULL +
           static_cast<std::uint64_t>(event.input_event_usec);
}

void EvdevDialDevice::Feed(const input_event& event) {
    switch (event.type) {
        case EV_REL:
            if (event.code == REL_DIAL) {
                pendingUnits_ += event.value;
            }
            break;
        case EV_KEY:
            if (event.code == BTN_0 || event.code == BTN_LEFT) {
                const bool down = event.value != 0;
                if (down != buttonDown_) {
                    buttonDown_ = down;
                    buttonChanged_ = true;
                    if (down) {
                        buttonDownTime_ = Microseconds(event);
                        turnedWhileDown_ = false;
                    }
                }
            }
            break;
        case EV_SYN:
            if (event.code == SYN_REPORT) {
                Flush(Microseconds(event));
            }
            break;
        default:
            break;
    }
}

void EvdevDialDevice::Flush(std::uint64_t time) {
    if (pendingUnits_ != 0) {
        PlatformDialEvent turn;
        turn.type = PlatformDialEventType::RotationChanged;
        turn.rotationDegrees = pendingUnits_ * kDegreesPerUnit;
        turn.buttonPressed = buttonDown_;
        pendingUnits_ = 0;
        turnedWhileDown_ = turnedWhileDown_ || buttonDown_;
        controller_.Deliver(turn);
    }
    if (buttonChanged_ && !buttonDown_) {
        // Every release is a click, as a system dial reports it; the dial
        // menus swallow the one that ends a hold or a pressed turn (else the
        // user's next real click would be the one swallowed).
        PlatformDialEvent press;
        if (!turnedWhileDown_ && time - buttonDownTime_ >= kHoldMicroseconds) {
            press.type = PlatformDialEventType::ButtonHolding;
            controller_.Deliver(press);
        }
        press.type = PlatformDialEventType::ButtonClicked;
        controller_.Deliver(press);
    }
    buttonChanged_ = false;
}

}  // namespace tamborelle::platform
