// The transform tool's keys: arrow nudges, Alt flips, Control quarter turns,
// what is left unhandled, and the combining of opacity digits.
#include "overlays/transform/TransformKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace transform_keys {

namespace VK = platform::VirtualKey;

// The flags are positional, in the order shift, control, alt, so an Alt-only key has to pass false
// twice first.
platform::AcceleratorKeyRecord KeyOf(std::uint32_t key, bool shift = false, bool control = false,
                                     bool alt = false) {
    platform::AcceleratorKeyRecord record;
    record.virtualKey = key;
    record.shift = shift;
    record.control = control;
    record.alt = alt;
    return record;
}

TEST(TransformKeysTest, ArrowsNudgeFlipAndTurn) {
    // The translation, flips and rotation are the model's state after the key, not changes to it.
    // A row that is not handled therefore expects the starting state: no translation, no flip and
    // 300 degrees.
    struct KeyCase {
        const char* name;
        platform::AcceleratorKeyRecord key;
        bool handled;
        DoublePoint translation;
        bool flipH, flipV;
        double rotation;
    };
    const KeyCase cases[] = {
        {"left", KeyOf(VK::kLeft), true, {-1, 0}, false, false, 300},
        {"shift down", KeyOf(VK::kDown, true), true, {0, 10}, false, false, 300},
        {"shift up", KeyOf(VK::kUp, true), true, {0, -10}, false, false, 300},
        {"right", KeyOf(VK::kRight), true, {1, 0}, false, false, 300},
        {"alt left", KeyOf(VK::kLeft, false, false, true), true, {}, true, false, 300},
        {"alt down", KeyOf(VK::kDown, false, false, true), true, {}, false, true, 300},
        {"control right from 300", KeyOf(VK::kRight, false, true), true, {}, false, false, 30},
        {"control left from 300", KeyOf(VK::kLeft, false, true), true, {}, false, false, 210},
        {"control up", KeyOf(VK::kUp, false, true), false, {}, false, false, 300},
        {"shift control left", KeyOf(VK::kLeft, true, true), false, {}, false, false, 300},
        {"a letter", KeyOf('A'), false, {}, false, false, 300},
    };
    for (const KeyCase& c : cases) {
        TransformModel model({DoubleRect{0, 0, 10, 10}, {5, 5, 1, 1, 0, 0, 0}}, nullptr);
        // Starting at 300 makes a quarter turn to the right pass the full circle: 300 + 90 = 390,
        // which must read back as 30. To the left it is plainly 210.
        model.SetRotation(300);
        EXPECT_EQ(ApplyTransformArrowKey(model, c.key), c.handled) << c.name;
        EXPECT_EQ(model.Translation(), c.translation) << c.name;
        EXPECT_EQ(model.FlipHorizontal(), c.flipH) << c.name;
        EXPECT_EQ(model.FlipVertical(), c.flipV) << c.name;
        EXPECT_DOUBLE_EQ(model.Rotation(), c.rotation) << c.name;
    }
    // Alt+Left twice is back where it was.
    TransformModel model({DoubleRect{0, 0, 10, 10}, {5, 5, 1, 1, 0, 0, 0}}, nullptr);
    ApplyTransformArrowKey(model, KeyOf(VK::kLeft, false, false, true));
    // The opposite arrow undoes the flip here, so with Alt the arrow picks the axis and not a
    // direction.
    ApplyTransformArrowKey(model, KeyOf(VK::kRight, false, false, true));
    EXPECT_FALSE(model.FlipHorizontal());
}

TEST(TransformKeysTest, DigitsSetTheOpacityAndASecondDigitWithinTheWindowAddsHundredths) {
    // Shift held does not stop a digit from counting.
    EXPECT_EQ(TransformOpacityDigit(KeyOf('7', true)), 7);
    EXPECT_EQ(TransformOpacityDigit(KeyOf('A')), std::nullopt);
    struct Typed {
        int digit;
        double at;
    };
    // Only the opacity after the last key is compared. A lone 0 means full opacity, yet as a first
    // digit it counts as zero tenths, so 0 then 5 gives 0.05 and 0 then 0 gives 0. A third quick
    // digit starts a new pair: 3, 7, 1 ends at 0.1. A gap of 0.2 still joins two digits, one of
    // 0.5 does not.
    struct DigitCase {
        const char* name;
        std::vector<Typed> keys;
        float want;
    };
    const DigitCase cases[] = {
        {"3", {{3, 0}}, 0.3f},
        {"3 then 7", {{3, 0}, {7, 0.2}}, 0.37f},
        {"3, 7, 1 quickly", {{3, 0}, {7, 0.1}, {1, 0.2}}, 0.1f},
        {"0", {{0, 0}}, 1.0f},
        {"0 then 5", {{0, 0}, {5, 0.1}}, 0.05f},
        {"5 then 0", {{5, 0}, {0, 0.1}}, 0.5f},
        {"0 then 0", {{0, 0}, {0, 0.1}}, 0.0f},
        {"5, then 7 too late", {{5, 0}, {7, 0.5}}, 0.7f},
    };
    for (const DigitCase& c : cases) {
        // Fresh for each case, since a digit still waiting for its partner would join the next
        // case's first one.
        TransformOpacityDigits digits;
        float opacity = 1.0f;
        for (const Typed& t : c.keys) {
            // The result is fed back as the current opacity, and the times are offsets from 100.
            opacity = digits.Next(t.digit, 100 + t.at, opacity);
        }
        EXPECT_NEAR(opacity, c.want, 1e-6) << c.name;
    }
    // A press between two digits separates them.
    TransformOpacityDigits digits;
    float opacity = digits.Next(3, 10, 1.0f);
    // The gap is only 0.1, so without the reset the 7 would join the 3 and give 0.37.
    digits.Reset();
    opacity = digits.Next(7, 10.1, opacity);
    EXPECT_NEAR(opacity, 0.7f, 1e-6);
}

}  // namespace transform_keys
}  // namespace
}  // namespace tamborelle
