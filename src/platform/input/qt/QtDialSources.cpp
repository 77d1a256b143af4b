// Watching the evdev dials from the interface thread's event loop.
#include "platform/input/qt/QtDialSources.h"

#include <QSocketNotifier>
#include <algorithm>

namespace tamborelle::platform {

// Ties each evdev dial to a socket notifier, so the event loop triggers a read whenever the
// descriptor has data. Both constructors end in Watch, which pairs device and notifier in one
// record. A failed read disables the notifier but keeps the record.
QtDialSources::QtDialSources(PlatformDialController& controller, QObject* parent)
    : QtDialSources(EvdevDialDevice::OpenAll(controller), parent) {}

QtDialSources::QtDialSources(std::vector<std::unique_ptr<EvdevDialDevice>> devices, QObject* parent)
    : QObject(parent) {
    for (std::unique_ptr<EvdevDialDevice>& device : devices) {
        Watch(std::move(device));
    }
}

void QtDialSources::Watch(std::unique_ptr<EvdevDialDevice> device) {
    Watched watched;
    watched.notifier = std::make_unique<QSocketNotifier>(device->Fd(), QSocketNotifier::Read);
    // Taken before the move below; the address stays valid because moving a unique_ptr leaves the
    // device where it is.
    EvdevDialDevice* raw = device.get();
    QSocketNotifier* notifier = watched.notifier.get();
    QObject::connect(notifier, &QSocketNotifier::activated, this, [this, raw, notifier] {
        if (raw->ReadAvailable()) {
            return;
        }
        // A dial unplugged: stop watching it and say which.
        notifier->setEnabled(false);
        // Called after the notifier is disabled, so a count taken in the handler already excludes
        // this device.
        if (gone_) {
            gone_(raw->Name());
        }
    });
    watched.device = std::move(device);
    devices_.push_back(std::move(watched));
}

std::size_t QtDialSources::DeviceCount() const {
    return static_cast<std::size_t>(
        std::count_if(devices_.begin(), devices_.end(),
                      [](const Watched& watched) { return watched.notifier->isEnabled(); }));
}

// Defined here, where QSocketNotifier is a complete type, as its unique_ptr needs. Each notifier
// is destroyed before its device.
QtDialSources::~QtDialSources() = default;

}  // namespace tamborelle::platform
