// Watching the evdev dials from the interface thread's event loop.
#include "platform/input/qt/QtDialSources.h"

#include <QSocketNotifier>

namespace tamborelle::platform {

QtDialSources::QtDialSources(PlatformDialController& controller, QObject* parent) : QObject(parent) {
    for (std::unique_ptr<EvdevDialDevice>& device : EvdevDialDevice::OpenAll(controller)) {
        Watched watched;
        watched.notifier = std::make_unique<QSocketNotifier>(device->Fd(), QSocketNotifier::Read);
        EvdevDialDevice* raw = device.get();
        QSocketNotifier* notifier = watched.notifier.get();
        QObject::connect(notifier, &QSocketNotifier::activated, this, [raw, notifier] {
            // A dial unplugged: stop watching it.
            if (!raw->ReadAvailable()) {
                notifier->setEnabled(false);
            }
        });
        watched.device = std::move(device);
        devices_.push_back(std::move(watched));
    }
}

QtDialSources::~QtDialSources() = default;

}  // namespace tamborelle::platform
