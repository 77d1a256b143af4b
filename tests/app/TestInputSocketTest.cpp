// The scripted pen lines: what is accepted and what is refused, with nothing
// half-applied from a refused line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TestInputSocket.h"

namespace tamborelle {
namespace {

using Kind = TestPenCommand::Kind;

TEST(TestPenCommandTest, ParsesPressMoveAndReleaseAndRefusesEverythingElse) {
    struct Case {
        const char* line;
        Kind kind;
        double x, y, pressure;
    };
    const std::vector<Case> cases = {
        {"pen press 10 20.5 0.25", Kind::Press, 10.0, 20.5, 0.25},
        {"pen move -3 4 1", Kind::Move, -3.0, 4.0, 1.0},
        {"pen release 7 8", Kind::Release, 7.0, 8.0, 0.0},
        {"pen press 1 2 1.5", Kind::None, 0, 0, 0},    // pressure above 1
        {"pen press 1 2 -0.1", Kind::None, 0, 0, 0},   // below 0
        {"pen press 1 2 nan", Kind::None, 0, 0, 0},    // not a number
        {"pen move inf 2 0.5", Kind::None, 0, 0, 0},   // not a finite position
        {"pen move 1 2", Kind::None, 0, 0, 0},         // no pressure
        {"pen release 1 2 0.5", Kind::None, 0, 0, 0},  // trailing text
        {"pen hover 1 2 0.5", Kind::None, 0, 0, 0},    // unknown action
        {"mouse press 1 2 0.5", Kind::None, 0, 0, 0},  // unknown device
        {"", Kind::None, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TestPenCommand command = ParseTestPenCommand(c.line);
        EXPECT_EQ(command.kind, c.kind);
        if (c.kind == Kind::None) {
            EXPECT_FALSE(command.error.empty());
        } else {
            EXPECT_EQ(command.x, c.x);
            EXPECT_EQ(command.y, c.y);
            EXPECT_EQ(command.pressure, c.pressure);
        }
    }
}

}  // namespace
}  // namespace tamborelle
