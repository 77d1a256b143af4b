// The window's dial sources that need the event loop: every evdev rotary
// device present at start-up, read whenever its descriptor is readable.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "platform/input/EvdevDialDevice.h"

class QSocketNotifier;

namespace tamborelle::platform {

class QtDialSources final : public QObject {
  public:
    explicit QtDialSources(PlatformDialController& controller, QObject* parent = nullptr);
    ~QtDialSources() override;
    std::size_t DeviceCount() const { return devices_.size(); }

  private:
    struct Watched {
        std::unique_ptr<EvdevDialDevice> device;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    std::vector<Watched> devices_;
};

}  // namespace tamborelle::platform
