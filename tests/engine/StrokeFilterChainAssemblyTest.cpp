// The viewer's chain for a brush contact: the four shapes the two switches
// give, the pointer's own curve fitter at the tail, and the report rate a
// device without one is assumed to have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/StrokeFilterChainAssembly.h"
#include "input/DynamicStabilizers.h"
#include "input/PointerEventStabilizer.h"
#include "input/SmoothingFakes.h"
#include "input/WindowStabilizers.h"

namespace tamborelle {
namespace {

// Names the links of a chain head first: L leash, S one-euro stabilizer, T
// tent stabilizer, F curve fitter; '?' for anything else.
std::string Shape(std::shared_ptr<PointerEventFilterProcessor> link, const PointerEventCurveFitter* fitter) {
    std::string shape;
    while (link) {
        if (link.get() == fitter) {
            return shape + 'F';
        }
        if (std::dynamic_pointer_cast<PointerEventLeashDraggingStabilizer>(link)) {
            shape += 'L';
        } else if (std::dynamic_pointer_cast<PointerEventOneEuroStabilizer>(link)) {
            shape += 'S';
        } else if (std::dynamic_pointer_cast<PointerEventTentStabilizer>(link)) {
            shape += 'T';
        } else {
            return shape + '?';
        }
        auto stabilizer = std::dynamic_pointer_cast<PointerEventStabilizer>(link);
        link = stabilizer ? stabilizer->Next() : nullptr;
    }
    return shape + "<end>";
}

class ChainAssembly : public ::testing::Test {
  protected:
    StrokeFilterChainRequest Request(std::uint32_t pointerId, float rate = 0.0f) {
        return {viewer, viewer->main, pointerId, 96.0f, rate};
    }

    PointerDeviceManager devices;
    std::shared_ptr<test::FakeSmoothingViewer> viewer = std::make_shared<test::FakeSmoothingViewer>();
};

TEST_F(ChainAssembly, SwitchesGiveTheFourChains) {
    struct Case {
        bool smoothing;
        bool leash;
        int kind;
        const char* shape;
    };
    const std::vector<Case> table = {
        {false, false, 5, "F"},
        {true, false, 5, "SF"},
        {false, true, 5, "LF"},
        {true, true, 5, "LSF"},
        {true, true, 3, "LTF"},
        // A kind the factory does not know adds no stabilizer; the leash stays.
        {true, true, 9, "LF"},
        {true, false, 9, "F"},
    };
    for (const auto& c : table) {
        StrokeSmoothingPreferences preferences;
        preferences.ApplyStrokeSmoothing = c.smoothing;
        preferences.LeashInUse = c.leash;
        preferences.settings.InputSmoothingType = c.kind;
        auto head = AssembleStrokeFilterChain(devices, preferences, Request(7));
        EXPECT_EQ(Shape(head, devices.GetCurveFitter(7).get()), c.shape)
            << c.smoothing << c.leash << " kind " << c.kind;
    }
}

TEST_F(ChainAssembly, EachPointerKeepsItsFitterAcrossContacts) {
    StrokeSmoothingPreferences off;
    auto first = AssembleStrokeFilterChain(devices, off, Request(3));
    auto second = AssembleStrokeFilterChain(devices, off, Request(3));
    auto other = AssembleStrokeFilterChain(devices, off, Request(4));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);

    StrokeSmoothingPreferences on;
    on.ApplyStrokeSmoothing = true;
    on.LeashInUse = true;
    auto a =
        std::dynamic_pointer_cast<PointerEventStabilizer>(AssembleStrokeFilterChain(devices, on, Request(3)));
    auto b =
        std::dynamic_pointer_cast<PointerEventStabilizer>(AssembleStrokeFilterChain(devices, on, Request(3)));
    ASSERT_TRUE(a && b);
    // Fresh stabilizers for every contact, over the same fitter.
    EXPECT_NE(a, b);
    EXPECT_NE(a->Next(), b->Next());
    EXPECT_EQ(Shape(a, devices.GetCurveFitter(3).get()), "LSF");
    EXPECT_EQ(Shape(b, devices.GetCurveFitter(3).get()), "LSF");
}

TEST_F(ChainAssembly, DeviceWithoutReportRateCountsAsSixtyHertz) {
    StrokeSmoothingPreferences preferences;
    preferences.ApplyStrokeSmoothing = true;
    preferences.settings.InputSmoothingType = 5;
    const std::vector<std::pair<float, double>> rates = {{0.0f, 60.0}, {-1.0f, 60.0}, {240.0f, 240.0}};
    for (const auto& [reported, used] : rates) {
        auto stabilizer = std::dynamic_pointer_cast<PointerEventOneEuroStabilizer>(
            AssembleStrokeFilterChain(devices, preferences, Request(1, reported)));
        ASSERT_TRUE(stabilizer);
        EXPECT_DOUBLE_EQ(stabilizer->FilterX().frequency, used) << reported;
    }
}

}  // namespace
}  // namespace tamborelle
