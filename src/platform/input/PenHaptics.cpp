// The Linux pen haptics service: no system interface drives pen actuators.
#include "platform/input/PenHaptics.h"

namespace tamborelle::platform {

namespace {

class UnsupportedPenHaptics final : public PenHapticsService {
  public:
    bool IsSupported() const override { return false; }
    std::shared_ptr<HapticsController> ControllerForPointer(std::uint32_t) override { return {}; }
};

}  // namespace

std::shared_ptr<PenHapticsService> SystemPenHaptics() {
    static const auto service = std::make_shared<UnsupportedPenHaptics>();
    return service;
}

}  // namespace tamborelle::platform
