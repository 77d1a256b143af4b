// The limited-GPU warning's condition and its once-per-device key.
#include "app/LimitedGpuCheck.h"

#include <QSettings>

#include "platform/storage/StorageFolders.h"

namespace tamborelle {
namespace {

constexpr const char* kShownKey = "GpuDegradedStartedCount";

}  // namespace

bool IsLimitedGpuDevice(const LimitedGpuFacts& facts) {
    // All the conditions have to hold. The memory limit is exclusive, so exactly 1,000,000,000
    // bytes does not qualify, and neither does a screen of unknown size or one reported as 2000 by
    // 3000.
    return facts.usableVideoMemory < kLimitedGpuMemoryBelow && facts.vendorId == kLimitedGpuVendorId &&
           facts.screenPixels.has_value() && facts.screenPixels->first == 3000 &&
           facts.screenPixels->second == 2000;
}

std::filesystem::path LocalSettingsPath() {
    return platform::LocalFolder() / "LocalSettings.ini";
}

bool LimitedGpuCheck::Run(const LimitedGpuFacts& facts, bool coldShareLaunch) {
    if (coldShareLaunch || !pending_) {
        return false;
    }
    // Cleared before the device is judged, so a second Run returns false whatever the first one
    // found.
    pending_ = false;
    QSettings settings(QString::fromStdString(settingsFile_.string()), QSettings::IniFormat);
    const QString key = QString::fromLatin1(kShownKey);
    if (!IsLimitedGpuDevice(facts)) {
        if (settings.contains(key)) {
            settings.remove(key);
        }
        return false;
    }
    // The key's presence is what counts; its value is not read.
    if (settings.contains(key)) {
        return false;
    }
    // Before the dialog: closing the program while it is open does not bring it back.
    settings.setValue(key, 1u);
    // Writes the file now instead of when Qt next gets round to it, so the key is stored before
    // the caller can show the dialog.
    settings.sync();
    return true;
}

QString LimitedGpuCheck::WarningText() {
    return QStringLiteral(
        "Tamborelle has detected that it is running on a discrete graphics processor with very limited "
        "memory. Please follow the directions to improve your experience. ");
}

}  // namespace tamborelle
