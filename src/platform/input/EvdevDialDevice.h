// A rotary dial the kernel exposes as an evdev device: relative REL_DIAL
// movement, and usually one button (BTN_0, or BTN_LEFT on some dials). The
// device is read without blocking whenever its descriptor is readable (the Qt
// side watches it); each report becomes controller events: turns (with the
// button's state), and at the button's release a click, after a hold when it
// was down kHoldMicroseconds or longer without a turn (a dial sends nothing
// while it is held still, so the hold is told with the release).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/PlatformDial.h"

struct input_event;

namespace tamborelle::platform {

class EvdevDialDevice {
  public:
    static constexpr double kDegreesPerUnit = 1.0;
    static constexpr std::uint64_t kHoldMicroseconds = 500'000;

    // Takes over an open, non-blocking descriptor (closed by the destructor).
    EvdevDialDevice(int fd, PlatformDialController& controller);
    ~EvdevDialDevice();
    EvdevDialDevice(const EvdevDialDevice&) = delete;
    EvdevDialDevice& operator=(const EvdevDialDevice&) = delete;

    // Opens every /dev/input/event* that reports REL_DIAL and no pointer axes
    // (a mouse's wheel is not a dial); devices that cannot be opened are skipped.
    static std::vector<std::unique_ptr<EvdevDialDevice>> OpenAll(PlatformDialController& controller,
                                                                 const std::string& folder = "/dev/input");
    // Whether the capabilities of an opened device are a dial's.
    static bool IsDial(int fd);

    int Fd() const { return fd_; }
    // The kernel's name of the device (a plain description without one).
    const std::string& Name() const { return name_; }
    // Reads what is waiting; false when the device went away (end of file or an
    // error), after reporting a turn read before the end of its report.
    bool ReadAvailable();
    // One kernel event.
    void Feed(const input_event& event);

  private:
    std::uint64_t Microseconds(const input_event& event) const;
    void Flush(std::uint64_t time);

    int fd_;
    PlatformDialController& controller_;
    std::string name_;
    // Accumulated since the last report (EV_SYN).
    std::int32_t pendingUnits_ = 0;
    bool buttonDown_ = false;
    bool turnedWhileDown_ = false;
    std::uint64_t buttonDownTime_ = 0;
    bool buttonChanged_ = false;
};

}  // namespace tamborelle::platform
