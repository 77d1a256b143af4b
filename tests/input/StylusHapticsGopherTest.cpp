// Pen haptics: quantised intensity, unchanged requests skipped, the reset by
// Stop, unsupported kinds and pens without a controller.
#include "input/StylusHapticsGopher.h"

#include <gtest/gtest.h>

#include <set>

namespace tamborelle {
namespace {

using TamborelleHaptics::StylusHapticsGopher;

// Records each request it is sent, as a pair of waveform and intensity, so a test can count
// requests and compare exact values.
class Controller final : public platform::HapticsController {
  public:
    explicit Controller(std::vector<platform::HapticWaveform> supported) {
        for (auto w : supported) {
            feedback.push_back({static_cast<std::uint16_t>(w)});
        }
    }
    std::vector<platform::HapticFeedback> SupportedFeedback() const override { return feedback; }
    void SendHapticFeedback(const platform::HapticFeedback& f, double intensity) override {
        sent.emplace_back(f.waveform, intensity);
    }
    std::vector<platform::HapticFeedback> feedback;
    std::vector<std::pair<std::uint16_t, double>> sent;
};

// Knows one pen, id 9, and returns null for other pointers. The controller is public so that a
// test can swap it between two plays.
class Service final : public platform::PenHapticsService {
  public:
    bool IsSupported() const override { return true; }
    std::shared_ptr<platform::HapticsController> ControllerForPointer(std::uint32_t id) override {
        ++lookups;
        return id == penId ? controller : nullptr;
    }
    std::uint32_t penId = 9;
    int lookups = 0;
    // Supports just the waveforms of kinds 11 and 0, as the first test confirms, which makes kind
    // 12 an unsupported one.
    std::shared_ptr<Controller> controller =
        std::make_shared<Controller>(std::vector<platform::HapticWaveform>{
            platform::kBasicHapticWaveforms[3], platform::kInkingHapticWaveforms[0]});
};

TEST(StylusHapticsGopher, EveryKindHasItsOwnWaveform) {
    const auto ids = StylusHapticsGopher::WaveformIds();
    // A set drops duplicates, so equal sizes mean that no two kinds share a waveform.
    EXPECT_EQ(std::set<std::uint16_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(ids[11], static_cast<std::uint16_t>(platform::kBasicHapticWaveforms[3]));
    EXPECT_EQ(ids[0], static_cast<std::uint16_t>(platform::kInkingHapticWaveforms[0]));
}

TEST(StylusHapticsGopher, PlaysQuantisedAndSkipsUnchangedRequests) {
    auto service = std::make_shared<Service>();
    auto gopher = StylusHapticsGopher::Create(9, service);
    // Refers to the controller's own list, so later plays show up here without fetching it again.
    auto& sent = service->controller->sent;
    const std::uint16_t kind11 = StylusHapticsGopher::WaveformIds()[11];

    gopher->Play(11, 0.2f);
    gopher->Play(11, 0.2f);
    ASSERT_EQ(sent.size(), 1u);
    // Intensity goes up to the next 64th: 0.2 * 64 = 12.8 gives 13/64 = 0.203125, and 0.21 * 64 =
    // 13.44 gives 14/64 = 0.21875. Both are exact in binary, so plain equality works.
    EXPECT_EQ(sent[0], std::make_pair(kind11, 0.203125));
    gopher->Play(11, 0.21f);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].second, 0.21875);
    EXPECT_TRUE(gopher->IsPlaying());

    // After Stop the same request plays again (the controller is found anew).
    gopher->Stop();
    EXPECT_FALSE(gopher->IsPlaying());
    gopher->Play(11, 0.21f);
    EXPECT_EQ(sent.size(), 3u);

    // An unsupported kind plays nothing but becomes the last kind, so the
    // earlier kind plays again afterwards.
    gopher->Play(12, 0.21f);
    EXPECT_EQ(sent.size(), 3u);
    gopher->Play(11, 0.21f);
    EXPECT_EQ(sent.size(), 4u);
    gopher->Play(40, 1.0f);  // outside the table
    EXPECT_EQ(sent.size(), 4u);
}

TEST(StylusHapticsGopher, APenThatComesBackWithAnotherControllerUsesItsFeedback) {
    auto service = std::make_shared<Service>();
    auto gopher = StylusHapticsGopher::Create(9, service);
    gopher->Play(0, 0.5f);
    ASSERT_EQ(service->controller->sent.size(), 1u);
    // Stop has to come before the swap takes effect, because the controller is looked up again
    // only after it.
    gopher->Stop();
    auto replaced = std::make_shared<Controller>(std::vector<platform::HapticWaveform>{});
    service->controller = replaced;
    gopher->Play(0, 0.5f);  // the new controller supports nothing
    EXPECT_TRUE(replaced->sent.empty());
}

TEST(StylusHapticsGopher, NoControllerNoFeedback) {
    auto service = std::make_shared<Service>();
    // Id 3 is not the service's pen, so the lookup gives null; Play has to accept that and must
    // not report itself as playing.
    auto gopher = StylusHapticsGopher::Create(3, service);  // not a pen
    gopher->Play(11, 1.0f);
    EXPECT_TRUE(service->controller->sent.empty());
    EXPECT_FALSE(gopher->IsPlaying());
    EXPECT_FALSE(platform::SystemPenHaptics()->IsSupported());
    EXPECT_EQ(platform::SystemPenHaptics()->ControllerForPointer(1), nullptr);
}

}  // namespace
}  // namespace tamborelle
