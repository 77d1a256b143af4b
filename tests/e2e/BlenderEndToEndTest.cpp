// The blender with the mouse, under an X server of its own: it has no colour
// of its own, so on blank paper it lays nothing, and dragged out of a red band
// it smears the red along its path, never black.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "support/x/AppBarHalosLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"

namespace tamborelle::blender_e2e {
namespace {

using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;
using Halos = test::AppBarHalosLayout;

bool Reddish(const std::array<int, 3>& c) {
    return c[0] - c[2] > 30 && c[0] - c[1] > 20;
}

bool Dark(const std::array<int, 3>& c) {
    return c[0] < 90 && c[1] < 90 && c[2] < 90;
}

// What along the column x from y0 to y1 is dark (black paint); "" when none is.
std::string DarkInColumn(const Screen& s, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int dx = -6; dx <= 6; ++dx) {
            if (Dark(s.At(x + dx, y))) {
                return "dark paint at " + std::to_string(x + dx) + "," + std::to_string(y);
            }
        }
    }
    return {};
}

class BlenderEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    BlenderEndToEndTest() : OwnHomeEndToEndTest("blender") {}
};

// A red band from the brush; the blender dragged down out of it carries red
// onto the paper below, and dragged across blank paper leaves it blank.
TEST_F(BlenderEndToEndTest, TheBlenderSmearsRedAndLaysNothingOnBlankPaper) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    Shell("xdotool windowsize --sync " + *window + " 1200 800 2>/dev/null");
    const Geometry g = test::WindowGeometry(*window);
    PageRect page;
    int probes = 0;
    ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "");
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
    const Halos halos(g);
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());

    // The red well and the brush: a band of strokes a quarter of the way down.
    Shell("xdotool mousemove " + std::to_string(halos.wellX[2]) + " " + std::to_string(halos.y) +
          " click 1 2>/dev/null");
    test::PointerAway();
    ASSERT_EQ(PickTool(socket, *window, "b", "1"), "1") << "the brush";
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() / 2;
    const int bandTop = page.top + page.Height() / 4;
    for (int k = 0; k < 4; ++k) {
        test::MouseDrag(x0, x1, bandTop + k * 10);
        test::AskUntil(socket, "query ToolBusy", "false");
    }
    const int bandBottom = bandTop + 30;
    const int middle = (x0 + x1) / 2;
    ASSERT_EQ(PollScreen(Png("band"),
                         [&](const Screen& s) {
                             return Reddish(s.At(middle, bandTop + 15)) ? std::string()
                                                                        : std::string("no red band");
                         }),
              "");

    // The blender from inside the band straight down past it; then a drag on
    // blank paper to the band's right.
    ASSERT_EQ(PickTool(socket, *window, "f", "13"), "13") << "the blender";
    const int smearEnd = bandBottom + 120;
    test::MouseDragTo(middle, bandTop + 15, middle, smearEnd);
    test::AskUntil(socket, "query ToolBusy", "false");
    const int blankX = x1 + 80;
    const int blankTop = bandTop - 40;
    const int blankBottom = bandBottom + 120;
    test::MouseDragTo(blankX, blankTop, blankX, blankBottom);
    test::AskUntil(socket, "query ToolBusy", "false");
    const Screen settled = test::SettledScreenshot(Png("blended"), page);
    // Red below the band, along the first 20 pixels past its edge at least.
    for (int y = bandBottom + 12; y <= bandBottom + 30; y += 6) {
        bool red = false;
        for (int dx = -6; dx <= 6 && !red; ++dx) {
            red = Reddish(settled.At(middle + dx, y));
        }
        EXPECT_TRUE(red) << "no red smeared at " << middle << "," << y;
    }
    EXPECT_EQ(DarkInColumn(settled, middle, bandBottom + 8, smearEnd + 10), "");
    // The blank drag left the paper as it was.
    for (int y = blankTop - 10; y <= blankBottom + 10; y += 2) {
        for (int dx = -10; dx <= 10; dx += 2) {
            ASSERT_TRUE(test::Near(settled.At(blankX + dx, y), test::kPaper))
                << "paint at " << blankX + dx << "," << y << " from the blender on blank paper";
        }
    }
    ASSERT_TRUE(test::SendCloseRequest(*window));
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace tamborelle::blender_e2e
