// The scripted pen and touch lines: what is accepted and what is refused, with
// nothing half-applied from a refused line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TestInputSocket.h"

namespace tamborelle {
namespace {

using Kind = TestInputCommand::Kind;
using Device = TestInputCommand::Device;

TEST(TestInputCommandTest, ParsesPenAndTouchLinesAndRefusesEverythingElse) {
    struct Case {
        const char* line;
        Kind kind;
        Device device;
        double x, y, pressure;
        int fingers;
        double x2, y2;
    };
    constexpr Device P = Device::Pen;
    constexpr Device T = Device::Touch;
    const std::vector<Case> cases = {
        {"pen press 10 20.5 0.25", Kind::Press, P, 10.0, 20.5, 0.25, 0, 0, 0},
        {"pen move -3 4 1", Kind::Move, P, -3.0, 4.0, 1.0, 0, 0, 0},
        {"pen release 7 8", Kind::Release, P, 7.0, 8.0, 0.0, 0, 0, 0},
        {"pen press 1 2 1.5", Kind::None, P, 0, 0, 0, 0, 0, 0},    // pressure above 1
        {"pen press 1 2 -0.1", Kind::None, P, 0, 0, 0, 0, 0, 0},   // below 0
        {"pen press 1 2 nan", Kind::None, P, 0, 0, 0, 0, 0, 0},    // not a number
        {"pen move inf 2 0.5", Kind::None, P, 0, 0, 0, 0, 0, 0},   // not a finite position
        {"pen move 1 2", Kind::None, P, 0, 0, 0, 0, 0, 0},         // no pressure
        {"pen release 1 2 0.5", Kind::None, P, 0, 0, 0, 0, 0, 0},  // trailing text
        {"pen hover 1 2 0.5", Kind::None, P, 0, 0, 0, 0, 0, 0},    // unknown action
        {"mouse press 1 2 0.5", Kind::None, P, 0, 0, 0, 0, 0, 0},  // unknown device
        {"", Kind::None, P, 0, 0, 0, 0, 0, 0},
        // One finger, or two: the second position follows the first.
        {"touch press 10 20", Kind::Press, T, 10.0, 20.0, 0.0, 1, 0, 0},
        {"touch move 11.5 -2", Kind::Move, T, 11.5, -2.0, 0.0, 1, 0, 0},
        {"touch release 12 21", Kind::Release, T, 12.0, 21.0, 0.0, 1, 0, 0},
        {"touch press 10 20 30 40", Kind::Press, T, 10.0, 20.0, 0.0, 2, 30.0, 40.0},
        {"touch move 1 2 3 4", Kind::Move, T, 1.0, 2.0, 0.0, 2, 3.0, 4.0},
        {"touch release 1 2 3 4 ", Kind::Release, T, 1.0, 2.0, 0.0, 2, 3.0, 4.0},
        {"touch press 1 2 0.5", Kind::None, T, 0, 0, 0, 0, 0, 0},     // no pressure, half a position
        {"touch move 1 2 3 nan", Kind::None, T, 0, 0, 0, 0, 0, 0},    // not a number
        {"touch move 1 2 inf 4", Kind::None, T, 0, 0, 0, 0, 0, 0},    // not a finite position
        {"touch move 1 2 3 4 5 6", Kind::None, T, 0, 0, 0, 0, 0, 0},  // a third finger
        {"touch move 1 2 x", Kind::None, T, 0, 0, 0, 0, 0, 0},        // trailing text
        {"touch move 1", Kind::None, T, 0, 0, 0, 0, 0, 0},            // half a position
        {"touch tap 1 2", Kind::None, T, 0, 0, 0, 0, 0, 0},           // unknown action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TestInputCommand command = ParseTestInputCommand(c.line);
        EXPECT_EQ(command.kind, c.kind);
        if (c.kind == Kind::None) {
            EXPECT_FALSE(command.error.empty());
        } else {
            EXPECT_EQ(command.device, c.device);
            EXPECT_EQ(command.x, c.x);
            EXPECT_EQ(command.y, c.y);
            EXPECT_EQ(command.pressure, c.pressure);
            EXPECT_EQ(command.fingers, c.fingers);
            EXPECT_EQ(command.x2, c.x2);
            EXPECT_EQ(command.y2, c.y2);
        }
    }
}

}  // namespace
}  // namespace tamborelle
