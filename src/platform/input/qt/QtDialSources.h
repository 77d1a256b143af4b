// The window's dial sources that need the event loop: every evdev rotary
// device present at start-up, read whenever its descriptor is readable. A
// device that goes away is dropped and its name told to the gone handler; the
// other sources go on.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/EvdevDialDevice.h"

class QSocketNotifier;

namespace tamborelle::platform {

class QtDialSources final : public QObject {
  public:
    explicit QtDialSources(PlatformDialController& controller, QObject* parent = nullptr);
    // The devices given (tests: descriptors of their own), watched likewise.
    QtDialSources(std::vector<std::unique_ptr<EvdevDialDevice>> devices, QObject* parent = nullptr);
    ~QtDialSources() override;
    // Devices still watched.
    std::size_t DeviceCount() const;
    void SetGoneHandler(std::function<void(const std::string& name)> handler) { gone_ = std::move(handler); }

  private:
    struct Watched {
        std::unique_ptr<EvdevDialDevice> device;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    void Watch(std::unique_ptr<EvdevDialDevice> device);

    std::vector<Watched> devices_;
    std::function<void(const std::string&)> gone_;
};

}  // namespace tamborelle::platform
