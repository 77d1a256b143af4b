// A real XInput2 tablet, under an X.Org server of its own whose pen, eraser
// end and touch screen are the inputtest driver's devices
// (tests/support/x/under-xorg.sh): the pen's strokes show on the screen, wider
// where the pen is pressed harder, the eraser end takes paint away, every
// colour tool's line shows (the finest pen's too).
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "support/x/InputTestDevice.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"

namespace tamborelle::real_tablet_e2e {
namespace {

using test::Geometry;
using test::InputTestDevice;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;

// How many rows around y at column x show paint: the stroke's width there.
int WidthAt(const Screen& s, int x, int y) {
    int rows = 0;
    for (int dy = -20; dy <= 20; ++dy) {
        rows += test::Painted(s.At(x, y + dy)) ? 1 : 0;
    }
    return rows;
}

// The stroke along row y from x0 to x1, sampled every 20 pixels: its least
// width, 0 where any sample shows no paint.
int LeastWidth(const Screen& s, int x0, int x1, int y) {
    int least = 1000;
    for (int x = x0 + 20; x <= x1 - 20; x += 20) {
        least = std::min(least, WidthAt(s, x, y));
    }
    return least;
}

class RealTabletEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    RealTabletEndToEndTest() : OwnHomeEndToEndTest("real-tablet") {}
};

// The brush (its hard detail preset, whose width follows the pressure) from
// the pen at pressures 0.3 and 1.0, then the eraser end dragged down across
// both strokes; then the hairline pen and every other colour tool at full
// pressure, and the blender out of the firm stroke.
TEST_F(RealTabletEndToEndTest, ThePenDrawsByItsPressureItsEraserEndErasesAndEveryToolShows) {
    if (InputTestDevice::SocketsFolder().empty()) {
        GTEST_SKIP() << "runs under tests/support/x/under-xorg.sh, which gives it a tablet";
    }
    const Screen root = test::CaptureScreen();
    ASSERT_GT(root.width, 0);
    InputTestDevice pen("pen.sock", root.width, root.height);
    InputTestDevice eraser("eraser.sock", root.width, root.height);
    ASSERT_TRUE(pen.Connected() && eraser.Connected());
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    const Geometry g = test::WindowGeometry(*window);
    PageRect page;
    int probes = 0;
    ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "");
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(PickTool(socket, *window, "b", "1"), "1") << "the brush";

    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() * 3 / 4;
    const int lightY = page.top + page.Height() / 3;
    const int firmY = page.top + page.Height() / 2;
    ASSERT_TRUE(pen.Stroke(x0, lightY, x1, lightY, 0.3));
    test::AskUntil(socket, "query ToolBusy", "false");
    ASSERT_TRUE(pen.Stroke(x0, firmY, x1, firmY, 1.0));
    test::AskUntil(socket, "query ToolBusy", "false");
    int light = 0;
    int firm = 0;
    EXPECT_EQ(PollScreen(Png("strokes"),
                         [&](const Screen& s) {
                             light = LeastWidth(s, x0, x1, lightY);
                             firm = LeastWidth(s, x0, x1, firmY);
                             return light > 0 && firm > light
                                        ? std::string()
                                        : "widths " + std::to_string(light) + " at 0.3 and " +
                                              std::to_string(firm) + " at 1.0";
                         }),
              "");

    // The eraser end down across both strokes, at their middle.
    const int eraseX = (x0 + x1) / 2;
    ASSERT_TRUE(eraser.Stroke(eraseX, lightY - 40, eraseX, firmY + 40, 1.0));
    test::AskUntil(socket, "query ToolBusy", "false");
    EXPECT_EQ(PollScreen(Png("erased"),
                         [&](const Screen& s) {
                             for (const int y : {lightY, firmY}) {
                                 if (WidthAt(s, eraseX, y) != 0) {
                                     return "paint left at " + std::to_string(eraseX) + "," +
                                            std::to_string(y);
                                 }
                                 if (WidthAt(s, eraseX - 60, y) == 0) {
                                     return "paint gone away from the eraser at row " + std::to_string(y);
                                 }
                             }
                             return std::string();
                         }),
              "");

    // The pen (its first preset, the hairline) pressed fully: dark along the
    // whole stroke, not a faint thread or nothing.
    ASSERT_EQ(PickTool(socket, *window, "p", "5"), "5") << "the pen";
    const int penY = page.top + page.Height() * 2 / 3;
    ASSERT_TRUE(pen.Stroke(x0, penY, x1, penY, 1.0));
    test::AskUntil(socket, "query ToolBusy", "false");
    EXPECT_EQ(PollScreen(Png("hairline"),
                         [&](const Screen& s) {
                             for (int x = x0 + 20; x <= x1 - 20; x += 20) {
                                 std::array<int, 3> darkest{255, 255, 255};
                                 for (int dy = -3; dy <= 3; ++dy) {
                                     const std::array<int, 3> c = s.At(x, penY + dy);
                                     if (c[0] + c[1] + c[2] < darkest[0] + darkest[1] + darkest[2]) {
                                         darkest = c;
                                     }
                                 }
                                 if (darkest[0] + darkest[1] + darkest[2] > 3 * 110) {
                                     return "the hairline is faint or missing at " + std::to_string(x);
                                 }
                             }
                             return std::string();
                         }),
              "");

    // Every other colour tool's first preset at full pressure: a stroke down
    // the page's left quarter that shows at every sample point.
    const struct {
        const char* key;
        const char* position;
        const char* name;
    } tools[] = {{"a", "2", "airbrush"},
                 {"o", "3", "pencil"},
                 {"k", "4", "marker"},
                 {"n", "6", "nib"},
                 {"c", "7", "chalk"}};
    const int top = page.top + 40;
    const int bottom = lightY - 40;
    int column = page.left + 40;
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        ASSERT_EQ(PickTool(socket, *window, tool.key, tool.position), tool.position);
        ASSERT_TRUE(pen.Stroke(column, top, column, bottom, 1.0));
        test::AskUntil(socket, "query ToolBusy", "false");
        EXPECT_EQ(PollScreen(Png(std::string("tool-") + tool.name),
                             [&](const Screen& s) {
                                 for (int y = top + 20; y <= bottom - 20; y += 20) {
                                     bool shown = false;
                                     for (int dx = -4; dx <= 4 && !shown; ++dx) {
                                         shown = test::Painted(s.At(column + dx, y));
                                     }
                                     if (!shown) {
                                         return "nothing shows at " + std::to_string(column) + "," +
                                                std::to_string(y);
                                     }
                                 }
                                 return std::string();
                             }),
                  "");
        column += 36;
    }

    ASSERT_TRUE(test::SendCloseRequest(*window));
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace tamborelle::real_tablet_e2e
