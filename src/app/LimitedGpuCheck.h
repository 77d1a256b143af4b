// The limited-GPU warning: on a device whose discrete GPU (PCI vendor 0x10DE)
// has less than 1,000,000,000 bytes of usable video memory behind a
// 3000 × 2000 pixel screen, the user is told once per device, with a message
// dialog that offers the directions page. Checked once per process, after the
// start-up screen goes at the first frame. The once-per-device key
// ("GpuDegradedStartedCount") lives in the local settings file; it is written
// before the dialog shows and removed on a device that does not qualify, so
// the warning comes back should the device qualify again.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamborelle {

struct LimitedGpuFacts {
    std::uint64_t usableVideoMemory = 0;
    std::uint32_t vendorId = 0;
    // The screen's size in device pixels, when the platform tells it.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> screenPixels;
};

inline constexpr std::uint32_t kLimitedGpuVendorId = 0x10DE;
inline constexpr std::uint64_t kLimitedGpuMemoryBelow = 1'000'000'000;

bool IsLimitedGpuDevice(const LimitedGpuFacts& facts);

// The local settings file (<local folder>/LocalSettings.ini).
std::filesystem::path LocalSettingsPath();

// The check's once-per-process state.
class LimitedGpuCheck {
  public:
    explicit LimitedGpuCheck(std::filesystem::path settingsFile) : settingsFile_(std::move(settingsFile)) {}

    // Whether the warning is to be shown now (the key already written). A cold
    // share launch neither checks nor touches the key, and leaves the check pending.
    bool Run(const LimitedGpuFacts& facts, bool coldShareLaunch);
    bool Pending() const { return pending_; }

    // The dialog's text: it names no device.
    static QString WarningText();

  private:
    std::filesystem::path settingsFile_;
    bool pending_ = true;
};

}  // namespace tamborelle
