// The pen's haptic pulses: the gate of the haptics preferences (which pulses
// play, at what intensity), and the viewer passing what the gate lets through
// to the pens' service, here a recording double of a pen with an actuator.
#include "engine/PenHapticsGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RecordingPens.h"
#include "engine/ViewerPageFixture.h"
#include "input/StylusHapticsGopher.h"
#include "platform/input/PenHaptics.h"

namespace tamborelle {
namespace {

using Channel = PenHapticChannel;

TEST(PenHapticsGate, EachChannelPlaysOnlyUnderItsChoiceAtItsStrength) {
    struct Case {
        const char* name;
        std::int32_t type;
        bool hover;
        Channel channel;
        float strength;
        std::optional<float> intensity;  // none: nothing plays
    };
    const Case cases[] = {
        {"controls, all haptics", 0, true, Channel::Controls, 0.5f, 0.4f},
        {"controls at strength 2 clamp to 1", 0, true, Channel::Controls, 2.0f, 1.0f},
        {"controls, canvas only", 1, true, Channel::Controls, 1.0f, std::nullopt},
        {"controls, controls only", 2, true, Channel::Controls, 1.0f, 0.8f},
        {"canvas, controls only", 2, true, Channel::Canvas, 1.0f, std::nullopt},
        {"canvas, canvas only", 1, true, Channel::Canvas, 0.5f, 0.4f},
        {"canvas, none", 3, true, Channel::Canvas, 1.0f, std::nullopt},
        {"controls, none", 3, true, Channel::Controls, 1.0f, std::nullopt},
        {"hover with none still plays", 3, true, Channel::Hover, 1.0f, 0.35f},
        {"hover switched off", 0, false, Channel::Hover, 1.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenHapticsSettings settings;
        settings.activeType = c.type;
        settings.hoverEnabled = c.hover;
        const auto pulse = GatePenHapticPulse(settings, c.channel, c.strength);
        ASSERT_EQ(pulse.has_value(), c.intensity.has_value());
        if (pulse) {
            EXPECT_EQ(pulse->feedbackKind, 11);
            EXPECT_FLOAT_EQ(pulse->intensity, *c.intensity);
        }
    }
}

TEST(PenHapticsGate, TheRampFollowsTheValuesPlaceInItsRange) {
    struct Case {
        std::int32_t type;
        float value, minimum, maximum;
        std::optional<float> intensity;
    };
    const Case cases[] = {
        {0, 5.0f, 0.0f, 10.0f, 0.4f},         {0, -3.0f, 0.0f, 10.0f, 0.0f},  // below the minimum
        {0, 30.0f, 0.0f, 10.0f, 0.8f},                                        // above: the strength
        {1, 5.0f, 0.0f, 10.0f, std::nullopt}, {3, 5.0f, 0.0f, 10.0f, std::nullopt},
        {0, 5.0f, 5.0f, 5.0f, std::nullopt},  // no range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PenHapticsSettings settings;
        settings.activeType = c.type;
        const auto pulse = GatePenHapticRamp(settings, c.value, c.minimum, c.maximum);
        ASSERT_EQ(pulse.has_value(), c.intensity.has_value());
        if (pulse) {
            EXPECT_EQ(pulse->feedbackKind, 10);
            EXPECT_FLOAT_EQ(pulse->intensity, *c.intensity);
        }
    }
}

using test::RecordingPens;

class ViewerHaptics : public test::ViewerPageTest {};

TEST_F(ViewerHaptics, PulsesPassTheGateAndASinglePulseStopsThePensFeedback) {
    const auto pens = std::make_shared<RecordingPens>();
    JournalViewerServices services;
    services.hub = HubReference();
    services.journals = list_.get();
    services.shell = shell_;
    services.overlayMakers = overlayMakers_;
    services.popupMenus = popupMenus_;
    services.penHaptics = pens;
    const auto viewer = JournalViewer::Create(std::move(services));
    viewer->Preferences().haptics.activeType = 2;  // control haptics only
    // The waveforms of the single pulses' kind (11) and of the ramp's (10).
    const std::string pulse = std::to_string(TamborelleHaptics::StylusHapticsGopher::WaveformIds()[11]);
    const std::string ramp = std::to_string(TamborelleHaptics::StylusHapticsGopher::WaveformIds()[10]);

    viewer->PlayControlsHaptics(7, 2.0f);
    viewer->PlayControlsHaptics(7, 2.0f);  // stopped in between: plays again
    viewer->PlayCanvasHaptics(7, 1.0f);    // canvas haptics are off
    viewer->PlayControlsHapticsRamp(7, 0.0f, 5.0f, 0.0f, 10.0f);
    viewer->PlayControlsHapticsRamp(7, 0.0f, 5.0f, 0.0f, 10.0f);  // running unchanged: not sent again
    viewer->Preferences().haptics.activeType = 3;
    viewer->PlayHoverHaptics(7, 1.0f);  // hover plays whatever the choice
    EXPECT_EQ(pens->pen->sent,
              (std::vector<std::string>{pulse + "@100", pulse + "@100", ramp + "@40", pulse + "@35"}));
}

}  // namespace
}  // namespace tamborelle
