// A pen whose actuator plays every waveform of the basic set and records
// what it is sent ("waveform@intensity in percent"), behind a pens' service
// that hands it out for every pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/input/PenHaptics.h"

namespace tamborelle::test {

class RecordingController final : public platform::HapticsController {
  public:
    std::vector<platform::HapticFeedback> SupportedFeedback() const override {
        std::vector<platform::HapticFeedback> all;
        for (const auto waveform : platform::kBasicHapticWaveforms) {
            all.push_back({static_cast<std::uint16_t>(waveform)});
        }
        return all;
    }
    void SendHapticFeedback(const platform::HapticFeedback& feedback, double intensity) override {
        sent.push_back(std::to_string(feedback.waveform) + "@" +
                       std::to_string(static_cast<int>(intensity * 100)));
    }
    std::vector<std::string> sent;
};

class RecordingPens final : public platform::PenHapticsService {
  public:
    bool IsSupported() const override { return true; }
    std::shared_ptr<platform::HapticsController> ControllerForPointer(std::uint32_t) override { return pen; }
    std::shared_ptr<RecordingController> pen = std::make_shared<RecordingController>();
};

}  // namespace tamborelle::test
